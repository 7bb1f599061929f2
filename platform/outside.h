// The outside programs the system starts by name (browsers, PDF readers,
// the viewer, the validator, the archiver ...), each looked up through one
// table here with an environment variable that overrides it.
#pragma once
#include <string>
#include <vector>

namespace plat {

// The command words that stand for a system program name (matched without
// regard to case or a trailing ".exe"); empty when the name is not in the
// table, or when its entry has no command of its own and its variable is
// unset.
std::vector<std::string> outside_command(const std::string& system_name);

// The words that start a program given as the system gives it, a bare name
// or a path ending in the name ("%sVWR" with the program folder): the
// table's command for that name when there is one, else the path itself.
std::vector<std::string> program_words(const std::string& sys_path);

// The environment variable that names the program behind a system name
// (BROWSER, PDF_VIEWER, VWR ...), for messages about a missing one; null
// when the name is not in the table.
const char* outside_variable(const std::string& system_name);

// The "properties" probe: whether the program behind a system name is found.
bool outside_program_found(const std::string& system_name);

// The tax authority's validator, as the words to which its line-mode
// arguments (task letter, form code, XML ...) are appended: the program
// VALIDATOR names when set; else Java ("Java" in the table) with "-jar" and
// the jar, when both are found; else the suite's stand-in `validator` in
// the program folder. Empty when none is found.
std::vector<std::string> validator_command(const std::string& jar_sys_path, const std::string& program_folder);

}  // namespace plat
