// The bundled sample unit made a 2025 unit (`year = 2025` in a copy of
// examples/sample): every statements program gives the figures of its
// books. Worked from the sample's documents: net sales 101,460 (704:
// 3,900; 707: 97,560), expenses 128,880, and 0.80 of other operating
// revenue (7588: the VAT to pay of January, 5,669.80 - 5,020.60 = 649.20,
// declared as 5,670 - 5,021 = 649, and of February, 5,018.20 - 4,200.60 =
// 817.60, declared as 5,018 - 4,201 = 817), total revenue 101,460.80
// (101,461), a loss of 27,419.20 (27,419), all in the first quarter; the
// books are closed into 121 every month.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "records/balance_sheet.h"
#include "statements/annual/books.h"
#include "statements/annual/edition.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/totals.h"
#include "statements/interim/halfyear.h"
#include "statements/interim/quarterly.h"
#include "tests/annual_xml/schema_check.h"
#include "tests/harness/harness.h"
#include "tests/statements_interim/interim_unit.h"

namespace {

using namespace harness;

// The sample laid out as a 2025 unit under drive C.
void lay_sample_2025(Sandbox& sb) {
  const fs::path examples = sb.root() / "examples";
  fs::copy(source_dir() / "examples" / "sample", examples, fs::copy_options::recursive);
  const std::string ini = std::regex_replace(read_file(examples / "unit.ini"), std::regex("\nyear = 2026\n"),
                                             "\nyear = 2025\n");
  ASSERT_NE(ini.find("\nyear = 2025\n"), std::string::npos);
  write_file(examples / "unit.ini", ini);
  Run made = sb.run(bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
  sb.set_env("BROWSER", (sb.root() / "no-browser").string());
}

// Imports month `month` of the program and returns its record.
BalanceSheetRecord imported(Sandbox& sb, const char* program, int month, const char* record,
                            const BalanceSheetLayout& layout) {
  char params[40];
  std::snprintf(params, sizeof params, "DEMO%02d25001C:\\GLX70\\DEMO\\", month);
  Run r = sb.run_deliverable(program, {"x", params}, "10");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  for (const Screen& s : r.screens) EXPECT_EQ(s.text().find("nu sunt inchise"), std::string::npos) << s.text();
  // The import names the file it wrote, with its folder.
  EXPECT_NE(r.last().text().find(std::string("S-a scris fisierul C:\\GLX70\\DEMO\\") + record + "."), std::string::npos)
      << r.last().text();
  BalanceSheetRecord rec(layout);
  const std::string bytes = read_file(sb.drive('C') / "GLX70" / "DEMO" / record);
  EXPECT_EQ(bytes.size(), rec.size());
  if (bytes.size() == rec.size()) std::memcpy(rec.data(), bytes.data(), bytes.size());
  return rec;
}

std::vector<std::string> broken(std::span<const annual::FormEquality> q, const annual::CellValue& cell) {
  return annual::broken_equalities(q, cell, [](int, unsigned slot) { return slot; });
}

// A cell (form, slot, column 2) and its figure.
struct Figure {
  int form;
  unsigned slot;
  double want;
};

void expect_figures(const BalanceSheetRecord& rec, std::initializer_list<Figure> figures) {
  for (const Figure& f : figures) EXPECT_EQ(rec.get(f.form, f.slot, 2), f.want) << "form " << f.form << " slot " << f.slot;
}

TEST(SampleStatements, TheAnnualProgramsGiveTheBooksFigures) {
  Sandbox sb;
  lay_sample_2025(sb);
  {
    SCOPED_TRACE("fssy2025");
    // The sample ships the micro edition's record; a small entity's program
    // starts without one.
    fs::remove(sb.drive('C') / "GLX70" / "DEMO" / "25BADEMO.BIL");
    BalanceSheetRecord rec = imported(sb, "fssy2025", 12, "25BADEMO.BIL", kLayoutSmall2025);
    // Turnover, total revenue and expenses, the net loss; the result row.
    expect_figures(rec, {{F20, 1, 101460}, {F20, 74, 101461}, {F20, 75, 128880}, {F20, 83, 0}, {F20, 84, 27419},
                         {F10, 45, 0}, {F10, 46, 27419}});
    // Cash in hand and at bank, 27,362.90 in the books (the sample's rates
    // taken as 2025's 19 % and 9 %; the VAT of the supplier under VAT on
    // collection deducted when paid, so that February's and March's VAT
    // paid is 161.50 and 13.30 more; each paid as declared, 0.20 and 0.60
    // less than the books' 649.20 and 817.60): each account rounded once
    // (6.40 to 6, 27,356.50 to 27,357), the balance sheet's row is their
    // sum.
    expect_figures(rec, {{F30, 99, 6}, {F30, 102, 27357}, {F10, 10, 27363}});
    annual::FormCells f(rec, annual::kFssy2025);
    EXPECT_EQ(broken(annual::form_equalities(annual::EntityClass::small),
                     [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); }),
              std::vector<std::string>{});
  }
}

// A figure longer than its cell (17 digits into a cell of 11), typed or
// pasted, is refused with a note and never stored cut: the cell keeps what
// it held.
TEST(SampleStatements, AFigureLongerThanItsCellIsRefusedNotCut) {
  const std::string paste_start("\0\xFE", 2), paste_end("\0\xFF", 2);
  for (const std::string& figure : {std::string("12345678901234567"), paste_start + "12345678901234567" + paste_end}) {
    SCOPED_TRACE(figure.size());
    Sandbox sb;
    lay_sample_2025(sb);
    const fs::path record = sb.drive('C') / "GLX70" / "DEMO" / "25BADEMO.BIL";
    const harness::Run r = sb.run_deliverable("fsmy2025", {"x", "DEMO1225001C:\\GLX70\\DEMO\\"},
                                              "2" + std::string(24, '\r') + figure + "\r\x1b" + "0");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    bool noted = false;
    for (const Screen& s : r.screens) noted = noted || s.text().find("Suma are mai multe cifre decat incap") != std::string::npos;
    EXPECT_TRUE(noted) << r.last().text();
    BalanceSheetRecord after(kLayoutMicro2025);
    const std::string bytes = read_file(record);
    ASSERT_EQ(bytes.size(), after.size());
    std::memcpy(after.data(), bytes.data(), bytes.size());
    EXPECT_EQ(after.get(F10, 1, 2), 0.0);
  }
}

// The statements header as shipped: Enter on each of its fields passes
// them all (the preparer's code among them, from the sample's data) and the
// next key goes to the first amount of F10.
TEST(SampleStatements, TheMicroProgramsHeaderPassesWithEnterAlone) {
  Sandbox sb;
  lay_sample_2025(sb);
  const fs::path record = sb.drive('C') / "GLX70" / "DEMO" / "25BADEMO.BIL";
  BalanceSheetRecord shipped(kLayoutMicro2025);
  ASSERT_EQ(fs::file_size(record), shipped.size());
  EXPECT_EQ(read_file(record).substr(kLayoutMicro2025.preparer_fiscal_code()), "1900101120005");
  EXPECT_EQ(read_file(record).at(offsetof(balance_sheet_head, preparer_type)), 4);

  // The declaration of the sample's books names its preparer's code, and
  // stays valid.
  sb.set_env("VALIDATOR", (bin_dir() / "validator").string());
  sb.set_env("VWR", interim_test::recorder(sb, "viewer").string());
  const harness::Run declared = sb.run_deliverable("fsmy2025", {"x", "DEMO1225001C:\\GLX70\\DEMO\\"}, "140");
  const std::string text = read_file(sb.drive('C') / "xml" / "913572461" / "FSRY_2025.xml");
  ASSERT_NE(text.find("<Bilant1005"), std::string::npos) << declared.last().text();
  EXPECT_NE(text.find(" cif_intocmit='1900101120005'"), std::string::npos);
  EXPECT_EQ(annual_xml_test::schema_errors(text, "1005"), std::vector<std::string>{});

  harness::Run r = sb.run_deliverable("fsmy2025", {"x", "DEMO1225001C:\\GLX70\\DEMO\\"},
                             "2" + std::string(24, '\r') + "1.234\r");
  for (const Screen& s : r.screens) EXPECT_EQ(s.text().find("Cod fiscal intocmit"), std::string::npos) << s.text();
  const std::string bytes = read_file(record);
  ASSERT_EQ(bytes.size(), shipped.size());
  std::memcpy(shipped.data(), bytes.data(), bytes.size());
  EXPECT_EQ(shipped.get(F10, 1, 2), 1234) << r.last().text();
  EXPECT_EQ(bytes.substr(kLayoutMicro2025.preparer_fiscal_code()), "1900101120005");

  // The typed amount unbalances the sheet: no answer writes it now, and
  // the declaration written before stays as it was.
  const harness::Run refused = sb.run_deliverable("fsmy2025", {"x", "DEMO1225001C:\\GLX70\\DEMO\\"}, "40");
  EXPECT_NE(refused.last().text().find("Bilantul nu este in echilibru"), std::string::npos) << refused.last().text();
  EXPECT_EQ(read_file(sb.drive('C') / "xml" / "913572461" / "FSRY_2025.xml"), text);
}

TEST(SampleStatements, TheMicroProgramsDetailAgreesWithItsProfitAndLoss) {
  Sandbox sb;
  lay_sample_2025(sb);
  {
    BalanceSheetRecord rec = imported(sb, "fsmy2025", 12, "25BADEMO.BIL", kLayoutMicro2025);
    // F20: turnover, the net loss; F30's detailed account: turnover,
    // total revenue and expenses; the result row.
    expect_figures(rec, {{F20, 1, 101460}, {F20, 12, 0}, {F20, 13, 27419}, {F30, 180, 101460}, {F30, 256, 101461},
                         {F30, 257, 128880}, {F30, 266, 27419}, {F10, 46, 27419}});
    // F20's expenses (rows 03 to 07) equal the detail's.
    double expenses = 0;
    for (unsigned slot : {4u, 5u, 6u, 7u, 10u}) expenses += rec.get(F20, slot, 2);
    EXPECT_EQ(expenses, 128880.0);
    annual::FormCells f(rec, annual::kFsmy2025);
    EXPECT_EQ(broken(annual::form_equalities(annual::EntityClass::micro),
                     [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); }),
              std::vector<std::string>{});
  }
}

