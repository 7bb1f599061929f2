#include "platform/outside.h"

#include <strings.h>

#include <cstdlib>

#include "platform/process.h"

namespace plat {
namespace {

struct OutsideProgram {
  const char* system_name;  // as the system names it
  const char* env;          // variable that overrides the command
  const char* fallback;     // command used when the variable is unset
};

// Browsers and PDF readers open documents through the desktop's opener.
constexpr OutsideProgram kPrograms[] = {
    {"Iexplore", "BROWSER", "xdg-open"},
    {"FireFox", "BROWSER", "xdg-open"},
    {"Chrome", "BROWSER", "xdg-open"},
    {"MsEdge", "BROWSER", "xdg-open"},
    {"AcroRd32.exe", "PDF_VIEWER", "xdg-open"},
    {"Acrobat.exe", "PDF_VIEWER", "xdg-open"},
};

}  // namespace

std::vector<std::string> outside_command(const std::string& system_name) {
  for (const OutsideProgram& p : kPrograms) {
    if (strcasecmp(p.system_name, system_name.c_str()) != 0) continue;
    const char* v = std::getenv(p.env);
    return {v && *v ? v : p.fallback};
  }
  return {};
}

bool outside_program_found(const std::string& system_name) {
  std::vector<std::string> cmd = outside_command(system_name);
  return !cmd.empty() && !find_program(cmd[0]).empty();
}

}  // namespace plat
