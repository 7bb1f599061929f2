// The sample unit's VAT by the law of its months: the return's rows are
// those of the edition serving each month, with the rates that period had,
// and every VAT period's accounts are settled to what the return says to
// pay or to recover, in every month of every example. And the examples'
// books a real firm keeps: advances on the advance accounts settled by the
// partner's note, compensations of one note.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "records/cash_bank.h"
#include "records/customer_ledger.h"
#include "records/declaration.h"
#include "records/journal.h"
#include "records/supplier_ledger.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/harness.h"
#include "tests/sampleunit/refused_edit.h"
#include "tests/vat/d394_check.h"
#include "toolkit/account_code.h"

namespace {

using namespace harness;

// The examples laid out as they are: every folder of examples/ that is a
// unit or a variant of one, and the retail variant (the sample's tables
// with its own).
std::vector<std::string> examples() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(source_dir() / "examples"))
    if (fs::exists(e.path() / "unit.ini") || fs::exists(e.path() / "variant.ini") || e.path().filename() == "retail")
      names.push_back(e.path().filename().string());
  return names;
}

// A copy of examples/<name> beside the sample's copy, ready to lay out.
fs::path copy_of(Sandbox& sb, const std::string& name) {
  fs::path examples = sb.root() / "examples";
  fs::create_directories(examples);
  if (!fs::exists(examples / "sample")) fs::copy(source_dir() / "examples" / "sample", examples / "sample");
  if (name == "retail") {
    fs::copy(examples / "sample", examples / name);
    for (const auto& e : fs::directory_iterator(source_dir() / "examples" / name))
      if (e.path().extension() == ".csv")
        fs::copy(e.path(), examples / name / e.path().filename(), fs::copy_options::overwrite_existing);
  } else if (name != "sample") {
    fs::copy(source_dir() / "examples" / name, examples / name);
  }
  return examples / name;
}

void set_ini(const fs::path& ini, const std::string& key, const std::string& value) {
  std::string text = read_file(ini);
  size_t at = text.find("\n" + key + " = ");
  ASSERT_NE(at, std::string::npos) << key;
  size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, key + " = " + value);
  write_file(ini, text);
}

// Rows added to the tables of an examples folder, each "file:row".
void add_rows(const fs::path& folder, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    fs::path file = folder / row.substr(0, row.find(':'));
    write_file(file, read_file(file) + row.substr(row.find(':') + 1) + "\n");
  }
}

// The examples folder laid out by mksample under the sandbox's "unit".
harness::Run lay_out(Sandbox& sb, const fs::path& folder) {
  return sb.run(bin_dir() / "mksample", {"sample", folder.string(), (sb.root() / "unit").string()});
}

std::string months_of(const fs::path& folder) {
  fs::path ini = fs::exists(folder / "unit.ini") ? folder / "unit.ini" : folder.parent_path() / "sample" / "unit.ini";
  std::string text = read_file(ini);
  size_t at = text.find("\nmonths = ");
  return text.substr(at + 10, text.find('\n', at + 1) - at - 10);
}

// Every month of every example, monthly and quarterly: 4423's credit is
// exactly the return's amount to pay and 4424's debit its amount to
// recover (the rounding to the return's whole lei on 6588 or 7588), and
// 4426 and 4427 end each VAT period at 0, a month of credit notes alone
// included. The sample laid for 2025 too: its 19 % and 9 % leave roundings
// that lower what is paid (January 5,669.80 - 5,020.60 = 649.20, declared
// 5,670 - 5,021 = 649), where 2026's raise it.
TEST(SampleVatLaw, EveryPeriodsVatAccountsAreSettledToTheReturn) {
  std::vector<std::pair<std::string, int>> units;
  for (const std::string& name : examples()) units.emplace_back(name, 2026);
  units.emplace_back("sample", 2025);
  for (const auto& [name, year] : units)
    for (int period : {1, 3}) {
      SCOPED_TRACE(name + " " + std::to_string(year) + (period == 3 ? " quarterly" : " monthly"));
      Sandbox sb;
      fs::path folder = copy_of(sb, name);
      fs::path ini = fs::exists(folder / "unit.ini") ? folder / "unit.ini" : folder.parent_path() / "sample" / "unit.ini";
      set_ini(ini, "vat_period", std::to_string(period));
      set_ini(ini, "year", std::to_string(year));
      fs::path root = sb.root() / "unit";
      harness::Run made = lay_out(sb, folder);
      ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
      const std::string months = months_of(folder);
      harness::Run r =
          sb.run(testbin_dir() / "sample_probe", {"settled", root.string(), "DEMO", std::to_string(year), months});
      ASSERT_EQ(r.exit_code, 0) << r.stdout_text;
      std::istringstream in(r.stdout_text);
      int lines = 0;
      for (std::string line; std::getline(in, line) && line != "end"; ++lines) {
        SCOPED_TRACE(line);
        int month = 0, payable = 0, negative = 0;
        double paid = 0, recovered = 0, b4426 = 0, b4427 = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %lf %lf %lf %lf", &month, &payable, &negative, &paid, &recovered,
                              &b4426, &b4427),
                  7);
        EXPECT_EQ(paid, payable);
        EXPECT_EQ(recovered, negative);
        EXPECT_FALSE(payable != 0 && negative != 0);
        if (month % period == 0) {
          EXPECT_EQ(b4426, 0.0);
          EXPECT_EQ(b4427, 0.0);
        } else {
          EXPECT_EQ(payable + negative, 0);  // no return before the quarter's end
          EXPECT_EQ(paid + recovered, 0.0);
        }
      }
      EXPECT_EQ(std::to_string(lines), months);
    }
}

