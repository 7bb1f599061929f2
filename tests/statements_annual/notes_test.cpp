// The notes to the annual statements: the template's fields where the
// notes' table puts them, the receivables and debts of the archive, and
// the printed lines' alternatives and insertions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/balance_sheet_files.h"
#include "builders/ledger_files.h"
#include "statements/annual/edition.h"
#include "statements/annual/listings.h"
#include "statements/annual/notes.h"
#include "tests/harness/by_value.h"
#include "toolkit/globals.h"

namespace {

using namespace annual;

// The fields of the notes as their table places them: runs of fields on
// one line or on every second line.
struct FieldRun {
  int first_line, last_line;  // every second line from first to last
  std::vector<NoteField> on_line;  // column, width, alignment (line ignored)
};

std::vector<NoteField> expected_fields() {
  const std::vector<FieldRun> runs = {
      {11, 11, {{0, 26, 10, 's'}, {0, 62, 10, 's'}, {0, 75, 10, 's'}, {0, 110, 10, 's'}}},
      {15, 17, {{0, 25, 12, 'd'}, {0, 38, 10, 'd'}, {0, 49, 11, 'd'}, {0, 61, 12, 'd'}, {0, 74, 12, 'd'}, {0, 87, 12, 'd'},
                {0, 100, 8, 'd'}, {0, 109, 12, 'd'}}},
      {19, 19, {{0, 25, 12, 'd'}, {0, 38, 10, 'd'}, {0, 49, 11, 'd'}, {0, 61, 12, 'd'}}},
      {21, 21, {{0, 25, 12, 'd'}, {0, 38, 10, 'd'}, {0, 49, 11, 'd'}, {0, 61, 12, 'd'}, {0, 74, 12, 'd'}, {0, 87, 12, 'd'},
                {0, 100, 8, 'd'}, {0, 109, 12, 'd'}}},
      {39, 47, {{0, 47, 32, 'c'}}},
      {58, 76, {{0, 59, 15, 'd'}, {0, 75, 15, 'd'}}},
      {83, 83, {{0, 45, 10, 'd'}}},
      {87, 107, {{0, 39, 20, 'c'}, {0, 60, 16, 'c'}, {0, 77, 13, 'c'}}},
      {112, 112, {{0, 43, 10, 'd'}}},
      {116, 136, {{0, 39, 17, 'c'}, {0, 57, 11, 'c'}, {0, 69, 12, 'c'}, {0, 82, 11, 'c'}}},
      {143, 143, {{0, 24, 6, 'c'}}},
      {167, 167, {{0, 0, 21, 's'}}},
      {182, 182, {{0, 28, 20, 's'}}},
      {188, 188, {{0, 71, 13, 's'}}},
      {190, 190, {{0, 48, 27, 's'}}},
      {193, 193, {{0, 11, 18, 's'}}},
      {201, 201, {{0, 54, 14, 'c'}}}, {202, 202, {{0, 71, 15, 's'}}}, {203, 203, {{0, 54, 14, 'c'}}},
      {207, 207, {{0, 51, 16, 'c'}}}, {208, 208, {{0, 70, 18, 's'}}}, {209, 209, {{0, 51, 16, 'c'}}},
      {215, 215, {{0, 21, 18, 'c'}}}, {216, 216, {{0, 42, 19, 's'}}}, {217, 217, {{0, 21, 18, 'c'}}},
      {221, 221, {{0, 59, 18, 'c'}}}, {222, 222, {{0, 80, 18, 's'}}}, {223, 223, {{0, 59, 18, 'c'}}},
      {229, 229, {{0, 27, 18, 'c'}}}, {230, 230, {{0, 21, 7, 'c'}, {0, 52, 7, 'c'}, {0, 62, 19, 's'}}},
      {231, 231, {{0, 27, 18, 'c'}}},
      {235, 235, {{0, 29, 18, 'c'}}}, {236, 236, {{0, 23, 7, 'c'}, {0, 54, 7, 'c'}, {0, 64, 19, 's'}}},
      {237, 237, {{0, 29, 18, 'c'}}},
      {241, 241, {{0, 21, 19, 'c'}}}, {242, 242, {{0, 43, 21, 's'}}}, {243, 243, {{0, 21, 19, 'c'}}},
      {247, 247, {{0, 19, 19, 'c'}}}, {248, 248, {{0, 41, 20, 's'}}}, {249, 249, {{0, 19, 19, 'c'}}},
      {255, 255, {{0, 59, 19, 'c'}}}, {256, 256, {{0, 81, 20, 's'}}}, {257, 257, {{0, 59, 19, 'c'}}},
      {261, 261, {{0, 34, 18, 'c'}}}, {262, 262, {{0, 61, 17, 's'}}}, {263, 263, {{0, 34, 18, 'c'}}},
      {283, 283, {{0, 29, 20, 's'}}},
  };
  std::vector<NoteField> out;
  for (const FieldRun& r : runs)
    for (int line = r.first_line; line <= r.last_line; line += 2)
      for (NoteField f : r.on_line) {
        f.line = static_cast<uint16_t>(line);
        out.push_back(f);
      }
  return out;
}

TEST(NotesTemplate, EveryFieldWhereTheNotesTablePutsIt) {
  const std::vector<NoteField> want = expected_fields();
  const std::vector<NoteField> got = note_fields(kNoteTemplate, kNoteLines);
  ASSERT_EQ(want.size(), 177u);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i + 1));
    EXPECT_EQ(got[i].line, want[i].line);
    EXPECT_EQ(got[i].column, want[i].column);
    EXPECT_EQ(got[i].width, want[i].width);
    EXPECT_EQ(got[i].align, want[i].align);
  }
  for (int n = 0; n < kNoteLines; ++n) EXPECT_LT(std::strlen(kNoteTemplate[n]), static_cast<size_t>(kNoteWidth)) << n + 1;
}

