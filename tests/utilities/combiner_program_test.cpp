// combiner end to end: the units chosen on the screens, the partner masters
// merged and the documents pointing at the new codes, the archive summed,
// payment files widened; a failed write that leaves the result unit as it
// was (or names what it replaced); the refusals before anything is written;
// two units made from the sample cumulated into one whose D406 is whole,
// each unit's notes and partner documents kept apart.
#include <gtest/gtest.h>
#include <libxml/xpath.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "builders/partner_builders.h"
#include "builders/unit_files.h"
#include "platform/fileio.h"
#include "records/customer_ledger.h"
#include "records/journal.h"
#include "records/supplier_ledger.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/by_value.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/harness.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/writer_lock.h"
#include "toolkit/account_code.h"
#include "utilities/combiner.h"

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
    h.fiscal_code = 1000009 + 8 * i;  // 1000009, 1000017, 1000025: valid company codes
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

// A lock file of the programs' holds (units and names), no data.
bool held_lock(const fs::path& p) { return p.parent_path().filename() == ".claims"; }

// Every file under the drive, by path, with its bytes.
std::map<std::string, std::string> files_of(const fs::path& root, const std::string& unit) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && !held_lock(e.path()) && e.path().filename().string().find(unit) != std::string::npos)
      out[e.path().string()] = harness::read_file(e.path());
  return out;
}

// R, C, C on the three lines; the months kept; archive, supplier documents,
// supplier payments and customer invoices chosen; the access word in lower
// case; a key at the end.
std::string run_keys() {
  return std::string("RCC") + harness::kEnd() + "\r\r" + "DANUNUNUDADANUDANU" + harness::kEnd() + "cumula" + "x";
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
  // The end names what was written, by folder: the archive; the supplier
  // master, documents and payments; the customer master, invoices and
  // receipts (26CG0001.F01, of no record here).
  for (const char* written : {"Unitatea 0001: 1 fisiere cu datele cumulate scrise in C:\\GLX70\\DEMO\\",
                              "Unitatea 0001: 3 fisiere cu datele cumulate scrise in C:\\SPL5\\DEMO\\",
                              "Unitatea 0001: 3 fisiere cu datele cumulate scrise in C:\\CST5\\DEMO\\"})
    EXPECT_NE(r.last().text().find(written), std::string::npos) << written << "\n" << r.last().text();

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

// A write that fails part-way: the result unit is left as it was (a file
// already replaced is put back under its own name, which needs no room on
// a full disk); the cumulated units are never touched.
TEST(Combiner, AFailedWriteLeavesTheResultUnitAsItWas) {
  struct Case {
    const char* how;
    const char* says;
  } const cases[] = {
      {"read-only result file", "protejat."},
      {"result file being written", "folosit de alt program."},
      {"disk full", "De scris:734 Scrise:50"},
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
    // (two customers) fails; the first is put back.
    if (how == "disk full") sb.set_env("SUITE_FAIL_WRITES_AFTER", "200");
    const auto before1 = files_of(sb.drive('C'), "0001");
    const auto before2 = files_of(sb.drive('C'), "0002"), before3 = files_of(sb.drive('C'), "0003");

    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
    const std::string text = r.last().text();
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find("SFARSIT PROGRAM"), std::string::npos) << text;
    EXPECT_NE(text.find("Unitatea rezultanta a ramas neschimbata."), std::string::npos) << text;
    EXPECT_EQ(files_of(sb.drive('C'), "0001"), before1);
    EXPECT_EQ(files_of(sb.drive('C'), "0002"), before2);
    EXPECT_EQ(files_of(sb.drive('C'), "0003"), before3);
  }
}

// The keys of a run choosing only the kinds whose letters are D in `kinds`.
// `kinds`: D or N for each of the nine kinds, answered DA or NU.
std::string keys_choosing(const std::string& kinds) {
  std::string answers;
  for (char k : kinds) answers += k == 'D' ? "DA" : "NU";
  return std::string("RCC") + harness::kEnd() + "\r\r" + answers + harness::kEnd() + "cumula" + "x";
}

// The names of the files under the drive.
std::vector<std::string> names_under(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The open items at the start of the month after the range are the
// range's closing items: summed when every cumulated unit has them; when
// one lacks them, the screen names it and the result is left without them
// (an earlier file of the result removed), as that unit is.
// One supplier open item of a partner, numbered 1.
std::string supplier_item(uint16_t partner, double amount) {
  return builders::bytes_of(builders::make_supplier_item({.partner = partner, .number = 1, .amount = amount}));
}

// The units with January's and February's open items of suppliers (unit
// 0003's February only when `third_has_february`), and an earlier
// result's February ones.
Folders lay_open_items(harness::Sandbox& sb, bool third_has_february) {
  Folders f = lay_units(sb);
  harness::write_file(f.suppliers / "26FS0002.F01", supplier_item(5, 100));
  harness::write_file(f.suppliers / "26FS0002.F02", supplier_item(5, 300));
  harness::write_file(f.suppliers / "26FS0003.F01", supplier_item(7, 200));
  if (third_has_february) harness::write_file(f.suppliers / "26FS0003.F02", supplier_item(7, 400));
  harness::write_file(f.suppliers / "26FS0001.F02", supplier_item(9, 999));  // an earlier result's
  return f;
}

TEST(Combiner, NextMonthsOpenItemsOnlyWhenEveryUnitHasThem) {
  struct Case {
    const char* what;
    bool third_has_february;
    std::vector<double> february;  // the result's amounts; empty: no file
  } const cases[] = {
      {"both units have them", true, {300, 400}},
      {"unit 0003 lacks them", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    Folders f = lay_open_items(sb, c.third_has_february);

    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, keys_choosing("NNNDNNNNN"));
    ASSERT_EQ(r.exit_code, 0) << all_text(r);
    const std::string text = all_text(r);
    const auto january = records_of<supplier_open_item>(f.suppliers / "26FS0001.F01");
    ASSERT_EQ(january.size(), 2u);
    EXPECT_EQ(static_cast<double>(january[0].amount), 100);
    EXPECT_EQ(static_cast<double>(january[1].amount), 200);
    EXPECT_EQ(fs::exists(f.suppliers / "26FS0001.F02"), !c.february.empty());
    if (!c.february.empty()) {
      const auto february = records_of<supplier_open_item>(f.suppliers / "26FS0001.F02");
      ASSERT_EQ(february.size(), c.february.size());
      for (size_t i = 0; i < february.size(); ++i) EXPECT_EQ(static_cast<double>(february[i].amount), c.february[i]);
      EXPECT_NE(text.find("Se cumuleaza si soldurile de la inceputul lunii 02"), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find("Unitatea 0003 nu are 26FS0003.F02: rezultatul ramane fara 26FS0001.F02."),
                std::string::npos)
          << text;
      EXPECT_EQ(text.find("Se cumuleaza si soldurile"), std::string::npos) << text;
    }
  }
}

// An earlier result file the run would remove, held by another program
// (writing it): the run is refused before touching anything, naming the
// file, and the held file and the whole result unit stay as they were.
TEST(Combiner, AResultFileAnotherProgramHoldsIsNeitherRemovedNorReplaced) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  auto item = [](uint16_t partner) {
    return builders::bytes_of(builders::make_supplier_item({.partner = partner, .number = 1, .amount = 100}));
  };
  harness::write_file(f.suppliers / "26FS0002.F01", item(5));
  harness::write_file(f.suppliers / "26FS0002.F02", item(5));
  harness::write_file(f.suppliers / "26FS0003.F01", item(7));
  const std::string earlier = item(9);
  harness::write_file(f.suppliers / "26FS0001.F02", earlier);  // a run removes it: 0003 has no February
  harness::write_file(f.suppliers / "26FS0001.F02.partial-Ab12Cd", "left");  // a leftover, kept too
  harness::WriterLock held(f.suppliers / "26FS0001.F02");
  const auto before = files_of(sb.drive('C'), "0001");

  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, keys_choosing("NNNDNNNNN"));
  EXPECT_EQ(r.exit_code, 1);
  const std::string text = r.last().text();
  EXPECT_NE(text.find("26FS0001.F02 folosit de alt program."), std::string::npos) << text;
  EXPECT_NE(text.find("Il foloseste programul "), std::string::npos) << text;
  EXPECT_NE(text.find("Unitatea rezultanta a ramas neschimbata."), std::string::npos) << text;
  EXPECT_EQ(harness::read_file(f.suppliers / "26FS0001.F02"), earlier);
  EXPECT_EQ(files_of(sb.drive('C'), "0001"), before);
}

// A run stopped by force leaves beside the result files the second names
// of the files it kept (".old-" and its process number) and the files it
// was writing (".partial-"): the next run puts back a kept file whose
// file is gone (saying so, a key), removes the leftovers of its own result
// files that no running program holds, and nothing else.
TEST(Combiner, WhatAStoppedRunLeftIsRemovedByTheNext) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  const std::string own_pid = std::to_string(::getpid());
  const fs::path gone[] = {f.data / "26AA0001.BAL.old-999999999", f.suppliers / "26FF0001.F01.partial-Ab12Cd",
                           f.suppliers / "26FF0001.F01.old-999999998"};
  // Another unit's, one being written (held).
  const fs::path kept[] = {f.suppliers / "26FF0009.F01.partial-Ab12Cd", f.suppliers / "26FF0001.F01.partial-Held01"};
  // A copy whose number a running process bears (this test's): left
  // before the units are chosen, removed and named once the run holds
  // the result unit as its writer (no run of that unit can be writing it).
  const fs::path numbered = f.data / ("26AA0001.BAL.old-" + own_pid);
  for (const fs::path& p : gone) harness::write_file(p, "left");
  for (const fs::path& p : kept) harness::write_file(p, "left");
  harness::write_file(numbered, "left");
  harness::WriterLock held(kept[1]);

  const std::string keys = run_keys();
  const size_t chosen = keys.find("\r");  // the units chosen, held
  harness::Run r =
      sb.run_deliverable("combiner", {"X", params()}, "x" + keys.substr(0, chosen) + "x" + keys.substr(chosen));
  ASSERT_EQ(r.exit_code, 0) << all_text(r);
  std::string first = r.screens.front().text();  // its lines joined: the names wrap
  std::erase(first, '\n');
  // A kept copy is never put back: its replacement's journal is gone.
  EXPECT_NE(first.find("Ramas de la un program oprit, sters: C:\\GLX70\\DEMO\\26AA0001.BAL.old-999999999"),
            std::string::npos)
      << first;
  EXPECT_EQ(first.find("26AA0001.BAL.old-" + own_pid), std::string::npos) << first;
  std::string text = all_text(r);
  std::erase(text, '\n');
  EXPECT_NE(text.find("Ramas de la un program oprit, sters: C:\\GLX70\\DEMO\\26AA0001.BAL.old-" + own_pid),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(numbered));
  for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(records_of<supplier_document>(f.suppliers / "26FF0001.F01").size(), 2u);
}

