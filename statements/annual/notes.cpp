// Menu option 8, `note`: the notes to the annual statements.
#include "statements/annual/notes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/file_names.h"
#include "statements/annual/books.h"
#include "statements/annual/formulas.h"
#include "statements/annual/import_lists.h"
#include "statements/annual/listings.h"
#include "statements/annual/reference_tables.h"
#include "statements/annual/reports.h"
#include "statements/annual/state.h"
#include "toolkit/account_code.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"
#include "toolkit/yes_no.h"

namespace annual {

namespace {

// ---- the archive's prefixes ----

struct PrefixRule {
  const char* prefixes[8];  // any of them, up to the first null
  const char* except;       // none of this one (null: no exception)
};

bool begins(const char* symbol, const char* prefix) { return std::strncmp(symbol, prefix, std::strlen(prefix)) == 0; }

bool passes(const char* symbol, const PrefixRule& r) {
  if (r.except && begins(symbol, r.except)) return false;
  for (const char* p : r.prefixes) {
    if (!p) break;
    if (begins(symbol, p)) return true;
  }
  return false;
}

// Rows 0 to 8 of the debts' table of Note 5 (row 1 is a sum and takes no
// prefix; rows 9 and 10 are a blank row and the total), and row 0 of the
// receivables' table (rows 2 to 8 of the receivables are the balance
// sheet's, below).
struct Note5Rules {
  PrefixRule receivable_fixed;
  PrefixRule debt[9];
};

// A credit balance of 438 falls under both prefix 43 (row 3) and 438: it
// is kept out of row 3 and counted in row 7 only. The debts take every
// creditor account of the balance sheet's debts once: the financial ones
// (16, 519, the interest 5186), the groups and associates (45, dividends
// 457 among them), the sundry creditors (462, 467, 473, 4661, 269, 509).
const Note5Rules kNote5{
    {{"16"}, "169"},
    {{{"16", "519", "5186"}, nullptr},
     {{}, nullptr},
     {{"40"}, nullptr},
     {{"42", "43"}, "438"},
     {{"441"}, nullptr},
     {{"4423"}, nullptr},
     {{"444", "446", "447"}, nullptr},
     {{"448", "45", "438"}, nullptr},
     {{"462", "467", "473", "4661", "269", "509"}, nullptr}},
};
// The receivables of current assets (rows 2 to 8) are what the balance
// sheet's receivables take of each account, by the edition's formula
// table, so that the two state the same amounts: each account's part goes
// to the first row whose prefix it begins with, the sundry debtors (row 8)
// taking the rest. Allowances (49x) reduce the row of what they adjust.
struct ReceivableRow {
  const char* prefix;
  int row;
};
constexpr ReceivableRow kReceivableRows[] = {
    {"490", 2}, {"491", 3}, {"40", 2}, {"41", 3}, {"42", 4}, {"441", 5}, {"442", 6},
    {"43", 7},  {"444", 7}, {"445", 7}, {"446", 7}, {"447", 7}, {"448", 7},
};
constexpr int kSundryDebtors = 8;

int receivable_row(const char* symbol) {
  for (const ReceivableRow& r : kReceivableRows)
    if (begins(symbol, r.prefix)) return r.row;
  return kSundryDebtors;
}

// The balance sheet's receivable slots of current assets.
bool receivable_slot(EntityClass e, unsigned slot) {
  return e == EntityClass::large ? slot >= 31 && slot <= 36 : slot == 6 || slot == 7;
}

// What the sheet's receivables take of one account's balance (whole lei,
// debit positive), where the sheet's placement puts it.
double receivable_part(const AccountPlaces& sheet, EntityClass e, const char* symbol, double balance) {
  if (balance == 0) return 0;
  Symbol s;
  std::memcpy(s.text, symbol, sizeof s.text);
  const Placement p = sheet.place(s, balance > 0 ? Side::debit : Side::credit);
  if (p.status != Placement::placed) return 0;
  double part = 0;
  sheet.each(p.as, [&](unsigned slot, int kind) {
    if (receivable_slot(e, slot)) part += balance_by_kind(kind, balance);
  });
  return part;
}


double lei(double hundredths) { return std::floor(hundredths * 0.01 + 0.5); }

// ---- the form rows each edition takes its values from ----

// A value: the sum of up to five printed rows of a form, each with a sign.
struct Source {
  int form;
  int rows[5];  // printed rows, negative to subtract; 0 ends
};

struct NoteSources {
  Source net_profit, operating_expenses, other_operating_income, capital, salaries, social_insurance;
  Source current_assets, current_liabilities, stocks, borrowed, equity, fixed_assets;
  Source profit_before_interest, interest, gross_result, profit_tax;
  Source receivables;  // the receivables of current assets
};

const NoteSources kLargeSources{
    {F30, {1}},  {F20, {42}}, {F20, {13}}, {F10, {80}}, {F20, {23}},  {F20, {24}},       {F10, {41}},  {F10, {53}},
    {F10, {30}}, {F10, {64}}, {F10, {100}}, {F10, {25}}, {F20, {64, -65, 56}}, {F20, {56}}, {F20, {64, -65}}, {F20, {66}},
    {F10, {36}},
};
const NoteSources kSmallSources{
    {F30, {1}}, {F20, {63}}, {F20, {13}}, {F10, {30}}, {F20, {23}}, {F20, {24}},       {F10, {9}},  {F10, {13}},
    {F10, {5}}, {F10, {16}}, {F10, {46}}, {F10, {4}},  {F20, {64, -65, 56}}, {F20, {56}}, {F20, {64, -65}}, {F20, {66}},
    {F10, {6}},
};
const NoteSources kMicroSources{
    {F20, {8}},  {F30, {208}}, {F30, {179}}, {F10, {30}}, {F30, {189}},
    {F30, {190}}, {F10, {9}},   {F10, {13}},  {F10, {5}},  {F10, {16}},
    {F10, {46}}, {F10, {4}},   {F30, {235, -236, 232, 234, 222}}, {F30, {222}}, {F30, {230, -231}}, {F20, {7}},
    {F10, {6}},
};

const NoteSources& sources_of(EntityClass e) {
  return e == EntityClass::large ? kLargeSources : e == EntityClass::small ? kSmallSources : kMicroSources;
}

class Values {
 public:
  Values(const BalanceSheetRecord& r, const AnnualEdition& e) : r_(r), t_(e.rows()) {}
  double row(int form, int printed, unsigned column = 2) const {
    unsigned slot = slot_of_row(t_, form, static_cast<unsigned>(printed));
    if (!slot || column > kFormColumns[form]) return 0;
    return r_.get(form, slot, column);
  }
  double of(const Source& s, unsigned column = 2) const {
    double v = 0;
    for (int r : s.rows) {
      if (r == 0) break;
      v += r > 0 ? row(s.form, r, column) : -row(s.form, -r, column);
    }
    return v;
  }