// A month the return, rounding each row, declares the other way round
// from the books (or nil): what the books leave is all rounding, and 4423
// or 4424 take the return's amount alone. An April of the sample holding
// only a sale of 10.00 at 21 % (2.10, row 9: 2) and a purchase of 8.10 at
// 21 % (1.70, row 22: 2) leaves 0.40 to pay, declared nil: 4427 = 7588,
// no movement on 4423 or 4424. With a sale of 11.43 (2.40: 2) and
// purchases of 7.14 at 21 % (1.50: 2) and 4.55 at 11 % (0.50: 1), the
// books leave 0.40 to pay, the return 1 to recover: 4424 = 7588 by 1.00.
TEST(SampleVatLaw, AReturnRoundedTheOtherWayIsWhat4423And4424Take) {
  const struct {
    std::vector<std::string> rows;
    const char* settled;
  } cases[] = {
      {{"sales.csv:CF;4;10;3;1;1040;1;1;10.00;21", "purchases.csv:4;11;3;1;140;1;3;8.10;21;0"},
       "4 0 0 0.00 0.00 0.00 0.00"},
      {{"sales.csv:CF;4;10;3;1;1040;1;1;11.43;21", "purchases.csv:4;11;3;1;140;1;3;7.14;21;0",
        "purchases.csv:4;11;3;1;141;1;3;4.55;11;0"},
       "4 0 1 0.00 1.00 0.00 0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settled);
    Sandbox sb;
    fs::path folder = copy_of(sb, "sample");
    set_ini(folder / "unit.ini", "months", "4");
    add_rows(folder, c.rows);
    fs::path root = sb.root() / "unit";
    harness::Run made = lay_out(sb, folder);
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    const std::string out =
        sb.run(testbin_dir() / "sample_probe", {"settled", root.string(), "DEMO", "2026", "4"}).stdout_text;
    EXPECT_NE(out.find(std::string("\n") + c.settled + "\nend\n"), std::string::npos) << out;
  }
}

// The sample laid out for a year and a number of months, with rows added
// to its tables; the return of `month` and the books' VAT of that month
// (sample_probe vat).
std::string return_of(Sandbox& sb, int year, int months, const std::vector<std::string>& rows, int month,
                      bool rates_key = true) {
  fs::path folder = copy_of(sb, "sample");
  set_ini(folder / "unit.ini", "year", std::to_string(year));
  set_ini(folder / "unit.ini", "months", std::to_string(months));
  if (!rates_key) {
    std::string ini = read_file(folder / "unit.ini");
    ini.erase(ini.find("vat_rates = "), std::string("vat_rates = 21 11\n").size());
    write_file(folder / "unit.ini", ini);
  }
  add_rows(folder, rows);
  fs::path root = sb.root() / "unit";
  harness::Run made = lay_out(sb, folder);
  if (made.exit_code != 0) return made.stderr_text;
  return sb.run(testbin_dir() / "sample_probe",
                {"vat", root.string(), "DEMO", std::to_string(year), std::to_string(month)})
      .stdout_text;
}

// A 2024 unit and one of January 2025 file the return of 2024 to July
// 2025: the sample's 21 % and 11 % are that period's 19 % and 9 %, and
// its own 5 % sale (row 11), 9 % purchase (23) and 19 % purchase (22)
// have their rows. January: 19 % sales 24,420.00 (4,639.80), 9 % 3,000.00
// (270.00), 5 % 1,000.00 (50.00), the German goods 4,000.00 (760.00, in 5
// and 5.1, repeated in 18 and 18.1); purchases at 19 % 21,240.00 +
// 1,000.00 (4,035.60 + 190.00; the 850.00 of ENERGIE TEST FURNIZARE SRL,
// under VAT on collection, is deducted when paid, in February), at 9 %
// 2,500.00 + 2,000.00 (225.00 + 180.00). Collected 760 + 4,640 + 270 + 50
// = 5,720, deducted 760 + 4,226 + 405 = 5,391: 329 to pay. A September 2025 unit files the August to
// December 2025 edition, every one of its five rates in its own row;
// September holds only the rows added, 1,000.00 at each rate sold and
// bought. Without `vat_rates` the sample's 21 % is a rate January 2025
// did not have, and is refused naming the document.
TEST(SampleVatLaw, TheReturnHasTheRowsAndRatesOfTheEditionServingItsMonth) {
  const std::vector<std::string> january = {"sales.csv:CF;1;10;3;1;1030;1;1;1000.00;5",
                                            "purchases.csv:1;13;3;1;130;1;3;2000.00;9;0",
                                            "purchases.csv:1;14;4;1;771210;1;4;1000.00;19;0"};
  const std::string january_return =
      "1 6000 0\n3 1800 0\n5 4000 760\n5_1 4000 760\n9 24420 4640\n10 3000 270\n11 1000 50\n17 40220 5720\n"
      "18 4000 760\n18_1 4000 760\n22 22240 4226\n23 4500 405\n26 1500 0\n27 30740 5391\n28 0 5391\n32 0 5391\n"
      "34 0 329\n37 0 329\n41 0 329\nbooks 4426 debit 5390.60\nbooks 4427 credit 5719.80\nend\n";
  {
    Sandbox sb;
    EXPECT_EQ(return_of(sb, 2024, 3, january, 1), january_return);
  }
  {
    Sandbox sb;
    EXPECT_EQ(return_of(sb, 2025, 3, january, 1), january_return);
  }
  {
    Sandbox sb;
    std::vector<std::string> september;
    const int rates[] = {21, 19, 11, 9, 5};
    for (int i = 0; i < 5; ++i) {
      const std::string rate = std::to_string(rates[i]);
      september.push_back("sales.csv:CF;9;10;3;1;" + std::to_string(1030 + i) + ";1;1;1000.00;" + rate);
      if (rates[i] != 11) september.push_back("purchases.csv:9;11;3;1;" + std::to_string(130 + i) + ";1;3;1000.00;" + rate + ";0");
    }
    EXPECT_EQ(return_of(sb, 2025, 9, september, 9),
              "9 1000 210\n69 1000 190\n10 1000 110\n70 1000 90\n71 1000 50\n17 5000 650\n22 1000 210\n74 1000 190\n"
              "75 1000 90\n24 1000 50\n27 4000 540\n28 0 540\n32 0 540\n34 0 110\n37 0 110\n41 0 110\n"
              "books 4426 debit 540.00\nbooks 4427 credit 650.00\nend\n");
  }
  {
    Sandbox sb;
    EXPECT_NE(return_of(sb, 2025, 3, {}, 1, false)
                  .find("purchases.csv: document 126 of supplier 3 in month 1: the VAT return of 01.2025 has no row "
                        "for a purchase at 21 %"),
              std::string::npos);
  }
}

// A supplier under VAT on collection (ENERGIE TEST FURNIZARE SRL, invoice
// 260110 of 850.00 and 178.50 of VAT, 1,028.50 in all) paid 500.00 on
// 20.01 and the rest on 09.02: the unit deducts the VAT as it pays,
// 178.50 x 500 / 1,028.50 = 86.7768, rounded to the ban 86.78, in January
// (base 500.00 - 86.78 = 413.22), the other 91.72 (436.78) in February,
// 44281 = 4426 in each payment's note. The return's row 22 takes them
// (January: 21,240.00 + 413.22 and 4,460.40 + 86.78; 4426 takes 5,575.40
// + 86.78), and so does the D394's VAT deducted on collection of each
// month (its work file's "TV" record, at 21 %: 87, then 92 with February's
// own).
TEST(SampleVatLaw, ASuppliersVatOnCollectionIsDeductedAsItIsPaid) {
  Sandbox sb;
  const std::string january =
      return_of(sb, 2026, 3, {"cash_bank.csv:1;20;bank;credit;9050;401;2;;1:260110;500.00"}, 1);
  EXPECT_NE(january.find("\n22 21653 4547\n"), std::string::npos) << january;
  EXPECT_NE(january.find("books 4426 debit 5662.18\n"), std::string::npos) << january;
  const fs::path data = sb.root() / "unit" / "GLX70" / "DEMO";
  auto deducted = [&](int month) {
    char name[16];
    std::snprintf(name, sizeof name, "26ACDEMO.B%02d", month);
    const std::string bytes = read_file(data / name);
    EXPECT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes.substr(0, 2), "TV");
    double v[5][3];
    std::memcpy(v, bytes.data() + 2, sizeof v);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(v[k][0], 0) << k;
    return v[0][0];
  };
  EXPECT_EQ(deducted(1), 87);
  // February: the rest of 260110 (91.72) with nothing else of its own.
  EXPECT_EQ(deducted(2), 92);
}

