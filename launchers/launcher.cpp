// The launcher frame: start-up, the unit checks, the choice and the start.
#include "launchers/launcher.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/process.h"
#include "records/file_names.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"

namespace launchers {

namespace {

constexpr char kNoFiscalCode[] = "\nCod fiscal absent.";
constexpr char kPersonalCode[] = "\nUnitatea este cu CNP. Nu face bilant.";
constexpr char kCorupt[] = "\nFisier %s corupt.";

void read_unit(const LauncherEdition& e, Launch& l) {
  if (e.unit == UnitCheck::none) return;
  FileName name = patch_name(nume_ant);
  l.antet = read_unit_header(start.pathd, name.c_str());
  if (e.unit != UnitCheck::selector) return;
  double cf = l.antet.fiscal_code;
  // No real header holds a code that is not a finite number.
  if (!std::isfinite(cf)) fail_fast(kCorupt, name.c_str());
  if (cf < 100) fail_fast(kNoFiscalCode);
  if (cf > 1e10) fail_fast(kPersonalCode);
}

// A period no program of the suite serves (the table names none, or one
// from before the suite's editions), and a period whose edition of the
// suite the program folder lacks (that edition named): said in words, with
// the periods the installed programs serve, and nothing is started.
constexpr char kNoProgram[] = "\nPentru %02u/%04u nu exista program; programele instalate acopera %s.";
constexpr char kNotInstalled[] = "\nPentru %02u/%04u programul %s nu este instalat; programele instalate acopera %s.";
constexpr uint16_t kFirstYearLooked = 1990, kLastYearLooked = 2099;

// True when `name` (".EXE" or not, any case) is one of the suite's own
// editions: missing from the program folder, it is named as not
// installed. A name the table keeps from before the suite's editions
// (DCHUBK21.EXE) is no program the suite has: its period has none.
bool suite_edition(std::string name) {
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".EXE") == 0) name.resize(name.size() - 4);
  size_t count = 0;
  const editions::Job* all = editions::jobs(count);
  for (size_t j = 0; j < count; ++j)
    for (size_t i = 0; i < all[j].span_count; ++i)
      if (strcasecmp(all[j].spans[i].program, name.c_str()) == 0) return true;
  return false;
}

// "2024", "2024-2026", "08.2025-12.2026", "din 2024" (to the last year
// looked at): one range of months.
std::string range_text(unsigned from, unsigned to) {
  auto month_text = [](unsigned at) {
    char t[16];
    std::snprintf(t, sizeof t, "%02u.%04u", at % 100, at / 100);
    return std::string(t);
  };
  bool whole_from = from % 100 == 1, whole_to = to % 100 == 12;
  std::string a = whole_from && whole_to ? std::to_string(from / 100) : month_text(from);
  if (to / 100 == kLastYearLooked && whole_to) return "din " + a;
  std::string b = whole_from && whole_to ? std::to_string(to / 100) : month_text(to);
  return a == b ? a : a + "-" + b;
}

}  // namespace

std::string covered_periods(const LauncherEdition& e) {
  std::map<std::string, bool> installed;
  std::string text;
  unsigned from = 0, last = 0;
  auto close = [&] {
    if (from) text += (text.empty() ? "" : ", ") + range_text(from, last);
    from = 0;
  };
  for (unsigned y = kFirstYearLooked; y <= kLastYearLooked; ++y)
    for (unsigned m = 1; m <= 12; ++m) {
      const Period p{static_cast<uint16_t>(y), static_cast<uint8_t>(m)};
      std::string name = e.name_for ? e.name_for(p) : choose_by_rules(e.rules, e.rule_count, p);
      auto found = installed.find(name);
      if (found == installed.end())
        found = installed.emplace(name, !name.empty() && !plat::find_program(program_path(e, name)).empty()).first;
      if (!found->second) {
        close();
        continue;
      }
      if (!from) from = y * 100 + m;
      last = y * 100 + m;
    }
  close();
  return text.empty() ? "nicio perioada" : text;
}

std::string choose_by_rules(const Rule* rules, size_t count, Period p) {
  const char* chosen = "";
  for (size_t i = 0; i < count; ++i)
    if (rules[i].from <= p && p <= rules[i].to) chosen = rules[i].program;
  return chosen;
}

std::string program_path(const LauncherEdition& e, const std::string& name) {
  return std::string(start.pathp) + name + (e.add_exe ? ".EXE" : "");
}

int start_named(const LauncherEdition& e, const Launch& l, const std::string& name) {
  return run_suite_program(program_path(e, name), {l.first, l.parameter});
}

void run_launcher(const LauncherEdition& e, int argc, char** argv) {
  parse_command_line(argc, argv);
  Launch l;
  l.period = {start.IANUL, start.ILUNA};
  l.first = argv[1];
  l.parameter = argv[2];
  if (e.title) prez(e.title, e.subtitle);
  if (e.before) e.before(l);
  read_unit(e, l);
  l.program = e.name_for ? e.name_for(l.period) : choose_by_rules(e.rules, e.rule_count, l.period);
  if (e.choose) e.choose(l);
  // A period no program serves is refused, naming the periods served;
  // so is one whose program is not among the suite's.
  const bool absent = e.rule_count && plat::find_program(program_path(e, l.program)).empty();
  if (l.program.empty() || (absent && !suite_edition(l.program)))
    fail_fast(kNoProgram, static_cast<unsigned>(l.period.month), static_cast<unsigned>(l.period.year),
              covered_periods(e).c_str());
  if (absent)
    fail_fast(kNotInstalled, static_cast<unsigned>(l.period.month), static_cast<unsigned>(l.period.year), l.program.c_str(),
              covered_periods(e).c_str());
  int status = start_named(e, l, l.program);
  if (e.after) status = e.after(l, status);
  // The started program's end is the launcher's: one that did not do its
  // job, or could not be started (-1), leaves the launcher's undone; the
  // end of a key script (3) is passed on as it is.
  plat::exit_program(status == 0 || status == 3 ? status : plat::kExitRefused);
}

}  // namespace launchers
