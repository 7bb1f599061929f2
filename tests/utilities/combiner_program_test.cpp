// combiner end to end: the units chosen on the screens, the partner masters
// merged and the documents pointing at the new codes, the archive summed,
// payment files widened; a failed write that leaves the result unit as it
// was (or names what it replaced); the refusals before anything is written.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "builders/partner_builders.h"
#include "builders/unit_files.h"
#include "platform/fileio.h"
#include "records/customer_ledger.h"
#include "records/supplier_ledger.h"
#include "tests/harness/by_value.h"
#include "tests/harness/harness.h"
#include "tests/harness/writer_lock.h"

namespace {

namespace fs = harness::fs;
using builders::CustomerValues;
using builders::LineValues;
using builders::SupplierValues;

std::string params() { return "00010126001C:\\GLX70\\DEMO\\"; }

struct Folders {
  fs::path data, suppliers, customers;
};

Folders folders(harness::Sandbox& sb) {
  Folders f{sb.drive('C') / "GLX70" / "DEMO", sb.drive('C') / "SPL5" / "DEMO", sb.drive('C') / "CST5" / "DEMO"};
  for (const fs::path& p : {f.data, f.suppliers, f.customers}) fs::create_directories(p);
  return f;
}

builders::UnitFiles unit(const Folders& f, const char* code) {
  builders::UnitFiles u;
  u.data_folder = f.data;
  u.unit = code;
  u.year = 2026;
  return u;
}

// Units 0001 (result), 0002 and 0003 (cumulated), listed in this order by
// their fiscal codes. 0002 has supplier 5 "RO123" and customer 17 without a
// fiscal code, 0003 supplier 7 "123"; both hold 4111 with January debits
// 100 and 50, supplier documents and payment files of 3 and 5 slots.
Folders lay_units(harness::Sandbox& sb) {
  Folders f = folders(sb);
  const char* codes[] = {"0001", "0002", "0003"};
  for (int i = 0; i < 3; ++i) {
    builders::UnitHeaderValues h;
    h.name = std::string("UNITATEA ") + codes[i];
    h.fiscal_code = 1000001 + i;
    builders::write_unit_header(unit(f, codes[i]), h);
  }
  harness::write_file(f.suppliers / "26FR0002.HHH",
                      builders::bytes_of(builders::make(SupplierValues{5, "FURNIZOR COMUN", "", "RO123"})));
  harness::write_file(f.suppliers / "26FR0003.HHH",
                      builders::bytes_of(builders::make(SupplierValues{7, "FURNIZOR COMUN", "", "123"})));
  harness::write_file(f.customers / "26CL0002.HHH",
                      builders::bytes_of(builders::make(CustomerValues{17, "CLIENT FARA CUI"})));
  builders::Account a2{"4111"}, a3{"4111"};
  a2.debit[0] = 100;
  a3.debit[0] = 50;
  builders::write_account_archive(unit(f, "0002"), {a2});
  builders::write_account_archive(unit(f, "0003"), {a3});
  harness::write_file(f.suppliers / "26FF0002.F01",
                      builders::bytes_of(builders::supplier_line(LineValues{.partner = 5, .number = 11})));
  harness::write_file(f.suppliers / "26FF0003.F01",
                      builders::bytes_of(builders::supplier_line(LineValues{.partner = 7, .number = 12})));
  harness::write_file(f.customers / "26CF0002.F01",
                      builders::bytes_of(builders::invoice_line(LineValues{.partner = 17, .number = 21})));
  harness::write_file(f.suppliers / "26FY0002.F01", builders::supplier_payments_file(3, {{5, 100}}));
  harness::write_file(f.suppliers / "26FY0003.F01", builders::supplier_payments_file(5, {{7, 200}}));
  return f;
}

// Every file under the drive, by path, with its bytes.
std::map<std::string, std::string> files_of(const fs::path& root, const std::string& unit) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename().string().find(unit) != std::string::npos)
      out[e.path().string()] = harness::read_file(e.path());
  return out;
}

// R, C, C on the three lines; the months kept; archive, supplier documents,
// supplier payments and customer invoices chosen; the access word in lower
// case; a key at the end.
std::string run_keys() {
  return std::string("RCC") + harness::kEnd() + "\r\r" + "DNNNDDNDN" + harness::kEnd() + "cumula" + "x";
}

std::string all_text(const harness::Run& r) {
  std::string all;
  for (const auto& s : r.screens) all += s.text() + "\n";
  return all;
}