std::vector<account_balance_record> accounts(const std::vector<builders::Account>& a) {
  std::vector<account_balance_record> out;
  for (const builders::Account& x : a) out.push_back(builders::make_account(x));
  return out;
}

// Debit balances go to the receivables as the balance sheet takes them
// (4424, VAT to recover, and not a 423 debit balance), credit balances to
// the debts by their prefixes; a 438 credit balance counts once, under
// row 7.
TEST(NotesArchive, ReceivablesDebtsAndAverages) {
  builders::Account customer{"4111", 1200, 0};
  customer.debit[5] = 120;  // June: weighs 13 - 6 = 7 months
  const std::vector<account_balance_record> a = accounts({
      customer,
      {"401", 0, 600},
      {"4424", 100, 0},
      {"423", 50, 0},
      {"438", 0, 70},
      {"421", 0, 30},
      {"5121", 999, 0},
      {"4382", 40, 0},
  });
  ArchiveFigures f = archive_figures(a.data(), a.size(), 12, EntityClass::large);
  const std::array<double, 11> xx = {0, 1320 + 100 + 40, 0, 1320, 0, 0, 100, 40, 0, 0, 1460};
  const std::array<double, 11> xy = {0, 700, 600, 30, 0, 0, 0, 70, 0, 0, 700};
  for (int k = 0; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f.XX[k], xx[k]);
    EXPECT_EQ(f.XY[k], xy[k]);
  }
  // (1200 x 12 + 120 x 7) / 12 and 600 x 12 / 12.
  EXPECT_EQ(f.customers, 1270);
  EXPECT_EQ(f.suppliers, 600);

  // The micro editions take 4382, 431 and 437 debit balances under row 7
  // as well; every edition 457 credit balances.
  const std::vector<account_balance_record> m = accounts({{"431", 5, 0}, {"4382", 40, 0}, {"457", 0, 9}, {"438", 0, 70}});
  f = archive_figures(m.data(), m.size(), 12, EntityClass::micro);
  EXPECT_EQ(f.XX[7], 45);
  EXPECT_EQ(f.XY[7], 79);
  EXPECT_EQ(f.XY[3], 0);
}

