// eutrader end to end: an operator added, a duplicate VAT number refused
// with the register's message, and the register listed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/partner_builders.h"
#include "builders/unit_files.h"
#include "platform/fileio.h"
#include "tests/harness/harness.h"
#include "tests/harness/refused_at_start.h"
#include "toolkit/choices.h"
#include "utilities/operators.h"

namespace {

namespace fs = harness::fs;

std::string params() { return "00010126001C:\\GLX70\\DEMO\\"; }

void lay_unit(harness::Sandbox& sb) {
  builders::UnitFiles u;
  u.data_folder = sb.drive('C') / "GLX70" / "DEMO";
  u.unit = "0001";
  u.year = 2026;
  fs::create_directories(u.data_folder);
  builders::write_unit_header(u);
  fs::create_directories(sb.drive('C') / "SPL5" / "DEMO");
  fs::create_directories(sb.drive('C') / "CST5" / "DEMO");
  harness::write_file(sb.drive('C') / "SPL5" / "DEMO" / "26FR0001.HHH",
                      builders::bytes_of(std::vector<supplier_record>{
                          builders::make(builders::SupplierValues{5, "ALPEN GMBH", "WIEN", "", 2, 1}),
                          builders::make(builders::SupplierValues{6, "INTERN SRL", "IASI", "", 1, 2})}));
  harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CL0001.HHH",
                      builders::bytes_of(std::vector<customer_record>{builders::make(
                          builders::CustomerValues{17, "ALPEN HANDEL", "", "", "", "", "", 2, 1})}));
}

std::string all_text(const harness::Run& r) {
  std::string all;
  for (const auto& s : r.screens) all += s.text() + "\n";
  return all;
}

TEST(Eutrader, AddsAnOperatorRefusesADuplicateAndListsTheRegister) {
  harness::Sandbox sb;
  lay_unit(sb);
  const std::string add_first = std::string("A") + "\r" + "AT\r" + "U12345678\r" + "ALPEN GMBH\r" + "5\r" + "17\r";
  const std::string duplicate = std::string("\r") + "AT\r" + "U12345678\r" + "\r" + harness::kEsc + harness::kEsc;
  const std::string list = std::string("E") + "60\r" + "w";
  harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, add_first + duplicate + list);
  const std::string all = all_text(r);
  EXPECT_NE(all.find("Codul operator UE mai exista la cod kivo:1."), std::string::npos) << r.last().text();

  const std::string reg = harness::read_file(sb.drive('C') / "GLX70" / "DEMO" / "OPER0001.BAL");
  ASSERT_EQ(reg.size(), 200u) << r.last().text();
  operator_record op;
  std::memcpy(&op, reg.data(), sizeof op);
  EXPECT_EQ(op.code, 1);
  EXPECT_EQ(std::string(op.country, 2), "AT");
  EXPECT_EQ(std::string(op.vat_number, 12), "U12345678   ");
  EXPECT_EQ(std::string(op.name, 10), "ALPEN GMBH");
  EXPECT_EQ(op.supplier, 5);
  EXPECT_EQ(op.customer, 17);

  const std::string lst = harness::read_file(sb.work_dir() / "L.LST");
  EXPECT_NE(lst.find("OPERATORI INTRACOMUNITARI"), std::string::npos) << lst;
  // The intra-community code is shown with its country.
  EXPECT_NE(lst.find("\xB3   1\xB3" "ATU12345678   \xB3" "ALPEN GMBH"), std::string::npos) << lst;
}

// Option c at the listing's first page: the columns asked of every row,
// here the intra-community code's.
TEST(Eutrader, TheListingPrintsTheColumnsAsked) {
  harness::Sandbox sb;
  lay_unit(sb);
  const std::string add = std::string("A") + "\r" + "AT\r" + "U12345678\r" + "ALPEN GMBH\r" + "5\r" + "17\r" + harness::kEsc;
  harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, add + "E" + "60\r" + "c7\r20\r" + "dOPER\r");
  const std::string lst = harness::read_file(sb.work_dir() / "OPER.lst");
  EXPECT_EQ(lst, "\r\nlator         \r\n" + std::string(14, '\xC4') + "\r\nCod intracom  \r\n" + std::string(14, '\xC4') +
                     "\r\nATU12345678   \r\n" + std::string(14, '\xC4'))
      << r.last().text();
}

