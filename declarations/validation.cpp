// The validation step and the validator's command line.
#include "declarations/validation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "declarations/hub_options.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/own_folder.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/clipboard.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"

namespace hub {

std::string jar_path(char drive) { return std::string(1, drive) + ":\\dist\\DUKIntegrator.jar"; }
std::string scratch_folder(char drive) { return std::string(1, drive) + ":\\1"; }

namespace {

constexpr char kRunPrefix[] = "1-";

// The current run's folder, held while this program keeps it; its name in
// the system's form and its error file's.
struct Run {
  plat::OwnFolder folder;
  std::string path, err;
};
Run& current() {
  static Run r;
  return r;
}

}  // namespace

std::string new_run_folder(char drive) {
  drop_run_folder();
  const std::string scratch = scratch_folder(drive);
  make_folder(scratch);
  Run& r = current();
  r.folder = plat::OwnFolder::make(scratch.c_str(), kRunPrefix);
  if (!r.folder.made()) {
    if (errno == plat::kNotAPlainFile)
      cprintf_laid(kScratchNotFolder, scratch.c_str());
    else
      cprintf_laid("\nNu pot face in %s dosarul rezultatului validarii: %s.", scratch.c_str(), std::strerror(errno));
    return {};
  }
  r.path = scratch + "\\" + r.folder.name();
  r.err = r.path + "\\1.err";
  return r.path;
}

const std::string& run_folder() { return current().path; }

std::string run_file(const char* name) { return current().path + "\\" + name; }

void drop_run_folder() {
  Run& r = current();
  r.folder.remove();
  r.path.clear();
  r.err.clear();
}

std::string new_error_file(char drive) { return new_run_folder(drive).empty() ? std::string() : current().err; }

const std::string& last_error_file() { return current().err; }

std::vector<std::string> find_validator(char drive) { return plat::validator_command(jar_path(drive), start.pathp); }

std::vector<std::string> validator_arguments(int choice, const char* form_code, const std::string& xml,
                                             const std::string& err_file, const std::string& password,
                                             const char* driver, const std::string& annex,
                                             const std::string& pdf) {
  if (choice == kGraphical) return {xml};
  static constexpr char kTask[] = {'v', 'v', 'p', 's'};
  std::vector<std::string> a{std::string("-") + kTask[choice], form_code, xml, err_file, "0", annex, pdf};
  if (choice == kValidatePdfSign) {
    a.push_back(password);
    a.push_back(driver);
  }
  return a;
}

std::string pdf_path(const std::string& xml, int choice) {
  return declaration_stem(xml) + (choice == kValidatePdfSign ? "-semnat.pdf" : ".pdf");
}

std::string declaration_stem(const std::string& path) {
  // A name without an extension (the copy of a cash-register file) keeps
  // its whole name.
  size_t name_at = path.find_last_of("\\/:");
  name_at = name_at == std::string::npos ? 0 : name_at + 1;
  if (path.size() >= name_at + 5 && path[path.size() - 4] == '.') return path.substr(0, path.size() - 4);
  return path;
}

std::string set_aside_path(const std::string& xml) { return declaration_stem(xml) + "-semnat-anterior.pdf"; }

void clear_earlier_pdf(const std::string& xml, int choice) {
  if (choice != kValidatePdf && choice != kValidatePdfSign) return;
  std::string pdf = pdf_path(xml, choice);
  if (plat::access_file(pdf.c_str()) != 0) return;
  if (choice == kValidatePdf) {
    plat::unlink_file(pdf.c_str());
    return;
  }
  std::string aside = set_aside_path(xml);
  if (plat::rename_file(pdf.c_str(), aside.c_str()) == 0)
    cprintf_laid(kSignedSetAside, aside.c_str());
  else
    plat::unlink_file(pdf.c_str());
}

bool announce_pdf(const std::string& shown_path, bool made) {
  cprintf_laid(made ? "\nS-a creat fisierul %s" : kNoPdfMade, shown_path.c_str());
  return made;
}

void read_payroll(HubState& s) {
  s.semnatura = kNoPayrollRecord;
  // Without a GLX70 component in the data folder there is no payroll
  // folder to look in.
  if (std::strcmp(start.paths, start.pathd) == 0) return;
  FileName name = patch_name(nume_antety);
  if (!record_file_exists(start.paths, name)) return;
  int16_t h = Open(start.paths, name, kModeRead);
  if (file_length(h) >= static_cast<int64_t>(kPayrollUnitSize)) {
    READ(h, &s.antety, kPayrollUnitSize);
    s.semnatura = kSignatureOk;
  }
  CLOSE(h);
}

// The password goes to the clipboard, where the user pastes it into the
// token's own prompt; it is taken off when the hub ends.
void clipboard_step(const HubState& s) {
  if (s.antety.token_type < 1 || s.antety.token_type > 6) return;
  std::string password = token_password(s.antety);
  if (password.size() >= 4) clipb(password.c_str());
}

int read_validation_choice(bool can_sign, const std::string& password, const char* driver,
                           const char* no_sign_reason) {
  cprintf("\n0.Lucru in Mod grafic");
  cprintf("\n1.Lucru in Mod linie  Doar validare (numai asa vezi atentionarile)");
  cprintf("\n2...................  Validare+PDF");
  if (can_sign) {
    // The password is shown masked: the screen never holds it.
    std::string masked(password.size(), '*');
    cprintf("\n3...................  Validare+PDF+semnare '%s' (%s)", driver, masked.c_str());
  } else if (no_sign_reason) {
    cprintf("\n                      %s", no_sign_reason);
  }
  cprintf("\nOptiune (0,1,2%s):", can_sign ? ",3" : "");
  int last = can_sign ? kValidatePdfSign : kValidatePdf;
  const std::string shown = std::to_string(last);
  int choice = last;
  ask_at_cursor(shown.c_str(), [&](StatusLine& note) {
    char answer[4] = "";
    const int r = read_choice(1, answer);
    if (r == 13) return choice = last, true;
    // Only a digit offered is a choice: a letter is not graphical mode.
    if (r == 0 && answer[0] >= '0' && answer[0] <= '0' + last && answer[1] == '\0') {
      choice = answer[0] - '0';
      return true;
    }
    char why[80];
    std::snprintf(why, sizeof why, kValidationChoices, last, last);
    note.refuse(why);
    return false;
  });
  return choice;
}

int validation_step(const HubState& s, const char* form_code, const std::string& xml) {
  bool can_sign = s.semnatura == kSignatureOk;
  std::string password;
  const char* driver = "";
  if (s.antety.token_type >= 1 && s.antety.token_type <= 6) {
    password = token_password(s.antety);
    driver = tip_token[s.antety.token_type];
  }
  int choice = read_validation_choice(can_sign, password, driver, s.ert[s.semnatura]);

  // Each run has an error file of its own, whatever the choice: what is
  // read after this run (here, or with option 6) is this run's verdict or
  // nothing, whoever else validates meanwhile. In graphical mode the user
  // reads it in the validator's window.
  std::vector<std::string> words = find_validator(s.disk_sistem);
  if (words.empty()) return choice;
  // A declaration written into the folder of this run (new_run_folder) is
  // validated there; any other gets a folder of its own.
  const std::string& run = run_folder();
  const bool own = !run.empty() && xml.size() > run.size() && xml.compare(0, run.size() + 1, run + "\\") == 0;
  const std::string err = own ? last_error_file() : new_error_file(s.disk_sistem);
  if (err.empty()) return choice;
  // The validator reads the declaration through the handle opened here,
  // never by its name: the verdict and the PDF are of the file this hub
  // names, whatever its name leads to meanwhile; the PDF is named for it.
  const int declaration = plat::open_file(xml.c_str(), plat::kReadOnly | plat::kBinary);
  if (declaration < 0) {
    std::string why = file_refusal(xml.c_str());
    if (why.empty()) why = "\nNu pot citi " + xml + ": " + std::strerror(errno) + ".";
    cprintf_laid("%s", why.c_str());
    leave_menu_note("Declaratia nu a fost validata.");
    return choice;
  }
  std::vector<std::string> args(words.begin() + 1, words.end());
  const bool with_pdf = choice == kValidatePdf || choice == kValidatePdfSign;
  std::vector<std::string> tail =
      validator_arguments(choice, form_code, plat::hand_on(declaration), plat::local_path(err), password, driver,
                          "0", with_pdf ? plat::local_path(pdf_path(xml, choice)) : std::string("$"));
  args.insert(args.end(), tail.begin(), tail.end());
  clear_earlier_pdf(xml, choice);
  sh(words[0], args);
  ::close(declaration);
  // The verdict stays in its folder for option 6, and after the program
  // ends until this user's next validation, as the validator's error file
  // always has.
  if (choice != kGraphical) {
    leave_menu_note(show_validation_verdict(err));
  } else {
    leave_menu_note("Mod grafic: rezultatul validarii se vede in fereastra validatorului.");
  }
  return choice;
}

}  // namespace hub