// compensations.csv's note label: examples/compensation_note's two
// compensations of 20.01 (1,210.00 with partner 8, 605.00 with partner 9)
// stand in one note, 401 = 4111, each line with its partner, and no other
// line is in that note.
TEST(SampleExamples, CompensationsWithOneLabelStandInOneNote) {
  Sandbox sb;
  fs::path folder = copy_of(sb, "compensation_note");
  fs::path root = sb.root() / "unit";
  harness::Run made = lay_out(sb, folder);
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  const std::string bytes = read_file(root / "GLX70" / "DEMO" / "26DDDEMO.L01");
  ASSERT_EQ(bytes.size() % sizeof(journal_entry), 0u);
  std::vector<journal_entry> lines(bytes.size() / sizeof(journal_entry));
  std::memcpy(lines.data(), bytes.data(), bytes.size());
  int note = -1;
  std::vector<std::pair<uint32_t, double>> in_note;
  for (const journal_entry& e : lines)
    if (e.day == 20 && e.debit == impachetez_cont("401") && e.credit == impachetez_cont("4111")) note = e.number;
  ASSERT_GT(note, 0);
  for (const journal_entry& e : lines)
    if (e.number == note) {
      // Copies first: the record is packed, and the checks bind references.
      const auto debit = e.debit, credit = e.credit;
      EXPECT_EQ(debit, impachetez_cont("401"));
      EXPECT_EQ(credit, impachetez_cont("4111"));
      in_note.emplace_back(uint32_t{e.partner}, double{e.amount});
    }
  EXPECT_EQ(in_note, (std::vector<std::pair<uint32_t, double>>{{8, 121000}, {9, 60500}}));
}

