// The D406 chain all or nothing, end to end on the sample unit: the
// launcher's pieces write a copy of the period's file, which takes the
// file's place only once every piece has ended well; a piece stopped on the
// way leaves the earlier file as it was and the launcher names it. One
// writer of a file at a time: a second one refuses, naming the file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/harness.h"
#include "tests/harness/refused_at_start.h"
#include "tests/harness/writer_lock.h"

namespace {

namespace fs = harness::fs;

const std::vector<std::string> kPieces = {"audflcl1", "audfcsn",  "audfspn",  "audflcl2", "audfcsn2", "audfspn2",
                                          "audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"};
const std::string kParams = "DEMO0126001C:\\GLX70\\DEMO\\";
const std::string kFileName = "C:\\xml\\913572461\\406_0126.xml";
const std::string kEnoughKeys(40, '\r');

// The hub asked to validate the month's D406 (option P, validation), a key
// for each message on the way, then left.
std::string hub_validate_d406_keys() { return std::string("Px1") + "\x1b\x1b\x1b" + "0"; }

// A screen's text without line breaks and blanks, where a long line wraps.
std::string joined(std::string t) {
  std::erase(t, '\n');
  std::erase(t, ' ');
  return t;
}

// The files of a folder, but the lock files of the holds (".claims").
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != ".claims") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The sample unit with the complete file of January 2026 in place, told
// apart from any file a new run writes by a comment after its end.
struct SampleChain : ::testing::Test {
  harness::Sandbox sb;
  fs::path folder, file;
  std::string complete, earlier;
  std::vector<size_t> keys_before;  // keys the pieces before each one read
  // Whether a piece reads a key before its job is decided: a piece whose
  // only key is its last "press a key" has its part written by then.
  std::vector<bool> asks_first;

  void SetUp() override {
    const fs::path examples = harness::source_dir() / "examples" / "sample";
    harness::Run made = sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    harness::Run whole = run(kEnoughKeys);
    ASSERT_EQ(whole.exit_code, 0) << whole.stderr_text;
    folder = sb.drive('C') / "xml" / "913572461";
    file = folder / "406_0126.xml";
    complete = harness::read_file(file);
    ASSERT_EQ(ledger_test::not_well_formed(file), "");
    earlier = complete + "<!-- earlier -->\r\n";
    harness::write_file(file, earlier);
    // Each program's screens end with its "end": the pieces' in order, then
    // the launcher's, which reads no key.
    keys_before = {0};
    size_t keys = 0;
    const harness::Screen* last_key = nullptr;  // of the program that runs
    for (const harness::Screen& s : whole.screens) {
      if (s.what == "end") {
        const size_t read = keys - keys_before.back();
        const bool ends_on_key = last_key && last_key->text().find("SFARSIT PROGRAM. Apasa o tasta...") != std::string::npos;
        asks_first.push_back(read > (ends_on_key ? 1u : 0u));
        keys_before.push_back(keys);
        last_key = nullptr;
      } else {
        ++keys;
        last_key = &s;
      }
    }
    ASSERT_EQ(keys_before.size(), kPieces.size() + 2);
    keys_before.resize(kPieces.size());
    asks_first.resize(kPieces.size());
    ASSERT_EQ(whole.screens.back().what, "end");
  }

  harness::Run run(const std::string& keys) { return sb.run_deliverable("runr426l", {"C", kParams}, keys); }

