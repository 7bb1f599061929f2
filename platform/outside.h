// The outside programs the system starts by name (browsers, PDF readers,
// the viewer, the validator, the archiver ...), each looked up through one
// table here with an environment variable that overrides it.
#pragma once
#include <string>
#include <vector>

namespace plat {

// The command words that stand for a system program name (matched without
// regard to case); empty when the name is not in the table.
std::vector<std::string> outside_command(const std::string& system_name);

// The "properties" probe: whether the program behind a system name is found.
bool outside_program_found(const std::string& system_name);

}  // namespace plat
