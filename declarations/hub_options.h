// The menu options that validate a finished declaration file (3, 4, C, L,
// P, Q) and the two viewing options (6: the validator's error file; K: the
// newest XML of the unit).
#pragma once
#include <string>

#include "declarations/hub_state.h"

namespace hub {

// A declaration file validated by an option: its name in the declaration
// folder is prefix, the period (MMYY, or the year YYYY), suffix, ".xml".
struct DeclarationFileOption {
  char key;
  const char* prefix;
  bool yearly;
  const char* suffix;
  const char* form_code;
  bool scan_high_bytes;  // option 4: bytes above 127 are shown first
};

// The option's entry; null for a key that is not one of them.
const DeclarationFileOption* declaration_file_option(char key);

// "%c:\XML\<fiscal code digits>": the unit's declaration folder.
std::string declaration_folder(const HubState& s);
// The option's file for the run's month and year.
std::string declaration_file(const HubState& s, const DeclarationFileOption& o, unsigned month, unsigned year);

void validate_declaration_file(const HubState& s, const DeclarationFileOption& o);
void show_error_file(const HubState& s);
void show_newest_xml(const HubState& s);

// Where a text has characters above 127: the offsets of the first byte of
// each, a UTF-8 letter counted once.
std::vector<size_t> high_characters(const std::string& line);

// Asks a "(Da,Nu):" question at the cursor: true for DA. With `default_nu`
// the answer position shows "Nu" and Enter answers NU; otherwise it shows
// two blanks and only DA or NU is taken.
bool ask_da_nu(bool default_nu = false);

}  // namespace hub