// Every value or key the form refuses says why on the status line, and
// nothing refused reaches the register.
TEST(Eutrader, EveryRefusalSaysWhyAndStoresNothing) {
  struct Case {
    const char* name;
    std::string keys;  // from the menu to the refusal
    const char* why;
  } const cases[] = {
      {"a country outside the table", "A\rQQ\r", "Tara QQ nu e in tabelul statelor UE: tastati codul de 2 litere (ex. DE)."},
      {"a VAT number not of its country's form", "A\rAT\r12345678\r", "Cod operator UE gresit pentru Austria (litera U si 8 cifre)."},
      {"a VAT number after a blank", "A\rAT\r U1234567\r", "Codul operator UE se scrie de la primul caracter, fara spatii."},
      {"a name after a blank", "A\rAT\rU12345678\r X\r", "Camp obligatoriu: Denumire (de la primul caracter)."},
      {"a partner code above 16 bits", "A\rAT\rU12345678\rALPEN GMBH\r70000\r",
       "Codul 70000 nu exista: codurile de partener merg pana la 65535."},
      {"a key the fields do not take", "A\r" + harness::kF(3), "Tastati valoarea si Enter; sageti sus/jos, Esc iese."},
      {"operator code 0", "A0\r", "Codul operator 0 nu se foloseste: tastati de la 1."},
      {"a key the code field does not take", "A" + harness::kF(3), "Tastati codul operatorului si Enter; Esc sau sageata sus iese."},
      {"a listing of a register without operators", "E", "Registrul nu are nici un operator: nu este ce lista (A adauga)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_unit(sb);
    const std::string leave = std::string(harness::kEsc) + harness::kEsc + harness::kEsc + "T";
    harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, c.keys + leave);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << all_text(r);
    const fs::path reg = sb.drive('C') / "GLX70" / "DEMO" / "OPER0001.BAL";
    EXPECT_TRUE(!fs::exists(reg) || fs::file_size(reg) == 0);
  }
}

// Deleting (S): Enter takes the code shown; the question takes D or N
// alone, any other key refused with its note. N keeps the operator and
// goes back to the code; D deletes it (its code 0 in the register).
TEST(Eutrader, DeletingTakesDOrNAndDeletesOnlyOnD) {
  struct Case {
    const char* name;
    std::string answer;  // after S and Enter on the code shown
    uint16_t code;       // the register's first record after the run
  } const cases[] = {
      {"a refused key, then N", std::string("xN") + harness::kEsc, 1},
      {"d", "d", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_unit(sb);
    const std::string add = std::string("A") + "\r" + "AT\r" + "U12345678\r" + "ALPEN GMBH\r" + "5\r" + "17\r" + harness::kEsc;
    harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, add + "S\r" + c.answer + "T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_NE(all_text(r).find("Stergeti (D,N)...:"), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::noted(r, kAnswerDN), c.answer[0] == 'x');
    const std::string reg = harness::read_file(sb.drive('C') / "GLX70" / "DEMO" / "OPER0001.BAL");
    ASSERT_EQ(reg.size(), 200u);
    operator_record op;
    std::memcpy(&op, reg.data(), sizeof op);
    EXPECT_EQ(op.code, c.code);
  }
}

// The register comes into being with its first write: one that fails
// (a full disk) leaves no file, empty or not.
TEST(Eutrader, AFailedFirstWriteLeavesNoRegister) {
  harness::Sandbox sb;
  lay_unit(sb);
  sb.set_env("SUITE_FAIL_WRITES_AFTER", "0");
  // A: the first operator, written as soon as its last field is in.
  harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, "A\rAT\rU12345678\rALPEN GMBH\r5\r17\rk");
  EXPECT_NE(all_text(r).find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos) << r.last().text();
  std::vector<std::string> left;
  // The folder of the programs' locks aside.
  for (const auto& e : fs::directory_iterator(sb.drive('C') / "GLX70" / "DEMO"))
    if (e.path().filename() != ".claims") left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"ANTE0001.BAL"});
}

TEST(Eutrader, AUnitWithoutEuPartnersIsRefused) {
  harness::Sandbox sb;
  lay_unit(sb);
  harness::write_file(sb.drive('C') / "SPL5" / "DEMO" / "26FR0001.HHH", "");
  harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CL0001.HHH", "");
  harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, "\r");
  EXPECT_NE(r.last().text().find("Nici un furnizor si nici un client cu tip 2 (alte tari UE)."), std::string::npos)
      << r.last().text();
  EXPECT_FALSE(fs::exists(sb.drive('C') / "GLX70" / "DEMO" / "OPER0001.BAL"));
}

}  // namespace

// The partner files are read to fill the register: while another program
// replaces the unit's files (held as written), eutrader is refused at
// start, naming the holder, and makes no register.
TEST(Eutrader, IsRefusedWhileTheUnitIsBeingReplaced) {
  harness::Sandbox sb;
  lay_unit(sb);
  const fs::path data = sb.drive('C') / "GLX70" / "DEMO";
  ASSERT_TRUE(plat::hold_key((data.string() + "/").c_str(), "UNIT-0001", plat::Hold::writer));
  harness::Run r = sb.run_deliverable("eutrader", {"X", params()}, "\r");
  plat::release_key((data.string() + "/").c_str(), "UNIT-0001");
  harness::expect_refused_at_start(r, "Unitatea 0001 este folosita de alt program.", "O foloseste programul utilities_tests");
  EXPECT_FALSE(fs::exists(data / "OPER0001.BAL"));
}