// examples/advance_account: the advances on 4091 and 419 end January at 0,
// set against invoices 6101 and 1002 by notes carrying the partner, and
// the documents open at February's start add up to 401, 4091, 4111 and
// 419 (else mksample refuses). A note of a partner naming a document on
// neither of its accounts, or one without a partner naming documents, and
// an advance on an account that is neither the partner's nor an advance
// account are refused, naming the row.
TEST(SampleExamples, AdvancesOnTheAdvanceAccountsAreSettledByThePartnersNote) {
  {
    Sandbox sb;
    fs::path folder = copy_of(sb, "advance_account");
    fs::path root = sb.root() / "unit";
    harness::Run made = lay_out(sb, folder);
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    const std::string t =
        sb.run(testbin_dir() / "sample_probe", {root.string(), "DEMO", "2026", "3", "935791462"}).stdout_text;
    // Invoice 6101 (24,555.00) less the 2,000.00 advance and 20,000.00
    // paid on 30.01, 1002 (11,495.00) less the 1,000.00 advance: what is
    // open at February's start is 2,000.00 and 1,000.00 below the
    // sample's 11,073.90 and 33,807.00, the advance accounts at 0.
    EXPECT_NE(t.find("SPL5/26FSDEMO.F02 5 9073.90 accounts 9073.90\n"), std::string::npos) << t;
    EXPECT_NE(t.find("CST5/26CSDEMO.F02 4 32807.00 accounts 32807.00\n"), std::string::npos) << t;
  }
  const sample_test::RefusedEdit cases[] = {
      {"notes.csv", ";1;;1:6101+4:9050", ";1;;1:6101+4:9051", "note advance_supplier of month 1 pays a document"},
      {"notes.csv", ";1;;1:6101+4:9050", ";;;1:6101+4:9050", "a note that settles documents names their partner"},
      {"cash_bank.csv", "1;6;bank;credit;9050;4091;1;;advance;2000.00", "1;6;bank;credit;9050;581;1;;advance;2000.00",
       "an advance stands on its partner's account or its advance account"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    sample_test::expect_refused(sb, copy_of(sb, "advance_account"), c);
  }
}

// A replacement in a table of a copied examples folder.
void replace_in(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = read_file(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << ": " << from;
  text.replace(at, from.size(), to);
  write_file(file, text);
}

// The sample's open items of 1 January 2026 with the optional columns.
const char kOpenItemsHead[] = "side;partner;kind;type;number;date;amount;account;vat_on_collection;vat_rate\n";
const char kSampleOpenItems[] =
    "supplier;1;1;1;5120;18.12.2025;12100.00;;;\n"
    "supplier;2;1;1;251210;10.12.2025;1210.00;;;\n"
    "customer;1;1;1;412;15.12.2025;7260.00;;;\n"
    "customer;3;1;1;415;19.12.2025;2420.00;;;\n";

// The table `file` of an examples folder, the variant's own: a copy of the
// sample's when it takes the sample's.
fs::path own_table(const fs::path& folder, const char* file) {
  if (!fs::exists(folder / file)) fs::copy(folder.parent_path() / "sample" / file, folder / file);
  return folder / file;
}

// The sample (or a variant of it) with two documents of December 2025
// under VAT on collection open on 1 January 2026: an energy invoice of
// 850.00 + 21 % (1,028.50, its 178.50 on 44281) and a sale of 1,000.00 +
// 21 % (1,210.00, its 210.00 on 44282), paid and collected in January. The
// opening balances take them: 401 13,310.00 + 1,028.50, 44281 178.50, 4111
// 9,680.00 + 1,210.00, 44282 210.00, the bank 150.00 less to balance
// (62,190.00).
fs::path sample_with_december_on_collection(Sandbox& sb, int vat_period, bool carried = true,
                                            const std::string& name = "sample") {
  fs::path folder = copy_of(sb, name);
  set_ini(folder.parent_path() / "sample" / "unit.ini", "vat_period", std::to_string(vat_period));
  write_file(own_table(folder, "open_items.csv"),
             std::string(kOpenItemsHead) + kSampleOpenItems + "supplier;2;1;1;251215;15.12.2025;1028.50;;" +
                 (carried ? "1;21" : "0;") + "\ncustomer;1;1;1;416;20.12.2025;1210.00;;" + (carried ? "1;21" : "0;") +
                 "\n");
  const fs::path accounts = own_table(folder, "accounts.csv");
  replace_in(accounts, "401;Furnizori;0.00;13310.00", "401;Furnizori;0.00;14338.50");
  replace_in(accounts, "4111;Clienti;9680.00;0.00", "4111;Clienti;10890.00;0.00");
  replace_in(accounts, "44281;TVA deductibila din documentele furnizorilor;0.00;0.00",
             "44281;TVA deductibila din documentele furnizorilor;178.50;0.00");
  replace_in(accounts, "44282;TVA colectata din documentele clientilor;0.00;0.00",
             "44282;TVA colectata din documentele clientilor;0.00;210.00");
  replace_in(accounts, "5121;Conturi la banci in lei;62340.00;0.00", "5121;Conturi la banci in lei;62190.00;0.00");
  own_table(folder, "cash_bank.csv");
  add_rows(folder, {"cash_bank.csv:1;9;bank;credit;9101;401;2;;1:251215;*",
                    "cash_bank.csv:1;12;bank;debit;9102;4111;;1;1:416;*"});
  return folder;
}

// The VAT return of a month of a unit laid from `folder` (sample_probe vat).
std::string laid_return(Sandbox& sb, const fs::path& folder, int month) {
  harness::Run made = lay_out(sb, folder);
  if (made.exit_code != 0) return made.stderr_text;
  return sb.run(testbin_dir() / "sample_probe",
                {"vat", (sb.root() / "unit").string(), "DEMO", "2026", std::to_string(month)})
      .stdout_text;
}

// A row "code base vat" of a return sample_probe printed; 0 0 if absent.
std::pair<long, long> row_of(const std::string& ret, const std::string& code) {
  const size_t at = ret.find("\n" + code + " ") != std::string::npos ? ret.find("\n" + code + " ") + 1
                    : ret.rfind(code + " ", 0) == 0                     ? 0
                                                                        : std::string::npos;
  if (at == std::string::npos) return {0, 0};
  long base = 0, vat = 0;
  std::sscanf(ret.c_str() + at + code.size() + 1, "%ld %ld", &base, &vat);
  return {base, vat};
}

// The D394's VAT deducted on collection at 21 % in a month's work file.
double deducted_at_21(Sandbox& sb, int month) {
  char name[16];
  std::snprintf(name, sizeof name, "26ACDEMO.B%02d", month);
  const std::string bytes = read_file(sb.root() / "unit" / "GLX70" / "DEMO" / name);
  if (bytes.size() != 256) return -1;
  double v[5][3];
  std::memcpy(v, bytes.data() + 2, sizeof v);
  return v[0][0];
}

// VAT on collection carried into a new year: the December documents'
// VAT, held on 44281 and 44282 on 1 January, is deducted and collected by
// the return of the month they are paid in, not lost from it. Monthly,
// January: row 22 takes the sample's 21,240.00 and 4,460.40 with 850.00
// and 178.50 (22,090 and 4,638.90 = 4,639), row 9 the sample's 24,420.00
// and 5,128.20 with 1,000.00 and 210.00 (25,420, 5,338), and the D394's
// VAT deducted on collection of January is 178.50 (179). Quarterly, the
// first quarter's return (March's block) holds the same over the sample's
// own quarter: row 9 exactly 1,000 and 210 more, row 22 850 more (its VAT
// 178 or 179, by the quarter's bans), and so the quarter's VAT deducted on
// collection. Every VAT period's accounts
// end at 0 with only the return's rounding posted (else mksample refuses).
TEST(SampleYearCarry, VatOnCollectionOpenAtTheYearsEndIsTakenByTheReturnOfItsPayment) {
  {
    Sandbox sb;
    const std::string ret = laid_return(sb, sample_with_december_on_collection(sb, 1), 1);
    EXPECT_EQ(row_of(ret, "22"), std::make_pair(22090L, 4639L)) << ret;
    EXPECT_EQ(row_of(ret, "9"), std::make_pair(25420L, 5338L)) << ret;
    EXPECT_EQ(deducted_at_21(sb, 1), 179);
    const std::string settled = sb.run(testbin_dir() / "sample_probe",
                                       {"settled", (sb.root() / "unit").string(), "DEMO", "2026", "3"})
                                    .stdout_text;
    EXPECT_NE(settled.find("\nend\n"), std::string::npos) << settled;
  }
  Sandbox base_sb, sb;
  fs::path base = copy_of(base_sb, "sample");
  set_ini(base / "unit.ini", "vat_period", "3");
  const std::string before = laid_return(base_sb, base, 3);
  const std::string after = laid_return(sb, sample_with_december_on_collection(sb, 3), 3);
  const auto b9 = row_of(before, "9"), a9 = row_of(after, "9"), b22 = row_of(before, "22"), a22 = row_of(after, "22");
  EXPECT_EQ(a9.first - b9.first, 1000) << before << after;
  EXPECT_EQ(a9.second - b9.second, 210) << before << after;
  EXPECT_EQ(a22.first - b22.first, 850) << before << after;
  EXPECT_TRUE(a22.second - b22.second == 178 || a22.second - b22.second == 179) << before << after;
  const double deducted = deducted_at_21(sb, 3) - deducted_at_21(base_sb, 3);
  EXPECT_TRUE(deducted == 178 || deducted == 179) << deducted;
}

// The D394 chain of a period on the unit laid under the sandbox's "unit"
// (drive C): the generator of the period's edition ("25", "26") over every
// family of documents, the data entry's import, and the writer, its header
// made at its question (a quarterly filer's month taken as shown); the
// declaration written, checked against its schema.
fs::path d394_of(Sandbox& sb, const std::string& edition, int month, int year, bool quarterly = false) {
  sb.set_env("DRIVE_C", (sb.root() / "unit").string());
  char params[40];
  std::snprintf(params, sizeof params, "DEMO%02d%02d001C:\\GLX70\\DEMO\\", month, year % 100);
  const std::pair<const char*, std::string> steps[] = {
      {"vtxbva", "\r\r1\x1b\x1b\x1b" "0x"},
      {"vde394", "IMx\x1b"},
      {"vxm394", std::string(quarterly ? "\r" : "") + "DA\x1bNUNUx"},
  };
  for (const auto& [program, keys] : steps) {
    harness::Run r = sb.run(bin_dir() / (program + edition), {"x", params}, keys);
    EXPECT_EQ(r.exit_code, 0) << program << edition << "\n" << r.last().text();
  }
  char name[16];
  std::snprintf(name, sizeof name, "394_%02d%02d.XML", month, year % 100);
  const fs::path xml = sb.root() / "unit" / "xml" / "913572461" / name;
  EXPECT_TRUE(fs::exists(xml)) << xml;
  if (fs::exists(xml)) {
    EXPECT_EQ(vat_test::d394_schema_errors(xml), std::vector<std::string>{});
  }
  return xml;
}

// The D394 of the month the December documents are paid in takes their
// VAT deducted on collection: January's (monthly) declares tvaDedAI21 =
// 179 (the 178.50 of the energy invoice), the first quarter's the
// quarter's deduction with it, as the return's row 22 does. Their
// invoices were December's lines, declared then: the January base holds
// no line of them.
TEST(SampleYearCarry, TheD394OfThePaymentsPeriodDeductsTheVatCarriedIntoTheYear) {
  for (int period : {1, 3}) {
    SCOPED_TRACE(period == 1 ? "monthly" : "quarterly");
    Sandbox sb;
    harness::Run made = lay_out(sb, sample_with_december_on_collection(sb, period));
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    // The work file as laid holds the deduction alone; the import adds to it.
    const long deducted = std::lround(deducted_at_21(sb, period));
    const fs::path xml = d394_of(sb, "26", period, 2026, period == 3);
    const auto info = vat_test::elements(xml, "informatii");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].at("tvaDedAI21"), std::to_string(deducted));
    if (period == 1) {
      EXPECT_EQ(info[0].at("tvaDedAI21"), "179");
      // No line of the December documents (251215, 416) in January's base
      // (records of 230 bytes, the document's number at 54).
      const std::string base = read_file(sb.root() / "unit" / "GLX70" / "DEMO" / "26TXDEMO.B01");
      EXPECT_GT(base.size(), 0u);
      for (uint32_t number : {251215u, 416u})
        for (size_t at = 0; at + 230 <= base.size(); at += 230) {
          uint32_t n = 0;
          std::memcpy(&n, base.data() + at + 54, sizeof n);
          EXPECT_NE(n, number);
        }
    }
  }
}