  void expect_earlier_file_alone() {
    EXPECT_EQ(harness::read_file(file), earlier);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"406_0126.xml"});
  }

  static void expect_names(const harness::Run& r, const std::string& piece) {
    const std::string screen = r.last().text();
    EXPECT_NE(screen.find("Programul " + piece + " nu s-a incheiat."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Fisierul " + kFileName + " a ramas cel de dinainte."), std::string::npos) << screen;
  }
};

// The keys run out as each piece starts: the chain stops at the first
// piece from there that asks before its part is written, which it names;
// a piece whose keys run out at its last "press a key" has written its
// part, and the chain goes on.
TEST_F(SampleChain, APieceWhoseKeysRunOutLeavesTheEarlierFile) {
  ASSERT_TRUE(std::count(asks_first.begin(), asks_first.end(), true) > 0);
  for (size_t i = 0; i < kPieces.size(); ++i) {
    SCOPED_TRACE(kPieces[i]);
    size_t stops = i;
    while (stops < kPieces.size() && !asks_first[stops]) ++stops;
    harness::Run r = run(std::string(keys_before[i], '\r'));
    if (stops == kPieces.size()) {
      EXPECT_EQ(r.exit_code, 0) << r.last().text();
      EXPECT_EQ(harness::read_file(file), complete);
      harness::write_file(file, earlier);
      continue;
    }
    EXPECT_NE(r.exit_code, 0);
    expect_names(r, kPieces[stops]);
    expect_earlier_file_alone();
  }
}

TEST_F(SampleChain, APieceWhoseWriteFailsLeavesTheEarlierFile) {
  for (const std::string& piece : kPieces) {
    SCOPED_TRACE(piece);
    // Ten bytes of the piece's writes go through, the rest fail as on a
    // full disk; the other pieces and the launcher write freely.
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", piece);
    sb.set_env("SUITE_FAIL_WRITES_AFTER", "10");
    harness::Run r = run(kEnoughKeys);
    EXPECT_NE(r.exit_code, 0);
    expect_names(r, piece);
    expect_earlier_file_alone();
  }
}

TEST_F(SampleChain, AWholeChainReplacesTheEarlierFile) {
  harness::Run r = run(kEnoughKeys);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(harness::read_file(file), complete);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"406_0126.xml"});
}

// The disk fails to take the folder's names once the new file has taken
// the earlier one's name (the first sync of a folder the launcher makes):
// the launcher refuses (exit 1) naming the file, and the earlier file is
// back in its place, nothing beside it.
TEST_F(SampleChain, AFailedSyncOfTheFolderIsARefusalAndKeepsTheEarlierFile) {
  sb.set_env("SUITE_FAIL_WRITES_PROGRAM", "runr426l");
  sb.set_env("SUITE_FAIL_FOLDER_SYNC", "1");
  harness::Run r = run(kEnoughKeys);
  EXPECT_EQ(r.exit_code, 1) << r.last().text();
  EXPECT_NE(joined(r.last().text()).find(joined(kFileName)), std::string::npos) << r.last().text();
  expect_earlier_file_alone();
}

// A launcher killed while its chain ran leaves its copy of the file (and a
// piece's temporary of it) beside the file: the next chain removes them,
// and another period's copy that no chain holds now, naming them all.
TEST_F(SampleChain, WhatAKilledChainLeftBesideTheFileIsRemovedByTheNext) {
  harness::write_file(folder / "406_0126.xml.partial-Ab12Cd", earlier);
  harness::write_file(folder / "406_0126.xml.partial-Ab12Cd.partial-Xy34Zw", "<AuditFile>");
  harness::write_file(folder / "406_0226.xml.partial-Ab12Cd", "another period's");
  harness::Run r = run("x" + kEnoughKeys);
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(harness::read_file(file), complete);
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"406_0126.xml"}));
  const std::string first = joined(r.screens.front().text());
  EXPECT_NE(first.find(joined("sters: C:\\xml\\913572461\\406_0226.xml.partial-Ab12Cd")), std::string::npos) << first;
}

// Two chains of one month: the first holds the month's file from its start,
// whether or not the file exists (a first run, or a month run again), so a
// second launcher (with a menu or without) started while the first stands
// at a piece's key is refused at start naming the first, exit 1, and
// touches nothing beside the file; the first then ends with its file whole.
TEST_F(SampleChain, ASecondChainOfTheMonthIsRefusedAtStartAndTheFirstEndsWhole) {
  for (bool first_run : {true, false}) {
    // The keys read before each piece, on a first run as on one again.
    auto lay = [&] {
      if (first_run)
        fs::remove(file);
      else
        harness::write_file(file, earlier);
    };
    lay();
    std::vector<size_t> before = {0};
    size_t keys = 0;
    for (const harness::Screen& screen : run(kEnoughKeys).screens) {
      if (screen.what == "end")
        before.push_back(keys);
      else
        ++keys;
    }
    ASSERT_GE(before.size(), kPieces.size());
    for (size_t piece : {size_t{10}, size_t{0}, size_t{3}}) {
      for (const char* second : {"runr426l", "runr4061"}) {
        SCOPED_TRACE(std::string(first_run ? "first run" : "run again") + ", at " + kPieces[piece] + ", " + second);
        lay();
        harness::Started chain(sb, harness::bin_dir() / "runr426l", {"C", kParams});
        chain.send(std::string(before[piece], '\r'));
        chain.wait_for_keys_in_all(static_cast<int>(before[piece]) + 1);
        harness::Run other = sb.run_deliverable(second, {"C", kParams}, kEnoughKeys);
        harness::expect_refused_at_start(other, "Fisier " + kFileName + " folosit de alt program.",
                                         "Il foloseste programul runr426l");
        chain.send(kEnoughKeys);
        EXPECT_EQ(chain.finish().exit_code, 0);
        EXPECT_EQ(harness::read_file(file), complete);
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"406_0126.xml"});
      }
    }
  }
}

