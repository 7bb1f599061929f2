// The B900 program: start-up, the screen and its menu, the amounts editor,
// the month's listing and the declaration.
#include "declarations/b900.h"

#include <strings.h>

#include <algorithm>
#include <vector>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "declarations/editor_screen.h"
#include "declarations/hub_declare.h"
#include "declarations/hub_options.h"
#include "declarations/hub_state.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/paths.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "reference/counties.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/start_program.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/xml_writer.h"

namespace b900 {

namespace {

// The UAT list starts at the first UAT of this county.
constexpr char kDefaultCounty[2] = {'A', 'B'};
constexpr int kPanelRows = 21;

// The hub's edition stands in for the signature settings and the
// validation step the program shares with the hub; its declaration record
// is not read (the program reads the identification of any edition).
constexpr hub::HubEdition kSigningEdition{"Z I D E D", &decl_2026, "", "", nullptr, 0, "", 0, ""};

// Box characters of code page 852.
constexpr char kH = '\xC4';

// Why a key or a code is refused: at the UAT's code, at the month's
// amount.
constexpr char kCodeKeys[] = "Tasta fara efect: CUI si Enter, Sus/Jos fisierul, PgUp/PgDn lista, Esc meniul.";
constexpr char kNoRecordBefore[] = "Sus: nu este un UAT inaintea acestuia in fisier.";
constexpr char kNoRecordAfter[] = "Jos: nu este un UAT dupa acesta in fisier.";
constexpr char kNoPageAfter[] = "PgDn: lista nu mai are UAT-uri dupa cele aratate.";
constexpr char kNoCode[] = "Tastati CUI-ul unui UAT din lista din dreapta.";
constexpr char kUnknownCode[] = "CUI %lu nu este in lista UAT (%s).";
constexpr char kAmountKeys[] = "Tasta fara efect: suma lunii si Enter; Sus, Jos sau Esc revin la CUI.";

// The program's state (the system's globals of `notar`).
struct Notar {
  hub::HubState hub{kSigningEdition};
  UnitIdentity unit;
  std::vector<uat_record> admin;        // ADMIN.BAL, `nartadm` = size
  std::vector<notary_amounts> amounts;  // aaNTuuuu.BAL, `nartn` = size
  FileName amounts_name{};
  notary_amounts artn{};
  uint32_t pozitia = 0;  // index of artn in the file
  uint32_t poz = 0;      // first UAT of the list panel
  unsigned month = 1, year = 2000;
  int lin = 10;          // screen row of the month in the month table
  char menu = 'A';
  RefusalNote note;  // why the last key was refused
};

// Index of the UAT with the code, or -1.
int find_uat(const std::vector<uat_record>& admin, uint32_t code) {
  for (size_t i = 0; i < admin.size(); ++i)
    if (uint32_t{admin[i].fiscal_code} == code) return static_cast<int>(i);
  return -1;
}

std::string amount_shown(uint32_t v) {
  if (v == 0) return "";
  char t[kNumberTextRoom];
  Scr1u(v, t);
  return t;
}

// Rewrites the amounts file whole with the records in memory.
void save_amounts(const Notar& n) {
  write_file_whole(start.pathd, n.amounts_name, n.amounts.data(),
                   static_cast<uint64_t>(n.amounts.size()) * sizeof(notary_amounts));
}

// ---- the screen ----

void reafis(const Notar& n) {
  editor::ScreenImage img;
  img.clear(editor::kTemplateAttr);
  const uint8_t a = editor::kTemplateAttr;
  char t[96];
  img.text(1, 1, "A,E,X,T:", a);
  t[0] = n.menu;
  img.text(9, 1, t, a, 1);
  img.text(1, 3, "CUI:", a);
  img.text(1, 4, "Den:", a);
  img.text(1, 6, "Jud:", a);
  uint32_t code = n.artn.fiscal_code;
  if (code != 0) {
    std::snprintf(t, sizeof t, "%-8lu", static_cast<unsigned long>(code));
    img.text(5, 3, t, a);
    int u = find_uat(n.admin, code);
    if (u >= 0) {
      img.text(5, 4, n.admin[u].name, a, 11);
      img.text(5, 5, n.admin[u].name + 11, a, 11);
      img.text(5, 6, n.admin[u].county, a, 2);
    }
  }
  // The month table.
  auto rule = [&](int y, char l, char m, char r) {
    std::string s(1, l);
    s += std::string(4, kH) + m + std::string(11, kH) + r;
    img.text(1, y, s.c_str(), a);
  };
  rule(7, '\xDA', '\xC2', '\xBF');
  img.text(1, 8, "\xB3Luna\xB3       Suma\xB3", a);
  for (int y = 9; y <= 21; y += 4) rule(y, '\xC3', '\xC5', '\xB4');
  rule(25, '\xC0', '\xC1', '\xD9');
  for (unsigned m = 1; m <= 12; ++m) {
    int y = static_cast<int>(m + (m - 1) / 3 + 9);
    std::snprintf(t, sizeof t, "\xB3 %02u \xB3%11.11s\xB3", m, amount_shown(n.artn.amount[m - 1]).c_str());
    img.text(1, y, t, a);
  }
  // The UAT list: two panels of 21 from `poz` on.
  for (int p = 0; p < 2; ++p) {
    int x = 19 + 31 * p;
    img.text(x, 2, "Jd CUI UAT  Denumire UAT", a);
    img.text(x, 3, std::string(30, kH).c_str(), a);
    for (int r = 0; r < kPanelRows; ++r) {
      size_t i = n.poz + static_cast<size_t>(p * kPanelRows + r);
      if (i >= n.admin.size()) break;
      const uat_record& u = n.admin[i];
      img.text(x, 4 + r, u.county, a, 2);
      std::snprintf(t, sizeof t, "%-8lu", static_cast<unsigned long>(uint32_t{u.fiscal_code}));
      img.text(x + 3, 4 + r, t, a);
      img.text(x + 12, 4 + r, u.name, a, 18);
    }
  }
  img.show();
}

// ---- A: the amounts ----

bool number_typed(int r, const char* text, uint32_t& value) {
  if (r != 0) return false;
  value = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  return true;
}

// Field 2: the month's amount of artn. Returns when field 1 is due again.
void edit_amount(Notar& n) {
  for (;;) {
    reafis(n);
    gotoxy(7, n.lin);
    n.note.show();
    char text[16];
    // The form declares whole lei: an amount typed with bani is taken
    // rounded to the leu (50 bani and more up), as the tax is paid.
    int r = citire_suma({8, 2, 0}, text);
    if (r == 72 || r == 13 || r == 80 || r == 79) return;
    if (r != 0) {
      n.note.refuse(kAmountKeys);
      continue;
    }
    n.artn.amount[n.month - 1] = static_cast<uint32_t>(std::floor(std::strtod(text, nullptr) + 0.5));
    n.amounts[n.pozitia] = n.artn;
    save_amounts(n);
    return;
  }
}

void actualizari(Notar& n) {
  if (!n.amounts.empty()) {
    n.pozitia = static_cast<uint32_t>(n.amounts.size() - 1);
    n.artn = n.amounts[n.pozitia];
  } else {
    n.artn = notary_amounts{};
  }
  for (;;) {
    reafis(n);
    gotoxy(5, 3);
    n.note.show();
    char text[16];
    int r = citire_numar(8, 0, 0, text);
    uint32_t code = 0;
    switch (r) {
      case 79:
        return;
      case 72:
        if (n.amounts.empty() || n.pozitia == 0) {
          n.note.refuse(kNoRecordBefore);
        } else {
          n.artn = n.amounts[--n.pozitia];
        }
        continue;
      case 80:
        if (n.pozitia + 1 >= n.amounts.size()) {
          n.note.refuse(kNoRecordAfter);
        } else {
          n.artn = n.amounts[++n.pozitia];
        }
        continue;
      case 73:
        n.poz = n.poz >= 40 ? n.poz - 40 : 0;
        continue;
      case 81:
        if (n.poz + 40 < n.admin.size())
          n.poz += 40;
        else
          n.note.refuse(kNoPageAfter);
        continue;
      case 13:
        code = n.artn.fiscal_code;
        break;
      case 0:
        number_typed(r, text, code);
        break;
      default:
        n.note.refuse(kCodeKeys);
        continue;
    }
    if (code == 0) {
      n.note.refuse(kNoCode);
      continue;
    }
    if (find_uat(n.admin, code) < 0) {
      char why[96];
      std::snprintf(why, sizeof why, kUnknownCode, static_cast<unsigned long>(code), nume_admin);
      n.note.refuse(why);
      continue;
    }
    auto it = std::find_if(n.amounts.begin(), n.amounts.end(),
                           [&](const notary_amounts& x) { return uint32_t{x.fiscal_code} == code; });
    if (it != n.amounts.end()) {
      n.pozitia = static_cast<uint32_t>(it - n.amounts.begin());
      n.artn = *it;
    } else {
      n.artn = notary_amounts{};
      n.artn.fiscal_code = code;
      n.amounts.push_back(n.artn);
      n.pozitia = static_cast<uint32_t>(n.amounts.size() - 1);
      save_amounts(n);
    }
    edit_amount(n);
  }
}

// ---- E: the month's listing ----

void put_row(const std::string& row) {
  std::string copy = row;
  Scr(copy.data());
  ++listing.nr;
}

std::string frame(char l, char m, char r) {
  static constexpr int kWidths[] = {3, 8, 3, 22, 11};
  std::string s(1, l);
  for (int i = 0; i < 5; ++i) {
    s += std::string(static_cast<size_t>(kWidths[i]), kH);
    s += i < 4 ? m : r;
  }
  return s;
}

void editare(Notar& n) {
  clrscr();
  cernrpag();
  listing.pag = 0;
  uint64_t total = 0;
  const std::string bottom = frame('\xC0', '\xC1', '\xD9');
  // A new page when the row and the bottom line would not fit.
  auto need_page = [&]() -> bool {
    if (listing.nr + 2u <= listing.nrpag) return true;
    if (listing.pag > 0) put_row(bottom);
    if (apasa()) return false;
    ++listing.pag;
    char title[64];
    std::snprintf(title, sizeof title, "Declaratia B900 pe luna %s/%u", _LUNI_[n.month - 1], n.year);
    expand(title, 53);
    put_row(title);
    put_row(frame('\xDA', '\xC2', '\xBF'));
    put_row("\xB3Sec\xB3" "CUI     \xB3Jud\xB3" "Denumire UAT          \xB3       Suma\xB3");
    put_row(frame('\xC3', '\xC5', '\xB4'));
    listing.nr = 4;
    return true;
  };
  for (size_t i = 0; i < n.amounts.size(); ++i) {
    if (!need_page()) {
      inapoi();
      return;
    }
    const notary_amounts& r = n.amounts[i];
    uint32_t v = r.amount[n.month - 1];
    total += v;
    int u = find_uat(n.admin, r.fiscal_code);
    char row[160];
    std::snprintf(row, sizeof row, "\xB3%3u\xB3%-8lu\xB3 %2.2s\xB3%22.22s\xB3%11.11s\xB3", static_cast<unsigned>(i + 1),
                  static_cast<unsigned long>(uint32_t{r.fiscal_code}), u >= 0 ? n.admin[u].county : "  ",
                  u >= 0 ? std::string(n.admin[u].name, 22).c_str() : "", amount_shown(v).c_str());
    put_row(row);
  }
  if (listing.pag == 0 && !need_page()) {
    inapoi();
    return;
  }
  char t[kNumberTextRoom] = "";
  if (total != 0) Scr0(static_cast<double>(total), t);
  char row[160];
  put_row(frame('\xC3', '\xC5', '\xB4'));
  std::snprintf(row, sizeof row, "\xB3%3s\xB3   Total\xB3   \xB3%22s\xB3%11.11s\xB3", "", "", t);
  put_row(row);
  put_row(bottom);
  inapoi();
}

// ---- X: the declaration ----

std::string drive_path(char drive, const std::string& rest) { return std::string(1, drive) + ":" + rest; }

// Copies a file whole into folder\name (all or nothing), then deletes it.
void xml(Notar& n) {
  clrscr();
  Distribution d = distribute(n.admin, n.amounts, n.month);
  // A declaration without an amount would declare nothing to distribute.
  if (d.entries.empty() && d.unknown.empty()) {
    cprintf("\nNu este nicio suma pe luna %02u/%04u: nu s-a exportat declaratia B900.", n.month, n.year);
    MYgetch();
    return;
  }
  // Every UAT must be placed in its county before anything is written.
  if (!d.unknown.empty()) {
    for (uint32_t code : d.unknown)
      cprintf("\nUAT %lu: judet necunoscut (absent sau eronat in %s).", static_cast<unsigned long>(code), nume_admin);
    cprintf("\nNu s-a exportat declaratia B900.");
    MYgetch();
    return;
  }
  const char drive = n.hub.disk_sistem;
  const std::string unit_folder = drive_path(drive, "\\xml\\" + n.unit.cod_fiscal);
  hub::make_folder(drive_path(drive, "\\XML"));
  hub::make_folder(unit_folder);
  replacement::settle_declaration_folder(unit_folder);
  cprintf("\nExportul se face in %s", unit_folder.c_str());
  char period[8];
  std::snprintf(period, sizeof period, "%02u%02u", n.month, n.year % 100);
  const std::string stem = std::string("B900_") + period;
  const std::string xml_file = drive_path(drive, "\\xml\\" + stem + ".XML");
  // The declaration stands in the drive's xml folder only while this run
  // validates it, then is filed away in the unit's: its name held for the
  // rest of the run, what a run stopped before filing it away left there
  // (the declaration, its PDFs, a temporary) is cleared and named.
  claim_for_writing(xml_file.c_str());
  clear_file_leftovers(xml_file.c_str());
  std::vector<plat::Leftover> left;
  for (const std::string& f : {xml_file, hub::pdf_path(xml_file, hub::kValidatePdf),
                               hub::pdf_path(xml_file, hub::kValidatePdfSign)})
    if (plat::access_file(f.c_str()) == 0 && plat::unlink_file(f.c_str()) == 0) left.push_back({f, false});
  if (say_leftovers("", left)) clrscr();
  xml_out.attach(open_declaration(xml_file.c_str(), kModeCreate));
  Getdate();
  write_b900(n.unit, d, n.admin, n.month, n.year, ::d);
  xml_out.close();
  cprintf("\nS-a exportat declaratia B900");

  if (hub::find_validator(drive).empty()) return;
  hub::make_folder(hub::scratch_folder(drive));
  // The XML and its PDF take their places in the unit's folder together,
  // the month's earlier PDFs going with the earlier XML.
  hub::move_and_offer_pdf(n.hub, {900, stem, xml_file, unit_folder + "\\" + stem + ".xml"}, "B900");
}

// ---- start-up ----

void start_notar(Notar& n, int argc, char** argv) {
  parse_command_line(argc, argv);
  prez("Z I D E D", "Declaratia B900 Notari");
  read_settings();
  read_system_drive();
  n.month = start.ILUNA;
  n.year = start.IANUL;
  hub::HubState& s = n.hub;
  s.disk_sistem = start.disk_sistem;
  hub::signature_texts(s.ert, start.unit_code, start.IANUL);
  hub::read_payroll(s);
  hub::clipboard_step(s);

  // The identification alone is read: any edition of the record will do.
  n.unit.id = read_identification_any_edition(start.pathd, patch_name(nume_decl));
  n.unit.cod_fiscal = hub::fiscal_code_digits(n.unit.id.fiscal_code, sizeof n.unit.id.fiscal_code);
  if (n.unit.cod_fiscal.size() < 2) fail_fast("\nCod fiscal absent.");
  s.cod_fiscal = n.unit.cod_fiscal;
  if (s.semnatura == hub::kSignatureOk) s.semnatura = hub::signature_status(s.antety, n.unit.cod_fiscal);
  n.unit.Adresa = hub::unit_address(n.unit.id);

  if (plat::outside_program_found("AcroRd32.exe")) s.mask_adobe = 1;
  probe_browser(4);
  s.mask_browser = start.mask_browser;
  s.mask_java = plat::outside_program_found("Java.exe") ? 1 : 0;
  // Without Java the stand-in validates; only when neither is there is
  // Java missed.
  if (!s.mask_java && hub::find_validator(s.disk_sistem).empty())
    fail_fast("\nNu aveti Java instalat ! Apelati din REDIZEZ 112/B !\n%s", missing_outside("Java").c_str());

  auto admin = read_record_file<uat_record>(start.pathp, nume_admin);
  n.admin.assign(admin.begin(), admin.end());
  n.poz = static_cast<uint32_t>(n.admin.size());
  for (size_t i = 0; i < n.admin.size(); ++i)
    if (n.admin[i].county[0] == kDefaultCounty[0] && n.admin[i].county[1] == kDefaultCounty[1]) {
      n.poz = static_cast<uint32_t>(i);
      break;
    }
  if (n.poz >= n.admin.size()) n.poz = 0;

  n.amounts_name = patch_name(nume_notar);
  // One program at a time edits the amounts; a length that is not whole
  // records is refused with "corupt" and kept.
  claim_for_writing((std::string(start.pathd) + n.amounts_name.c_str()).c_str());
  auto read = read_record_file_if_present<notary_amounts>(start.pathd, n.amounts_name);
  n.amounts.assign(read.begin(), read.end());

  n.lin = static_cast<int>(n.month + (n.month - 1) / 3 + 9);
}

}  // namespace

Distribution distribute(const std::vector<uat_record>& admin, const std::vector<notary_amounts>& amounts,
                        unsigned month) {
  Distribution d;
  for (const notary_amounts& r : amounts) {
    uint32_t v = r.amount[month - 1];
    if (v == 0) continue;
    int u = find_uat(admin, r.fiscal_code);
    unsigned county = u >= 0 ? reference::county_number(admin[u].county) : 0;
    if (county == 0) {
      d.unknown.push_back(r.fiscal_code);
      continue;
    }
    d.entries.push_back({county, r.fiscal_code, v});
    d.total += v;
  }
  std::stable_sort(d.entries.begin(), d.entries.end(), [](const DistribEntry& a, const DistribEntry& b) {
    return a.county != b.county ? a.county < b.county : a.fiscal_code < b.fiscal_code;
  });
  return d;
}

namespace {

// Half an amount: ".50" when it is odd, whole otherwise.
std::string half(uint64_t v) {
  char t[32];
  if (v % 2)
    std::snprintf(t, sizeof t, "%llu.50", static_cast<unsigned long long>(v / 2));
  else
    std::snprintf(t, sizeof t, "%llu", static_cast<unsigned long long>(v / 2));
  return t;
}

}  // namespace

void write_b900(const UnitIdentity& unit, const Distribution& d, const std::vector<uat_record>& admin, unsigned month,
                unsigned year, const DateRecord& today) {
  const declaration_identification& id = unit.id;
  xml_printf("<?xml version='1.0'?>");
  xml_printf("<b900");
  xml_printf(" luna='%02u' an='%04u'", month, year);
  xml_printf("%s", hub::declarant_attributes(id).c_str());
  xml_printf(" cui='%s' den='%s'", unit.cod_fiscal.c_str(), ghilimez_text(xml_value(id.name, sizeof id.name)).c_str());
  xml_printf(" adresa='%s'", ghilimez_text(unit.Adresa).c_str());
  std::string contact;
  std::string tel = std::string(xml_value(id.telephone, 10)), fax = std::string(xml_value(id.telephone + 10, 10)),
              mail = std::string(xml_value(id.email, sizeof id.email));
  if (!tel.empty()) contact += " telefon='" + ghilimez_text(tel) + "'";
  if (!fax.empty()) contact += " fax='" + ghilimez_text(fax) + "'";
  if (!mail.empty()) contact += " mail='" + ghilimez_text(mail) + "'";
  if (!contact.empty()) xml_printf("%s", contact.c_str());
  xml_printf(" nr_borderou='%u' data_borderou='%02u.%02u.%04u'", month, today.day, today.month, today.year);
  xml_printf(" suma_distrib='%s'", half(d.total).c_str());
  xml_printf(" totalPlata_A='%llu'", static_cast<unsigned long long>(d.total));
  xml_printf(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:b900:declaratie:v1 b900.xsd'");
  xml_printf(" xmlns='mfp:anaf:dgti:b900:declaratie:v1'");
  xml_printf(" >");
  for (const DistribEntry& e : d.entries) {
    int u = find_uat(admin, e.fiscal_code);
    std::string name = u >= 0 ? std::string(xml_value(admin[u].name, sizeof admin[u].name)) : std::string();
    xml_printf(" <distrib");
    xml_printf("  cod_judet='%02u'", e.county);
    xml_printf("  den_uat='%s'", ghilimez_text(name).c_str());
    xml_printf("  cif_uat='%lu'", static_cast<unsigned long>(e.fiscal_code));
    xml_printf("  total_impozit='%lu'", static_cast<unsigned long>(e.amount));
    xml_printf("  cota='%s'", half(e.amount).c_str());
    xml_printf(" />");
  }
  xml_printf("</b900>");
}

void run_notar(int argc, char** argv) {
  auto n = std::make_unique<Notar>();
  start_notar(*n, argc, argv);
  for (;;) {
    reafis(*n);
    gotoxy(9, 1);
    n->note.show();
    char answer[4] = "";
    int r = read_choice(1, answer);
    char c = n->menu;
    if (r == 0)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    else if (r != 13 && r != 80)
      c = 0;
    if (c != 'A' && c != 'E' && c != 'X' && c != 'T') {
      n->note.refuse(kNotAnOption);
      continue;
    }
    n->menu = c;
    switch (c) {
      case 'A':
        actualizari(*n);
        break;
      case 'E':
        editare(*n);
        break;
      case 'X':
        xml(*n);
        break;
      case 'T':
        plat::exit_program(0);
    }
  }
}

}  // namespace b900