// The D300 the hub writes for the period ending in `month` of 2026 of the
// unit laid under the sandbox's "unit", checked against its schema: the
// root's attributes (the rows as R<row>_1 base, R<row>_2 VAT).
vat_test::Attributes d300_of(Sandbox& sb, int month) {
  sb.set_env("DRIVE_C", (sb.root() / "unit").string());
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  char params[40], name[16];
  std::snprintf(params, sizeof params, "DEMO%02d26001C:\\GLX70\\DEMO\\", month);
  std::snprintf(name, sizeof name, "300_%02d26.xml", month);
  harness::Run hub = sb.run(bin_dir() / "dchubk26", {"x", params}, "1DA2NU0");
  EXPECT_EQ(hub.exit_code, 0) << hub.last().text();
  fs::path xml = sb.root() / "unit" / "XML" / "913572461" / name;
  if (!fs::exists(xml)) xml = sb.root() / "unit" / "xml" / "913572461" / name;
  if (!fs::exists(xml)) {
    ADD_FAILURE() << "no " << name << "\n" << hub.last().text();
    return {};
  }
  EXPECT_EQ(harness::schema_errors_in(read_file(xml), source_dir() / "tests/data/anaf/d300_v12_11022026.xml",
                                      xml.string()),
            std::vector<std::string>{});
  const auto root = vat_test::elements(xml, "declaratie300");
  return root.empty() ? vat_test::Attributes{} : root[0];
}

// The December documents above (sample_with_december_on_collection) and
// a third: an invoice of 1,000.00 + 21 % (1,210.00) of AGRO FRUCT DEMO
// SRL, a supplier not on VAT on collection, whose 210.00 waits on 44281
// (its buyer applied VAT on collection in December) until it is paid
// (10.01): 401 + 1,210.00, 44281 + 210.00, 371 + 1,000.00.
fs::path with_december_purchase_of_others(Sandbox& sb, int vat_period, const std::string& name) {
  fs::path folder = sample_with_december_on_collection(sb, vat_period, true, name);
  add_rows(folder, {"open_items.csv:supplier;1;1;1;5130;12.12.2025;1210.00;;1;21",
                    "cash_bank.csv:1;10;bank;credit;9103;401;1;;1:5130;*"});
  replace_in(folder / "accounts.csv", "401;Furnizori;0.00;14338.50", "401;Furnizori;0.00;15548.50");
  replace_in(folder / "accounts.csv", "44281;TVA deductibila din documentele furnizorilor;178.50;0.00",
             "44281;TVA deductibila din documentele furnizorilor;388.50;0.00");
  replace_in(folder / "accounts.csv", "371;Marfuri;38500.00;0.00", "371;Marfuri;39500.00;0.00");
  return folder;
}

// examples/collection, a unit that applies VAT on collection itself (it
// sells under it), filing by `vat_period`; with `december`, the three
// December documents above, the third's 210.00 deducted as paid, as such
// a unit does every supplier's.
fs::path unit_on_collection(Sandbox& sb, int vat_period, bool december) {
  if (december) return with_december_purchase_of_others(sb, vat_period, "collection");
  fs::path folder = copy_of(sb, "collection");
  set_ini(folder.parent_path() / "sample" / "unit.ini", "vat_period", std::to_string(vat_period));
  return folder;
}

// The flags byte of the unit's declaration record of 2026 (+329: bit 2,
// the unit applies VAT on collection).
int record_flags(Sandbox& sb) {
  const std::string record = read_file(sb.root() / "unit" / "GLX70" / "DEMO" / "26XXDEMO.BAL");
  return record.size() > 329 ? static_cast<unsigned char>(record[329]) : -1;
}

// The D394 of a unit that applies VAT on collection: its root declares
// the system; its "informatii" (empty when the file has none).
vat_test::Attributes on_collection_declared(const fs::path& xml) {
  const auto root = vat_test::elements(xml, "declaratie394"), info = vat_test::elements(xml, "informatii");
  EXPECT_EQ(root.size(), 1u);
  EXPECT_EQ(info.size(), 1u);
  if (root.size() != 1 || info.size() != 1) return {};
  EXPECT_EQ(root[0].count("sistemTVA") ? root[0].at("sistemTVA") : "", "1");
  return info[0];
}

// A row of the D300's root, base and VAT, as numbers.
std::pair<long, long> d300_row(const vat_test::Attributes& root, const std::string& row) {
  auto get = [&](const std::string& name) {
    auto it = root.find(name);
    return it == root.end() ? 0L : std::atol(it->second.c_str());
  };
  return {get("R" + row + "_1"), get("R" + row + "_2")};
}

// A unit that applies VAT on collection itself carries its December
// documents' VAT into January: the return and the D394 of the period they
// are paid in take them. Monthly, January of examples/collection (its
// sales to HORECA TEST SRL under VAT on collection; 1003 of 15.01 is
// collected in February), worked by hand:
// - row 9 (sales at 21 %): the sample's 24,420.00 and 5,128.20 less 1003
//   (2,200.00 and 462.00), plus the December sale 416 collected on 12.01
//   (1,000.00 and 210.00): 23,220 and 4,876.20 = 4,876;
// - row 22 (purchases at 21 %), every supplier's VAT deducted as paid: 126
//   paid whole on 27.01 (3,000.00 and 630.00), 6101 paid 20,000.00 of its
//   24,555.00 on 30.01 (of its 18,000.00 and 3,780.00 at 21 %: 17,739.77
//   of which VAT 3,078.80, base 14,660.97; of its 2,500.00 and 275.00 at
//   11 %: 2,260.23 of which VAT 223.99, base 2,036.24, row 23; each share
//   rounded to the ban), and December's 251215 (850.00 and 178.50) and
//   5130 (1,000.00 and 210.00): 19,510.97 = 19,511 and 4,097.30 = 4,097;
//   row 23 2,036 and 224;
// - the D394 declares the system (sistemTVA 1) and its VAT on collection
//   by column: deducted of a supplier on VAT on collection (ENERGIE TEST
//   FURNIZARE SRL, in the register) tvaDedAI21 179, of the others
//   tvaDed21 630 + 3,078.80 + 210 = 3,919 and tvaDed11 224, collected
//   tvaCol21 210.
// Quarterly, the first quarter's return and D394 hold exactly the
// December documents more than the same unit without them: rows 9 +1,000
// and +210, 22 +1,850 and +388.50 (388 or 389 by the quarter's bans),
// tvaCol21 and tvaDed21 +210, tvaDedAI21 +178.50. Both files pass their
// schemas, and every VAT period's accounts end at 0 with only the
// return's rounding posted (else mksample refuses).
TEST(SampleYearCarry, AUnitOnVatOnCollectionDeclaresItsDecemberDocumentsWhenTheyArePaid) {
  {
    SCOPED_TRACE("monthly");
    Sandbox sb;
    harness::Run made = lay_out(sb, unit_on_collection(sb, 1, true));
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    EXPECT_EQ(record_flags(sb) & 4, 4);
    const vat_test::Attributes info = on_collection_declared(d394_of(sb, "26", 1, 2026));
    const std::pair<const char*, const char*> declared[] = {
        {"tvaDedAI21", "179"}, {"tvaDed21", "3919"}, {"tvaDed11", "224"}, {"tvaCol21", "210"}, {"tvaCol11", "0"}};
    for (const auto& [name, value] : declared) EXPECT_EQ(info.count(name) ? info.at(name) : "", value) << name;
    const vat_test::Attributes d300 = d300_of(sb, 1);
    EXPECT_EQ(d300_row(d300, "9"), std::make_pair(23220L, 4876L));
    EXPECT_EQ(d300_row(d300, "10"), std::make_pair(3000L, 330L));
    EXPECT_EQ(d300_row(d300, "22"), std::make_pair(19511L, 4097L));
    EXPECT_EQ(d300_row(d300, "23"), std::make_pair(2036L, 224L));
    const std::string settled = sb.run(testbin_dir() / "sample_probe",
                                       {"settled", (sb.root() / "unit").string(), "DEMO", "2026", "3"})
                                    .stdout_text;
    EXPECT_NE(settled.find("\nend\n"), std::string::npos) << settled;
  }
  SCOPED_TRACE("quarterly");
  Sandbox base_sb, sb;
  for (auto [box, december] : {std::pair{&base_sb, false}, std::pair{&sb, true}}) {
    harness::Run made = lay_out(*box, unit_on_collection(*box, 3, december));
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  }
  auto info_of = [](Sandbox& box) {
    const auto info = vat_test::elements(d394_of(box, "26", 3, 2026, true), "informatii");
    return info.empty() ? vat_test::Attributes{} : info[0];
  };
  const vat_test::Attributes before = info_of(base_sb), after = info_of(sb);
  auto more = [&](const char* name) { return std::atol(after.at(name).c_str()) - std::atol(before.at(name).c_str()); };
  EXPECT_EQ(more("tvaCol21"), 210);
  EXPECT_EQ(more("tvaDed21"), 210);
  EXPECT_TRUE(more("tvaDedAI21") == 178 || more("tvaDedAI21") == 179) << more("tvaDedAI21");
  const vat_test::Attributes d300_before = d300_of(base_sb, 3), d300_after = d300_of(sb, 3);
  const auto b9 = d300_row(d300_before, "9"), a9 = d300_row(d300_after, "9");
  const auto b22 = d300_row(d300_before, "22"), a22 = d300_row(d300_after, "22");
  EXPECT_EQ(a9.first - b9.first, 1000);
  EXPECT_EQ(a9.second - b9.second, 210);
  EXPECT_EQ(a22.first - b22.first, 1850);
  EXPECT_TRUE(a22.second - b22.second == 388 || a22.second - b22.second == 389) << a22.second - b22.second;
}