 private:
  const BalanceSheetRecord& r_;
  const FormRowTable& t_;
};

std::string amount(double v) {
  char t[kNumberTextRoom];
  Scr0(v, t);
  return t;
}
std::string amount_or_zero(double v) {
  std::string s = amount(v);
  return s.empty() ? "0" : s;
}
std::string thousandths(double v) {
  if (v == 0) return "0";
  char t[kNumberTextRoom];
  Scr3(v, t, 3);
  return t;
}

std::string date_text(const char* day_month, unsigned year) {
  char t[16];
  std::snprintf(t, sizeof t, "%s/%04u", day_month, year);
  return t;
}

// The address of insertion point 2: the locality, the sector and each
// part of the street address that is not blank.
std::string seat(const balance_sheet_head& h) {
  std::string a(1, ' ');
  a += trimmed(h.locality, sizeof h.locality);
  char t[32];
  if (h.sector) {
    std::snprintf(t, sizeof t, ", Sector %u", static_cast<unsigned>(h.sector));
    a += t;
  }
  auto part = [&](const char* label, const std::string& v) {
    if (!v.empty()) a += label + v;
  };
  part(", str.", trimmed(h.street, sizeof h.street));
  part(", nr.", trimmed(h.street_number, sizeof h.street_number));
  part(", bl.", trimmed(h.block, sizeof h.block));
  part(", apt.", trimmed(h.apartment, sizeof h.apartment));
  part(", sc.", trimmed(h.staircase, sizeof h.staircase));
  return a;
}

// Why the salary question refuses a key.
constexpr char kSalaryKeys[] = "Tastati salariul brut (lei intregi) si Enter.";

NotesAnswers ask_answers() {
  NotesAnswers a;
  clrscr();
  cprintf("\nSalariul brut lunar al administratorului:");
  const int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%9s", "");
    gotoxy(x, y);
    char out[16] = "";
    if (citire_suma({9, 0, 0}, out) == 0) {
      a.salary = std::atof(out);
      break;
    }
    note.refuse(kSalaryKeys);
  }
  cprintf("\nA detinut bunuri inchiriate (D,N).......:");
  a.rented = read_d_n();
  cprintf("\nAre incheiate contracte de leasing (D,N):");
  a.leasing = read_d_n();
  return a;
}

}  // namespace

