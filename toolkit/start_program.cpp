// Starting another program and waiting for it.
#include "toolkit/start_program.h"

#include <cstdio>

#include "platform/outside.h"
#include "platform/process.h"
#include "toolkit/console.h"

int sh(const std::string& file, const std::vector<std::string>& args) {
  std::vector<std::string> argv = plat::program_words(file);
  argv.insert(argv.end(), args.begin(), args.end());
  int rc = plat::run_program(argv);
  if (rc < 0) {
    // The shell would have said so in a window of its own: say it on the
    // status line and go on, as after a program that ended at once.
    size_t cut = file.find_last_of("\\/");
    std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    // Appended in place: the compiler's check of a concatenation onto a
    // literal, inlined, warns of an overlap that cannot happen.
    std::string why = "Nu pot lansa ";
    why += name;
    why += '.';
    if (plat::outside_variable(name)) {
      why += ' ';
      why += missing_outside(file);
    }
    int x = wherex(), y = wherey();
    gotoxy(1, 25);
    cprintf("%-79.79s", why.c_str());
    gotoxy(x, y);
  }
  return rc;
}

std::string missing_outside(const std::string& system_name) {
  if (plat::outside_program_found(system_name)) return {};
  size_t cut = system_name.find_last_of("\\/");
  std::string bare = cut == std::string::npos ? system_name : system_name.substr(cut + 1);
  const char* variable = plat::outside_variable(bare);
  std::vector<std::string> words = plat::program_words(system_name);
  char why[256];
  std::snprintf(why, sizeof why, kMissingOutside, variable ? variable : bare.c_str(), words[0].c_str());
  return why;
}

int sh(const std::string& file, const std::string& parameter) {
  return sh(file, std::vector<std::string>{parameter});
}

int run_suite_program(const std::string& program, const std::vector<std::string>& args, bool* missing) {
  std::string exe = plat::find_program(program);
  if (missing) *missing = exe.empty();
  if (exe.empty()) {
    cprintf(kNoProgram, program.c_str());
    return -1;
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return plat::run_found_program(exe, argv);
}
