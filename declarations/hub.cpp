// The hub's start-up, menu and dispatch.
#include "declarations/hub.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "declarations/hub_declare.h"
#include "declarations/hub_forms.h"
#include "declarations/hub_options.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/clipboard.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"
#include "toolkit/unit_replacement.h"

namespace hub {

namespace {

// The unit's file whose length alone the hub checks.
constexpr char nume_xy[] = "aaXYuuuu.BAL";
constexpr uint32_t kXySize = 32076;
// `micro_tax_record`.
constexpr char nume_mikr[] = "MIKRuuuu.BAL";

}  // namespace

void start_hub(HubState& s, int argc, char** argv) {
  parse_command_line(argc, argv);
  s.parameter_string = argv[2];
  banner.aplic = kHubModule;
  banner.data = s.edition->updated_date;
  banner.hora = s.edition->updated_time;
  prez(s.edition->title, "DECLARATIILE FISCALE");
  read_settings();
  read_system_drive();
  s.disk_sistem = start.disk_sistem;
  signature_texts(s.ert, start.unit_code, start.IANUL);
  read_payroll(s);
  clipboard_step(s);

  s.artdl = read_declaration(start.pathd, patch_name(nume_decl), *s.edition->declaration);
  declaration_identification& id = s.artdl.id();
  if (id.caen == 0) fail_fast("\nLipseste codul CAEN in 35 !");

  // A wrong length is reported and the file kept: the hub deletes no data.
  FileName xy = patch_name(nume_xy);
  if (record_file_exists(start.pathd, xy)) CLOSE(open_checked_records(start.pathd, xy, kXySize, 0, true).handle);

  s.cod_fiscal = fiscal_code_digits(id.fiscal_code, sizeof id.fiscal_code);
  if (s.cod_fiscal.size() < 2) fail_fast("\nCod fiscal absent.");
  if (s.semnatura == kSignatureOk) s.semnatura = signature_status(s.antety, s.cod_fiscal);

  if (plat::outside_program_found("AcroRd32.exe")) s.mask_adobe = 1;
  if (plat::outside_program_found("Acrobat.exe")) s.mask_adobe = 2;
  probe_browser(4);
  s.mask_browser = start.mask_browser;
  s.mask_java = plat::outside_program_found("Java.exe") ? 1 : 0;
  // A validator the user named and that is not there is named so, not
  // taken for the tax authority's jar or for a missing Java.
  if (const char* v = std::getenv("VALIDATOR"); v && *v && find_validator(s.disk_sistem).empty()) {
    char why[512];
    std::snprintf(why, sizeof why, kMissingOutside, "VALIDATOR", v);
    fail_fast("\n%s", why);
  }
  // Without Java the stand-in validates; only when neither is there is
  // Java missed.
  if (!s.mask_java && find_validator(s.disk_sistem).empty())
    fail_fast("\nNu aveti Java instalat ! Apelati din REDIZEZ 112/B !\n%s", missing_outside("Java").c_str());

  if (!gather_obligations(s.artdl, start.ILUNA))
    fail_fast("\nSuma cumulata a unei obligatii trimestriale depaseste 2147483647 lei.");
  uint32_t postal = id.postal_code;
  if (postal < 10000 || postal > 999999) fail_fast("\nCod postal eronat. Corectati-l.");
  clean_identification(id);
  s.Adresa = unit_address(id);

  make_folder(scratch_folder(s.disk_sistem));
  if (find_validator(s.disk_sistem).empty())
    fail_fast("\nNu gasesc %s\nProbabil nu este instalat programul ANAF !", jar_path(s.disk_sistem).c_str());

  FileName mikr = patch_name(nume_mikr);
  if (record_file_exists(start.pathd, mikr)) {
    CheckedFile f = open_checked_records(start.pathd, mikr, kMicroTaxSize, 0, true);
    READ(f.handle, &s.micro, kMicroTaxSize);
    CLOSE(f.handle);
  }

  make_folder(std::string(1, s.disk_sistem) + ":\\XML");
  make_folder(declaration_folder(s));
  // A declaration and its PDF left half-replaced by a stopped run are
  // finished or undone before any option reads or writes the folder.
  replacement::settle_declaration_folder(declaration_folder(s));
}

namespace {

const char* browser_name() {
  int i = start.setari[1];
  return browsere[i < 4 ? i : 0];
}

}  // namespace

void print_menu(const HubState& s) {
  // What was not found is named with the variable that chooses it.
  char adobe_end[64];
  const char* reader_variable = plat::outside_variable(pdf_reader(s));
  std::snprintf(adobe_end, sizeof adobe_end, s.mask_adobe ? "si lansare ADOBE pentru listare" : "(nu s-a detectat ADOBE: %.16s)",
                reader_variable ? reader_variable : "PDF_VIEWER");
  char browser[64];
  const char* browser_variable = plat::outside_variable(browser_name());
  if (s.mask_browser)
    std::snprintf(browser, sizeof browser, "(browser %.10s)", browser_name());
  else
    std::snprintf(browser, sizeof browser, "(%.10s: %.16s)", browser_name(), browser_variable ? browser_variable : "BROWSER");
  // Right after start-up the cursor stands on the banner's bottom row, just
  // right of its box: the first line goes there, and 6 and G share a line,
  // so that the whole menu fits under the banner in 25 rows.
  bool beside_banner = wherey() == kBannerBottomRow && wherex() > 1 && wherex() + 30 <= 80;
  cprintf(beside_banner ? " 0.Terminare program (sau END)" : "\n 0.Terminare program (sau END)");
  cprintf("\n 1.Creare si validare declaratii 100/300 %s", adobe_end);
  cprintf("\n 3.Creare si validare declaratie 390     %s", adobe_end);
  cprintf("\n 4.Creare si validare declaratie 394     %s", adobe_end);
  if (s.mask_adobe) {
    char named[64], line[160];
    std::snprintf(named, sizeof named, "(browser %s)", browser_name());
    std::snprintf(line, sizeof line, " 5.Declaratia 101/100/710/300/700-vector fiscal %-80.80s", named);
    line[75] = '\0';
    cprintf("\n%s", line);
  }
  cprintf(s.mask_adobe ? "\n 6.Vizualizare fisier de erori    G.Creare si validare declaratie 1001"
                       : "\n 6.Vizualizare fisier de erori");
  if (s.mask_browser) {
    cprintf("\n 7.Transmitere declaratii ONLINE (e nevoie de token) %-20.20s", browser);
    cprintf("\n 8.Verificare declaratii         (nu e nevoie neaparat de token)");
    cprintf("\n 9.Decl. 150/C800 sau reinnoire  (nu e nevoie neaparat de token)");
    cprintf("\n A.Dosarul fiscal (token)         B.Declaratia B900 NOTARI (token)");
  } else {
    // B starts the B900 program, which opens no page.
    cprintf("\n   Nu s-a putut detecta browserul de internet %-20.20s", browser);
    cprintf("\n                                  B.Declaratia B900 NOTARI (token)");
  }
  cprintf("\n C.Declaratia 392 (token)         D.Declaratia 1046 (token)");
  cprintf("\n E.Declaratia 088 (fara token)    F.Declaratia 098 (fara token)");
  cprintf("\n I.Bilant lichidare-nu e nevoie neaparat de token %-20.20s", browser);
  cprintf("\n K.Vizualizare fisier XML al celei mai recente declaratii");
  cprintf("\n L.Declaratia 205                 M.Declaratia Unica persoane fizice");
  cprintf("\n N.Declaratia pentru case de marcat                   Actualizat la %s", s.edition->updated_date);
  cprintf("\n O.Declaratia pentru case de marcat nefolosita                         %s", s.edition->updated_time);
  cprintf("\n P.Declaratia 406                 Q.Declaratia 406 anuala - Mijloace Fixe");
  // Every option the menu shows is offered; one whose outside program is
  // missing is refused naming its variable.
  cprintf("\nOptiune (0,1,3,4,5,6%s,C,D,E,F%s,K,L,M,N,O,P,Q):", s.mask_browser ? ",7,8,9,A,B" : ",B",
          s.mask_adobe ? ",G,I" : ",I");
}

namespace {

// Why a run refuses a menu key, empty when it takes it. H and J are never
// taken; 7 to A open the browser's pages; the blank forms (D, E, F, G, I,
// M) open in the PDF reader. The others (B, the B900 program, among them)
// need no outside program but the validator and the viewer: they are
// taken whatever was found.
constexpr char kOptionNeeds[] = "Optiunea %c: %s";

std::string refusal(const HubState& s, char c) {
  bool letter = c >= 'A' && c <= 'Q', digit = c >= '0' && c <= '9';
  if (c == 'H' || c == 'J' || (!letter && !digit)) return kNotAnOption;
  const char* program = nullptr;
  if (std::strchr("789A", c) && !s.mask_browser) program = browser_name();
  if (std::strchr("DEFGIM", c) && !s.mask_adobe) program = pdf_reader(s);
  if (!program) return {};
  char why[320];
  std::snprintf(why, sizeof why, kOptionNeeds, c, missing_outside(program).c_str());
  return why;
}

}  // namespace

int read_option(const HubState& s) {
  // The last validation's verdict stays under the menu until a key.
  StatusLine verdict;
  if (const std::string note = take_menu_note(); !note.empty()) verdict.show(note.c_str());
  char c = read_letter_why([&s](char k) { return refusal(s, k); }, true);
  return c == '\x1b' ? 0 : option_code(c);
}

void dispatch(HubState& s, int code) {
  char key = option_key(code);
  if (const DeclarationFileOption* o = declaration_file_option(key)) {
    validate_declaration_file(s, *o);
    return;
  }
  switch (key) {
    case '1':
      return option_d100_d300(s);
    case '5':
      return option_pdf_form_data(s);
    case '6':
      return show_error_file(s);
    case '7':
    case '8':
    case '9':
    case 'A':
      return option_web_page(s, key);
    case 'B':
      return option_notaries(s);
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'I':
    case 'M':
      return option_pdf_form(s, key);
    case 'K':
      return show_newest_xml(s);
    case 'N':
      return option_a4200(s);
    case 'O':
      return option_f4109(s);
    default:
      return;  // 2 has no handler: the menu again
  }
}

void run_hub(const HubEdition& edition, int argc, char** argv) {
  auto s = std::make_unique<HubState>(edition);
  start_hub(*s, argc, argv);
  for (;;) {
    print_menu(*s);
    s->optiune = static_cast<uint8_t>(read_option(*s));
    if (s->optiune == 0) plat::exit_program(0);
    dispatch(*s, s->optiune);
  }
}

}  // namespace hub