// A chain stopped between its two renames left the earlier file set aside
// (under a process number that may run again) and its new copy beside it,
// and no file: the hub, asked to validate the file, puts the earlier one
// back and says so; a chain started then finds nothing left; one started
// instead puts it back itself and names what it cleared.
TEST_F(SampleChain, AFileSetAsideByAStoppedChainIsPutBackAndNamed) {
  const std::string aside = "406_0126.xml.old-" + std::to_string(::getpid());
  const std::string copy = "406_0126.xml.partial-Ab12Cd";
  for (bool by_chain : {false, true}) {
    SCOPED_TRACE(by_chain ? "a chain" : "the hub");
    fs::rename(file, folder / aside);
    harness::write_file(folder / copy, complete);
    if (by_chain) {
      // The copy, held by no program, is cleared as the launcher opens the
      // folder; the file set aside is put back as the chain begins: a key
      // for each message.
      harness::Run r = run("xx" + kEnoughKeys);
      EXPECT_EQ(r.exit_code, 0) << r.last().text();
      std::string screens;
      for (const harness::Screen& s : r.screens) screens += joined(s.text());
      EXPECT_NE(screens.find(joined("Ramas de la un program oprit: C:\\xml\\913572461\\" + aside + " pus la loc ca " +
                                  kFileName)),
                std::string::npos)
          << screens;
      EXPECT_NE(screens.find(joined("sters: C:\\xml\\913572461\\" + copy)), std::string::npos) << screens;
      EXPECT_EQ(harness::read_file(file), complete);
    } else {
      // The chain's copy, held by no program, is cleared as the hub opens
      // the folder (a key for its message); the file set aside, under a
      // number that runs, waits for the file to be asked for.
      harness::Run r = sb.run_deliverable("dchubk26", {"C", kParams}, "x" + hub_validate_d406_keys());
      std::string all;
      for (const harness::Screen& s : r.screens) all += s.text();
      all = joined(all);
      EXPECT_NE(all.find(joined(aside + " pus la loc ca C:\\XML\\913572461\\406_0126.xml")), std::string::npos);
      EXPECT_EQ(all.find(joined("Nu exista fisierul")), std::string::npos);
      EXPECT_NE(all.find(joined("sters: C:\\XML\\913572461\\" + copy)), std::string::npos) << all;
      EXPECT_EQ(harness::read_file(file), earlier);
    }
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"406_0126.xml"});
  }
}

// The generator lays a unit again as its writer: while a chain reads the
// unit it is refused, naming the unit and the launcher, and lays nothing;
// the chain ends with the file of the books it began on.
TEST_F(SampleChain, TheGeneratorIsRefusedWhileAChainReadsTheUnit) {
  const fs::path data = sb.drive('C') / "GLX70" / "DEMO";
  const auto journal_time = fs::last_write_time(data / "26DDDEMO.L01");
  const auto archive_time = fs::last_write_time(data / "26AADEMO.BAL");
  harness::Started chain(sb, harness::bin_dir() / "runr426l", {"C", kParams});
  chain.send(std::string(keys_before[3], '\r'));
  chain.wait_for_keys_in_all(static_cast<int>(keys_before[3]) + 1);
  const fs::path examples = harness::source_dir() / "examples" / "sample";
  harness::Run made = sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_NE(made.stderr_text.find("Unitatea DEMO este folosita de alt program."), std::string::npos)
      << made.stderr_text;
  EXPECT_NE(made.stderr_text.find("O foloseste programul runr426l, proces "), std::string::npos) << made.stderr_text;
  EXPECT_EQ(fs::last_write_time(data / "26DDDEMO.L01"), journal_time);
  EXPECT_EQ(fs::last_write_time(data / "26AADEMO.BAL"), archive_time);
  chain.send(kEnoughKeys);
  EXPECT_EQ(chain.finish().exit_code, 0);
  EXPECT_EQ(harness::read_file(file), complete);
}