// Whatever a stopped run left beside any unit's files, whichever months
// and units the next run takes: its new files, also one it was still
// writing ("<file>.new-<pid>.partial-..."), its kept copies (never put
// back, also where the file is gone: a replacement whose journal is gone
// has finished, and what it removed stays removed), its unfinished
// journal. The next run clears them before the unit list, naming each,
// and a key goes on; those of a running process, and a file another
// program is writing, stay.
TEST(Combiner, EveryLeftoverOfAStoppedRunIsClearedByTheNextWhichSaysSo) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  const std::string kept_bytes = harness::read_file(f.suppliers / "26FF0002.F01");
  harness::write_file(f.suppliers / "26FF0002.F01.old-999999997", kept_bytes);
  fs::remove(f.suppliers / "26FF0002.F01");  // the kept copy is the file now
  const fs::path removed[] = {
      f.suppliers / "26FF0003.F07.new-999999997.partial-Ab12Cd", f.customers / "26CL0001.HHH.new-999999997",
      f.data / "26AA0003.BAL.old-999999997", f.data / "CUMU0003.JRN.partial-Ab12Cd"};
  const std::string own_pid = std::to_string(::getpid());
  const fs::path stay[] = {f.suppliers / ("26FF0003.F07.new-" + own_pid), f.data / "26AA0003.BAL.partial-Ab12Cd",
                           f.data / "CUMU0002.JRN.partial-Held01"};
  harness::write_file(f.data / "26AA0003.BAL", "archive");
  for (const fs::path& p : removed) harness::write_file(p, "left");
  for (const fs::path& p : stay) harness::write_file(p, "left");
  harness::WriterLock held(stay[2]);

  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, "x" + harness::kDel());
  EXPECT_EQ(r.exit_code, 0) << all_text(r);
  ASSERT_GE(r.screens.size(), 2u);
  std::string first = r.screens.front().text();
  std::erase(first, '\n');
  for (const fs::path& p : removed) {
    EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_NE(first.find(p.filename().string()), std::string::npos) << p << first;
  }
  EXPECT_NE(first.find("Ramas de la un program oprit, sters:"), std::string::npos) << first;
  EXPECT_NE(first.find("Ramas de la un program oprit, sters: C:\\SPL5\\DEMO\\26FF0002.F01.old-999999997"),
            std::string::npos)
      << first;
  EXPECT_FALSE(fs::exists(f.suppliers / "26FF0002.F01"));
  EXPECT_FALSE(fs::exists(f.suppliers / "26FF0002.F01.old-999999997"));
  EXPECT_EQ(harness::read_file(f.data / "26AA0003.BAL"), "archive");
  for (const fs::path& p : stay) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_NE(r.screens[1].text().find("Tastati una"), std::string::npos) << all_text(r);
}

// The result unit's files under the drive, by path below it, and whatever
// else a run leaves beside them.
std::map<std::string, std::string> result_unit(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && !held_lock(e.path()) &&
        (name.find("0001") != std::string::npos || name.find(".JRN") != std::string::npos))
      out[fs::relative(e.path(), root).string()] = harness::read_file(e.path());
  }
  return out;
}

// The result unit before a run (files of an earlier cumulation, which the
// run replaces or leaves) and after a whole one.
struct OldAndNew {
  std::map<std::string, std::string> before, after;
};
void lay_earlier_result(const Folders& f) {
  harness::write_file(f.suppliers / "26FR0001.HHH",
                      builders::bytes_of(builders::make(SupplierValues{3, "FURNIZOR VECHI", "", "RO999"})));
  builders::Account own{"5121"};
  own.debit[0] = 1;
  builders::write_account_archive(unit(f, "0001"), {own});
  harness::write_file(f.suppliers / "26FF0001.F01", std::string(80, '\x01'));
}
void lay_with_earlier_result(harness::Sandbox& sb) { lay_earlier_result(lay_units(sb)); }
// The result unit before and after a whole run of `keys` over what `lay`
// lays.
OldAndNew old_and_new(void (*lay)(harness::Sandbox&) = lay_with_earlier_result, const std::string& keys = run_keys()) {
  harness::Sandbox sb;
  lay(sb);
  OldAndNew o;
  o.before = result_unit(sb.drive('C'));
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, keys);
  EXPECT_EQ(r.exit_code, 0) << all_text(r);
  o.after = result_unit(sb.drive('C'));
  return o;
}

// The result files are replaced as one: a run stopped by SIGTERM or Ctrl+C
// at any of its renames ends once they are all done (the unit all new);
// one killed outright there leaves its journal, and the next run finishes
// the renames before anything else, saying so (the unit all new, nothing
// left beside it).
TEST(Combiner, AStopDuringTheRenamesLeavesTheResultUnitWhole) {
  const OldAndNew want = old_and_new();
  ASSERT_NE(want.before, want.after);
  // Archive, the two masters, supplier documents and payments, customer
  // invoices and invoices with fiscal receipt of January: 7 renames.
  for (int at : {1, 4, 7}) {
    for (int sig : {SIGTERM, SIGINT, SIGKILL}) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " at rename " + std::to_string(at));
      harness::Sandbox sb;
      Folders f = lay_units(sb);
      lay_earlier_result(f);
      sb.set_env("SUITE_COMBINER_SIGNAL_AT", std::to_string(at) + ":" + std::to_string(sig));
      harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
      EXPECT_NE(r.exit_code, 0);
      sb.set_env("SUITE_COMBINER_SIGNAL_AT", "");
      if (sig != SIGKILL) {
        EXPECT_EQ(result_unit(sb.drive('C')), want.after);
        continue;
      }
      EXPECT_TRUE(fs::exists(f.data / "CUMU0001.JRN"));
      EXPECT_NE(result_unit(sb.drive('C')), want.after);
      // The next run: the renames finished, a key, then the unit list.
      harness::Run next = sb.run_deliverable("combiner", {"X", params()}, "x" + harness::kDel());
      EXPECT_EQ(next.exit_code, 0) << all_text(next);
      ASSERT_GE(next.screens.size(), 2u);
      const std::string first = next.screens.front().text();
      EXPECT_NE(first.find("Cumularea in unitatea 0001 fusese oprita"), std::string::npos) << first;
      EXPECT_NE(first.find("Inlocuirea a fost terminata acum"), std::string::npos) << first;
      EXPECT_NE(next.screens[1].text().find("Tastati una"), std::string::npos) << all_text(next);
      EXPECT_EQ(result_unit(sb.drive('C')), want.after);
    }
  }
}

// A cumulation killed outright during its renames leaves the result unit
// half replaced: whatever program next opens the unit (a D406 chain, the
// closing, the hub) finishes the replacement before it reads anything,
// says so and waits for a key (the unit all new, its journal and kept
// copies gone); while another program holds the unit, it refuses instead,
// naming the unit and the journal, exit 1, the unit as it was.
TEST(Combiner, AReplacementLeftHalfDoneIsFinishedByTheNextProgramOfTheUnit) {
  const OldAndNew want = old_and_new();
  for (const char* program : {"runr426l", "closing3", "dchubk26"}) {
    for (int at : {1, 4, 7}) {
      SCOPED_TRACE(std::string(program) + " after a stop at rename " + std::to_string(at));
      harness::Sandbox sb;
      Folders f = lay_units(sb);
      lay_earlier_result(f);
      sb.set_env("SUITE_COMBINER_SIGNAL_AT", std::to_string(at) + ":" + std::to_string(SIGKILL));
      harness::Run stopped = sb.run_deliverable("combiner", {"X", params()}, run_keys());
      sb.set_env("SUITE_COMBINER_SIGNAL_AT", "");
      ASSERT_TRUE(fs::exists(f.data / "CUMU0001.JRN"));
      const std::map<std::string, std::string> half = result_unit(sb.drive('C'));
      if (at == 1) {
        // Held by another program: refused, the unit left as it is.
        fs::create_directories(f.data / ".claims");
        harness::write_file(f.data / ".claims" / "UNIT-0001", "");
        harness::ReaderLock reader(f.data / ".claims" / "UNIT-0001");
        harness::Run refused = sb.run_deliverable(program, {"C", params()}, "x");
        EXPECT_EQ(refused.exit_code, 1) << all_text(refused);
        std::string shown = refused.last().text();
        std::erase(shown, '\n');
        EXPECT_NE(shown.find("Unitatea 0001 are o inlocuire de fisiere neterminata"), std::string::npos) << shown;
        EXPECT_NE(shown.find("CUMU0001.JRN"), std::string::npos) << shown;
        EXPECT_EQ(result_unit(sb.drive('C')), half);
      }
      harness::Run next = sb.run_deliverable(program, {"C", params()}, "x");
      ASSERT_FALSE(next.screens.empty()) << all_text(next);
      const std::string first = next.screens.front().text();
      EXPECT_NE(first.find("Inlocuirea a fost terminata acum"), std::string::npos) << first;
      EXPECT_EQ(result_unit(sb.drive('C')), want.after);
    }
  }
}

