#include "platform/outside.h"

#include <strings.h>

#include <cstdlib>
#include <string_view>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace plat {
namespace {

struct OutsideProgram {
  const char* system_name;  // as the system names it, without ".exe"
  const char* env;          // variable that overrides the command
  const char* fallback;     // command used when the variable is unset; null:
                            // the program is started from where the system
                            // says (the suite's own programs)
};

// Browsers and PDF readers open documents through the desktop's opener; the
// viewer is the suite's own program in the program folder; Java runs the
// tax authority's validator; FILEBOX, the archive program the closing of
// goods accounts starts, lies beside the suite's programs, and so do the
// client converters CNV4 and CNVFEL the D394 data entry starts; the annex
// archive of the statements is made by Debian's zip; REWR, the editor the
// statements offer on an HTML listing, lies beside the suite's programs
// (the build has none: the variable names an editor).
constexpr OutsideProgram kPrograms[] = {
    {"Iexplore",     "BROWSER",    "xdg-open"},
    {"FireFox",      "BROWSER",    "xdg-open"},
    {"Chrome",       "BROWSER",    "xdg-open"},
    {"MsEdge",       "BROWSER",    "xdg-open"},
    {"AcroRd32",     "PDF_VIEWER", "xdg-open"},
    {"Acrobat",      "PDF_VIEWER", "xdg-open"},
    {"VWR",          "VWR",        nullptr},
    {"Java",         "JAVA",       "java"},
    {"FILEBOX",      "FILEBOX",    nullptr},
    {"zip",          "ZIP",        "zip"},
    {"CNV4",         "CNV4",       nullptr},
    {"CNVFEL",       "CNVFEL",     nullptr},
    {"REWR",         "REWR",       nullptr},
};

std::string_view without_exe(std::string_view s) {
  if (s.size() > 4 && strncasecmp(s.data() + s.size() - 4, ".exe", 4) == 0) s.remove_suffix(4);
  return s;
}

const OutsideProgram* entry(std::string_view name) {
  name = without_exe(name);
  for (const OutsideProgram& p : kPrograms) {
    std::string_view n = p.system_name;
    if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return &p;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> outside_command(const std::string& system_name) {
  const OutsideProgram* p = entry(system_name);
  if (!p) return {};
  const char* v = std::getenv(p->env);
  if (v && *v) return {v};
  if (p->fallback) return {p->fallback};
  return {};
}

const char* outside_variable(const std::string& system_name) {
  const OutsideProgram* p = entry(system_name);
  return p ? p->env : nullptr;
}

std::vector<std::string> program_words(const std::string& sys_path) {
  size_t cut = sys_path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? sys_path : sys_path.substr(cut + 1);
  std::vector<std::string> cmd = outside_command(name);
  if (!cmd.empty()) return cmd;
  return {sys_path};
}

bool outside_program_found(const std::string& system_name) {
  std::vector<std::string> cmd = program_words(system_name);
  return !find_program(cmd[0]).empty();
}

std::vector<std::string> validator_command(const std::string& jar_sys_path, const std::string& program_folder) {
  if (const char* v = std::getenv("VALIDATOR"); v && *v) {
    if (find_program(v).empty()) return {};
    return {v};
  }
  std::vector<std::string> java = outside_command("Java");
  if (!find_program(java[0]).empty() && access_file(jar_sys_path.c_str()) == 0)
    return {java[0], "-jar", resolve_path(jar_sys_path)};
  std::string stand_in = program_folder + "validator";
  if (!find_program(stand_in).empty()) return {stand_in};
  return {};
}

}  // namespace plat