// Every creditor account of the balance sheet's debts counts once in Note
// 5's debts, in every edition: financial (16, 519, 5186), suppliers (40),
// groups and associates (45: 451, 453, 455, 456, 457, 4581; 448), sundry
// creditors (462, 467, 473, 4661, 269, 509).
TEST(NotesArchive, EveryCreditorOfTheBalanceSheetCountsOnceInTheDebts) {
  const std::vector<account_balance_record> a = accounts({
      {"1621", 0, 1000}, {"5191", 0, 200}, {"5186", 0, 30},                                        // 1,230
      {"401", 0, 600},                                                                             // 600
      {"451", 0, 1}, {"453", 0, 2}, {"4551", 0, 4}, {"456", 0, 8}, {"457", 0, 8000}, {"4581", 0, 16},
      {"4481", 0, 32},                                                                             // 8,063
      {"462", 0, 1000}, {"467", 0, 64}, {"473", 0, 128}, {"4661", 0, 256}, {"269", 0, 512}, {"509", 0, 1024},  // 2,984
  });
  for (EntityClass e : {EntityClass::large, EntityClass::small, EntityClass::micro}) {
    SCOPED_TRACE(static_cast<int>(e));
    const ArchiveFigures f = archive_figures(a.data(), a.size(), 12, e);
    EXPECT_EQ(f.XY[0], 1230);
    EXPECT_EQ(f.XY[2], 600);
    EXPECT_EQ(f.XY[7], 8063);
    EXPECT_EQ(f.XY[8], 2984);
    EXPECT_EQ(f.XY[10], 1230 + 600 + 8063 + 2984);
  }
}

// The notes are listed past a balance sheet whose debts differ from
// theirs only on a typed "Da": the difference is named first.
TEST(NotesLines, DebtsThatDifferFromTheBalanceSheetAreNamed) {
  ArchiveFigures f;
  f.XY[10] = 96897;
  BalanceSheetRecord r(kLayoutSmall2025);
  r.set(F10, 15, 2, 88897);  // rd.13, debts up to a year
  r.set(F10, 18, 2, 8000);   // rd.16, over a year
  EXPECT_EQ(notes_debt_difference(r, kFssy2025, f), "");
  r.set(F10, 18, 2, 0);
  EXPECT_EQ(notes_debt_difference(r, kFssy2025, f), "Nota 5 Total datorii = 96897, F10 rd.13+16 = 88897, diferenta 8000");
  BalanceSheetRecord g(kLayoutLarge2025);
  g.set(F10, 54, 2, 96897);  // rd.53
  EXPECT_EQ(notes_debt_difference(g, kFsgy2025, f), "");
  f.XY[10] = 0;
  EXPECT_EQ(notes_debt_difference(g, kFsgy2025, f), "Nota 5 Total datorii = 0, F10 rd.53+64 = 96897, diferenta -96897");
  // Figures too long for one line of the screen go on in the next, whole.
  f.XY[10] = 123456789012345;
  EXPECT_EQ(notes_debt_difference(g, kFsgy2025, f),
            "Nota 5 Total datorii = 123456789012345, F10 rd.53+64 = 96897,\n  diferenta 123456788915448");
}

TEST(NotesArchive, BalancesUpToTheClosingMonthOnly) {
  builders::Account c{"4111"};
  c.debit[2] = 300;  // March
  const std::vector<account_balance_record> a = accounts({c});
  EXPECT_EQ(archive_figures(a.data(), a.size(), 2, EntityClass::small).XX[3], 0);
  EXPECT_EQ(archive_figures(a.data(), a.size(), 3, EntityClass::small).XX[3], 300);
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

struct AnswerCase {
  double salary;
  bool rented, leasing;
  const char* sentence;
};

TEST(NotesLines, SalaryAlternativeAndTheRentedGoodsSentence) {
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, {});
  const AnswerCase cases[] = {
      {0, false, false, "nu a detinut bunuri inchiriate si nu are incheiate contracte de leasing."},
      {2500, true, false, "a detinut bunuri inchiriate si nu are incheiate contracte de leasing."},
      {0, true, true, "a detinut bunuri inchiriate si are incheiate contracte de leasing."},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.sentence);
    std::vector<std::string> l = note_lines(r, kFsgy2025, {}, {c.salary, c.rented, c.leasing}, 2025);
    EXPECT_EQ(l.size(), c.salary == 0 ? 285u : 287u);
    EXPECT_EQ(has(l, "   Administratorul societatii nu are calitatea de salariat."), c.salary == 0);
    EXPECT_EQ(has(l, "   Administratorul societatii are calitatea de salariat"), c.salary != 0);
    EXPECT_EQ(has(l, "de un salariu brut lunar de 2.500 LEI."), c.salary != 0);
    EXPECT_EQ(l.back(), std::string());
    EXPECT_EQ(l[l.size() - 3], c.sentence);
  }
}