// examples/collection laid out is a unit that applies VAT on collection
// (its declaration record says so; the sample's does not): its D394 of
// February declares the system and collects 1003's 462.00 (2,200.00 at
// 21 %, cashed on 18.02) as tvaCol21, and deducts the energy invoice
// 260110 of its supplier on VAT on collection (178.50, paid on 09.02) as
// tvaDedAI21.
TEST(SampleExamples, TheCollectionExampleIsAUnitOnVatOnCollection) {
  {
    Sandbox sb;
    ASSERT_EQ(lay_out(sb, copy_of(sb, "sample")).exit_code, 0);
    EXPECT_EQ(record_flags(sb) & 4, 0);
  }
  Sandbox sb;
  harness::Run made = lay_out(sb, copy_of(sb, "collection"));
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  EXPECT_EQ(record_flags(sb) & 4, 4);
  const vat_test::Attributes info = on_collection_declared(d394_of(sb, "26", 2, 2026));
  EXPECT_EQ(info.count("tvaCol21") ? info.at("tvaCol21") : "", "462");
  EXPECT_EQ(info.count("tvaDedAI21") ? info.at("tvaDedAI21") : "", "179");
}

// One unit serves July and August 2025 whichever form it was laid in:
// laid for the year (its record in the August-December form, January to
// July's beside it as 25XI) or for January to July (that record alone,
// carried into the later form by identcz5 asked for August). In each,
// July's D406 (runr416l) and August's (runr406l) and D394 (vtxbva25,
// vde39425, vxm39425) are written, pass their schemas and read back
// sound, and July's D406 made again after August (a correction) is the
// same file. A sale of 1,000.00 and a purchase of 500.00 in July (at that
// month's 19 %) and in August (21 %) give both months documents; August's
// D394 declares its own. July's D394 has no program in the suite (its D394
// programs begin with August 2025).
TEST(SampleYear2025, JulyAndAugustAreDeclaredFromOneUnitWhicheverFormItWasLaidIn) {
  for (bool laid_to_july : {false, true}) {
    SCOPED_TRACE(laid_to_july ? "laid for January-July" : "laid for the year");
    Sandbox sb;
    fs::path folder = copy_of(sb, "sample");
    set_ini(folder / "unit.ini", "year", "2025");
    set_ini(folder / "unit.ini", "months", "9");
    add_rows(folder, {"sales.csv:CF;7;10;1;1;1071;1;1;1000.00;21", "sales.csv:CF;8;10;1;1;1081;1;1;1000.00;21",
                      "purchases.csv:7;11;3;1;170;1;3;500.00;21;0", "purchases.csv:8;11;3;1;180;1;3;500.00;21;0"});
    harness::Run made = lay_out(sb, folder);
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    const fs::path unit = sb.root() / "unit", data = unit / "GLX70" / "DEMO";
    sb.set_env("DRIVE_C", unit.string());
    sb.set_env("JAVA", (sb.root() / "no-java").string());
    auto params = [](int month) { return "DEMO0" + std::to_string(month) + "25001C:\\GLX70\\DEMO\\"; };
    if (laid_to_july) {
      fs::rename(data / "25XIDEMO.BAL", data / "25XXDEMO.BAL");
      sb.run(bin_dir() / "identcz5", {"x", params(8)}, "k");
      ASSERT_EQ(fs::file_size(data / "25XXDEMO.BAL"), 23700u);
      ASSERT_EQ(fs::file_size(data / "25XIDEMO.BAL"), 22836u);
    }
    auto d406 = [&](const char* launcher, int month) {
      harness::Run r = sb.run(bin_dir() / launcher, {"C", params(month)}, std::string(400, '\r'));
      EXPECT_EQ(r.exit_code, 0) << launcher << "\n" << r.last().text();
      const fs::path file = unit / "xml" / "913572461" / ("406_0" + std::to_string(month) + "25.xml");
      if (!fs::exists(file)) {
        ADD_FAILURE() << "no file " << file;
        return std::string();
      }
      EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
      for (const std::string& e : harness::read_d406_back(read_file(file)).errors) ADD_FAILURE() << e;
      return read_file(file);
    };
    const std::string july = d406("runr416l", 7);
    d406("runr406l", 8);
    const fs::path august = d394_of(sb, "25", 8, 2025);
    std::vector<std::pair<std::string, std::string>> declared;
    for (const auto& op : vat_test::elements(august, "op1")) declared.emplace_back(op.at("tip"), op.at("baza") + " " + op.at("tva"));
    EXPECT_EQ(declared, (std::vector<std::pair<std::string, std::string>>{{"A", "500 105"}, {"L", "1000 210"}}));
    EXPECT_EQ(d406("runr416l", 7), july);
  }
}

