// The month-end closing of retail goods: the accounts derived from the
// goods account, the computation worked out by hand, the closing note, the
// journal rewrite, and end-to-end runs of closing3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "platform/fileio.h"
#include "tests/harness/by_value.h"
#include "tests/harness/harness.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/writer_lock.h"
#include "toolkit/account_code.h"
#include "utilities/closing.h"

namespace {

namespace fs = harness::fs;
using namespace utilities;
using builders::Account;
using builders::Note;

uint32_t acc(const char* s) { return impachetez_cont(s); }

TEST(Closing, AccountsFollowTheGoodsAccountAndTheAnalytic) {
  ClosingAccounts a = closing_accounts("3712", 12345);
  EXPECT_EQ(a.k371, acc("3712"));
  EXPECT_EQ(a.k378, acc("3782"));
  EXPECT_EQ(a.k707, acc("7072"));
  EXPECT_EQ(a.K707, acc("70712345"));
  EXPECT_EQ(closing_accounts("371", 12345).k378, acc("378"));
  EXPECT_EQ(closing_accounts("371", 12345).k707, acc("707"));
}

TEST(Closing, RatesAndLastDays) {
  for (unsigned r : {0u, 5u, 9u, 11u, 18u, 19u, 20u, 21u, 22u, 24u}) EXPECT_TRUE(closing_rate_allowed(r));
  for (unsigned r : {1u, 10u, 23u, 99u}) EXPECT_FALSE(closing_rate_allowed(r));
  EXPECT_EQ(last_day(2, 2028), 29);
  EXPECT_EQ(last_day(2, 2027), 28);
  EXPECT_EQ(last_day(1, 2026), 31);
  EXPECT_EQ(round_half_away(-2.5), -3);
  EXPECT_EQ(round_half_away(2.5), 3);
}

std::vector<account_balance_record> january_archive() {
  Account g{"371"}, m{"378"}, s{"707"};
  g.debit[0] = 119000.00;
  m.credit[0] = 20000.00;
  s.credit[0] = 59500.00;
  return {builders::make_account(g), builders::make_account(m), builders::make_account(s)};
}

// By hand, in hundredths: a = 11900000, A = 11900000 / 1.19 = 10000000,
// B = 2000000, D = 5950000, E = A - D = 4050000, F = floor(E x B / A) =
// 810000, G = B - F = 1190000, H = 5950000 x 0.19 = 1130500,
// I = D - G = 4760000, k = 2000000 x 100000 / 10000000 = 20000.
TEST(Closing, JanuaryAtNineteenPercent) {
  ClosingFigures f;
  ASSERT_TRUE(compute_closing(january_archive(), closing_accounts("371", 12345), 0, 1, 19, f));
  EXPECT_EQ(f.a, 11900000);
  EXPECT_EQ(f.A, 10000000);
  EXPECT_EQ(f.B, 2000000);
  EXPECT_EQ(f.D, 5950000);
  EXPECT_EQ(f.E, 4050000);
  EXPECT_EQ(f.F, 810000);
  EXPECT_EQ(f.G, 1190000);
  EXPECT_EQ(f.H, 1130500);
  EXPECT_EQ(f.I, 4760000);
  EXPECT_EQ(f.k, 20000);
  auto rows = closing_listing(f, closing_accounts("371", 12345), 19);
  EXPECT_EQ(rows[0], "a.Sume finale cu   TVA   debit cont 371    =     119.000,00");
  EXPECT_EQ(rows[13], "k=20,000 %");
  EXPECT_EQ(rows[15], "%              371     " + std::string(6, ' ') + "70.805,00");
}

TEST(Closing, EarlierAmountsTakenOutCountInE) {
  ClosingAccounts a = closing_accounts("371", 12345);
  std::vector<journal_entry> j = {
      builders::make_note({1, "6071", "371", 100.00}, 1, 2026),
      builders::make_note({2, "44281", "371", 19.00}, 1, 2026),
      builders::make_note({3, "401", "371", 5.00}, 1, 2026),
      builders::make_note({0, "6071", "371", 7.00}, 1, 2026),                  // empty record
      builders::make_note({919, "607", "371", 50.00, 31, 10}, 1, 2026),        // earlier closing
      builders::make_note({905, "607", "371", 50.00, 31, 10}, 1, 2026),        // other rate: stays
  };
  JournalPass p = journal_pass(j, a, 19);
  EXPECT_EQ(p.kept.size(), 4u);
  EXPECT_EQ(p.e, 11900 + 5000);
  // The goods account's credits but the empty record's; the earlier
  // closing's entry apart; the month closed before.
  EXPECT_EQ(p.credited, 10000 + 1900 + 500 + 5000 + 5000);
  ASSERT_EQ(p.earlier.size(), 1u);
  EXPECT_EQ(harness::by_value(p.earlier[0].number), 919);
  EXPECT_TRUE(p.closed_before);
  EXPECT_FALSE(journal_pass(std::span(j).first(4), a, 19).closed_before);
  ClosingFigures f;
  ASSERT_TRUE(compute_closing(january_archive(), a, p.e, 1, 19, f));
  EXPECT_EQ(f.F, std::floor((4050000.0 - 16900) * 2000000 / 10000000));
}

TEST(Closing, RateZeroPostsNoVat) {
  ClosingFigures f;
  ASSERT_TRUE(compute_closing(january_archive(), closing_accounts("371", 12345), 0, 1, 0, f));
  EXPECT_EQ(f.A, f.a);
  EXPECT_EQ(f.H, 0);
  auto e = closing_entries(f, closing_accounts("371", 12345), 0, 1, 2026);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(harness::by_value(e[0].number), 900);
}

// The archive takes the new note as the archive program posts it: the
// earlier note of the rate taken off first when the archive holds it, not
// when it never took it in (its 371 credit of the month is the journal's
// without that note).
TEST(Closing, TheArchiveCarriesTheNoteInPlaceOfTheEarlierOne) {
  const ClosingAccounts a = closing_accounts("371", 12345);
  const std::vector<journal_entry> journal = {
      builders::make_note({2, "4111", "707", 595.00}, 1, 2025),
      builders::make_note({3, "6071", "371", 100.00}, 1, 2025),
      builders::make_note({919, "378", "371", 30.00, 31, 10}, 1, 2025),  // the earlier note
      builders::make_note({919, "607", "371", 70.00, 31, 10}, 1, 2025),
  };
  const std::vector<journal_entry> note = {builders::make_note({919, "378", "371", 40.00, 31, 10}, 1, 2025),
                                           builders::make_note({919, "4428", "371", 5.00, 31, 10}, 1, 2025)};
  const struct {
    const char* what;
    double credit_371_before;  // January's credit of 371 in the archive, lei
    // After, in hundredths.
    double credit_371, debit_378, debit_607, debit_4428;
  } cases[] = {
      {"the archive holds the earlier note", 200.00, 14500, 4000, 0, 500},
      {"the archive never took the earlier note in", 100.00, 14500, 4000, 7000, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Account g{"371"}, m{"378"}, cost{"607"}, vat{"4428"};
    g.credit[0] = c.credit_371_before;  // January
    m.debit[0] = c.credit_371_before == 200.00 ? 30.00 : 0;
    cost.debit[0] = 70.00;
    std::string bytes(kArchiveHeaderSize, '\0');
    for (const Account& x : {g, m, cost, vat}) {
      const account_balance_record r = builders::make_account(x);
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    carry_note_into_archive(bytes, journal_pass(journal, a, 19), note, a, 1);
    std::vector<account_balance_record> after(4);
    std::memcpy(after.data(), bytes.data() + kArchiveHeaderSize, 4 * sizeof(account_balance_record));
    EXPECT_EQ(amounts_of(after[0]).credit[1], c.credit_371);
    EXPECT_EQ(amounts_of(after[1]).debit[1], c.debit_378);
    EXPECT_EQ(amounts_of(after[2]).debit[1], c.debit_607);
    EXPECT_EQ(amounts_of(after[3]).debit[1], c.debit_4428);
    EXPECT_EQ(bytes.size(), kArchiveHeaderSize + 4 * sizeof(account_balance_record));
  }
}

TEST(Closing, NothingOnTheGoodsAccountIsRefused) {
  ClosingFigures f;
  EXPECT_FALSE(compute_closing({}, closing_accounts("371", 12345), 0, 1, 19, f));
}

// ---- end to end ----

// January 2025: the rates 0, 5, 9 and 19 % in force.
std::string params() { return "00010125001C:\\GLX70\\DEMO\\"; }

builders::UnitFiles unit(harness::Sandbox& sb) {
  builders::UnitFiles u;
  u.data_folder = sb.drive('C') / "GLX70" / "DEMO";
  u.unit = "0001";
  u.year = 2025;
  fs::create_directories(u.data_folder);
  return u;
}

// A retail unit: its chart holds every account the closing posts to.
void lay_january(const builders::UnitFiles& u) {
  Account g{"371"}, m{"378"}, s{"707"}, cost{"607"}, vat{"4428"};
  g.debit[0] = 119000.00;
  m.credit[0] = 20000.00;
  s.credit[0] = 59500.00;
  builders::write_account_archive(u, {g, m, s, cost, vat});
  builders::write_journal(u, 1, {{1, "371", "401", 119000.00, 5}, {0, "", "", 0}, {2, "4111", "707", 59500.00, 9}});
}

std::vector<journal_entry> journal_of(const fs::path& p) {
  std::string bytes = harness::read_file(p);
  std::vector<journal_entry> out(bytes.size() / sizeof(journal_entry));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(journal_entry));
  return out;
}

const std::string kPost = std::string("19\r") + "371\r" + "w" + "D";

TEST(Closing3, PostsNote919AndASecondRunReplacesIt) {
  harness::Sandbox sb;
  builders::UnitFiles u = unit(sb);
  lay_january(u);
  const fs::path journal = u.data_folder / u.name(nume_doc, 1).c_str();
  const std::string before = harness::read_file(journal);
  fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    harness::Run r = sb.run(dir / "closing3", {"X", params()}, kPost + "\r\r\r");
    std::vector<journal_entry> j = journal_of(journal);
    ASSERT_EQ(j.size(), 5u) << r.last().text();
    EXPECT_EQ(harness::by_value(j[0].number), 1);
    EXPECT_EQ(harness::by_value(j[1].number), 2);
    const struct {
      const char* debit;
      double amount;
    } want[] = {{"378", 1190000}, {"607", 4760000}, {"4428", 1130500}};
    for (int i = 0; i < 3; ++i) {
      const journal_entry& e = j[2 + i];
      EXPECT_EQ(harness::by_value(e.number), 919);
      EXPECT_EQ(harness::by_value(e.kind), 10);
      EXPECT_EQ(harness::by_value(e.explanation), 1);
      EXPECT_EQ(harness::by_value(e.debit), acc(want[i].debit));
      EXPECT_EQ(harness::by_value(e.credit), acc("371"));
      EXPECT_EQ(harness::by_value(e.amount), harness::by_value(want[i].amount));
      EXPECT_EQ(harness::by_value(e.day), 31);
      EXPECT_EQ(harness::by_value(e.month), 1);
      EXPECT_EQ(harness::by_value(e.year), 25);
      EXPECT_EQ(harness::by_value(e.partner), 1u);
    }
  }
  // The copy is the journal as it was before the month's first closing.
  EXPECT_EQ(harness::read_file(u.data_folder / (std::string(u.name(nume_doc, 1).c_str()) + ".OLD")), before);
  EXPECT_EQ(harness::stub_log(sb).size(), 2u);
  EXPECT_EQ(harness::stub_log(sb)[0], "FILEBOX a " + params());
}

// Without the archive program the note is posted all the same, and the
// screen names the variable that chooses the program.
TEST(Closing3, WithoutFileboxTheNoteIsPostedAndTheVariableNamed) {
  harness::Sandbox sb;
  builders::UnitFiles u = unit(sb);
  lay_january(u);
  fs::path dir = harness::lay_programs(sb, "closing3", {});
  harness::Run r = sb.run(dir / "closing3", {"X", params()}, kPost + "\r\r\r");
  EXPECT_EQ(journal_of(u.data_folder / u.name(nume_doc, 1).c_str()).size(), 5u) << r.last().text();
  std::string all;
  for (const harness::Screen& s : r.screens) all += s.text();
  EXPECT_NE(all.find("Programul de arhivare FILEBOX lipseste; nota a fost inregistrata."), std::string::npos) << all;
  EXPECT_NE(all.find("Nu gasesc programul din FILEBOX ("), std::string::npos) << all;
}

// A closing that ends its job ends with 0 also when its key script ends at
// its last key: the viewer's over the posted closing's listing, or the
// program's own "press a key" after the listing was stopped. Each case runs
// twice: with keys to spare, then with all but the last key it read.
TEST(Closing3, AFinishedClosingEndsWithZeroAtItsLastKey) {
  const struct {
    const char* what;
    std::string keys;     // keys to spare
    const char* last;     // on the screen of the last key read
    size_t entries;       // the journal's entries after the run
  } cases[] = {
      {"posted, its listing in the viewer (Esc leaves it)", kPost + "\x1b\r\r", "L.LST  Linia", 5},
      {"the listing stopped", "19\r371\rx\r\r\r", "SFARSIT PROGRAM. Apasa o tasta...", 3},  // as laid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t keys = 0;
    for (bool to_last_key : {false, true}) {
      SCOPED_TRACE(to_last_key ? "the script ends at the last key" : "keys to spare");
      harness::Sandbox sb;
      builders::UnitFiles u = unit(sb);
      lay_january(u);
      harness::Run r = sb.run_deliverable("closing3", {"X", params()}, to_last_key ? c.keys.substr(0, keys - 1) : c.keys);
      EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
      EXPECT_EQ(journal_of(u.data_folder / u.name(nume_doc, 1).c_str()).size(), c.entries);
      if (to_last_key) {
        EXPECT_NE(r.stderr_text.find("end of the key script"), std::string::npos) << r.stderr_text;
        continue;
      }
      keys = harness::keys_read(r);
      ASSERT_GT(keys, 1u);
      ASSERT_LT(keys, c.keys.size());
      EXPECT_NE(r.screens[keys - 1].text().find(c.last), std::string::npos) << r.screens[keys - 1].text();
    }
  }
}

// A retail unit laid for January: its journal.
fs::path january_journal(harness::Sandbox& sb) {
  builders::UnitFiles u = unit(sb);
  lay_january(u);
  return u.data_folder / u.name(nume_doc, 1).c_str();
}

// A closing stopped while it wrote the journal left its temporary beside
// it: the next run (holding the unit) removes it, naming it on its screen,
// and posts; a temporary another program is writing (held) stays.
TEST(Closing3, ATemporaryAStoppedClosingLeftIsRemovedAndNamed) {
  harness::Sandbox sb;
  const fs::path journal = january_journal(sb);
  const fs::path left = journal.string() + ".partial-Ab12Cd", held = journal.string() + ".partial-Held01";
  harness::write_file(left, "half a journal");
  harness::write_file(held, "being written");
  harness::WriterLock writing(held);
  fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
  harness::Run r = sb.run(dir / "closing3", {"X", params()}, "x" + kPost + "\r\r\r");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  std::string first = r.screens.front().text();
  std::erase(first, '\n');
  EXPECT_NE(first.find("Ramas de la un program oprit, sters: C:\\GLX70\\DEMO\\25DD0001.L01.partial-Ab12Cd"),
            std::string::npos)
      << first;
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_EQ(journal_of(journal).size(), 5u);
}

// No hold of the unit can be taken: its lock file is no plain file (a FIFO
// would hang an open), or the data folder is one this user may not write.
// Either is a refusal at start naming the folder (or the lock file) and
// what to do, exit 1, the journal untouched; never a run as if alone.
TEST(Closing3, NoHoldOfTheUnitIsARefusalNamingWhatToDo) {
  const struct {
    const char* what;
    bool read_only;
    const char* said;
  } cases[] = {
      {"a FIFO for the lock file", false, "C:\\GLX70\\DEMO\\.claims\\UNIT-0001 nu este un fisier obisnuit"},
      {"a data folder this user may not write", true, "Dati drept de scriere in director"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    const fs::path journal = january_journal(sb);
    const fs::path data = journal.parent_path();
    const std::string before = harness::read_file(journal);
    harness::Run r;
    if (!c.read_only) {
      fs::create_directories(data / ".claims");
      ASSERT_EQ(::mkfifo((data / ".claims" / "UNIT-0001").c_str(), 0666), 0);
      r = sb.run_deliverable("closing3", {"X", params()}, kPost + "\r\r\r");
    } else if (::geteuid() != 0) {
      fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
      r = sb.run_deliverable("closing3", {"X", params()}, kPost + "\r\r\r");
    } else {
      // The superuser writes anywhere: the program runs as another user,
      // who may read the sandbox and the unit but not write the data folder.
      for (const auto& e : fs::recursive_directory_iterator(sb.root()))
        fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
      fs::permissions(sb.root(), fs::perms::all, fs::perm_options::add);
      fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
      r = sb.run("/usr/bin/setpriv",
                 {"--reuid=4001", "--regid=4001", "--clear-groups", (harness::bin_dir() / "closing3").string(), "X",
                  params()},
                 kPost + "\r\r\r");
    }
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    ASSERT_FALSE(r.screens.empty()) << r.stderr_text;
    // Compared without the line breaks and blanks where the message wraps.
    auto joined = [](std::string t) {
      std::erase(t, '\n');
      std::erase(t, ' ');
      return t;
    };
    const std::string shown = joined(r.last().text());
    EXPECT_NE(shown.find(joined("Nu pot rezerva unitatea 0001")), std::string::npos) << shown;
    EXPECT_NE(shown.find(joined(c.said)), std::string::npos) << shown;
    if (c.read_only) {
      EXPECT_NE(shown.find(joined("in directorul C:\\GLX70\\DEMO\\")), std::string::npos) << shown;
    }
    EXPECT_EQ(r.screens.front().what, "key 1");
    EXPECT_EQ(harness::read_file(journal), before);
  }
}

TEST(Closing3, AJournalThatCannotBeReplacedIsLeftAsItWasAndTheProgramSaysSo) {
  struct Case {
    const char* how;
    const char* says;
  } const cases[] = {
      // Another program is writing the journal.
      {"journal being written", "a ramas neschimbat"},
      // A journal marked read-only is not replaced.
      {"read-only journal", "protejat la scriere. Jurnalul a ramas neschimbat."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    harness::Sandbox sb;
    builders::UnitFiles u = unit(sb);
    lay_january(u);
    const std::string name = u.name(nume_doc, 1).c_str();
    const fs::path journal = u.data_folder / name;
    const std::string before = harness::read_file(journal);
    std::optional<harness::WriterLock> other;
    if (std::string(c.how) == "journal being written")
      other.emplace(journal);
    else
      fs::permissions(journal, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
    harness::Run r = sb.run(dir / "closing3", {"X", params()}, kPost + "\r\r\r");
    EXPECT_EQ(harness::read_file(journal), before);
    EXPECT_NE(r.last().text().find(c.says), std::string::npos) << r.last().text();
    EXPECT_EQ(r.last().text().find("Vedeti nota"), std::string::npos) << r.last().text();
    EXPECT_TRUE(harness::stub_log(sb).empty());
  }
}

// The disk full while the journal's copy is written, or while the journal
// is (both are written before either takes its name): the journal stays
// byte for byte, no temporary is left, the screen says which file failed;
// a copy written whole before the journal failed is the journal as read.
// The listing's 967 bytes go first, then the copy's 150, the journal's 250.
TEST(Closing3, ADiskFullWhileTheCopyOrTheJournalIsWrittenLeavesTheJournalAsItWas) {
  const struct {
    const char* when;
    const char* budget;
    const char* says;
    bool copy;  // the copy made
  } cases[] = {
      {"the copy", "1017", "Nu pot pastra copia 25DD0001.L01.OLD. Jurnalul 25DD0001.L01 a ramas neschimbat.", false},
      {"the journal", "1217", "Nu pot scrie 25DD0001.L01.partial. Jurnalul 25DD0001.L01 a ramas neschimbat.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    harness::Sandbox sb;
    const fs::path journal = january_journal(sb);
    const std::string before = harness::read_file(journal);
    fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
    sb.set_env("SUITE_FAIL_WRITES_AFTER", c.budget);
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", "closing3");
    harness::Run r = sb.run(dir / "closing3", {"X", params()}, kPost + "\r\r\r");
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    std::string text = r.last().text();
    std::erase(text, '\n');
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find("Vedeti nota"), std::string::npos) << text;
    EXPECT_EQ(harness::read_file(journal), before);
    const fs::path copy = journal.string() + ".OLD";
    EXPECT_EQ(fs::exists(copy), c.copy);
    if (c.copy) {
      EXPECT_EQ(harness::read_file(copy), before);
    }
    for (const auto& e : fs::directory_iterator(journal.parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
    EXPECT_TRUE(harness::stub_log(sb).empty());
  }
}

// The sample unit is no retail unit: its chart has no 378 and no 4428.
TEST(Closing3, RefusesAUnitWhoseChartLacksWhatItPostsTo) {
  harness::Sandbox sb;
  ASSERT_EQ(sb.run(harness::bin_dir() / "mksample",
                   {"sample", (harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()})
                .exit_code,
            0);
  const fs::path journal = sb.drive('C') / "GLX70" / "DEMO" / "26DDDEMO.L01";
  const std::string before = harness::read_file(journal);
  fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
  harness::Run r = sb.run(dir / "closing3", {"X", "DEMO0126001C:\\GLX70\\DEMO\\"}, "21\r371\r\r");
  EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
  EXPECT_NE(r.last().text().find("Planul de conturi nu are conturile: 378 4428. Inchiderea nu se face."),
            std::string::npos)
      << r.last().text();
  EXPECT_EQ(harness::read_file(journal), before);
  EXPECT_FALSE(fs::exists(sb.drive('C') / "GLX70" / "DEMO" / "26DDDEMO.L01.OLD"));
  EXPECT_TRUE(harness::stub_log(sb).empty());
}

// An amount too wide for its column of the listing is shown as stars.
TEST(Closing3, AnAmountTooWideForTheListingShowsStars) {
  harness::Sandbox sb;
  builders::UnitFiles u = unit(sb);
  Account g{"371"}, m{"378"}, s{"707"}, cost{"607"}, vat{"4428"};
  g.debit[0] = 1e298;
  s.credit[0] = 59500.00;
  builders::write_account_archive(u, {g, m, s, cost, vat});
  builders::write_journal(u, 1, {{2, "4111", "707", 59500.00, 9}});
  fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
  // The listing to a text file, the note not posted.
  harness::Run r = sb.run(dir / "closing3", {"X", params()}, "19\r371\rwN\r");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  const std::string lst = harness::read_file(sb.work_dir() / "L.LST");
  EXPECT_NE(lst.find("a.Sume finale cu   TVA   debit cont 371    =***************"), std::string::npos) << lst;
}

using harness::file_names_in;
using harness::left_beside;

// The journal and the account archive are replaced together. closing3 is
// stopped outright (as by a power cut, or kill -9) before each of its
// durable steps in turn, until a run ends whole: after each stop the two
// files are both as before or both as the whole run leaves them, or the
// unit's replacement journal stands to say which; then the next program of
// the unit finishes or clears what was left, naming it on its first
// screen, and a closing run again gives the whole run's files, with
// nothing left beside them.
TEST(Closing3, AStopAtAnyPointLeavesTheJournalAndTheArchiveTogether) {
  std::string whole_journal, whole_archive;
  std::vector<std::string> whole_names;
  {
    harness::Sandbox sb;
    const fs::path journal = january_journal(sb);
    fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
    ASSERT_EQ(sb.run(dir / "closing3", {"X", params()}, kPost + "\r\r\r").exit_code, 0);
    whole_journal = harness::read_file(journal);
    whole_archive = harness::read_file(journal.parent_path() / "25AA0001.BAL");
    whole_names = file_names_in(journal.parent_path());
  }
  int stopped = 0, mixed = 0;
  for (int step = 1; step < 80; ++step) {
    SCOPED_TRACE("stopped before durable step " + std::to_string(step));
    harness::Sandbox sb;
    const fs::path journal = january_journal(sb);
    const fs::path data = journal.parent_path(), archive = data / "25AA0001.BAL";
    const std::string journal_before = harness::read_file(journal), archive_before = harness::read_file(archive);
    const std::vector<std::string> names_before = file_names_in(data);
    fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", "closing3");
    sb.set_env("SUITE_CUT_AT", std::to_string(step));
    harness::Run cut = sb.run(dir / "closing3", {"X", params()}, kPost + "\r\r\r");
    if (cut.exit_code == 0) break;  // every step passed: the run was whole
    ASSERT_EQ(cut.exit_code, -1) << cut.stderr_text << cut.last().text();
    ++stopped;
    const std::string j = harness::read_file(journal), a = harness::read_file(archive);
    const bool before = j == journal_before && a == archive_before, after = j == whole_journal && a == whole_archive;
    bool pending = fs::exists(data / "CUMU0001.JRN");
    EXPECT_TRUE(before || after || pending) << "the journal and the archive of different runs, no journal to say so";
    // Left behind: anything but the unit's files as before, or as after.
    const std::vector<std::string> names = file_names_in(data);
    bool left = names != names_before && names != whole_names;

    sb.set_env("SUITE_CUT_AT", "");
    // A journal and an archive of different runs: the D406 launcher and the
    // statements (which read them) finish the replacement before reading
    // anything, naming it; they take turns.
    bool read = false;
    if (pending && !before && !after) {
      read = true;
      const char* reader = mixed++ % 2 ? "fssy2025" : "runr416l";
      SCOPED_TRACE(reader);
      harness::Run r = sb.run_deliverable(reader, {"X", params()}, "x");
      ASSERT_FALSE(r.screens.empty()) << r.stderr_text;
      std::string said = r.screens.front().text();
      std::erase(said, '\n');
      EXPECT_NE(said.find("Inchiderea marfurilor in unitatea 0001 fusese oprita"), std::string::npos) << said;
      EXPECT_EQ(harness::read_file(journal), whole_journal);
      EXPECT_EQ(harness::read_file(archive), whole_archive);
      EXPECT_FALSE(fs::exists(data / "CUMU0001.JRN"));
      EXPECT_EQ(left_beside(data), std::vector<std::string>{});
      pending = left = false;
    }
    // The next closing finishes or clears what is left first.
    // Its message waits for a key.
    harness::Run next = sb.run(dir / "closing3", {"X", params()}, (pending || left ? "x" : "") + kPost + "\r\r\r");
    EXPECT_EQ(next.exit_code, 0) << next.stderr_text << next.last().text();
    ASSERT_FALSE(next.screens.empty());
    std::string first = next.screens.front().text();
    std::erase(first, '\n');
    if (pending) {
      EXPECT_NE(first.find("Inchiderea marfurilor in unitatea 0001 fusese oprita"), std::string::npos) << first;
    } else if (left) {
      EXPECT_NE(first.find("Ramas de la un program oprit"), std::string::npos) << first;
    }
    EXPECT_EQ(harness::read_file(journal), whole_journal);
    EXPECT_EQ(harness::read_file(archive), whole_archive);
    EXPECT_EQ(left_beside(data), std::vector<std::string>{});
    if (!read) {
      EXPECT_EQ(file_names_in(data), whole_names);
    }
  }
  // The run has its steps: the copy, the two new files, the journal, the
  // renames and the syncs between them.
  EXPECT_GT(stopped, 8);
  EXPECT_GE(mixed, 2);
}

}  // namespace

// A refused answer says why after it on the question's line; the question
// comes again and nothing is posted.
TEST(Closing3, EveryRefusedAnswerSaysWhy) {
  const struct {
    const char* name;
    std::string keys;
    const char* line;  // the question's line with the answer and why
  } cases[] = {
      {"a rate the closing does not post", "23\r", "Procent TVA:23  Cotele lunii 01/2025: 0, 5, 9, 19."},
      {"a rate the month does not have", "21\r", "Procent TVA:21  Cotele lunii 01/2025: 0, 5, 9, 19."},
      {"a goods account outside 371", "19\r" + std::string("4011\r"), "(fara punct):4011  Cont 371 sau analitic al lui."},
      {"no analytic of 707", "09\r" + std::string("371\r") + "\r", "Analitic cont 707 TVA 5 % sau END:  Cifre si Enter, sau END."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    builders::UnitFiles u = unit(sb);
    lay_january(u);
    const fs::path journal = u.data_folder / u.name(nume_doc, 1).c_str();
    const std::string before = harness::read_file(journal);
    fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX"});
    harness::Run r = sb.run(dir / "closing3", {"X", params()}, c.keys);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.last().text().find(c.line), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(journal), before);
  }
}