TEST(SampleStatements, TheInterimProgramsGiveTheBooksFigures) {
  Sandbox sb;
  lay_sample_2025(sb);
  struct Case {
    const char* program;
    int month;
    const char* record;
    const BalanceSheetLayout& layout;
    const interim::InterimEdition& edition;
    std::initializer_list<Figure> figures;  // turnover, revenue, expenses, net loss, Sold D
  } cases[] = {
      {"fssq2025", 3, "25B1DEMO.BIL", kLayoutQuarterSmall2025, interim::kFssq2025,
       {{F20, 1, 101460}, {F20, 78, 101461}, {F20, 79, 128880}, {F20, 90, 27419}, {F10, 49, 27419}}},
      {"fssh2025", 6, "25BSDEMO.BIL", kLayoutHalfSmall2025, interim::kFssh2025,
       {{F20, 1, 101460}, {F20, 74, 101461}, {F20, 75, 128880}, {F20, 84, 27419}, {F10, 46, 27419}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    BalanceSheetRecord rec = imported(sb, c.program, c.month, c.record, c.layout);
    expect_figures(rec, c.figures);
    EXPECT_EQ(broken(c.edition.equalities,
                     [&](int form, unsigned slot, unsigned col) { return rec.get(form, slot, col); }),
              std::vector<std::string>{});
  }
}

// The variant of an April of credit notes alone (examples/credit_notes),
// laid as a unit of each edition's year: an April credit note of 2,110.00
// on 707 lowers the goods sold to 95,450 (97,560 less it), services 3,900
// (704), net turnover 99,350, worked from the variant's sales. Every
// edition writes it without a question, with those figures.
TEST(SampleStatements, TheCreditNotesVariantIsWrittenWithoutAQuestionByEveryEdition) {
  struct Case {
    const char* program;
    int year, month;
    bool annual, micro;
  } const cases[] = {
      {"fsgy2025", 2025, 12, true, false}, {"fsgy2024", 2024, 12, true, false}, {"fssy2025", 2025, 12, true, false},
      {"fssy2024", 2024, 12, true, false}, {"fsmy2025", 2025, 12, true, true},  {"fsmy2024", 2024, 12, true, true},
      {"fssq2025", 2025, 6, false, false}, {"fsmq2025", 2025, 6, false, true},  {"fssh2025", 2025, 6, false, false},
      {"fsmh2025", 2025, 6, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    const fs::path examples = sb.root() / "examples";
    fs::create_directories(examples);
    for (const char* folder : {"sample", "credit_notes"})
      fs::copy(source_dir() / "examples" / folder, examples / folder, fs::copy_options::recursive);
    const std::string year = "\nyear = " + std::to_string(c.year) + "\n";
    const std::string ini =
        std::regex_replace(read_file(examples / "credit_notes" / "unit.ini"), std::regex("\nyear = 2026\n"), year);
    ASSERT_NE(ini.find(year), std::string::npos);
    write_file(examples / "credit_notes" / "unit.ini", ini);
    harness::Run made = sb.run(bin_dir() / "mksample", {"sample", (examples / "credit_notes").string(), sb.drive('C').string()});
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    sb.set_env("JAVA", (sb.root() / "no-java").string());
    sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
    sb.set_env("BROWSER", (sb.root() / "no-browser").string());
    sb.set_env("VALIDATOR", (bin_dir() / "validator").string());
    sb.set_env("VWR", interim_test::recorder(sb, "viewer").string());
    // The variant ships the micro edition's annual record: the others
    // start without one.
    fs::remove(sb.drive('C') / "GLX70" / "DEMO" / (std::to_string(c.year % 100) + "BADEMO.BIL"));
    char params[40];
    std::snprintf(params, sizeof params, "DEMO%02d%02d001C:\\GLX70\\DEMO\\", c.month, c.year % 100);
    // Import, then the declaration (the annual option 4, Enter at the
    // size warning; the interim viewer option 7).
    const std::string keys = c.annual ? std::string("14") + (c.micro ? "" : "\r") + "\r0" : "17\r0";
    harness::Run r = sb.run_deliverable(c.program, {"x", params}, keys);
    for (const Screen& s : r.screens) {
      EXPECT_EQ(s.text().find("Scrieti declaratia asa?"), std::string::npos) << s.text();
      EXPECT_EQ(s.text().find("nu sunt inchise"), std::string::npos) << s.text();
    }
    // The copy each edition keeps of its declaration in the unit's folder.
    const std::string y = std::to_string(c.year);
    const std::string copy = c.annual ? "FSRY_" + y + ".xml"
                             : c.program[3] == 'q' ? "FSRQ_" + y + "_" + std::to_string(c.month / 3) + ".xml"
                                                   : "FSRH_" + y + ".xml";
    const fs::path xml = sb.drive('C') / "xml" / "913572461" / copy;
    ASSERT_TRUE(fs::exists(xml)) << r.last().text();
    const std::map<std::string, double> cells = annual_xml_test::declared_cells(read_file(xml));
    auto at = [&](const char* name) { return cells.count(name) ? cells.at(name) : 0.0; };
    EXPECT_EQ(at("F20_0012"), 99350);  // net turnover, row 1 of every profit and loss account
    // The goods sold (row 3 of the full forms, "ct.707").
    if (!c.micro) {
      EXPECT_EQ(at("F20_0032"), 95450);
    }
  }
}

}  // namespace