template <class R>
std::vector<R> records_of(const fs::path& p, size_t header = 0) {
  const std::string b = harness::read_file(p);
  std::vector<R> out((b.size() - header) / sizeof(R));
  std::memcpy(out.data(), b.data() + header, out.size() * sizeof(R));
  return out;
}

TEST(Combiner, MergesThePartnersAndPointsTheDocumentsAtTheNewCodes) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  const auto before2 = files_of(sb.drive('C'), "0002"), before3 = files_of(sb.drive('C'), "0003");
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
  ASSERT_EQ(r.exit_code, 0) << all_text(r);
  EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos) << all_text(r);

  const auto suppliers = records_of<supplier_record>(f.suppliers / "26FR0001.HHH");
  ASSERT_EQ(suppliers.size(), 1u);
  EXPECT_EQ(harness::by_value(suppliers[0].code), 1);
  EXPECT_EQ(std::string(suppliers[0].fiscal_code, 13), "RO123        ");
  const auto customers = records_of<customer_record>(f.customers / "26CL0001.HHH");
  ASSERT_EQ(customers.size(), 1u);
  EXPECT_EQ(harness::by_value(customers[0].code), 1);
  EXPECT_EQ(std::string(customers[0].fiscal_code, 13), "1000000200017");

  const auto documents = records_of<supplier_document>(f.suppliers / "26FF0001.F01");
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(harness::by_value(documents[0].supplier_code), 1);
  EXPECT_EQ(harness::by_value(documents[0].document_number), 11u);
  EXPECT_EQ(harness::by_value(documents[1].supplier_code), 1);
  EXPECT_EQ(harness::by_value(documents[1].document_number), 12u);
  const auto invoices = records_of<customer_invoice>(f.customers / "26CF0001.F01");
  ASSERT_EQ(invoices.size(), 1u);
  EXPECT_EQ(harness::by_value(invoices[0].customer_code), 1);

  // 100 and 50 lei of January debit on 4111: 15000 hundredths.
  const auto archive = records_of<account_balance_record>(f.data / "26AA0001.BAL", 48);
  ASSERT_EQ(archive.size(), 1u);
  EXPECT_EQ(harness::by_value(archive[0].account), builders::account("4111"));
  EXPECT_EQ(amounts_of(archive[0]).debit[1], 15000);
  EXPECT_EQ(fs::file_size(f.data / "26AA0001.BAL"), 48u + 212u);

  // Slots 3 and 5: five slots, records of 28 + 25 bytes; the first ends in
  // ten zero bytes.
  const std::string pay = harness::read_file(f.suppliers / "26FY0001.F01");
  ASSERT_EQ(pay.size(), 2u + 2 * 53);
  EXPECT_EQ(pay.substr(0, 2), std::string("\x05\x00", 2));
  EXPECT_EQ(pay.substr(2 + 43, 10), std::string(10, '\0'));
  EXPECT_EQ(pay[2], 1);
  EXPECT_EQ(pay[2 + 53], 1);
  // Kinds not chosen are not written.
  EXPECT_FALSE(fs::exists(f.data / "26DD0001.L01"));
  EXPECT_FALSE(fs::exists(f.customers / "26CY0001.F01"));

  EXPECT_EQ(files_of(sb.drive('C'), "0002"), before2);
  EXPECT_EQ(files_of(sb.drive('C'), "0003"), before3);
}