std::vector<NoteField> note_fields(const char* const* note, int lines) {
  std::vector<NoteField> leg;
  for (int n = 0; n < lines; ++n) {
    const char* s = note[n];
    for (const char* a = std::strchr(s, '@'); a; a = std::strchr(a, '@')) {
      const char* b = std::strchr(a + 1, '@');
      if (!b) break;
      char align = 'd';
      for (const char* p = a + 1; p < b; ++p)
        if (*p == 's' || *p == 'c' || *p == 'd') align = *p;
      leg.push_back({static_cast<uint16_t>(n + 1), static_cast<uint8_t>(a - s), static_cast<uint8_t>(b - a + 1), align});
      a = b + 1;
    }
  }
  return leg;
}

ArchiveFigures archive_figures(const account_balance_record* accounts, size_t count, unsigned month, EntityClass entity,
                               int year) {
  if (month > 12) month = 12;
  // Filtered once: the walk below looks at every account of the archive.
  BookAccounts book;
  for (size_t i = 0; i < count; ++i)
    if (accounts[i].account != 0) book.add(symbol_of(accounts[i].account));
  const AccountPlaces sheet(formula_table(entity, year), 10, book);
  ArchiveFigures f;
  double customers = 0, suppliers = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t code = accounts[i].account;
    if (code == 0) continue;
    char symbol[10];
    despachetez_cont(code, symbol);
    const AccountAmounts m = amounts_of(accounts[i]);
    double b = 0;
    for (unsigned j = 0; j <= month; ++j) b += m.debit[j] - m.credit[j];
    if (b > 0 && passes(symbol, kNote5.receivable_fixed)) f.XX[0] += b;
    // The redemption premiums (169) lessen the financial debts, as the
    // balance sheet deducts them.
    if (b > 0 && begins(symbol, "169")) f.XY[0] -= b;
    // Rounded once per account, as the balance sheet rounds it.
    if (const double part = receivable_part(sheet, entity, symbol, round_to_lei(b)); part != 0)
      f.XX[static_cast<size_t>(receivable_row(symbol))] += part * 100;
    if (begins(symbol, "41")) {
      customers += (m.debit[0] - m.credit[0]) * 12;
      for (unsigned j = 1; j <= month; ++j) customers += (m.debit[j] - m.credit[j]) * (13 - j);
    }
    if (begins(symbol, "40")) {
      suppliers += (m.credit[0] - m.debit[0]) * 12;
      for (unsigned j = 1; j <= month; ++j) suppliers += (m.credit[j] - m.debit[j]) * (13 - j);
    }
    b = -b;
    if (b > 0)
      for (int k = 0; k < 9; ++k)
        if (k != 1 && passes(symbol, kNote5.debt[k])) f.XY[k] += b;
  }
  f.customers = std::floor(customers * 0.01 / 12 + 0.5);
  f.suppliers = std::floor(suppliers * 0.01 / 12 + 0.5);
  for (auto* t : {&f.XX, &f.XY}) {
    for (double& v : *t) v = lei(v);
    (*t)[1] = 0;
    for (int k = 2; k <= 8; ++k) (*t)[1] += (*t)[k];
    (*t)[9] = 0;
    (*t)[10] = (*t)[0] + (*t)[1] + (*t)[9];
  }
  return f;
}