// A replacement whose rename or removal fails (a full disk, a failing
// drive) at any of its changes puts back every file it replaced: the unit
// all old, nothing beside it, the screen naming the file and saying the
// unit unchanged. When the putting back fails too, its journal stands,
// nothing is lost, the screen says so, and the next program of the unit
// puts the old files back.
TEST(Combiner, AReplacementThatCannotFinishLeavesTheResultUnitAllOld) {
  const OldAndNew want = old_and_new();
  int changes = 0;
  for (int at = 1; at < 40 && changes == 0; ++at) {
    for (int e : {ENOSPC, EIO}) {
      for (const bool onward : {false, true}) {
        SCOPED_TRACE(std::string(std::strerror(e)) + " at change " + std::to_string(at) + (onward ? " on" : ""));
        harness::Sandbox sb;
        Folders f = lay_units(sb);
        lay_earlier_result(f);
        sb.set_env("SUITE_COMBINER_FAIL_AT", std::to_string(at) + (onward ? "-:" : ":") + std::to_string(e));
        harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
        sb.set_env("SUITE_COMBINER_FAIL_AT", "");
        if (r.exit_code == 0) {  // past the last change
          EXPECT_EQ(result_unit(sb.drive('C')), want.after);
          changes = at - 1;
          break;
        }
        std::string text = all_text(r);
        std::erase(text, '\n');
        EXPECT_EQ(r.exit_code, 1) << text;
        EXPECT_NE(text.find("Nu pot inlocui fisierul C:\\"), std::string::npos) << text;
        EXPECT_NE(text.find(std::strerror(e)), std::string::npos) << text;
        if (!onward) {
          EXPECT_NE(text.find("Unitatea rezultanta a ramas neschimbata."), std::string::npos) << text;
          EXPECT_EQ(result_unit(sb.drive('C')), want.before);
          continue;
        }
        EXPECT_NE(text.find("Nici fisierele de dinainte nu pot fi puse toate la loc"), std::string::npos) << text;
        EXPECT_NE(text.find("Nici un fisier nu s-a pierdut."), std::string::npos) << text;
        ASSERT_TRUE(fs::exists(f.data / "CUMU0001.JRN"));
        harness::Run next = sb.run_deliverable("combiner", {"X", params()}, "x" + harness::kDel());
        EXPECT_EQ(next.exit_code, 0) << all_text(next);
        EXPECT_NE(all_text(next).find("Fisierele de dinainte au fost puse la loc acum"), std::string::npos)
            << all_text(next);
        EXPECT_EQ(result_unit(sb.drive('C')), want.before);
      }
    }
  }
  EXPECT_GE(changes, 7);
}

// A journal is a cumulation's only when every line names a file the
// cumulation writes for its unit in the unit's folders: one naming a file
// elsewhere ("..", an absolute path, another folder), a file of another
// kind or unit, or a kept copy of another name is refused, naming the
// journal and the line, and nothing it names is touched (exit 1).
TEST(Combiner, AJournalNamingAnythingButTheUnitsFilesIsRefusedAndNothingChanges) {
  const std::string d = "C:\\GLX70\\DEMO\\", s = "C:\\SPL5\\DEMO\\";
  struct Case {
    const char* what;
    std::string path, fresh, old;
  } const cases[] = {
      {"parent folder", d + "..\\..\\victim.txt", "-", "-"},
      {"absolute path", "/tmp/victim.txt", "-", "-"},
      {"file of another folder", "C:\\victim\\26FR0001.HHH", "-", "-"},
      {"kind the cumulation never writes", d + "26TX0001.B01", "-", "-"},
      {"another unit's file", s + "26FR0002.HHH", "-", "-"},
      {"new file from elsewhere", s + "26FR0001.HHH", d + "victim.txt", "-"},
      {"kept copy from elsewhere", s + "26FR0001.HHH", s + "26FR0001.HHH.new-1", "/tmp/victim.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    Folders f = lay_units(sb);
    lay_earlier_result(f);
    harness::write_file(sb.root() / "victim.txt", "victim");
    harness::write_file(f.data / "victim.txt", "victim");
    const std::string line = c.path + "\t" + c.fresh + "\t" + c.old;
    harness::write_file(f.data / "CUMU0001.JRN", "CUMULARE 1\n" + line + "\nSFARSIT\n");
    auto unheld = [&] {
      std::vector<std::string> names = names_under(sb.drive('C'));
      std::erase_if(names, [](const std::string& n) { return held_lock(n); });
      return names;
    };
    const auto before = unheld();
    for (const char* program : {"combiner", "runr426l"}) {
      harness::Run r = sb.run_deliverable(program, {program[0] == 'c' ? "X" : "C", params()}, "x");
      std::string text = r.last().text();
      std::erase(text, '\n');
      EXPECT_EQ(r.exit_code, 1) << text;
      EXPECT_NE(text.find("Jurnalul C:\\GLX70\\DEMO\\CUMU0001.JRN nu este al unei cumulari in unitatea 0001:"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("randul 2 (" + c.path + " "), std::string::npos) << text;
      EXPECT_NE(text.find("Nimic nu a fost schimbat."), std::string::npos) << text;
    }
    EXPECT_EQ(harness::read_file(sb.root() / "victim.txt"), "victim");
    EXPECT_EQ(harness::read_file(f.data / "victim.txt"), "victim");
    EXPECT_EQ(unheld(), before);
  }
}

// A cumulation that removes a file of the result: unit 0003 lacks the
// February open items, so the result's earlier 26FS0001.F02 goes.
void lay_removal(harness::Sandbox& sb) {
  const Folders f = lay_open_items(sb, false);
  harness::write_file(f.suppliers / "26FS0001.F01", supplier_item(9, 111));  // an earlier result's
}
std::string removal_keys() { return keys_choosing("NNNDNNNNN"); }

OldAndNew removal_old_and_new() {
  OldAndNew o = old_and_new(lay_removal, removal_keys());
  EXPECT_EQ(o.after.count("SPL5/DEMO/26FS0001.F02"), 0u);
  return o;
}

// Cut at every durable step (as a power cut or kill -9 there), a
// cumulation that removes a file leaves the result unit all old, all new,
// or its journal; the hub started next leaves it all old or all new, and
// all new whenever the cut came after the journal was written: a file
// the replacement removed never comes back.
TEST(Combiner, ACumulationCutAtAnyStepNeverBringsBackAFileItRemoved) {
  const OldAndNew want = removal_old_and_new();
  ASSERT_NE(want.before, want.after);
  int cuts = 0;
  bool journal_seen = false;
  for (int step = 1; step < 400; ++step) {
    SCOPED_TRACE("cut before durable step " + std::to_string(step));
    harness::Sandbox sb;
    lay_removal(sb);
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", "combiner");
    sb.set_env("SUITE_CUT_AT", std::to_string(step));
    harness::Run cut = sb.run_deliverable("combiner", {"X", params()}, removal_keys());
    if (cut.exit_code == 0) break;
    ++cuts;
    sb.set_env("SUITE_CUT_AT", "");
    const fs::path journal = sb.drive('C') / "GLX70" / "DEMO" / "CUMU0001.JRN";
    const bool pending = fs::exists(journal);
    journal_seen = journal_seen || pending;
    // Before the journal the cuts differ only in which staged file was
    // being written: every fourth is followed by the hub.
    if (!journal_seen && step % 4 != 1) continue;
    harness::Run next = sb.run_deliverable("dchubk26", {"C", params()}, "xxx");
    const std::map<std::string, std::string> now = result_unit(sb.drive('C'));
    if (pending || journal_seen) {
      // Once a journal has stood, every later cut finds the renames begun
      // or done: the unit is the new one.
      EXPECT_EQ(now, want.after) << all_text(next);
    } else {
      EXPECT_EQ(now, want.before) << all_text(next);
    }
  }
  EXPECT_TRUE(journal_seen);
  EXPECT_GT(cuts, 10);
}

// A replacement left with its journal standing, finished by the hub while
// the disk fails each of the finishing's folder syncs in turn: the hub
// refuses naming the failure, exit 1, the journal standing and every file
// it names kept (no new file lost); the next program finishes it.
TEST(Combiner, AFailedSyncWhileFinishingKeepsTheJournalAndEveryFile) {
  const OldAndNew want = removal_old_and_new();
  harness::Sandbox stopped;
  lay_removal(stopped);
  stopped.set_env("SUITE_COMBINER_SIGNAL_AT", "2:" + std::to_string(SIGKILL));
  stopped.run_deliverable("combiner", {"X", params()}, removal_keys());
  const fs::path journal = fs::path("GLX70") / "DEMO" / "CUMU0001.JRN";
  ASSERT_TRUE(fs::exists(stopped.drive('C') / journal));
  int failed = 0;
  for (int sync = 1; sync < 30; ++sync) {
    SCOPED_TRACE("folder sync " + std::to_string(sync) + " failing");
    harness::Sandbox sb;
    fs::copy(stopped.drive('C'), sb.drive('C'), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", "dchubk26");
    sb.set_env("SUITE_FAIL_FOLDER_SYNC", std::to_string(sync));
    harness::Run r = sb.run_deliverable("dchubk26", {"C", params()}, "xxx");
    sb.set_env("SUITE_FAIL_FOLDER_SYNC", "");
    std::string text = all_text(r);
    std::erase(text, '\n');
    if (text.find("Inlocuirea a fost terminata acum") != std::string::npos) {
      EXPECT_EQ(result_unit(sb.drive('C')), want.after);
      break;
    }
    ++failed;
    EXPECT_EQ(r.exit_code, 1) << text;
    EXPECT_NE(text.find("Input/output error"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(sb.drive('C') / journal)) << text;
    harness::Run next = sb.run_deliverable("dchubk26", {"C", params()}, "xxx");
    EXPECT_TRUE(harness::screens_show(next, "Inlocuirea a fost terminata acum")) << all_text(next);
    EXPECT_EQ(result_unit(sb.drive('C')), want.after);
  }
  EXPECT_GE(failed, 3);
}

// Whatever a stopped program left beside any file of the unit (a record
// name with a digit, the payroll folder's files, the unit header) is
// cleared by the next program of the unit, a kept copy never put back;
// more than a screen holds are named by their count and folder.
TEST(Combiner, EveryLeftoverOfTheUnitIsClearedAndNamedByCountWhenMany) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  const fs::path pay = sb.drive('C') / "PAY9" / "DEMO";
  fs::create_directories(pay);
  std::vector<fs::path> left = {f.data / "26B10001.BIL.old-999999990", f.data / "26B10001.BIL.partial-Ab12Cd",
                                f.data / "ANTE0001.BAL.new-999999990", pay / "26PP0001.F01.partial-Ab12Cd",
                                pay / "26PP0001.F01.old-999999990"};
  for (int i = 0; i < 20; ++i) left.push_back(f.suppliers / ("26FS0001.F01.new-99999990" + std::to_string(i)));
  for (const fs::path& p : left) harness::write_file(p, "left");
  harness::Run r = sb.run_deliverable("dchubk26", {"C", params()}, "xxx");
  for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_FALSE(fs::exists(pay / "26PP0001.F01"));  // never put back
  std::string first = r.screens.front().text();
  std::erase(first, '\n');
  EXPECT_NE(first.find("Ramas de la un program oprit: 3 fisiere sterse din C:\\GLX70\\DEMO\\"), std::string::npos)
      << first;
  EXPECT_NE(first.find("Ramas de la un program oprit: 20 fisiere sterse din C:\\SPL5\\DEMO\\"), std::string::npos)
      << first;
  EXPECT_NE(first.find("Ramas de la un program oprit: 2 fisiere sterse din C:\\PAY9\\DEMO\\"), std::string::npos)
      << first;
}

// Month files far larger than the pieces the program reads and writes
// them in: each result file is its parts cumulated in memory, with records
// left out and records widened across the pieces' edges; a second run,
// over the result files of the first, writes the same bytes and leaves no
// other file behind.
TEST(Combiner, MonthFilesOfManyPiecesAreTheirPartsCumulated) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  // Units 0002 and 0003: 84,000 journal lines (4.2 MB, more than a window
  // of a file looked at), four to a note, every fifth empty, on supplier
  // and customer accounts, 0002's notes in ascending order, 0003's in
  // descending order (numbered from its notes gathered first); payment
  // files of 6,000 records, of
  // 3 slots, every one widened to 5 (none left out, so that no gap makes
  // room), and of 5 slots, every fourth without a supplier.
  const struct {
    const char* code;
    uint16_t supplier;
    uint16_t slots;
  } units[] = {{"0002", 5, 3}, {"0003", 7, 5}};
  for (const auto& u : units) {
    std::vector<builders::Note> notes;
    for (uint32_t i = 0; i < 84000; ++i) {
      const bool customer = i % 2 != 0;
      const uint32_t note = u.supplier == 5 ? i / 4 + 1 : 21000 - i / 4;
      notes.push_back({.number = static_cast<uint16_t>(i % 5 ? note : 0), .debit = customer ? "4111" : "401",
                       .credit = "5121", .lei = 1, .partner = customer ? 17u : u.supplier});
    }
    builders::write_journal(unit(f, u.code), 1, notes);
    std::vector<builders::Paid> paid;
    for (uint16_t i = 0; i < 6000; ++i)
      paid.push_back({static_cast<uint16_t>(i % 4 || u.slots == 3 ? u.supplier : 0), 1.0 + i});
    harness::write_file(f.suppliers / ("26FY" + std::string(u.code) + ".F01"),
                        builders::supplier_payments_file(u.slots, paid));
  }

  // What the cumulation in memory makes of the same files.
  using namespace utilities;
  const auto s2 = records_of<supplier_record>(f.suppliers / "26FR0002.HHH");
  const auto s3 = records_of<supplier_record>(f.suppliers / "26FR0003.HHH");
  const auto c2 = records_of<customer_record>(f.customers / "26CL0002.HHH");
  const std::vector<UnitMaster<supplier_record>> sup{{2, s2}, {3, s3}};
  const std::vector<UnitMaster<customer_record>> cust{{2, c2}, {3, {}}};
  const auto merged_sup = merge_side<supplier_record>({}, sup, kSupplierSide);
  const auto merged_cust = merge_side<customer_record>({}, cust, kCustomerSide);
  const CodeMap smap[] = {code_map(sup[0], merged_sup), code_map(sup[1], merged_sup)};
  const CodeMap cmap[] = {code_map(cust[0], merged_cust), code_map(cust[1], merged_cust)};
  std::string journal[2], pay[2];
  std::vector<MonthSource> journals, payments;
  NumberMap notes[2];  // the second unit's notes numbered after the first's
  uint32_t highest = 0;
  for (int i = 0; i < 2; ++i) {
    journal[i] = harness::read_file(f.data / ("26DD" + std::string(units[i].code) + ".L01"));
    pay[i] = harness::read_file(f.suppliers / ("26FY" + std::string(units[i].code) + ".F01"));
    const auto* j = reinterpret_cast<const uint8_t*>(journal[i].data());
    const auto* p = reinterpret_cast<const uint8_t*>(pay[i].data());
    ASSERT_TRUE(number_apart(kMonthSteps[0], std::span(j, journal[i].size()), i == 0, highest, notes[i]));
    journals.push_back({std::span(j, journal[i].size()), 0, &smap[i], &cmap[i], &notes[i]});
    payments.push_back({std::span(p + 2, pay[i].size() - 2), units[i].slots, &smap[i], &cmap[i]});
  }
  const std::vector<uint8_t> want_journal = cumulate_month(kMonthSteps[0], journals);
  const std::vector<uint8_t> want_pay = cumulate_month(kMonthSteps[4], payments);
  ASSERT_EQ(want_journal.size(), 2 * 67200 * sizeof(journal_entry));
  ASSERT_EQ(want_pay.size(), 2 + (6000 + 4500) * (kSupplierPaymentBase + 25u));

  std::vector<std::string> names;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, keys_choosing("NDNNNDNNN"));
    ASSERT_EQ(r.exit_code, 0) << all_text(r);
    EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos) << all_text(r);
    EXPECT_TRUE(harness::read_file(f.data / "26DD0001.L01") ==
                std::string(want_journal.begin(), want_journal.end()));
    EXPECT_TRUE(harness::read_file(f.suppliers / "26FY0001.F01") == std::string(want_pay.begin(), want_pay.end()));
    if (run == 1) names = names_under(sb.drive('C'));
  }
  EXPECT_EQ(names_under(sb.drive('C')), names);
}