TEST(NotesLines, FieldsFromTheRecordAndTheArchive) {
  builders::BalanceSheetValues v;
  v.cells = {{F20, 1, 2, 36500}, {F10, 42, 2, 2000}, {F10, 54, 2, 1000}, {F30, 1, 2, 777}};
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, v);
  ArchiveFigures a;
  a.XX[3] = 1320;
  a.customers = 100;
  std::vector<std::string> l = note_lines(r, kFsgy2025, a, {}, 2025);
  const std::string& clients = l[87 - 1 + 2 * 3];
  EXPECT_NE(clients.find("-Clienti"), std::string::npos);
  // Total and "Sub 1 an" show the amount, "Peste 1 an" stays blank.
  EXPECT_EQ(clients.substr(39, 20), "       1.320        ");
  EXPECT_EQ(clients.substr(60, 16), "     1.320      ");
  EXPECT_EQ(clients.substr(77, 13), std::string(13, ' '));
  // Current liquidity: 2000 / 1000 = 2,000; the customers' turnover speed
  // 365 x 100 / 36500 = 1 day.
  // (Lines 180 to 182 are left out for a salary of 0: later lines move up 3.)
  EXPECT_EQ(l[202 - 4].substr(71, 15), "2,000          ");
  EXPECT_EQ(l[230 - 4].substr(62, 19), "1 zile." + std::string(12, ' '));
  EXPECT_EQ(l[230 - 4].substr(21, 7), "  365  ");
  EXPECT_EQ(l[39 - 1].substr(47, 32), std::string(14, ' ').append("777").append(15, ' '));
  EXPECT_EQ(l[11 - 1].substr(26, 10), "01/01/2025");
  EXPECT_EQ(l[143 - 1], "la data de 31 decembrie  2025 , a fost efectuata in conformitate cu  principiile");
  EXPECT_EQ(l[167 - 1].substr(0, 21), " LEI.                ");
  EXPECT_TRUE(has(l, "Societatea este organizata sub forma de  Societati comerciale cu raspundere limitata"));
  EXPECT_TRUE(has(l, "in baza Legii nr.31/1990. Are sediul in  Bucuresti, Sector 1, str.Str. Lunga, nr.12"));
}

}  // namespace

namespace {

// The small editions' Note 4 shows total expenses (F20 row 63) as the
// cost of the turnover, so row 6 is turnover less total expenses.
TEST(NotesLines, SmallEditionsNote4TakesTotalExpenses) {
  const unsigned turnover = slot_of_row(kFssy2025.rows(), F20, 1), expenses = slot_of_row(kFssy2025.rows(), F20, 63);
  ASSERT_NE(expenses, 0u);
  builders::BalanceSheetValues v;
  v.cells = {{F20, turnover, 2, 1000}, {F20, expenses, 2, 400}};
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutSmall2025, v);
  std::vector<std::string> l = note_lines(r, kFssy2025, {}, {}, 2025);
  EXPECT_EQ(l[58 - 1].substr(75, 15), std::string(10, ' ') + "1.000");
  EXPECT_EQ(l[60 - 1].substr(75, 15), std::string(12, ' ') + "400");
  EXPECT_EQ(l[62 - 1].substr(75, 15), std::string(12, ' ') + "400");
  EXPECT_EQ(l[68 - 1].substr(75, 15), std::string(12, ' ') + "600");
  EXPECT_EQ(l[76 - 1].substr(75, 15), std::string(12, ' ') + "600");
  EXPECT_EQ(l[58 - 1].substr(59, 15), std::string(15, ' '));
}

}  // namespace