// The month-end closing rewrites the month's journal: while a chain of the
// unit stands between its pieces, closing3 is refused at start, naming the
// unit and the launcher, before any key but the message's, and the journal
// stays as it was; the chain then ends well, the file whole.
TEST_F(SampleChain, AClosingDuringTheChainIsRefused) {
  const fs::path journal = sb.drive('C') / "GLX70" / "DEMO" / "26DDDEMO.L01";
  const std::string before = harness::read_file(journal);
  harness::Started chain(sb, harness::bin_dir() / "runr426l", {"C", kParams});
  chain.wait_for_key(1);  // its first piece done, waiting for its key

  harness::Run closing = sb.run_deliverable("closing3", {"C", kParams}, "19\r371\rDx");
  harness::expect_refused_at_start(closing, "Unitatea DEMO este folosita de alt program.",
                                   "O foloseste programul runr426l");
  EXPECT_EQ(harness::read_file(journal), before);

  chain.send(kEnoughKeys);
  EXPECT_EQ(chain.finish().exit_code, 0);
  EXPECT_EQ(harness::read_file(file), complete);
}

// A launcher stopped on its own (not its piece) while its first piece
// waits for a key: SIGTERM and Ctrl+C are passed on to the piece, which
// ends, and only then does the launcher end; killed outright, its piece is
// ended by its death. Either way the piece ends and nothing is left
// beside the earlier file.
TEST_F(SampleChain, ALauncherStoppedWhileItsFirstPieceRunsStopsItAndLeavesNoCopy) {
  for (int sig : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(sig);
    harness::Started chain(sb, harness::bin_dir() / "runr426l", {"C", kParams});
    chain.wait_for_key(1);
    const int launcher = chain.program_pid();
    ASSERT_GT(launcher, 0);
    const std::vector<int> pieces = harness::children_of(launcher);
    ASSERT_EQ(pieces.size(), 1u);
    const int piece = static_cast<int>(::syscall(SYS_pidfd_open, pieces.front(), 0));
    ASSERT_GE(piece, 0);
    ASSERT_EQ(::kill(launcher, sig), 0);
    // The piece's end, as the kernel reports it (no waiting on a clock
    // but the guard's).
    pollfd ended{piece, POLLIN, 0};
    const int polled = ::poll(&ended, 1, 60 * 1000);
    EXPECT_EQ(polled, 1) << "the piece goes on";
    if (polled != 1) ::kill(pieces.front(), SIGKILL);
    ::close(piece);
    chain.finish();
    expect_earlier_file_alone();
  }
}

// A launcher stopped (SIGTERM) at the moment one of its pieces ends,
// as the piece reads its last key: a little before, at, or a little after
// its end, while the next piece starts. Whichever program the signal finds
// (the piece, the launcher between two pieces, the next piece starting),
// the chain ends and leaves the earlier file alone, nothing beside it.
TEST_F(SampleChain, ALauncherStoppedAsAPieceEndsLeavesNoCopy) {
  std::mt19937 gen(406);
  for (size_t i = 0; i + 1 < kPieces.size(); ++i) {
    for (int round = 0; round < 4; ++round) {
      const int delay = std::uniform_int_distribution<int>(0, 30000)(gen);
      SCOPED_TRACE(kPieces[i] + " ends, SIGTERM " + std::to_string(delay) + " us after its last key");
      harness::Started chain(sb, harness::bin_dir() / "runr426l", {"C", kParams});
      const size_t last_key = keys_before[i + 1];  // the piece's last key, counted from 1
      chain.send(std::string(last_key - 1, '\r'));
      chain.wait_for_keys_in_all(static_cast<int>(last_key));
      const int launcher = chain.program_pid();
      ASSERT_GT(launcher, 0);
      chain.send(kEnoughKeys);
      ::usleep(static_cast<useconds_t>(delay));
      // The launcher alone, or with the piece it runs (as a terminal's
      // stop reaches every program of the chain).
      for (const int piece : round % 2 ? harness::children_of(launcher) : std::vector<int>{}) ::kill(piece, SIGTERM);
      ::kill(launcher, SIGTERM);
      const harness::Run r = chain.finish();
      // A chain that ended (or replaced the file) before the signal came
      // leaves the new file alone; any other the earlier file alone.
      const bool replaced = harness::read_file(file) == complete;
      EXPECT_TRUE(replaced || r.exit_code != 0);
      if (replaced) {
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"406_0126.xml"});
        harness::write_file(file, earlier);
      } else {
        expect_earlier_file_alone();
      }
      if (HasFailure()) return;
    }
  }
}

