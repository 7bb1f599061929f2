// The menu options that validate a finished declaration file (3, 4, C, L,
// P, Q) and the two viewing options (6: the validator's error file; K: the
// newest XML of the unit).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// The error file of this program's last validation in the viewer; when
// it has validated nothing yet, kNoValidationRun.
void show_error_file(const HubState& s);
inline constexpr char kNoValidationRun[] = "\nNu exista rezultatul unei validari: nu s-a validat nimic de la pornirea programului.";
// The validator's verdict on the screen, from its result file (a path of
// the system's form): with errors, their count and the first of them, and
// a key, returning nothing; otherwise the verdict's line (kPassed, or
// kPassedWithWarnings with the first warnings after it, or why there is
// none) printed and returned, for the status line under the next menu.
std::string show_validation_verdict(const std::string& err_file);
inline constexpr char kPassed[] = "Validare fara erori: ok (fisierul %s)";
inline constexpr char kPassedWithWarnings[] = "Validare fara erori, cu atentionari: %u (toate in fisierul %s)";
inline constexpr char kNoVerdict[] = "Validatorul nu a dat un rezultat in fisierul %s";
inline constexpr char kNoResultFile[] = "Validatorul nu a scris fisierul %s";
// The line the hub shows on its status line under its next menu (the last
// verdict), until a key is typed; taken once.
void leave_menu_note(std::string note);
std::string take_menu_note();
void show_newest_xml(const HubState& s);

// Where a text has characters above 127: the offsets of the first byte of
// each, a UTF-8 letter counted once.
std::vector<size_t> high_characters(const std::string& line);

// One character read at the cursor (a blank shown there first),
// upper-cased, until `accept` takes it; anything else beeps. With
// `esc_ends`, Esc and End give 27.
char read_letter(const std::function<bool(char)>& accept, bool esc_ends = false);
// The same, where `refusal` gives the reason a key is refused (shown on the
// status line), empty for a key it takes.
char read_letter_why(const std::function<std::string(char)>& refusal, bool esc_ends = false);

// Starts an outside program of the table and waits; a missing one is
// named on the screen instead (missing_outside of the toolkit) and false
// returned.
bool start_outside(const std::string& system_name, const std::vector<std::string>& args);

// "\nLansati Adobe, pentru vizualizare si listare (Da,Nu):" whether or not a
// PDF reader was found, and on DA the reader on the PDF, waited for (or
// the note that none was found).
// true when the reader was started.
bool offer_pdf_reader(uint8_t mask_adobe, const std::string& pdf);
inline void offer_pdf_reader(const HubState& s, const std::string& pdf) { offer_pdf_reader(s.mask_adobe, pdf); }
// The reader on a PDF without a question, or, when the start-up found
// none, the note that none was found: the keys that follow are the same
// on every machine. true when the reader was started.
bool open_pdf_reader(uint8_t mask_adobe, const std::string& pdf);
// The PDF reader the start-up found: "Acrobat" when it found Acrobat,
// else "Acrord32".
const char* pdf_reader(uint8_t mask_adobe);
inline const char* pdf_reader(const HubState& s) { return pdf_reader(s.mask_adobe); }

// Whether a name read from a folder listing is a name only: not empty, not
// "." or "..", without '\\', '/' or a control character, so that joined
// to its folder it names a file of that folder.
bool plain_name(std::string_view name);
// The name as a line of the screen may show it: a control character as '?'.
std::string shown_name(std::string_view name);
// The note for a name that is not plain: it is left out.
inline constexpr char kNotPlainName[] = "\nSarit peste \"%s\": numele contine \\, / sau un caracter de control.";

// Copies a file whole: the copy takes its contents all at once (an old
// copy is replaced only then). A source that cannot be read ends the
// program with the standard messages.
void copy_whole(const std::string& from, const std::string& to);
// Whether a file or folder exists (a path of the system's form).
bool exists(const std::string& sys_path);
// Creates a folder when it is missing.
void make_folder(const std::string& sys_path);

}  // namespace hub