std::vector<std::string> note_lines(const BalanceSheetRecord& rec, const AnnualEdition& e, const ArchiveFigures& a,
                                    const NotesAnswers& answers, unsigned year) {
  char note[kNoteLines][kNoteWidth];
  for (int n = 0; n < kNoteLines; ++n) std::snprintf(note[n], kNoteWidth, "%s", kNoteTemplate[n]);
  const std::vector<NoteField> leg = note_fields(kNoteTemplate, kNoteLines);
  auto put = [&](int field, const std::string& text) {
    if (field >= 1 && static_cast<size_t>(field) <= leg.size()) Mut(note, leg[static_cast<size_t>(field) - 1], text.c_str());
  };
  // Every field blank first: those no table fills stay empty.
  for (size_t i = 1; i <= leg.size(); ++i) put(static_cast<int>(i), "");

  const Values v(rec, e);
  const NoteSources& s = sources_of(e.entity);

  // Note 1: fixed assets, gross values and adjustments (F40).
  put(1, date_text("01/01", year));
  put(2, date_text("31/12", year));
  put(3, date_text("01/01", year));
  put(4, date_text("31/12", year));
  struct AssetRow {
    int first_field, gross, adjustments;
  } assets[] = {{5, 7, 26}, {13, 18, 34}, {21, 19, 0}, {25, 20, 35}};
  for (const AssetRow& r : assets) {
    const unsigned gross_columns[] = {1, 2, 3, 5};
    for (int c = 0; c < 4; ++c) put(r.first_field + c, amount(v.row(F40, r.gross, gross_columns[c])));
    if (r.adjustments)
      for (unsigned c = 1; c <= 4; ++c) put(r.first_field + 3 + static_cast<int>(c), amount(v.row(F40, r.adjustments, c)));
  }

  // Note 3: the profit to distribute.
  const std::string net = amount(v.of(s.net_profit));
  put(33, net);
  put(37, net);

  // Note 4: the operating result, previous and current year.
  for (unsigned c = 1; c <= 2; ++c) {
    const int k = static_cast<int>(c) - 1;
    const double turnover = v.row(F20, 1, c), costs = v.of(s.operating_expenses, c);
    const double other = v.of(s.other_operating_income, c);
    put(38 + k, amount(turnover));
    put(40 + k, amount(costs));
    put(42 + k, amount(costs));
    put(48 + k, amount(turnover - costs));
    put(54 + k, amount(other));
    put(56 + k, amount(turnover - costs + other));
  }

  // Note 5: receivables and debts. The receivables fall due within a
  // year. Of the financial debts, what the balance sheet holds over a year
  // (the long-term debts, or the part the user left there after splitting
  // them) is due in one to five years, the rest within a year.
  put(58, date_text("31/12", year));
  put(92, date_text("31/12", year));
  const double over_a_year = std::clamp(v.of(s.borrowed), 0.0, std::max(a.XY[0], 0.0));
  for (int k = 0; k <= 10; ++k) {
    const double debts = a.XY[static_cast<size_t>(k)];
    const double later = k == 0 || k == 10 ? over_a_year : 0;
    put(59 + 3 * k, amount(a.XX[static_cast<size_t>(k)]));
    put(60 + 3 * k, amount(a.XX[static_cast<size_t>(k)]));
    put(93 + 4 * k, amount(debts));
    put(94 + 4 * k, amount(debts - later));
    put(95 + 4 * k, amount(later));
  }

  // Notes 6 to 8.
  char t[64];
  std::snprintf(t, sizeof t, "%04u", year);
  put(137, t);
  put(138, amount(v.of(s.capital)) + " LEI.");
  put(139, amount(answers.salary) + " LEI.");
  put(140, amount_or_zero(v.row(F30, 19)) + ".");
  put(141, amount_or_zero(v.of(s.salaries)) + " LEI.");
  put(142, amount_or_zero(v.of(s.social_insurance)) + " LEI.");

  // Note 9: the indicators, current year.
  const double CA = v.of(s.current_assets), CL = v.of(s.current_liabilities), ST = v.of(s.stocks);
  const double BC = v.of(s.borrowed), EQ = v.of(s.equity), FA = v.of(s.fixed_assets);
  const double PBIT = v.of(s.profit_before_interest), INT = v.of(s.interest), GR = v.of(s.gross_result);
  const double TO = v.row(F20, 1);
  unsigned days = 0;
  for (uint8_t m : tz) days += m;
  auto both = [](double n, double d) { return n != 0 && d != 0; };
  auto ratio = [&](int num_field, double n, int res_field, int den_field, double d, const char* after) {
    put(num_field, amount_or_zero(n));
    put(den_field, amount_or_zero(d));
    put(res_field, thousandths(both(n, d) ? std::floor(n * 1000 / d + 0.5) : 0) + after);
  };
  ratio(143, CA, 144, 145, CL, "");
  ratio(146, CA - ST, 147, 148, CL, "");
  ratio(149, BC, 150, 151, EQ, "");
  ratio(152, PBIT, 153, 154, INT, " numar de ori.");
  auto rotation = [&](int first, double balance) {
    std::snprintf(t, sizeof t, "%u", days);
    put(first, amount_or_zero(balance));
    put(first + 1, t);
    put(first + 2, t);
    put(first + 3, amount_or_zero(both(balance, TO) ? std::floor(days * balance / TO + 0.5) : 0) + " zile.");
    put(first + 4, amount_or_zero(TO));
  };
  rotation(155, a.customers);
  rotation(160, a.suppliers);
  auto times = [&](int num_field, double n, int res_field, int den_field, double d) {
    put(num_field, amount_or_zero(n));
    put(den_field, amount_or_zero(d));
    put(res_field, amount_or_zero(both(n, d) ? std::floor(n / d + 0.5) : 0));
  };
  times(165, TO, 166, 167, FA);
  times(168, TO, 169, 170, FA + CA);
  ratio(171, PBIT, 172, 173, BC + EQ, "");
  put(174, amount_or_zero(GR));
  put(176, amount_or_zero(TO));
  put(175, thousandths(both(GR, TO) ? std::floor(GR * 100000 / TO + 0.5) : 0) + " %");

  // Note 10.
  put(177, amount_or_zero(v.of(s.profit_tax)) + " lei.");

  // The lines as printed.
  const balance_sheet_head& h = rec.head();
  std::vector<std::string> out;
  int alternatives = 0, insertion = 0;
  for (int n = 0; n < kNoteLines; ++n) {
    std::string line = note[n];
    if (!line.empty() && line[0] == '?') {
      line[0] = ' ';
      ++alternatives;
    }
    // The first alternative (a salaried administrator) runs up to the
    // second; the second is its own line.
    if (alternatives == 1 && answers.salary == 0) continue;
    if (alternatives == 2 && answers.salary != 0 && note[n][0] == '?') continue;
    const size_t mark = line.find('#');
    if (mark != std::string::npos) {
      ++insertion;
      std::string rest = line.substr(mark + 1);
      line.erase(mark);
      if (insertion == 1) {
        if (const char* o = ownership_row(h.ownership)) line += o + 2;
      } else if (insertion == 2) {
        line += seat(h);
      } else if (insertion == 3) {
        const uint16_t caen = h.caen;
        if (const char* name = caen_name(e, caen)) line += trimmed(name, std::strlen(name)) + ".";
      } else if (insertion == 4) {
        const size_t second = rest.find('#');
        const std::string t1 = rest.substr(0, second);
        const std::string t2 = second == std::string::npos ? std::string() : rest.substr(second + 1);
        line += (answers.rented ? "" : "nu ") + t1 + (answers.leasing ? "" : " nu") + " " + t2;
      }
    }
    out.push_back(line);
  }
  return out;
}

