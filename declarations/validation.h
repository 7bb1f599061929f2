// The validation step every declaration of the hub shares: the four-way
// choice (graphical mode, validation, validation and PDF, validation, PDF
// and signing), the validator's command line, and where the PDF lands.
#pragma once
#include <string>
#include <vector>

#include "declarations/hub_state.h"

namespace hub {

enum : int {
  kGraphical = 0,
  kValidate = 1,
  kValidatePdf = 2,
  kValidatePdfSign = 3,
};

// "%c:\dist\DUKIntegrator.jar": where the system looks for the validator.
std::string jar_path(char drive);
// "%c:\1": the scratch folder.
std::string scratch_folder(char drive);
// The folder of one validation run, "%c:\1\1-xxxxxx": made by the run for
// itself (mode 0700) in the scratch folder, which every user of the office
// writes, so that what the run hands the validator and reads back (the
// error file; the statements' working XML and PDF) is its own, whoever
// else validates meanwhile, on this machine or another. This program's
// folder before is removed first, and so are this user's folders that no
// running program holds (runs that died, or verdicts left for reading
// after their program ended). A scratch folder that is a link is refused.
// Empty, the screen saying why, when the folder cannot be made.
std::string new_run_folder(char drive);
// A scratch folder that is a link (or no folder): nothing goes through it.
inline constexpr char kScratchNotFolder[] = "\n%s nu este un dosar (este o legatura sau un fisier): nu scriu si nu sterg in el.";
// The folder of this program's current run, or empty.
const std::string& run_folder();
// A file of the current run's folder: "%c:\1\1-xxxxxx\<name>".
std::string run_file(const char* name);
// Removes the current run's folder and what is in it, once nothing in it
// is read any more.
void drop_run_folder();
// The validator's error file of a new run: new_run_folder's "1.err".
std::string new_error_file(char drive);
// The error file of this program's current run; empty before the first.
const std::string& last_error_file();

// The words that start the validator (the real one under Java, or the
// stand-in); empty when none is found.
std::vector<std::string> find_validator(char drive);

// The validator's arguments after its command words, for a choice: the XML
// alone in graphical mode; else the task letter (v, p, s), the form code,
// the XML, the error file, 0, the annex argument (the hub's 0, or the
// statements' annex archive), the PDF argument (the hub's $, the PDF beside
// the XML, or the statements' PDF path) and, when signing, the password
// and the driver's name. Paths are given as this machine names them.
std::vector<std::string> validator_arguments(int choice, const char* form_code, const std::string& xml,
                                             const std::string& err_file, const std::string& password,
                                             const char* driver, const std::string& annex = "0",
                                             const std::string& pdf = "$");

// Prints the four-way choice (the signing line only when signing is
// offered, with the password masked; otherwise `no_sign_reason` on its own
// line when given), reads the answer at the prompt and returns it: Enter
// takes the highest choice offered; anything but a digit offered (a
// letter, a paste, a command key) is refused with kValidationChoices and
// asked again.
int read_validation_choice(bool can_sign, const std::string& password, const char* driver,
                           const char* no_sign_reason);
inline constexpr char kValidationChoices[] = "Optiune: o cifra de la 0 la %d; Enter alege %d.";

// The PDF the validator leaves for a choice: the XML path with its
// extension replaced by ".pdf", or "-semnat.pdf" after signing.
std::string pdf_path(const std::string& xml, int choice);
// The path without its four-character extension (".xml"); a name without
// one is kept whole.
std::string declaration_stem(const std::string& path);

// Before the validator runs, the PDF the choice makes (".pdf" for 2,
// "-semnat.pdf" for 3) is cleared from beside the XML, so that what lies
// there after the run is this run's: an unsigned one is deleted, a signed
// one (perhaps sent already) set aside as "<stem>-semnat-anterior.pdf",
// and the screen says so.
void clear_earlier_pdf(const std::string& xml, int choice);
inline constexpr char kSignedSetAside[] = "\nFisierul semnat anterior a fost pus deoparte: %s";
// The name a signed PDF is set aside under.
std::string set_aside_path(const std::string& xml);

// After the run: "S-a creat fisierul" with the path shown when the choice's
// PDF was made, else kNoPdfMade; true when it was made.
bool announce_pdf(const std::string& shown_path, bool made);
inline constexpr char kNoPdfMade[] = "\nValidatorul nu a creat fisierul %s.";

// The signature settings: the payroll record aaAYuuuu.FFF of the payroll
// folder (`semnatura` 0 once its 434 bytes are read; the caller then checks
// it with signature_status), and the token password put on the clipboard
// when it is long enough (taken off when the program ends).
void read_payroll(HubState& s);
void clipboard_step(const HubState& s);

// Shows the choice, reads it and runs the validator on the XML (a path of
// the system's form) with the form code and an error file of its own
// (new_error_file; the current run's, for an XML written in its folder); shows the verdict (show_validation_verdict) and leaves it
// for the hub's next menu; returns the choice.
int validation_step(const HubState& s, const char* form_code, const std::string& xml);

}  // namespace hub