namespace {

// The cells of a table line of the notes, between its bars, trimmed.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> out;
  size_t at = line.find('\xB3');
  while (at != std::string::npos) {
    const size_t next = line.find('\xB3', at + 1);
    if (next == std::string::npos) break;
    std::string c = line.substr(at + 1, next - at - 1);
    c.erase(0, c.find_first_not_of(' '));
    c.erase(c.find_last_not_of(' ') + 1);
    out.push_back(c);
    at = next;
  }
  return out;
}

// Note 5's receivables of current assets are the balance sheet's, in every
// edition: a 473 debit among the sundry debtors, the customers less their
// allowance (491), VAT to recover; the record's receivables row that
// differs from them is named.
TEST(NotesArchive, ReceivablesAreTheBalanceSheetsAllowancesDeducted) {
  const std::vector<account_balance_record> a =
      accounts({{"4111", 5000, 0}, {"491", 0, 1500}, {"473", 2000, 0}, {"4424", 300, 0}, {"4092", 100, 0}});
  struct Case {
    const AnnualEdition* e;
    unsigned slot;  // the sheet's receivables row
    const char* named;
  } const cases[] = {
      {&kFsgy2025, 37, "Nota 5 Creante din active circulante = 5900, F10 rd.36 = 3900, diferenta 2000"},
      {&kFssy2025, 8, "Nota 5 Creante din active circulante = 5900, F10 rd.6 = 3900, diferenta 2000"},
      {&kFsmy2024, 8, "Nota 5 Creante din active circulante = 5900, F10 rd.6 = 3900, diferenta 2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e->program);
    const ArchiveFigures f = archive_figures(a.data(), a.size(), 12, c.e->entity, c.e->year);
    EXPECT_EQ(f.XX[2], 100);
    EXPECT_EQ(f.XX[3], 3500);
    EXPECT_EQ(f.XX[6], 300);
    EXPECT_EQ(f.XX[8], 2000);
    EXPECT_EQ(f.XX[1], 5900);
    EXPECT_EQ(f.XX[10], 5900);
    BalanceSheetRecord r(*c.e->layout);
    r.set(F10, c.slot, 2, 5900);
    EXPECT_EQ(notes_receivable_difference(r, *c.e, f), "");
    r.set(F10, c.slot, 2, 3900);  // the 473 left out, as before
    EXPECT_EQ(notes_receivable_difference(r, *c.e, f), c.named);
  }
}

// A long-term loan is due over a year in Note 5 as on the balance sheet
// (the short sheet's rd.16); the part the user moved within a year
// (rd.13) stays there.
TEST(NotesLines, FinancialDebtsFallDueAsTheBalanceSheetSplitsThem) {
  const std::vector<account_balance_record> a = accounts({{"1621", 0, 90000}, {"5191", 0, 20000}, {"401", 0, 500}});
  const ArchiveFigures f = archive_figures(a.data(), a.size(), 12, EntityClass::small);
  ASSERT_EQ(f.XY[0], 110000);
  struct Case {
    double within, over;  // F10 rd.13 and rd.16
    const char* financial[4];
    const char* total[4];
  } const cases[] = {
      {20500, 90000, {"110.000", "20.000", "90.000", ""}, {"110.500", "20.500", "90.000", ""}},
      {50500, 60000, {"110.000", "50.000", "60.000", ""}, {"110.500", "50.500", "60.000", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    builders::BalanceSheetValues v;
    v.cells = {{F10, 15, 2, c.within}, {F10, 18, 2, c.over}};
    BalanceSheetRecord r = builders::make_balance_sheet(kLayoutSmall2025, v);
    EXPECT_EQ(notes_debt_difference(r, kFssy2025, f), "");
    const std::vector<std::string> l = note_lines(r, kFssy2025, f, {}, 2025);
    std::vector<std::string> financial, total;
    for (const std::string& line : l) {
      if (line.find("I.Datorii financiare si asimilate") != std::string::npos) financial = cells_of(line);
      if (line.find("Total datorii") != std::string::npos) total = cells_of(line);
    }
    ASSERT_EQ(financial.size(), 5u);
    ASSERT_EQ(total.size(), 5u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(financial[static_cast<size_t>(k) + 1], c.financial[k]) << k;
      EXPECT_EQ(total[static_cast<size_t>(k) + 1], c.total[k]) << k;
    }
  }
}

}  // namespace