// More new suppliers than the 9,999 codes of the ledger: refused, naming
// the limit, before anything is written.
TEST(Combiner, MoreNewSuppliersThanCodesRefusedBeforeAnyWrite) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  for (const char* u : {"0002", "0003"}) {
    std::string master;
    for (uint16_t i = 1; i <= 5000; ++i)
      master += builders::bytes_of(builders::make(
          SupplierValues{i, "FURNIZOR", "", std::string("RO") + u + std::to_string(10000 + i)}));
    harness::write_file(f.suppliers / ("26FR" + std::string(u) + ".HHH"), master);
  }
  const auto before = files_of(sb.drive('C'), "000");
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
  const std::string text = r.last().text();
  EXPECT_NE(text.find("Nu mai exista cod liber pentru un furnizor nou (cel mult 9999)."), std::string::npos) << text;
  EXPECT_NE(text.find("Nimic nu a fost"), std::string::npos) << text;  // the line wraps before "scris."
  EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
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
    int exit_code;  // 0: left by the user (Del, nothing chosen); 1: refused
  } const cases[] = {
      {"no result unit", "CC" + end + "x" + del, "Nu exista unitate REZULTANTA", 0},
      {"two result units", "RR" + end + "x" + del, "Sunt 2 unitati REZULTANTE (trebuie doar una)", 0},
      {"nothing cumulated", "R" + end + "x" + del, "Nu exista unitati ce se CUMULEAZA", 0},
      {"no kind chosen", "RCC" + end + "\r\r" + "NUNUNUNUNUNUNUNUNU" + end + "x", "Nu exista selectii", 0},
      {"wrong access word", "RCC" + end + "\r\rDA" + end + "CUMULX" + "x", "Abandon !", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    Folders f = lay_units(sb);
    const auto before = files_of(sb.drive('C'), "000");
    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, c.keys);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_NE(all_text(r).find(c.says), std::string::npos) << all_text(r);
    EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
  }
}

// The one supplier of units 0002 and 0003 has an invoice of the last number
// the field holds in each: the second would need a number past it, which
// is refused, naming the limit, before anything is written.
TEST(Combiner, ADocumentNumberPastItsFieldRefusedBeforeAnyWrite) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  harness::write_file(f.suppliers / "26FF0002.F01",
                      builders::bytes_of(builders::supplier_line(LineValues{.partner = 5, .number = 0xFFFFFFFF})));
  harness::write_file(f.suppliers / "26FF0003.F01",
                      builders::bytes_of(builders::supplier_line(LineValues{.partner = 7, .number = 0xFFFFFFFF})));
  const auto before = files_of(sb.drive('C'), "000");
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(all_text(r).find("Numerele noi ale documentelor furnizorilor nu incap (cel mult 4294967295)."),
            std::string::npos)
      << all_text(r);
  EXPECT_NE(all_text(r).find("Nimic nu a fost scris."), std::string::npos) << all_text(r);
  EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
}

// Unit 0002's journal holds note 65534, unit 0003's notes 1 and 2: given
// apart, the second would pass the field's 65535. The run is refused,
// naming the result file and the limit, and leaves the result unit as it
// was, nothing beside it.
TEST(Combiner, NotesPastTheirFieldLeaveTheResultUnitAsItWas) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  builders::write_journal(unit(f, "0002"), 1, {{.number = 65534, .debit = "5121", .credit = "4111", .lei = 1}});
  builders::write_journal(unit(f, "0003"), 1,
                          {{.number = 1, .debit = "5121", .credit = "4111", .lei = 1},
                           {.number = 2, .debit = "5121", .credit = "4111", .lei = 1}});
  const auto before = files_of(sb.drive('C'), "000");
  auto data_files = [&] {
    std::vector<std::string> names = names_under(sb.drive('C'));
    std::erase_if(names, [](const std::string& n) { return held_lock(n); });
    return names;
  };
  const auto names = data_files();
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, keys_choosing("NDNNNNNNN"));
  EXPECT_EQ(r.exit_code, 1);
  // The line wraps before "(cel".
  for (const char* says : {"Numerele notelor (documentelor) unitatilor cumulate nu incap in 26DD0001.L01",
                           "(cel mult 65535).", "Unitatea rezultanta a ramas neschimbata."})
    EXPECT_NE(all_text(r).find(says), std::string::npos) << says << "\n" << all_text(r);
  EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
  EXPECT_EQ(data_files(), names);
}

