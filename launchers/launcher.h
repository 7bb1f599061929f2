// The launchers between the suite's menu and its programs: each takes the
// common command line, picks the edition of a program for the period (and,
// for the financial statements, the unit's entity class), starts it with
// the same command line and waits for it.
//
// A launcher is one edition struct: its table of period rules and, where it
// does more than apply them, the hooks that do the rest. The frame runs
// every launcher the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/unit_header.h"

namespace launchers {

// A month of a year; months compare in time order.
struct Period {
  uint16_t year;
  uint8_t month;
  friend constexpr bool operator<=(Period a, Period b) {
    return a.year < b.year || (a.year == b.year && a.month <= b.month);
  }
};
inline constexpr Period kFirst{0, 0};
inline constexpr Period kLast{9999, 99};

// A rule: from `from` to `to` (both included) the program is `program`.
// Rules apply in order and the last one that holds wins.
struct Rule {
  Period from;
  Period to;
  const char* program;
};

// The program of the last rule that holds for the period; empty when none.
std::string choose_by_rules(const Rule* rules, size_t count, Period p);

// What a launcher reads of the unit before it chooses.
enum class UnitCheck : uint8_t {
  none,
  header,    // the unit header, exactly 257 bytes
  selector,  // the header, then the fiscal-code checks of the statements selectors
};

struct Launch {
  Period period;
  std::string first;      // the launcher's first argument, passed on unchanged
  std::string parameter;  // the parameter string, passed on unchanged
  unit_header antet{};    // read when the edition asks for it
  int choice = 3;         // runr02's model
  std::string program;    // the name chosen
};

struct LauncherEdition {
  const char* title = nullptr;      // banner of the selectors; nullptr: no banner
  const char* subtitle = nullptr;
  const Rule* rules = nullptr;
  size_t rule_count = 0;
  bool add_exe = false;             // the names lack ".EXE": the command adds it
  UnitCheck unit = UnitCheck::none;
  // Before the unit is read: may end the launcher (runr32's month rule).
  void (*before)(Launch&) = nullptr;
  // After the rules: may replace launch.program, or end the launcher when
  // there is nothing to start.
  void (*choose)(Launch&) = nullptr;
  // After the program has ended: may start more, or end otherwise. Its
  // return value is the status the launcher ends with.
  int (*after)(const Launch&, int status) = nullptr;
  // In place of the rules: the program for a period, found in the program
  // folder, or empty (runr10's look-back over the years).
  std::string (*name_for)(Period) = nullptr;
};

// The periods whose program under the edition's table is in the program
// folder, in words ("din 2024", "2016-2019, din 08.2025"; "nicio perioada").
std::string covered_periods(const LauncherEdition& e);

// The command's program: the program folder, the name, ".EXE" where the
// edition adds it.
std::string program_path(const LauncherEdition& e, const std::string& name);

// Starts the named program with the launcher's own two arguments and waits;
// a missing program is reported. Its status, or -1.
int start_named(const LauncherEdition& e, const Launch& l, const std::string& name);

// main of every launcher.
[[noreturn]] void run_launcher(const LauncherEdition& edition, int argc, char** argv);

// The launchers' editions.
extern const LauncherEdition kRunr21, kRunr02, kRunr09, kRunr10, kRunr36, kRunr34, kRunr12, kRunr32,
    kRunr33, kRunr15, kRunr22, kRunr08, kRunr35, kRunr38, kFsrq2025, kFsrh2025, kFsry2024, kFsry2025;

// runr21's table of clients with a converter of their own: the declaration
// record's fiscal code (13 characters, as the record holds it) and the
// program started after the generator. The program of the first row whose
// code matches, or nullptr; a blank code in the table matches nothing.
const char* client_program(const char fiscal_code[13]);

}  // namespace launchers
