// The payment-order program's frame: start-up, the quarterly sums, the
// order file, and the main menu.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "records/file_names.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/unit_replacement.h"
#include "treasury/messages.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

// Why the treasury question refuses a key.
constexpr char kTreasuryKeys[] = "Tastati codul trezoreriei (1-999) si Enter; Esc renunta.";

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
  // A declaration and its PDF left half-replaced by a stopped run are
  // finished or undone before anything reads or writes the folder.
  replacement::settle_declaration_folder(folder);
  s.Nume = std::string(folder) + "\\";

  s.taxes = build_tax_list(s.edition->account_620);

  s.artdl = read_declaration(start.pathd, patch_name(nume_decl), *s.edition->declaration);
  if (!quarterly_sums(s.artdl, start.ILUNA)) fail_fast("%s", msg::kSumTooLarge);

  FileName name = patch_name(nume_ordin);
  FileName last_year = patch_name(nume_ordin, {.year = start.IANUL - 1});
  // A new header pays the treasury of the unit's place; where neither the
  // locality nor the county names one it has none, and the import asks.
  const PlaceTreasury place = unit_treasury(s);
  s.orders.open(start.pathd, name.c_str(), last_year.c_str(),
                header_from_declaration(s.artdl.id(), place.treasury ? place.treasury->code : 0));
  // A slot without a valid IBAN is shown, never erased: orders name their
  // slot by number.
  for (unsigned k : bad_slots(s.orders.header()))
    cprintf(msg::kBadSlotIban, k, s.orders.header().bank_slots[k - 1].iban);
}

// Reads a menu letter at the prompt; refusals beep and ask again.
char read_option() {
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    _putch(' ');
    gotoxy(x, y);
    char a[2] = "";
    if (read_choice(1, a) != 0) {
      note.refuse(kNotAnOption);
      continue;
    }
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
    if (c && std::string("DAMSIEFOXZT").find(c) != std::string::npos) return c;
    note.refuse(kNotAnOption);
  }
}

}  // namespace

namespace {

// A field of the declaration record, else the unit header's.
std::string place_field(const char* declared, size_t n, const char* header, size_t m) {
  std::string v = trimmed(declared, n);
  return v.empty() ? trimmed(header, m) : v;
}

std::string unit_locality(const TreasuryState& s) {
  const declaration_identification& id = s.artdl.id();
  return place_field(id.locality, sizeof id.locality, s.antet.locality, sizeof s.antet.locality);
}

std::string unit_county(const TreasuryState& s) {
  const declaration_identification& id = s.artdl.id();
  return place_field(id.county, sizeof id.county, s.antet.county, sizeof s.antet.county);
}

const char* town_of(unsigned code) {
  const Treasury* t = find_treasury(code);
  return t ? t->town : "";
}

}  // namespace

PlaceTreasury unit_treasury(const TreasuryState& s) {
  return treasury_of_place(unit_locality(s), unit_county(s), s.artdl.id().sector);
}

void say_treasury(const TreasuryState& s) {
  const PlaceTreasury p = unit_treasury(s);
  const unsigned code = s.orders.header().treasury_code % 1000u;
  const std::string locality = unit_locality(s);
  switch (p.from) {
    case TreasuryFrom::locality:
      if (p.treasury->code == code) return;
      cprintf(msg::kLocalityTreasury, locality.c_str(), unsigned{p.treasury->code}, p.treasury->town);
      break;
    case TreasuryFrom::county:
      cprintf(msg::kLocalityNotInTable, locality.c_str());
      cprintf(msg::kCountyTreasury, county_name(p.county).c_str(), unsigned{p.treasury->code}, p.treasury->town);
      break;
    case TreasuryFrom::unknown:
      cprintf(msg::kPlaceUnknown, locality.c_str(), unit_county(s).c_str());
      break;
  }
  if (code != 0) cprintf(msg::kHeaderTreasury, code, town_of(code));
}

unsigned header_treasury(TreasuryState& s) {
  say_treasury(s);
  payment_order_header& h = s.orders.header();
  if (h.treasury_code != 0) return h.treasury_code;
  cprintf("%s", msg::kAskTreasury);
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("   ");
    gotoxy(x, y);
    char buf[8] = "";
    const int rc = citire_numar(3, 0, 0, buf);
    if (rc == 79) return 0;  // Esc: the user leaves the option
    if (rc != 0) {
      note.refuse(kTreasuryKeys);
      continue;
    }
    // Only a treasury of the table: its accounts are built from its code.
    const unsigned long v = std::strtoul(buf, nullptr, 10);
    const Treasury* t = v >= 1 && v <= 999 ? find_treasury(static_cast<unsigned>(v)) : nullptr;
    if (!t) {
      cprintf("\n%s", msg::kNoSuchTreasury);
      cprintf("%s", msg::kAskTreasury);
      x = wherex(), y = wherey();
      continue;
    }
    h.treasury_code = t->code;
    s.orders.write_header();
    cprintf(msg::kHeaderTreasury, unsigned{t->code}, t->town);
    return h.treasury_code;
  }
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
