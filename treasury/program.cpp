// The payment-order program's frame: start-up, the quarterly sums, the
// order file, and the main menu.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "records/file_names.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "treasury/messages.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

void make_folder(const std::string& sys_path) {
  if (plat::access_file(sys_path.c_str()) != 0) plat::make_dir(sys_path.c_str());
}

void start_budpay(TreasuryState& s, int argc, char** argv) {
  parse_command_line(argc, argv);
  if (start.ILUNA < 1 || start.ILUNA > 12) fail_fast("\nINTRATI CORECT.\n");
  prez(s.edition->title, msg::kSubtitle);

  // The "properties" probes go through the platform's table.
  if (plat::outside_program_found("AcroRd32.exe")) s.mask_adobe = 1;
  if (plat::outside_program_found("Acrobat.exe")) s.mask_adobe = 2;

  s.antet = read_unit_header(start.pathd, patch_name(nume_ant));

  read_system_drive();
  std::string xml = std::string(1, start.disk_sistem) + ":\\XML";
  make_folder(xml);
  double cf = s.antet.fiscal_code;
  char folder[64];
  std::snprintf(folder, sizeof folder, "%s\\%.0f", xml.c_str(), std::isfinite(cf) ? cf : 0.0);
  make_folder(folder);
  s.Nume = std::string(folder) + "\\";

  s.taxes = build_tax_list(s.edition->overrides, s.edition->override_count);

  s.artdl = read_declaration(start.pathd, patch_name(nume_decl), *s.edition->declaration);
  if (!quarterly_sums(s.artdl, start.ILUNA)) fail_fast("%s", msg::kSumTooLarge);

  FileName name = patch_name(nume_ordin);
  FileName last_year = patch_name(nume_ordin, {.year = start.IANUL - 1});
  // A new header pays the treasury of the unit's locality; the compiled
  // default only stands in for a locality the table lacks.
  const Treasury* t = unit_treasury(s);
  s.orders.open(start.pathd, name.c_str(), last_year.c_str(),
                header_from_declaration(s.artdl.id(), t ? t->code : kDefaultTreasury));
  // A slot without a valid IBAN is shown, never erased: orders name their
  // slot by number.
  for (unsigned k : bad_slots(s.orders.header()))
    cprintf(msg::kBadSlotIban, k, s.orders.header().bank_slots[k - 1].iban);
}

// Reads a menu letter at the prompt; refusals beep and ask again.
char read_option() {
  int x = wherex(), y = wherey();
  for (;;) {
    gotoxy(x, y);
    _putch(' ');
    gotoxy(x, y);
    char a[2] = "";
    if (citire_text(1, a) != 0) {
      beep();
      continue;
    }
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
    if (c && std::string("DAMSIEFOXZT").find(c) != std::string::npos) return c;
    beep();
  }
}

}  // namespace

const Treasury* unit_treasury(const TreasuryState& s) {
  const declaration_identification& id = s.artdl.id();
  if (const Treasury* t = find_treasury_of_locality({id.locality, sizeof id.locality}, id.sector)) return t;
  return find_treasury_of_locality({s.antet.locality, sizeof s.antet.locality}, id.sector);
}

void say_default_treasury(const TreasuryState& s) {
  if (unit_treasury(s)) return;
  unsigned code = s.orders.header().treasury_code;
  const Treasury* t = find_treasury(code);
  std::string locality = trimmed(s.artdl.id().locality);
  if (locality.empty()) locality = trimmed(s.antet.locality);
  cprintf(msg::kDefaultTreasury, locality.c_str(), code % 1000u, t ? t->town : "");
}

void run_budpay(const TreasuryEdition& edition, int argc, char** argv) {
  auto s = std::make_unique<TreasuryState>(edition);
  start_budpay(*s, argc, argv);
  for (;;) {
    cprintf("%s", msg::kMenu);
    switch (read_option()) {
      case 'D':
        date_soc(*s);
        clrscr();
        break;
      case 'A':
        adaugari(*s);
        clrscr();
        break;
      case 'M':
        modificari(*s);
        clrscr();
        break;
      case 'S':
        stergeri(*s);
        clrscr();
        break;
      case 'I': Import(*s); break;
      case 'E': editare(*s); break;
      case 'F': list_bord(*s); break;
      case 'O': list_bord_op(*s); break;
      case 'X': export_text(*s); break;
      case 'Z': export_xml(*s); break;
      case 'T':
        plat::exit_program(0);
    }
  }
}

}  // namespace treasury
