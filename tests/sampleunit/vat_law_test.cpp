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
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "records/journal.h"
#include "tests/harness/harness.h"
#include "tests/sampleunit/refused_edit.h"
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
// 178.50 x 500 / 1,028.50 = 86.77 in January (base 413.22), the other
// 91.73 (436.78) in February, 44281 = 4426 in each payment's note. The
// return's row 22 takes them (January: 21,240.00 + 413.22 and 4,460.40 +
// 86.77; 4426 takes 5,575.40 + 86.77), and so does the D394's VAT deducted on collection of each month
// (its work file's "TV" record, at 21 %: 87, then 92 with February's own).
TEST(SampleVatLaw, ASuppliersVatOnCollectionIsDeductedAsItIsPaid) {
  Sandbox sb;
  const std::string january =
      return_of(sb, 2026, 3, {"cash_bank.csv:1;20;bank;credit;9050;401;2;;1:260110;500.00"}, 1);
  EXPECT_NE(january.find("\n22 21653 4547\n"), std::string::npos) << january;
  EXPECT_NE(january.find("books 4426 debit 5662.17\n"), std::string::npos) << january;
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
  // February: the rest of 260110 (91.73) with nothing else of its own.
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

}  // namespace