std::string notes_debt_difference(const BalanceSheetRecord& r, const AnnualEdition& e, const ArchiveFigures& a) {
  const NoteSources& s = sources_of(e.entity);
  const Values v(r, e);
  const double sheet = v.of(s.current_liabilities) + v.of(s.borrowed);
  const double notes = a.XY[10];
  char line[160] = "";
  if (std::fabs(notes - sheet) >= 0.5)
    std::snprintf(line, sizeof line, kNotesDebtsDiffer, notes, s.current_liabilities.rows[0], s.borrowed.rows[0], sheet,
                  notes - sheet);
  return screen_lines(line);
}

std::string notes_receivable_difference(const BalanceSheetRecord& r, const AnnualEdition& e, const ArchiveFigures& a) {
  const NoteSources& s = sources_of(e.entity);
  const double sheet = Values(r, e).of(s.receivables);
  const double notes = a.XX[1];
  char line[160] = "";
  if (std::fabs(notes - sheet) >= 0.5)
    std::snprintf(line, sizeof line, kNotesReceivablesDiffer, notes, s.receivables.rows[0], sheet, notes - sheet);
  return screen_lines(line);
}

void note(AnnualState& s) {
  const NotesAnswers answers = ask_answers();
  const FileName name = patch_name(nume_arh);
  RecordVector<account_balance_record> accounts = read_account_archive(s.folder.c_str(), name.c_str());
  const ArchiveFigures figures =
      archive_figures(accounts.data(), accounts.size(), start.ILUNA, s.edition->entity, s.edition->year);
  // The notes' receivables and debts come from the archive, the balance
  // sheet's from the record: a record imported from other books, or edited
  // since, is named and the notes are listed only on a typed "Da".
  const std::string receivables = notes_receivable_difference(s.art, *s.edition, figures);
  const std::string debts = notes_debt_difference(s.art, *s.edition, figures);
  if (!receivables.empty() || !debts.empty()) {
    for (const std::string* differ : {&receivables, &debts})
      if (!differ->empty()) cprintf("\n%s", differ->c_str());
    cprintf("%s", kListNotesAnyway);
    if (!read_da_nu()) {
      cprintf("%s", kNotesNotListed);
      return;
    }
  }
  const std::vector<std::string> lines = note_lines(s.art, *s.edition, figures, answers, start.IANUL);
  if (apasa()) return;
  for (std::string row : lines) Scr(row.data());
  end_lista(s.art.head(), 90);
}

}  // namespace annual