// The unit screen lists units by fiscal code, the lower code first among
// equal ones; fewer than two units end the program.
TEST(Combiner, TheUnitList) {
  harness::Sandbox sb;
  Folders f = folders(sb);
  const struct {
    const char* code;
    double fiscal;
  } units[] = {{"0007", 507}, {"0004", 507}, {"0002", 108}};
  for (const auto& u : units) {
    builders::UnitHeaderValues h;
    h.name = std::string("UNIT ") + u.code;
    h.fiscal_code = u.fiscal;
    builders::write_unit_header(unit(f, u.code), h);
  }
  // Started for unit 0002, one of them.
  harness::Run r = sb.run_deliverable("combiner", {"X", "00020126001C:\\GLX70\\DEMO\\"}, harness::kDel());
  const harness::Screen& s = r.screens.front();
  const struct {
    int row;
    std::string begins;
  } lines[] = {
      {4, "│0002│ N │          108│UNIT 0002 "},
      {5, "│0004│ N │          507│UNIT 0004 "},
      {6, "│0007│ N │          507│UNIT 0007 "},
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

// A unit that cannot be listed (its header damaged, or absent while it has
// files of the year) would shift the lines under the keys, making another
// unit the result: the program stops at start naming it, exit 1, nothing
// written, whatever keys follow.
TEST(Combiner, AUnitWithoutAWholeHeaderStopsTheRunBeforeAnything) {
  struct Case {
    const char* what;
    std::string header;  // ANTE0002.BAL's bytes; "-" removes it
    const char* file;    // a file of unit 0002 of the year, laid besides (empty: none)
    const char* says;
  } const cases[] = {
      {"header of 256 bytes", std::string(256, ' '), "", "ANTE0002.BAL corupt (lg:256 # RCS:257)"},
      {"header of 258 bytes", std::string(258, ' '), "", "ANTE0002.BAL corupt (lg:258 # RCS:257)"},
      {"header with a fiscal code no file holds", "nan", "", "ANTE0002.BAL corupt (lg:257 # RCS:257)"},
      {"no header, an archive", "-", "GLX70/DEMO/26AA0002.BAL", "Unitatea 0002 are fisierul"},
      {"no header, supplier documents", "-", "SPL5/DEMO/26ff0002.f01", "Unitatea 0002 are fisierul"},
      {"no header, a customer master", "-", "CST5/DEMO/26CL0002.HHH", "Unitatea 0002 are fisierul"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    Folders f = lay_units(sb);
    const fs::path header = f.data / "ANTE0002.BAL";
    if (c.header == "-") {
      fs::remove(header);
    } else if (c.header == "nan") {
      std::string h = harness::read_file(header);
      const double nan = std::numeric_limits<double>::quiet_NaN();
      std::memcpy(h.data() + 58, &nan, sizeof nan);
      harness::write_file(header, h);
    } else {
      harness::write_file(header, c.header);
    }
    if (*c.file) harness::write_file(sb.drive('C') / c.file, std::string(48, '\0'));
    const auto before = files_of(sb.drive('C'), "000");
    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
    EXPECT_EQ(r.exit_code, 1);
    const std::string text = all_text(r);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find("Nimic nu a fost scris."), std::string::npos) << text;
    EXPECT_EQ(text.find("Tastati una"), std::string::npos) << text;
    EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
  }
  // Another year's files of a unit without a header are not this run's.
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  fs::remove(f.data / "ANTE0002.BAL");
  fs::remove(f.data / "26AA0002.BAL");
  fs::remove_all(f.suppliers);
  fs::remove_all(f.customers);
  fs::create_directories(f.suppliers);
  harness::write_file(f.data / "25AA0002.BAL", std::string(48, '\0'));
  harness::Run r = sb.run_deliverable("combiner", {"X", params()}, harness::kDel());
  EXPECT_EQ(r.exit_code, 0) << all_text(r);
  EXPECT_NE(r.screens.front().text().find("Tastati una"), std::string::npos) << all_text(r);
}

const char* const kUnits[] = {"0001", "0002", "0003"};  // 0003 is the result

// ---- two units made from the sample unit ----

// The second of them has some partners under each other's codes and a
// customer's fiscal code changed; both are cumulated for January into a
// third.
struct Sample {
  fs::path data, suppliers, customers;
};

// The sample unit laid out, then every file of it copied under the three
// unit codes; the result unit gets none of the books the cumulation makes,
// so that its D406 reads only what the cumulation wrote.
Sample lay_sample_units(harness::Sandbox& sb, const char* examples = "sample") {
  harness::Run r = sb.run(harness::bin_dir() / "mksample",
                          {"sample", (harness::source_dir() / "examples" / examples).string(), sb.drive('C').string()});
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  Sample s{sb.drive('C') / "GLX70" / "DEMO", sb.drive('C') / "SPL5" / "DEMO", sb.drive('C') / "CST5" / "DEMO"};
  for (const fs::path& folder : {s.data, s.suppliers, s.customers}) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find("DEMO") != std::string::npos) files.push_back(e.path());
    for (const fs::path& f : files) {
      for (const char* code : kUnits) {
        std::string name = f.filename().string();
        const std::string kind = name.substr(2, 2);
        const bool book = name.size() > 4 && std::string("AA DD CB FS FF FY CS CF CG CY").find(kind) != std::string::npos;
        if (book && code == kUnits[2]) continue;
        name.replace(name.find("DEMO"), 4, code);
        fs::copy_file(f, folder / name);
      }
    }
  }
  return s;
}

template <class R>
void write_records(const fs::path& p, const std::vector<R>& records) {
  harness::write_file(p, std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(R)));
}

// Swaps everything but the code between the partners of two codes: each
// code then names the other firm in all that unit's files.
template <class R>
void swap_partners(std::vector<R>& master, uint16_t a, uint16_t b) {
  R* ra = nullptr;
  R* rb = nullptr;
  for (R& r : master) {
    if (r.code == a) ra = &r;
    if (r.code == b) rb = &r;
  }
  ASSERT_TRUE(ra && rb);
  std::swap(*ra, *rb);
  ra->code = a;
  rb->code = b;
}

// Unit 0002: customers 1 and 2 and suppliers 2 and 3 under each other's
// codes, and customer 3 under another (valid) fiscal code, a firm the
// other units do not know.
void change_second_unit(const Sample& s) {
  auto customers = records_of<customer_record>(s.customers / "26CL0002.HHH");
  swap_partners(customers, 1, 2);
  for (customer_record& c : customers)
    if (c.code == 3) std::memcpy(c.fiscal_code, "24680249     ", 13);
  write_records(s.customers / "26CL0002.HHH", customers);
  auto suppliers = records_of<supplier_record>(s.suppliers / "26FR0002.HHH");
  swap_partners(suppliers, 2, 3);
  write_records(s.suppliers / "26FR0002.HHH", suppliers);
}

// The name of each partner code of a master.
template <class R>
std::map<uint32_t, std::string> names_of(const fs::path& master) {
  std::map<uint32_t, std::string> out;
  for (const R& r : records_of<R>(master)) out[r.code] = std::string(r.name, sizeof r.name);
  return out;
}

// The firm a journal line names: on the supplier side for the supplier
// documents' note 905 and lines on a 40x account, on the customer side for
// note 915 and lines on a 41x account.
struct Names {
  std::map<uint32_t, std::string> suppliers, customers;
  std::string firm(const journal_entry& e) const {
    const uint32_t partner = e.partner;
    if (partner == 0) return "";
    const uint16_t number = e.number;
    char d[10], c[10];
    despachetez_cont(e.debit, d);
    despachetez_cont(e.credit, c);
    auto on = [&](const char* prefix) {
      return std::strncmp(d, prefix, 2) == 0 || std::strncmp(c, prefix, 2) == 0;
    };
    const bool supplier = number == 905 || (number != 915 && on("40") && !on("41"));
    const bool customer = number == 915 || (number != 905 && on("41") && !on("40"));
    const auto& side = supplier ? suppliers : customers;
    if (!supplier && !customer) return "?";
    auto it = side.find(partner);
    return it == side.end() ? "unknown " + std::to_string(partner) : it->second;
  }
};

Names names(const Sample& s, const std::string& unit) {
  return {names_of<supplier_record>(s.suppliers / ("26FR" + unit + ".HHH")),
          names_of<customer_record>(s.customers / ("26CL" + unit + ".HHH"))};
}

// The D406 of a month (January unless said) of a unit; its file's text.
std::string d406_of(harness::Sandbox& sb, const std::string& unit, const std::string& month = "01") {
  harness::Run r =
      sb.run_deliverable("runr426l", {"C", unit + month + "26001C:\\GLX70\\DEMO\\"}, std::string(40, '\r'));
  EXPECT_EQ(r.exit_code, 0) << unit << r.stderr_text << r.last().text();
  return harness::read_file(sb.drive('C') / "xml" / "913572461" / ("406_" + month + "26.xml"));
}

// Per account of GeneralLedgerAccounts: its opening and closing debit and
// credit balances.
std::map<std::string, std::vector<double>> balances(const std::string& xml) {
  std::map<std::string, std::vector<double>> out;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "406.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr set = xmlXPathEvalExpression(
      reinterpret_cast<const xmlChar*>("//*[local-name()='GeneralLedgerAccounts']/*[local-name()='Account']"), ctx);
  const char* fields[] = {"OpeningDebitBalance", "OpeningCreditBalance", "ClosingDebitBalance", "ClosingCreditBalance"};
  for (int i = 0; set && set->nodesetval && i < set->nodesetval->nodeNr; ++i) {
    std::map<std::string, std::string> values;
    for (xmlNodePtr c = set->nodesetval->nodeTab[i]->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      xmlChar* t = xmlNodeGetContent(c);
      values[reinterpret_cast<const char*>(c->name)] = t ? reinterpret_cast<const char*>(t) : "";
      xmlFree(t);
    }
    std::vector<double>& v = out[values["AccountID"]];
    for (const char* f : fields) v.push_back(values.count(f) ? std::stod(values[f]) : 0.0);
  }
  xmlXPathFreeObject(set);
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return out;
}

// Rows of the nodes `xpath` finds: the text of each field (a path relative
// to the node; empty when absent).
std::vector<std::vector<std::string>> rows(const std::string& xml, const char* xpath,
                                           const std::vector<std::string>& fields) {
  std::vector<std::vector<std::string>> out;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "406.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr set = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), ctx);
  for (int i = 0; set && set->nodesetval && i < set->nodesetval->nodeNr; ++i) {
    std::vector<std::string>& row = out.emplace_back();
    for (const std::string& f : fields) {
      ctx->node = set->nodesetval->nodeTab[i];
      xmlXPathObjectPtr v = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(f.c_str()), ctx);
      std::string text;
      if (v && v->nodesetval && v->nodesetval->nodeNr > 0) {
        xmlChar* t = xmlNodeGetContent(v->nodesetval->nodeTab[0]);
        text = t ? reinterpret_cast<const char*>(t) : "";
        xmlFree(t);
      }
      xmlXPathFreeObject(v);
      row.push_back(text);
    }
  }
  xmlXPathFreeObject(set);
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return out;
}

// The texts of the elements `xpath` finds.
std::vector<std::string> texts(const std::string& xml, const char* xpath) {
  std::vector<std::string> out;
  for (auto& row : rows(xml, xpath, {"."})) out.push_back(std::move(row[0]));
  return out;
}