// Under a file-size limit below the earlier file the new file cannot be
// written whole: the piece that meets the limit stops, the launcher names
// it, ends with 1 and leaves the earlier file (which it never copied).
TEST_F(SampleChain, AFileSizeLimitStopsTheLauncherWithItsMessage) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = earlier.size() / 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  harness::Run r = run(kEnoughKeys);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find(" nu s-a incheiat.\nFisierul " + kFileName + " a ramas cel de dinainte."),
            std::string::npos)
      << r.last().text();
  expect_earlier_file_alone();
}

// Another program writing the file: the launcher and a piece run by hand
// refuse, naming it, and leave it whole; once it is free the chain runs.
TEST_F(SampleChain, ASecondWriterOfTheFileRefuses) {
  {
    harness::WriterLock other(file);
    harness::Run chain = run(kEnoughKeys);
    EXPECT_NE(chain.exit_code, 0);
    EXPECT_NE(chain.last().text().find("Fisier " + kFileName + " folosit de alt program."), std::string::npos)
        << chain.last().text();
    expect_earlier_file_alone();

    harness::Run piece = sb.run_deliverable("audflcl1", {"C", kParams}, kEnoughKeys);
    EXPECT_EQ(piece.exit_code, 1);
    EXPECT_NE(piece.last().text().find("Fisier " + kFileName + " folosit de alt program."), std::string::npos)
        << piece.last().text();
    expect_earlier_file_alone();
  }
  EXPECT_EQ(run(kEnoughKeys).exit_code, 0);
  EXPECT_EQ(harness::read_file(file), complete);
  EXPECT_EQ(ledger_test::not_well_formed(file), "");
}

// A document whose supplier is missing from the master file (supplier 1's
// code changed to 99) stops the chain before the earlier file is replaced:
// the screen names supplier and document, the launcher ends with code 1.
TEST_F(SampleChain, AMissingSupplierStopsTheChain) {
  const fs::path master = sb.drive('C') / "SPL5" / "DEMO" / "26FRDEMO.HHH";
  std::string bytes = harness::read_file(master);
  bool changed = false;
  for (size_t at = 0; at + 75 <= bytes.size(); at += 75)
    if (static_cast<unsigned char>(bytes[at]) == 1 && bytes[at + 1] == 0) {
      bytes[at] = 99;
      changed = true;
    }
  ASSERT_TRUE(changed);
  harness::write_file(master, bytes);
  harness::Run r = run(kEnoughKeys);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.stderr_text.find("stopped piece: "), std::string::npos) << r.stderr_text;
  bool named = false;
  for (const harness::Screen& s : r.screens)
    named = named || s.text().find("Furnizorul 1 lipseste din fisier: documentul") != std::string::npos;
  EXPECT_TRUE(named) << r.last().text();
  expect_earlier_file_alone();
}

// A piece started on a finished file, by hand or from the menu's option 2,
// refuses: code 1, the file byte for byte as it was.
TEST_F(SampleChain, APieceStartedOnAFinishedFileRefusesIt) {
  for (const char* program : {"audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfcsn0", "audfspn1", "audflcl3"}) {
    SCOPED_TRACE(program);
    harness::Run r = sb.run_deliverable(program, {"C", kParams}, kEnoughKeys);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("este incheiat (</AuditFile>)"), std::string::npos) << r.last().text();
    expect_earlier_file_alone();
  }
  harness::Run menu = sb.run_deliverable("runr4061", {"C", kParams}, std::string("2") + kEnoughKeys);
  EXPECT_EQ(menu.exit_code, 1);
  expect_earlier_file_alone();
}

// A piece started on a file that lacks the part it follows refuses it the
// same way, naming what the file ends with. (A first step started alone
// begins no file over a finished one: the finished file goes first.)
TEST_F(SampleChain, APieceStartedOutOfOrderRefusesTheFile) {
  fs::remove(file);
  ASSERT_EQ(sb.run_deliverable("audflcl1", {"C", kParams}, kEnoughKeys).exit_code, 0);
  const std::string started = harness::read_file(file);
  for (const char* program : {"audfspn", "audflcl2", "audfspn1", "audflcl3"}) {
    SCOPED_TRACE(program);
    harness::Run r = sb.run_deliverable(program, {"C", kParams}, kEnoughKeys);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("se termina cu </GeneralLedgerAccounts>"), std::string::npos)
        << r.last().text();
    EXPECT_EQ(harness::read_file(file), started);
  }
}

}  // namespace