// Only the return's own rounding is posted as rounding: the books' VAT
// that the return does not declare is refused, named. The December
// purchase's 178.50 on 44281 without its document marked under VAT on
// collection (what was lost from January's return, and posted as 178.70
// of rounding); a note of 100.00 straight onto 4426 in January.
TEST(SampleYearCarry, ADifferenceBetweenTheBooksAndTheReturnIsNoRounding) {
  {
    Sandbox sb;
    harness::Run r = lay_out(sb, sample_with_december_on_collection(sb, 1, false));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.stderr_text.find("open_items.csv: the VAT on collection of the open supplier documents is 0.00 lei, "
                                 "account 44281 opens with 178.50"),
              std::string::npos)
        << r.stderr_text;
    EXPECT_FALSE(fs::exists(sb.root() / "unit"));
  }
  Sandbox sb;
  fs::path folder = copy_of(sb, "sample");
  add_rows(folder, {"notes.csv:1;20;extra;4426;5121;100.00;x"});
  harness::Run r = lay_out(sb, folder);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.stderr_text.find("the VAT closing of 01.2026: the books leave"), std::string::npos) << r.stderr_text;
  EXPECT_NE(r.stderr_text.find("is more than the rounding of its"), std::string::npos) << r.stderr_text;
  EXPECT_FALSE(fs::exists(sb.root() / "unit"));
}

// A year opened with advances open: a customer's advance of 500.00 on 419
// (kind 2, under its bank receipt 9050) and a supplier's credit note of
// 300.00 written as a negative amount; both stand in the open items of
// January as items of kind 2 (the other way round), at their amounts.
TEST(SampleYearCarry, AYearOpensWithAdvancesOpen) {
  Sandbox sb;
  fs::path folder = copy_of(sb, "sample");
  write_file(folder / "open_items.csv", std::string(kOpenItemsHead) + kSampleOpenItems +
                                            "customer;3;2;4;9050;20.12.2025;500.00;419;;\n"
                                            "supplier;4;1;1;777;05.12.2025;-300.00;;;\n");
  replace_in(folder / "accounts.csv", "401;Furnizori;0.00;13310.00", "401;Furnizori;0.00;13010.00");
  replace_in(folder / "accounts.csv", "5121;Conturi la banci in lei;62340.00;0.00",
             "5121;Conturi la banci in lei;62540.00;0.00");
  add_rows(folder, {"accounts.csv:419;Clienti - creditori;0.00;500.00"});
  harness::Run made = lay_out(sb, folder);
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  // kind, type, number, lei of every item of a ledger's open-item file.
  using Item = std::tuple<int, int, uint32_t, long>;
  auto items = [&]<class Record>(const char* ledger, const char* file, Record, auto fields) {
    const std::string bytes = read_file(sb.root() / "unit" / ledger / "DEMO" / file);
    std::vector<Item> out;
    for (size_t at = 0; at + sizeof(Record) <= bytes.size(); at += sizeof(Record)) {
      Record r;
      std::memcpy(&r, bytes.data() + at, sizeof r);
      out.push_back(fields(r));
    }
    return out;
  };
  const auto customers = items("CST5", "26CSDEMO.F01", customer_open_item{}, [](const customer_open_item& r) {
    return Item{int{r.item_kind}, int{r.document_type}, uint32_t{r.document_number}, std::lround(double{r.amount} / 100)};
  });
  EXPECT_NE(std::find(customers.begin(), customers.end(), Item{2, 4, 9050u, 500L}), customers.end());
  const auto suppliers = items("SPL5", "26FSDEMO.F01", supplier_open_item{}, [](const supplier_open_item& r) {
    return Item{int{r.kind}, int{r.type}, uint32_t{r.number}, std::lround(double{r.amount} / 100)};
  });
  EXPECT_NE(std::find(suppliers.begin(), suppliers.end(), Item{2, 1, 777u, 300L}), suppliers.end());
}

// The entries of a register file: document, day, the amount in bani.
std::vector<std::tuple<uint32_t, int, long>> register_entries(const fs::path& file) {
  const std::string bytes = read_file(file);
  std::vector<std::tuple<uint32_t, int, long>> out;
  for (size_t at = 0; at + sizeof(cash_bank_entry) <= bytes.size(); at += sizeof(cash_bank_entry)) {
    cash_bank_entry e;
    std::memcpy(&e, bytes.data() + at, sizeof e);
    out.emplace_back(uint32_t{e.document_number}, int{e.day}, std::lround(double{e.amount}));
  }
  return out;
}

// 2026 laid into the folder of the unit's 2025, with a customer's advance
// of 500.00 open on 1 January under bank receipt 9050 of 20.12.2025:
// December 2025's bank register keeps what it holds (receipt 91220 of
// 2,220.00, the 2025 unit's) and takes the advance's entry after it, once
// however often the year is laid; a December register that is not whole
// entries is refused, kept as it is, and nothing is laid.
TEST(SampleYearCarry, ACarriedAdvanceIsAddedToLastYearsRegister) {
  const fs::path december = fs::path("GLX70") / "DEMO" / "25CBDEMO.L12";
  auto folder_with_advance = [](Sandbox& sb) {
    fs::path folder = copy_of(sb, "sample");
    write_file(folder / "open_items.csv",
               std::string(kOpenItemsHead) + kSampleOpenItems + "customer;3;2;4;9050;20.12.2025;500.00;419;;\n");
    replace_in(folder / "accounts.csv", "5121;Conturi la banci in lei;62340.00;0.00",
               "5121;Conturi la banci in lei;62840.00;0.00");
    add_rows(folder, {"accounts.csv:419;Clienti - creditori;0.00;500.00"});
    return folder;
  };
  cash_bank_entry held{};
  held.register_kind = kBankRegister;
  held.side = kRegisterDebit;
  held.debit_account = impachetez_cont("5121");
  held.credit_account = impachetez_cont("4111");
  held.amount = 222000;
  held.day = 18;
  held.document_number = 91220;
  held.customer_code = 3;
  const std::string held_bytes(reinterpret_cast<const char*>(&held), sizeof held);
  {
    Sandbox sb;
    const fs::path folder = folder_with_advance(sb);
    write_file(sb.root() / "unit" / december, held_bytes);
    const std::vector<std::tuple<uint32_t, int, long>> want = {{91220u, 18, 222000L}, {9050u, 20, 50000L}};
    for (int run = 0; run < 2; ++run) {
      harness::Run made = lay_out(sb, folder);
      ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
      EXPECT_EQ(register_entries(sb.root() / "unit" / december), want) << "run " << run;
    }
  }
  Sandbox sb;
  const fs::path folder = folder_with_advance(sb);
  write_file(sb.root() / "unit" / december, held_bytes + "x");
  harness::Run made = lay_out(sb, folder);
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_NE(made.stderr_text.find("25CBDEMO.L12: its length is not whole register entries"), std::string::npos)
      << made.stderr_text;
  EXPECT_EQ(read_file(sb.root() / "unit" / december), held_bytes + "x");
  EXPECT_FALSE(fs::exists(sb.root() / "unit" / "GLX70" / "DEMO" / "26XXDEMO.BAL"));
}