// Per TransactionID of the journal's notes (the partner notes' documents
// aside): the dates and descriptions of its transactions. One note's
// articles share them.
std::map<std::string, std::set<std::string>> notes_of(const std::string& xml) {
  const char* tx = "//*[local-name()='GeneralLedgerEntries']//*[local-name()='Transaction']";
  const std::vector<std::string> ids = texts(xml, (std::string(tx) + "/*[local-name()='TransactionID']").c_str());
  const std::vector<std::string> dates = texts(xml, (std::string(tx) + "/*[local-name()='TransactionDate']").c_str());
  const std::vector<std::string> what = texts(xml, (std::string(tx) + "/*[local-name()='Description']").c_str());
  std::map<std::string, std::set<std::string>> out;
  EXPECT_EQ(ids.size(), dates.size());
  EXPECT_EQ(ids.size(), what.size());
  for (size_t i = 0; i < ids.size() && i < dates.size() && i < what.size(); ++i)
    if (ids[i].rfind("905_", 0) != 0 && ids[i].rfind("915_", 0) != 0) out[ids[i]].insert(dates[i] + " " + what[i]);
  return out;
}

size_t distinct(const std::vector<std::string>& v) { return std::set<std::string>(v.begin(), v.end()).size(); }

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// What a D406 says of the partners' documents: the IDs of the journal's
// documents (notes 905 and 915) and of the invoices, the invoices by
// partner and number, and the documents the payments settle, each by its
// partner ("S" and the SupplierID, or "C" and the CustomerID, for each of
// the two the line carries) and number.
struct DocumentsSaid {
  std::set<std::string> journal_ids, invoice_ids, invoices, paid;
  size_t paid_in_file = 0;  // payment lines that settle an invoice of the file, of their partner
};

DocumentsSaid documents_said(const std::string& xml) {
  DocumentsSaid d;
  for (const std::string& id :
       texts(xml, "//*[local-name()='GeneralLedgerEntries']//*[local-name()='Transaction']/*[local-name()='TransactionID']"))
    if (id.rfind("905_", 0) == 0 || id.rfind("915_", 0) == 0) d.journal_ids.insert(id);
  const char* sections[][2] = {{"PurchaseInvoices", "S"}, {"SalesInvoices", "C"}};
  for (const auto& [section, side] : sections) {
    const std::string path = std::string("//*[local-name()='") + section + "']/*[local-name()='Invoice']";
    for (const auto& row : rows(xml, path.c_str(),
                                {"*[local-name()='InvoiceNo']", "*[local-name()='TransactionID']",
                                 ".//*[local-name()='SupplierID' or local-name()='CustomerID']"})) {
      d.invoice_ids.insert(row[1]);
      // An invoice of the customers without a code (one ID) by its transaction too.
      d.invoices.insert(std::string(side) + row[2] + "|" + row[0] + (row[2] == "080000000000000" ? " " + row[1] : ""));
    }
  }
  for (const auto& row : rows(xml, "//*[local-name()='Payment']/*[local-name()='PaymentLine']",
                              {"*[local-name()='SourceDocumentID']", "*[local-name()='SupplierID']",
                               "*[local-name()='CustomerID']", "../*[local-name()='PaymentRefNo']"})) {
    if (row[0].empty()) continue;
    const std::string supplier = "S" + row[1] + "|" + row[0], customer = "C" + row[2] + "|" + row[0];
    // Domestic customers without a code share one ID (each unit's
    // occasional customers): their documents are told apart by the
    // payment that settles them.
    d.paid.insert(supplier + " " + customer + (row[2] == "080000000000000" ? " " + row[3] : ""));
    d.paid_in_file += d.invoices.count(supplier) + d.invoices.count(customer) > 0;
  }
  return d;
}

// The partner documents of a unit's ledger files of the run (January to
// `last`, and the open items at the start of the month after), by the
// side, the partner's fiscal key, the type and the number; and whether
// every document a payment of the run settles is a line or an open item of
// its partner.
struct LedgerDocuments {
  std::set<std::string> documents;
  std::set<std::string> paid;  // the documents the payments settle
  bool payments_name_documents = true;
};

// The partner's key in a master of the unit: its fiscal key, or, without
// one, the key that the cumulation gives it (and writes into the result's).
template <class R>
std::map<uint32_t, std::string> fiscal_keys_of(const fs::path& master, uint16_t unit) {
  std::map<uint32_t, std::string> out;
  for (const R& r : records_of<R>(master)) {
    char field[utilities::kFiscalField], key[32];
    double k = utilities::fiscal_key(r.fiscal_code);
    if (k == 0) k = utilities::put_substitute_key(field, unit, r.code);
    std::snprintf(key, sizeof key, "%.0f", k);
    out.emplace(uint32_t{r.code}, key);  // by value: the record is packed
  }
  return out;
}

LedgerDocuments ledger_documents(const Sample& s, const std::string& unit, int last = 1) {
  LedgerDocuments out;
  const auto code = static_cast<uint16_t>(std::stoi(unit));
  const auto supplier_keys = fiscal_keys_of<supplier_record>(s.suppliers / ("26FR" + unit + ".HHH"), code);
  const auto customer_keys = fiscal_keys_of<customer_record>(s.customers / ("26CL" + unit + ".HHH"), code);
  std::set<std::string>& paid = out.paid;
  for (const utilities::MonthStep& step : utilities::kMonthSteps) {
    if (!utilities::holds_documents(step)) continue;
    const bool suppliers = utilities::supplier_documents(step);
    const fs::path folder = suppliers ? s.suppliers : s.customers;
    for (int month = 1; month <= last + 1; ++month) {
      if (month > last && !step.closing_items) continue;
      char ll[12];
      std::snprintf(ll, sizeof ll, "%02d", month);
      std::string name = step.tmpl;
      name.replace(0, 2, "26").replace(4, 4, unit).replace(10, 2, ll);
      if (!fs::exists(folder / name)) continue;
      const std::string b = harness::read_file(folder / name);
      const bool counted = step.record_size == 0;
      const uint16_t slots = counted ? static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8) : 0;
      const uint32_t size = utilities::month_record_size(step, slots);
      for (size_t at = counted ? 2 : 0; at + size <= b.size(); at += size) {
        const auto* r = reinterpret_cast<const uint8_t*>(b.data() + at);
        const uint16_t code = static_cast<uint16_t>(r[0] | r[1] << 8);
        if (code == 0) continue;
        const auto& keys = suppliers ? supplier_keys : customer_keys;
        const std::string partner = std::string(suppliers ? "S" : "C") + (keys.count(code) ? keys.at(code) : "?");
        auto document = [&](int type_at, int number_at) {
          uint32_t n;
          std::memcpy(&n, r + number_at, sizeof n);
          if (n == 0) return;
          const std::string key = partner + ":" + std::to_string(r[type_at]) + ":" + std::to_string(n);
          (counted ? paid : out.documents).insert(key);
        };
        if (!counted) document(step.type_at, step.document_at);
        for (uint32_t k = 0; counted && k < slots; ++k)
          if (r[step.counted_base + 5 * k] != 0)
            document(static_cast<int>(step.counted_base + 5 * k), static_cast<int>(step.counted_base + 5 * k + 1));
      }
    }
  }
  for (const std::string& p : paid) out.payments_name_documents = out.payments_name_documents && out.documents.count(p);
  out.documents.insert(paid.begin(), paid.end());
  return out;
}

size_t common(const std::set<std::string>& a, const std::set<std::string>& b) {
  size_t n = 0;
  for (const std::string& x : a) n += b.count(x);
  return n;
}

TEST(Combiner, TwoSampleUnitsCumulatedForJanuaryFileWhole) {
  harness::Sandbox sb;
  const Sample s = lay_sample_units(sb);
  change_second_unit(s);
  const std::string one = d406_of(sb, "0001"), two = d406_of(sb, "0002");

  // C, C, R; January alone; every kind of data; the access word; a key.
  harness::Run r = sb.run_deliverable("combiner", {"C", "00030126001C:\\GLX70\\DEMO\\"},
                                      std::string("CCR") + harness::kEnd() + "\r\r" + "DADADADADADADADADA" + harness::kEnd() +
                                          "cumula" + "x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();

  // The invoices with fiscal receipt: each unit's once.
  const std::string receipts = harness::read_file(s.customers / "26CG0003.F01");
  EXPECT_EQ(receipts.size(), 2 * harness::read_file(s.customers / "26CG0001.F01").size());
  EXPECT_GT(receipts.size(), 0u);

  // Each journal line of the result names the firm its line named in its
  // unit (the result holds unit 0001's lines, then 0002's).
  const auto lines = records_of<journal_entry>(s.data / "26DD0003.L01");
  std::vector<std::pair<journal_entry, std::string>> sources;
  for (const char* unit : {"0001", "0002"})
    for (const journal_entry& e : records_of<journal_entry>(s.data / (std::string("26DD") + unit + ".L01")))
      if (e.number != 0) sources.push_back({e, unit});
  ASSERT_EQ(lines.size(), sources.size());
  const Names result = names(s, "0003");
  std::map<std::string, Names> unit_names = {{"0001", names(s, "0001")}, {"0002", names(s, "0002")}};
  size_t named = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i) + " of unit " + sources[i].second);
    const std::string want = unit_names[sources[i].second].firm(sources[i].first);
    EXPECT_EQ(result.firm(lines[i]), want);
    if (!want.empty() && want != "?") ++named;
  }
  EXPECT_GT(named, 0u);

  // The D406 of January on the result: well formed, valid, with its
  // customers and suppliers, each account's balances the two units' sums.
  const std::string xml = d406_of(sb, "0003");
  const fs::path file = sb.drive('C') / "xml" / "913572461" / "406_0126.xml";
  EXPECT_EQ(ledger_test::not_well_formed(file), "");
  const std::vector<std::string> errors = ledger_test::schema_errors(file);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  EXPECT_GT(count_of(xml, "<Customer>"), 0u);
  EXPECT_GT(count_of(xml, "<Supplier>"), 0u);
  // Each unit's notes keep apart: as many notes as the two units hold,
  // each of one date and description; the payments' reference numbers too.
  const auto notes = notes_of(xml), notes_one = notes_of(one), notes_two = notes_of(two);
  ASSERT_FALSE(notes_one.empty());
  EXPECT_EQ(notes.size(), notes_one.size() + notes_two.size());
  for (const auto& [id, seen] : notes) EXPECT_EQ(seen.size(), 1u) << id;
  const char* refs = "//*[local-name()='Payment']/*[local-name()='PaymentRefNo']";
  EXPECT_GT(distinct(texts(one, refs)), 0u);
  EXPECT_EQ(distinct(texts(xml, refs)), distinct(texts(one, refs)) + distinct(texts(two, refs)));
  const harness::D406Readback back = harness::read_d406_back(xml);
  EXPECT_TRUE(back.errors.empty()) << (back.errors.empty() ? "" : back.errors.front());
  const std::vector<std::string> id_faults = harness::d406_transaction_id_faults(xml);
  EXPECT_TRUE(id_faults.empty()) << (id_faults.empty() ? "" : id_faults.front());

  // Each unit's partner documents keep apart too: the second unit's that
  // the first holds under the same partner (the masters merged), type and
  // number take numbers of their own, which the screen counts, in their
  // lines, open items and the payments that settle them alike. The D406
  // then has as many documents, invoices and settled documents as the two
  // units' files, and each payment that settles an invoice of the file
  // names it with its partner.
  const LedgerDocuments ledger_one = ledger_documents(s, "0001"), ledger_two = ledger_documents(s, "0002"),
                        ledger_sum = ledger_documents(s, "0003");
  const size_t clashing = common(ledger_one.documents, ledger_two.documents);
  EXPECT_GT(clashing, 0u);
  EXPECT_LT(clashing, ledger_two.documents.size());  // the firm only unit 0002 knows keeps its numbers
  EXPECT_NE(all_text(r).find("Documente cu numar nou (numarul lor era si in alta unitate): " + std::to_string(clashing)),
            std::string::npos)
      << all_text(r);
  EXPECT_TRUE(ledger_one.payments_name_documents);
  EXPECT_TRUE(ledger_two.payments_name_documents);
  EXPECT_TRUE(ledger_sum.payments_name_documents);
  EXPECT_EQ(ledger_sum.documents.size(), ledger_one.documents.size() + ledger_two.documents.size());
  EXPECT_EQ(ledger_sum.paid.size(), ledger_one.paid.size() + ledger_two.paid.size());
  const DocumentsSaid said = documents_said(xml), said_one = documents_said(one), said_two = documents_said(two);
  ASSERT_FALSE(said_one.journal_ids.empty());
  ASSERT_FALSE(said_one.invoice_ids.empty());
  ASSERT_GT(said_one.paid_in_file, 0u);
  EXPECT_EQ(said.journal_ids.size(), said_one.journal_ids.size() + said_two.journal_ids.size());
  EXPECT_EQ(said.invoice_ids.size(), said_one.invoice_ids.size() + said_two.invoice_ids.size());
  EXPECT_EQ(said.invoices.size(), said_one.invoices.size() + said_two.invoices.size());
  EXPECT_EQ(said.paid.size(), said_one.paid.size() + said_two.paid.size());
  EXPECT_EQ(said.paid_in_file, said_one.paid_in_file + said_two.paid_in_file);
  for (const std::string& id : said.invoice_ids) EXPECT_TRUE(said.journal_ids.count(id)) << id;

  const auto sum = balances(xml), first = balances(one), second = balances(two);
  ASSERT_FALSE(sum.empty());
  EXPECT_EQ(sum.size(), first.size());
  for (const auto& [account, values] : sum) {
    SCOPED_TRACE(account);
    ASSERT_TRUE(first.count(account) && second.count(account));
    for (size_t k = 0; k < values.size(); ++k)
      EXPECT_NEAR(values[k], first.at(account)[k] + second.at(account)[k], 0.005) << k;
  }
}

}  // namespace