// A write that fails part-way: the result unit is left as it was, or the
// program names the files it replaced and could not put back; the
// cumulated units are never touched.
TEST(Combiner, AFailedWriteLeavesTheResultUnitAsItWasOrNamesWhatItReplaced) {
  struct Case {
    const char* how;
    const char* says;
    bool unchanged;
  } const cases[] = {
      {"read-only result file", "protejat.", true},
      {"result file being written", "folosit de alt program.", true},
      {"disk full", "Fisiere ale unitatii rezultante deja inlocuite:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    harness::Sandbox sb;
    Folders f = lay_units(sb);
    // The result unit's own files before the run.
    harness::write_file(f.suppliers / "26FR0001.HHH",
                        builders::bytes_of(builders::make(SupplierValues{3, "FURNIZOR VECHI", "", "RO999"})));
    harness::write_file(f.customers / "26CL0001.HHH",
                        builders::bytes_of(builders::make(CustomerValues{4, "CLIENT VECHI", "", "", "", "", "888"})));
    builders::Account own{"5121"};
    own.debit[0] = 1;
    builders::write_account_archive(unit(f, "0001"), {own});
    harness::write_file(f.suppliers / "26FF0001.F01", std::string(80, '\x01'));
    const std::string how = c.how;
    if (how == "read-only result file") fs::permissions(f.suppliers / "26FF0001.F01", fs::perms::owner_read);
    std::optional<harness::WriterLock> other;
    if (how == "result file being written") other.emplace(f.data / "26AA0001.BAL");
    // The first file (two suppliers, 150 bytes) goes through, the second
    // (two customers) fails, and so does putting the first back.
    if (how == "disk full") sb.set_env("SUITE_FAIL_WRITES_AFTER", "200");
    const auto before1 = files_of(sb.drive('C'), "0001");
    const auto before2 = files_of(sb.drive('C'), "0002"), before3 = files_of(sb.drive('C'), "0003");

    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
    const std::string text = r.last().text();
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find("SFARSIT PROGRAM"), std::string::npos) << text;
    if (c.unchanged) {
      EXPECT_NE(text.find("Unitatea rezultanta a ramas neschimbata."), std::string::npos) << text;
      EXPECT_EQ(files_of(sb.drive('C'), "0001"), before1);
    } else {
      EXPECT_NE(text.find("26FR0001.HHH"), std::string::npos) << text;
      auto after = files_of(sb.drive('C'), "0001");
      after.erase((f.suppliers / "26FR0001.HHH").string());
      auto was = before1;
      was.erase((f.suppliers / "26FR0001.HHH").string());
      EXPECT_EQ(after, was);
    }
    EXPECT_EQ(files_of(sb.drive('C'), "0002"), before2);
    EXPECT_EQ(files_of(sb.drive('C'), "0003"), before3);
  }
}

// Refusals before anything is written: the selection's status-line
// messages, all nine answers Nu, a wrong access word.
TEST(Combiner, RefusalsComeBeforeAnyWrite) {
  const std::string del = harness::kDel();
  const std::string end = harness::kEnd();
  struct Case {
    const char* name;
    std::string keys;
    const char* says;
  } const cases[] = {
      {"no result unit", "CC" + end + "x" + del, "Nu exista unitate REZULTANTA"},
      {"two result units", "RR" + end + "x" + del, "Sunt 2 unitati REZULTANTE (trebuie doar una)"},
      {"nothing cumulated", "R" + end + "x" + del, "Nu exista unitati ce se CUMULEAZA"},
      {"no kind chosen", "RCC" + end + "\r\r" + "NNNNNNNNN" + end + "x", "Nu exista selectii"},
      {"wrong access word", "RCC" + end + "\r\rD" + end + "CUMULX" + "x", "Abandon !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    Folders f = lay_units(sb);
    const auto before = files_of(sb.drive('C'), "000");
    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, c.keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(all_text(r).find(c.says), std::string::npos) << all_text(r);
    EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
  }
}

// The unit screen lists units by fiscal code, the lower code first among
// equal ones; a header of another length is left out; fewer than two
// units end the program.
TEST(Combiner, TheUnitList) {
  harness::Sandbox sb;
  Folders f = folders(sb);
  const struct {
    const char* code;
    double fiscal;
  } units[] = {{"0007", 500}, {"0004", 500}, {"0002", 100}};
  for (const auto& u : units) {
    builders::UnitHeaderValues h;
    h.name = std::string("UNIT ") + u.code;
    h.fiscal_code = u.fiscal;
    builders::write_unit_header(unit(f, u.code), h);
  }
  harness::write_file(f.data / "ANTE0009.BAL", std::string(256, ' '));
  harness::write_file(f.data / "ANTE0010.BAL", std::string(258, ' '));
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, harness::kDel());
  const harness::Screen& s = r.screens.front();
  const struct {
    int row;
    std::string begins;
  } lines[] = {
      {4, "│0002│ N │          100│UNIT 0002 "},
      {5, "│0004│ N │          500│UNIT 0004 "},
      {6, "│0007│ N │          500│UNIT 0007 "},
      {7, "│    │   │             │    "},
  };
  for (const auto& l : lines) EXPECT_EQ(s.row(l.row).rfind(l.begins, 0), 0u) << s.text();
  EXPECT_NE(s.row(2).find("Tastati una"), std::string::npos) << s.text();

  harness::Sandbox one;
  Folders g = folders(one);
  builders::write_unit_header(unit(g, "0001"));
  harness::Run r1 = one.run_deliverable("combiner", {"X", params()}, "x");
  EXPECT_NE(r1.last().text().find("Nu exista unitati."), std::string::npos) << r1.last().text();
}

}  // namespace