// A unit that has left VAT on collection (the sample: not under it in
// 2026) pays in January two purchases of December 2025 whose VAT waits
// on 44281: ENERGIE TEST FURNIZARE SRL's 251215 (1,028.50, 178.50 of VAT;
// the supplier on VAT on collection by the register) in part, 953.58, and
// AGRO FRUCT DEMO SRL's 5130 (1,210.00, 210.00; not in the register)
// whole. The part's VAT is 178.50 x 953.58 / 1,028.50 = 165.4975,
// rounded to the ban: 165.50 (4426 = 44281), and the D394 deducts on
// collection, at 21 %, that of the supplier on VAT on collection alone:
// 165.50 = 166 (the other supplier's 210.00 is no part of it).
TEST(SampleYearCarry, AnOpeningPurchasesVatGoesByItsSupplierAndAPartsVatIsRounded) {
  Sandbox sb;
  fs::path folder = with_december_purchase_of_others(sb, 1, "sample");
  replace_in(folder / "cash_bank.csv", "1;9;bank;credit;9101;401;2;;1:251215;*",
             "1;9;bank;credit;9101;401;2;;1:251215;953.58");
  harness::Run made = lay_out(sb, folder);
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  EXPECT_EQ(deducted_at_21(sb, 1), 166);
  const std::string journal = read_file(sb.root() / "unit" / "GLX70" / "DEMO" / "26DDDEMO.L01");
  std::vector<double> deducted;
  for (size_t at = 0; at + sizeof(journal_entry) <= journal.size(); at += sizeof(journal_entry)) {
    journal_entry e;
    std::memcpy(&e, journal.data() + at, sizeof e);
    const uint32_t debit = e.debit, credit = e.credit;
    if (debit == impachetez_cont("4426") && credit == impachetez_cont("44281")) deducted.push_back(double{e.amount});
  }
  // As paid: 165.50 of 251215, 210.00 of 5130 (and the month's documents'
  // VAT moved at its end).
  EXPECT_EQ(std::count(deducted.begin(), deducted.end(), 16550.0), 1);
  EXPECT_EQ(std::count(deducted.begin(), deducted.end(), 21000.0), 1);
  EXPECT_EQ(std::count(deducted.begin(), deducted.end(), 16549.0), 0);
}

// Documents of July 2025 at that month's 19 % under VAT on collection
// (21 % in the table, at July's rate), open on 1 January 2026 and settled
// in January: a sale of 1,000.00 + 190.00 to HORECA TEST SRL (1720) and a
// purchase of 1,000.00 + 190.00 from ENERGIE TEST FURNIZARE SRL (25071).
// The return of 2026 has no row at 19 %: each goes to its adjustments,
// base and VAT, row 16 (collected) and row 30 (deducted, the form's 33).
// Against the sample without them, the total collected (17, the form's
// 19) takes 1,000 and 190 more, the total deducted (32, the form's 35)
// 190 more beside the sub-total (28), and what is to pay (34) is the
// same. The hub's D300 declares them so and passes its schema.
TEST(SampleYearCarry, ADocumentOfAnEarlierRateIsDeclaredInTheYearItIsSettled) {
  Sandbox base_sb, sb;
  const std::string before = laid_return(base_sb, copy_of(base_sb, "sample"), 1);
  fs::path folder = copy_of(sb, "sample");
  write_file(folder / "open_items.csv", std::string(kOpenItemsHead) + kSampleOpenItems +
                                            "customer;3;1;1;1720;15.07.2025;1190.00;;1;21\n"
                                            "supplier;2;1;1;25071;10.07.2025;1190.00;;1;21\n");
  replace_in(folder / "accounts.csv", "401;Furnizori;0.00;13310.00", "401;Furnizori;0.00;14500.00");
  replace_in(folder / "accounts.csv", "4111;Clienti;9680.00;0.00", "4111;Clienti;10870.00;0.00");
  replace_in(folder / "accounts.csv", "44281;TVA deductibila din documentele furnizorilor;0.00;0.00",
             "44281;TVA deductibila din documentele furnizorilor;190.00;0.00");
  replace_in(folder / "accounts.csv", "44282;TVA colectata din documentele clientilor;0.00;0.00",
             "44282;TVA colectata din documentele clientilor;0.00;190.00");
  add_rows(folder, {"cash_bank.csv:1;20;bank;debit;9120;4111;;3;1:1720;*",
                    "cash_bank.csv:1;21;bank;credit;9121;401;2;;1:25071;*"});
  const std::string after = laid_return(sb, folder, 1);
  EXPECT_EQ(row_of(after, "16"), std::make_pair(1000L, 190L)) << after;
  EXPECT_EQ(row_of(after, "30"), std::make_pair(1000L, 190L)) << after;
  const auto more = [&](const char* row) {
    return std::make_pair(row_of(after, row).first - row_of(before, row).first,
                          row_of(after, row).second - row_of(before, row).second);
  };
  EXPECT_EQ(more("17"), std::make_pair(1000L, 190L)) << before << after;
  EXPECT_EQ(more("28"), std::make_pair(0L, 0L));
  EXPECT_EQ(more("32"), std::make_pair(0L, 190L));
  EXPECT_EQ(more("34"), std::make_pair(0L, 0L));
  const vat_test::Attributes d300 = d300_of(sb, 1);
  EXPECT_EQ(d300_row(d300, "16"), std::make_pair(1000L, 190L));
  EXPECT_EQ(d300_row(d300, "30"), std::make_pair(1000L, 190L));
}

// What mksample refuses of a year's opening and of the cash register,
// naming it: an open item of a kind other than 1 and 2, one on an account
// that is neither its partner's nor an advance account, a document under
// VAT on collection without its rate, and a cash payment that takes the
// cash (1,850.00 on 1 January) into credit, naming the day.
TEST(SampleYearCarry, AnOpeningOrACashRegisterThatCannotBeIsRefused) {
  const sample_test::RefusedEdit cases[] = {
      {"open_items.csv", "supplier;1;1;1;5120;", "supplier;1;3;1;5120;", "open_items.csv:2: kind is 1"},
      {"open_items.csv", "customer;3;1;1;415;19.12.2025;2420.00;;;", "customer;3;1;1;415;19.12.2025;2420.00;5121;;",
       "open_items.csv: document 415 of customer 3: an open document stands on its partner's account or its advance "
       "account"},
      {"open_items.csv", "customer;3;1;1;415;19.12.2025;2420.00;;;", "customer;3;1;1;415;19.12.2025;2420.00;;1;",
       "a document under VAT on collection carries its vat_rate"},
      {"cash_bank.csv", "1;9;bank;credit;9002;401;2;;1:251210;*",
       "1;9;bank;credit;9002;401;2;;1:251210;*\n1;3;cash;credit;77;581;;;;5000.00",
       "cash_bank.csv: the cash (5311) ends 03.01.2026 in credit by 3150.00 lei"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    fs::path folder = copy_of(sb, "sample");
    write_file(folder / "open_items.csv", std::string(kOpenItemsHead) + kSampleOpenItems);
    sample_test::expect_refused(sb, folder, c);
  }
}

// The large unit takes the rates of its months: laid for 2024 and for
// 2025 across August's change (19 % and 9 %, then 21 % and 11 %), it is
// laid and reads back.
TEST(SampleYearCarry, TheLargeUnitIsLaidAtAnyYearsRates) {
  for (const auto& [year, months] : {std::pair{2024, "2"}, std::pair{2025, "9"}}) {
    SCOPED_TRACE(year);
    Sandbox sb;
    fs::path folder = copy_of(sb, "sample");
    set_ini(folder / "unit.ini", "year", std::to_string(year));
    harness::Run made = sb.run(bin_dir() / "mksample", {"large", folder.string(), (sb.root() / "unit").string(), "50",
                                                        "600", "40", months});
    EXPECT_EQ(made.exit_code, 0) << made.stderr_text;
  }
}

}  // namespace
