// The validation step and the validator's command line.
#include "declarations/validation.h"

#include <cstdio>
#include <cstdlib>

#include "platform/outside.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"

namespace hub {

std::string jar_path(char drive) { return std::string(1, drive) + ":\\dist\\DUKIntegrator.jar"; }
std::string scratch_folder(char drive) { return std::string(1, drive) + ":\\1"; }
std::string error_file(char drive) { return scratch_folder(drive) + "\\1.err"; }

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
  std::string stem = xml.size() >= 4 ? xml.substr(0, xml.size() - 4) : std::string();
  return stem + (choice == kValidatePdfSign ? "-semnat.pdf" : ".pdf");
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
  int x = wherex(), y = wherey();
  int last = can_sign ? kValidatePdfSign : kValidatePdf;
  for (;;) {
    gotoxy(x, y);
    cprintf("%d", last);
    gotoxy(x, y);
    char answer[4] = "";
    int r = citire_text(1, answer);
    if (r == 13) return last;
    if (r != 0) {
      beep();
      continue;
    }
    int choice = std::atoi(answer);
    if (choice > last || choice < 0) {
      beep();
      continue;
    }
    return choice;
  }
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

  std::vector<std::string> words = find_validator(s.disk_sistem);
  if (words.empty()) return choice;
  std::vector<std::string> args(words.begin() + 1, words.end());
  std::vector<std::string> tail = validator_arguments(choice, form_code, plat::resolve_path(xml),
                                                      plat::resolve_path(error_file(s.disk_sistem)), password, driver);
  args.insert(args.end(), tail.begin(), tail.end());
  sh(words[0], args);
  return choice;
}

}  // namespace hub
