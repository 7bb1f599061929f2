// The launcher frame: start-up, the unit checks, the choice and the start.
#include "launchers/launcher.h"

#include <cmath>
#include <cstring>

#include "platform/console.h"
#include "platform/fileio.h"
#include "records/file_names.h"
#include "toolkit/console.h"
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

}  // namespace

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
  l.program = choose_by_rules(e.rules, e.rule_count, l.period);
  if (e.choose) e.choose(l);
  // Every table names a program for every period; should one not, nothing
  // is started.
  if (l.program.empty()) plat::exit_program(0);
  int status = start_named(e, l, l.program);
  if (e.after) status = e.after(l, status);
  // The started program's end is the launcher's: one that did not do its
  // job, or could not be started (-1), leaves the launcher's undone; the
  // end of a key script (3) is passed on as it is.
  plat::exit_program(status == 0 || status == 3 ? status : plat::kExitRefused);
}

}  // namespace launchers