namespace {

// January and February cumulated: the documents of January that the
// second unit numbers alike take their new numbers in February's open
// items and in the February payments that settle them too, and the D406 of
// February holds each unit's payments apart.
// A firm kept on two accounts in its units (customer on 4111 and 4118,
// supplier on 401 and 404, one fiscal code each) stays one partner per
// account in the result: each account's documents on it, and the result's
// D406 adds up as its sources' do, every partner under its own account.
TEST(Combiner, AFirmOnTwoAccountsStaysOnePartnerPerAccount) {
  harness::Sandbox sb;
  const Sample s = lay_sample_units(sb, "two_accounts");
  for (const char* unit : {"0001", "0002"}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(harness::read_d406_back(d406_of(sb, unit)).errors, std::vector<std::string>{});
  }
  harness::Run r = sb.run_deliverable("combiner", {"C", "00030126001C:\\GLX70\\DEMO\\"},
                                      std::string("CCR") + harness::kEnd() + "\r\r" + "DADADADADADADADADA" + harness::kEnd() +
                                          "cumula" + "x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  // One record of each firm per account, in the result's masters.
  auto accounts_of = [](const auto& master, const char* fiscal) {
    std::multiset<std::string> out;
    for (const auto& p : master)  // the account as its digits
      if (std::string(p.fiscal_code, 13).find(fiscal) != std::string::npos) out.insert(std::to_string(uint32_t{p.account}));
    return out;
  };
  EXPECT_EQ(accounts_of(records_of<customer_record>(s.customers / "26CL0003.HHH"), "968024792"),
            (std::multiset<std::string>{"4111", "4118"}));
  EXPECT_EQ(accounts_of(records_of<supplier_record>(s.suppliers / "26FR0003.HHH"), "924681359"),
            (std::multiset<std::string>{"401", "404"}));
  const std::string xml = d406_of(sb, "0003");
  EXPECT_EQ(harness::read_d406_back(xml).errors, std::vector<std::string>{});
  // The documents of 4118 and 404 on their accounts: both units' invoice.
  const auto b = balances(xml);
  ASSERT_TRUE(b.count("4118") && b.count("404"));
  EXPECT_EQ(b.at("4118")[2], 2 * 605.00);
  EXPECT_EQ(b.at("404")[3], 2 * 484.00);
}

TEST(Combiner, TwoSampleUnitsCumulatedForTwoMonthsKeepEachDocumentsNumberAcrossThem) {
  harness::Sandbox sb;
  const Sample s = lay_sample_units(sb);
  change_second_unit(s);
  const std::string one = d406_of(sb, "0001", "02"), two = d406_of(sb, "0002", "02");
  harness::Run r = sb.run_deliverable("combiner", {"C", "00030226001C:\\GLX70\\DEMO\\"},
                                      std::string("CCR") + harness::kEnd() + "\r\r" + "DADADADADADADADADA" + harness::kEnd() +
                                          "cumula" + "x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();

  const LedgerDocuments ledger_one = ledger_documents(s, "0001", 2), ledger_two = ledger_documents(s, "0002", 2),
                        ledger_sum = ledger_documents(s, "0003", 2);
  const size_t clashing = common(ledger_one.documents, ledger_two.documents);
  EXPECT_GT(clashing, common(ledger_documents(s, "0001").documents, ledger_documents(s, "0002").documents));
  EXPECT_NE(all_text(r).find("Documente cu numar nou (numarul lor era si in alta unitate): " + std::to_string(clashing)),
            std::string::npos)
      << all_text(r);
  EXPECT_TRUE(ledger_one.payments_name_documents);
  EXPECT_TRUE(ledger_sum.payments_name_documents);
  EXPECT_EQ(ledger_sum.documents.size(), ledger_one.documents.size() + ledger_two.documents.size());
  EXPECT_EQ(ledger_sum.paid.size(), ledger_one.paid.size() + ledger_two.paid.size());

  const std::string xml = d406_of(sb, "0003", "02");
  const fs::path file = sb.drive('C') / "xml" / "913572461" / "406_0226.xml";
  const std::vector<std::string> errors = ledger_test::schema_errors(file);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  const harness::D406Readback back = harness::read_d406_back(xml);
  EXPECT_TRUE(back.errors.empty()) << (back.errors.empty() ? "" : back.errors.front());
  const std::vector<std::string> id_faults = harness::d406_transaction_id_faults(xml);
  EXPECT_TRUE(id_faults.empty()) << (id_faults.empty() ? "" : id_faults.front());
  const DocumentsSaid said = documents_said(xml), said_one = documents_said(one), said_two = documents_said(two);
  ASSERT_FALSE(said_one.paid.empty());
  EXPECT_EQ(said.journal_ids.size(), said_one.journal_ids.size() + said_two.journal_ids.size());
  EXPECT_EQ(said.invoice_ids.size(), said_one.invoice_ids.size() + said_two.invoice_ids.size());
  EXPECT_EQ(said.paid.size(), said_one.paid.size() + said_two.paid.size());
  EXPECT_EQ(said.paid_in_file, said_one.paid_in_file + said_two.paid_in_file);
}

// Three units cumulated into a fourth (0001, 0002 and 0004, a copy of
// 0001, into 0003): the partners without a code of their own are
// identified as such in the result's D406, not by the substitute key the
// cumulation gives them. Each unit's occasional customers (no code) are
// the one 080000000000000; each unit's SWISS DEMO AG (its code the bare
// country CH) keeps its country and is 02, CH and its code in the result.
// Every Country is a two-letter ISO code; the file passes the schema, adds
// up, and each account holds the three units' sums.
TEST(Combiner, ThreeSampleUnitsCumulatedIntoAFourthNameThePartnersWithoutACodeAsSuch) {
  harness::Sandbox sb;
  const Sample s = lay_sample_units(sb);
  change_second_unit(s);
  for (const fs::path& folder : {s.data, s.suppliers, s.customers}) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find("0001") != std::string::npos) files.push_back(e.path());
    for (const fs::path& f : files) {
      std::string name = f.filename().string();
      name.replace(name.find("0001"), 4, "0004");
      fs::copy_file(f, folder / name);
    }
  }
  const std::string one = d406_of(sb, "0001"), two = d406_of(sb, "0002"), four = d406_of(sb, "0004");

  harness::Run r = sb.run_deliverable("combiner", {"C", "00030126001C:\\GLX70\\DEMO\\"},
                                      std::string("CCRC") + harness::kEnd() + "\r\r" + "DADADADADADADADADA" + harness::kEnd() +
                                          "cumula" + "x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  // The result's master: the occasional customers under their substitute
  // keys, SWISS DEMO AG with its country.
  std::multiset<std::string> fields;
  for (const customer_record& c : records_of<customer_record>(s.customers / "26CL0003.HHH"))
    if (std::string(c.name, 18) == "CLIENTI OCAZIONALI" || std::string(c.name, 13) == "SWISS DEMO AG")
      fields.insert(std::string(c.fiscal_code, 13));
  EXPECT_EQ(fields, (std::multiset<std::string>{"1000000100005", "1000000200005", "1000000400005",
                                                "CH           ", "CH           ", "CH           "}));

  // Every complaint of the schema and of the auditor's read-back.
  const std::string xml = d406_of(sb, "0003");
  for (const std::string& e : ledger_test::schema_errors(sb.drive('C') / "xml" / "913572461" / "406_0126.xml"))
    ADD_FAILURE() << e;
  for (const std::string& e : harness::read_d406_back(xml).errors) ADD_FAILURE() << e;
  for (const std::string& e : harness::d406_transaction_id_faults(xml)) ADD_FAILURE() << e;

  const char* customers = "//*[local-name()='Customers']/*[local-name()='Customer']";
  const auto listed = rows(xml, customers, {".//*[local-name()='Name']", "*[local-name()='CustomerID']",
                                            ".//*[local-name()='Country']"});
  std::multiset<std::string> swiss;
  size_t occasional = 0;
  for (const auto& row : listed) {
    if (row[0] == "SWISS DEMO AG") {
      EXPECT_EQ(row[1].substr(0, 4), "02CH") << row[1];
      EXPECT_EQ(row[2], "CH");
      swiss.insert(row[1]);
    }
    occasional += row[1] == "080000000000000";
  }
  EXPECT_EQ(swiss.size(), 3u);
  EXPECT_EQ(std::set<std::string>(swiss.begin(), swiss.end()).size(), 3u);  // each unit's its own
  EXPECT_EQ(occasional, 1u);
  for (const char* id : {"CustomerID", "SupplierID"})
    for (const std::string& v : texts(xml, (std::string("//*[local-name()='") + id + "']").c_str()))
      EXPECT_TRUE(v.rfind("031000", 0) != 0 && v.rfind("021000", 0) != 0 && v.rfind("001000", 0) != 0) << v;
  for (const std::string& country : texts(xml, "//*[local-name()='Country']"))
    EXPECT_TRUE(country.size() == 2 && country[0] >= 'A' && country[0] <= 'Z' && country[1] >= 'A' &&
                country[1] <= 'Z')
        << country;

  const auto sum = balances(xml), first = balances(one), second = balances(two), third = balances(four);
  ASSERT_FALSE(sum.empty());
  for (const auto& [account, values] : sum) {
    SCOPED_TRACE(account);
    ASSERT_TRUE(first.count(account) && second.count(account) && third.count(account));
    for (size_t k = 0; k < values.size(); ++k)
      EXPECT_NEAR(values[k], first.at(account)[k] + second.at(account)[k] + third.at(account)[k], 0.005) << k;
  }
}

// Every key the unit screen and the options screen refuse, and every month
// out of range, says why on the status line; DEL then leaves with nothing
// written.
TEST(Combiner, EveryRefusalOfTheScreensSaysWhy) {
  const std::string end = harness::kEnd();
  struct Case {
    const char* name;
    std::string keys;  // to the refusal
    const char* why;
  } const cases[] = {
      {"a letter the units take not", "Q", "Tastati R, C sau N; sageti sus/jos, END continua, DEL abandoneaza."},
      {"up at the first unit", harness::kUp(), "Sunteti la prima unitate din lista."},
      {"down past the last unit", "\r\r\r", "Sunteti la ultima unitate din lista: END continua lucrul."},
      {"month 13", "RCC" + end + "13\r", "De la luna: de la 01 la 12."},
      {"an end month before the first", "RCC" + end + "05\r03\r", "Pana la luna: de la 05 (De la luna) la 12."},
      {"up at the first option", "RCC" + end + harness::kUp(), "Sunteti pe primul camp: Sus nu mai are unde merge."},
      {"a key the flags take not", "RCC" + end + "\r\r" + harness::kHome(), "Tastati DA sau NU; END continua, DEL abandoneaza."},
      // A letter that begins neither answer is refused at once, not kept.
      {"a letter the flags take not", "RCC" + end + "\r\rQ", "Raspundeti cu Da sau Nu."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_units(sb);
    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, c.keys + harness::kDel());
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << all_text(r);
  }
}

// The screen's lines joined: names wrap at the screen's edge.
std::string flat_text(const harness::Run& r) {
  std::string t = all_text(r);
  std::erase(t, '\n');
  return t;
}

// A unit the list cannot place where the keys expect it: a header whose
// fiscal code fails its check digit (the list is ordered by fiscal code:
// 999999999 would move unit 0002 last, under the result's key), or no
// header for the unit the program was started for. The run stops at start
// naming the unit and the file, exit 1, nothing written.
TEST(Combiner, AUnitTheListCannotPlaceStopsTheRunBeforeAnything) {
  struct Case {
    const char* what;
    const char* unit;
    double fiscal;  // 0: its header removed
    const char* says[2];  // the message, as the screen breaks it between words
  } const cases[] = {
      {"a fiscal code failing its check digit", "0002", 999999999,
       {"Fisier C:\\GLX70\\DEMO\\ANTE0002.BAL: codul fiscal 999999999 al unitatii 0002 nu",
        "are cifra de control corecta."}},
      {"the started unit without a header", "0001", 0,
       {"Unitatea 0001, pentru care s-a pornit programul, nu are antetul", "C:\\GLX70\\DEMO\\ANTE0001.BAL."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    Folders f = lay_units(sb);
    if (c.fiscal == 0) {
      fs::remove(f.data / ("ANTE" + std::string(c.unit) + ".BAL"));
    } else {
      builders::UnitHeaderValues h;
      h.name = std::string("UNITATEA ") + c.unit;
      h.fiscal_code = c.fiscal;
      builders::write_unit_header(unit(f, c.unit), h);
    }
    const auto before = files_of(sb.drive('C'), "000");
    harness::Run r = sb.run_deliverable("combiner", {"X", params()}, run_keys());
    EXPECT_EQ(r.exit_code, 1);
    const std::string text = all_text(r);
    EXPECT_NE(text.find(std::string(c.says[0]) + "\n" + c.says[1] + "\nNimic nu a fost scris."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Tastati una"), std::string::npos) << all_text(r);
    EXPECT_EQ(files_of(sb.drive('C'), "000"), before);
  }
}

// Two cumulations crossed: 0001 and 0002 into 0003 while 0003 and 0004 go
// into 0001. The first holds its units from its choice on (the cumulated
// ones as read, the result as written), so the second, which would read
// 0003 while it is replaced, is refused naming the unit and the first,
// before anything is written; the first then ends whole.
TEST(Combiner, TwoCrossedCumulationsNeverRunTogether) {
  harness::Sandbox sb;
  Folders f = lay_units(sb);
  builders::UnitHeaderValues h;
  h.name = "UNITATEA 0004";
  h.fiscal_code = 1000033;  // listed last
  builders::write_unit_header(unit(f, "0004"), h);
  const std::string options = std::string("\r\r") + "DANUNUNUDADANUDANU" + harness::kEnd() + "cumula" + "x";

  harness::Started first(sb, harness::bin_dir() / "combiner", {"X", params()});
  first.send(std::string("CCR") + harness::kEnd());
  first.wait_for_key(6);  // at the options (END is two bytes of the script), its units held
  const auto before = files_of(sb.drive('C'), "000");
  harness::Run second = sb.run_deliverable("combiner", {"X", params()}, std::string("RNCC") + harness::kEnd() + options);
  EXPECT_EQ(second.exit_code, 1);
  const std::string text = flat_text(second);
  EXPECT_NE(text.find("Unitatea 0003 este folosita de alt program."), std::string::npos) << all_text(second);
  EXPECT_NE(text.find("O foloseste programul combiner, proces "), std::string::npos) << all_text(second);
  EXPECT_NE(text.find("Nimic nu a fost scris."), std::string::npos) << all_text(second);
  EXPECT_EQ(files_of(sb.drive('C'), "000"), before);

  first.send(options);
  const harness::Run done = first.finish();
  EXPECT_EQ(done.exit_code, 0) << all_text(done);
  // 0002's supplier document, the only one of the cumulated units.
  EXPECT_EQ(records_of<supplier_document>(f.suppliers / "26FF0003.F01").size(), 1u);
}

// A D406 chain holds its unit for its whole run: a cumulation into that
// unit while the chain stands between its pieces is refused, naming the
// unit and the chain's launcher, and writes nothing; the chain then ends
// well. A chain started during a cumulation into its unit is refused the
// same way, the earlier D406 kept, while a piece that only reads one of
// the cumulated units runs beside the cumulation.
TEST(Combiner, AChainAndACumulationOfOneUnitNeverRunTogether) {
  harness::Sandbox sb;
  lay_sample_units(sb);
  const std::string end = harness::kEnd();
  const std::string options = std::string("\r\r") + "DADADADADADADADADA" + end + "cumula" + "x";
  const std::string for_first = "00010126001C:\\GLX70\\DEMO\\", for_result = "00030126001C:\\GLX70\\DEMO\\";
  const fs::path d406 = sb.drive('C') / "xml" / "913572461" / "406_0126.xml";
  {
    harness::Started chain(sb, harness::bin_dir() / "runr426l", {"C", for_first});
    chain.wait_for_key(1);  // its first piece done, waiting for its key
    const auto before = files_of(sb.drive('C'), "0001");
    harness::Run r = sb.run_deliverable("combiner", {"C", for_result}, "RCC" + end + options);
    EXPECT_EQ(r.exit_code, 1);
    const std::string text = flat_text(r);
    EXPECT_NE(text.find("Unitatea 0001 este folosita de alt program."), std::string::npos) << all_text(r);
    EXPECT_NE(text.find("O foloseste programul runr426l, proces "), std::string::npos) << all_text(r);
    EXPECT_EQ(files_of(sb.drive('C'), "0001"), before);
    chain.send(std::string(40, '\r'));
    EXPECT_EQ(chain.finish().exit_code, 0);
  }
  const std::string earlier = harness::read_file(d406);
  ASSERT_FALSE(earlier.empty());

  harness::Started combiner(sb, harness::bin_dir() / "combiner", {"C", for_result});
  combiner.send("CCR" + end);
  combiner.wait_for_key(6);  // at the options (END two bytes), 0001 and 0002 held as read, 0003 as written
  harness::Run chain = sb.run_deliverable("runr426l", {"C", for_result}, std::string(40, '\r'));
  EXPECT_EQ(chain.exit_code, 1);
  const std::string text = flat_text(chain);
  EXPECT_NE(text.find("Unitatea 0003 este folosita de alt program."), std::string::npos) << all_text(chain);
  EXPECT_NE(text.find("O foloseste programul combiner, proces "), std::string::npos) << all_text(chain);
  EXPECT_EQ(harness::read_file(d406), earlier);
  // A first step started alone begins no file over a finished one.
  fs::remove(d406);
  harness::Run reader = sb.run_deliverable("audflcl1", {"C", for_first}, std::string(5, '\r'));
  EXPECT_EQ(reader.exit_code, 0) << all_text(reader);

  combiner.send(options);
  const harness::Run done = combiner.finish();
  EXPECT_EQ(done.exit_code, 0) << all_text(done);
}

}  // namespace
