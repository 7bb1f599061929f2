// Option O: the F4109, the list of the unit's cash registers that were not
// used in the month, typed by their identification numbers.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "declarations/hub_declare.h"
#include "declarations/hub_options.h"
#include "declarations/validation.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"
#include "toolkit/yes_no.h"

namespace hub {

namespace {

// Why a number is refused: none typed; typed before.
constexpr char kNumberKeys[] = "Tastati numarul casei de marcat (cel mult 10 cifre) si Enter, sau END.";
constexpr char kTwice[] = "Casa de marcat %010llu este deja in lista.";
// No cash register is numbered 0.
constexpr char kNumberZero[] = "Numarul casei de marcat nu poate fi 0.";

// The numbers typed, in order, none twice; empty when the user left at the
// first prompt.
std::vector<uint64_t> read_register_numbers() {
  std::vector<uint64_t> numbers;
  char why[96] = "";  // the last refusal's reason, shown with the prompt again
  for (;;) {
    cprintf(numbers.empty() ? "\nNumarul   de identificare al casei de marcat care n-a lucrat sau END:"
                            : "\nAlt numar de identificare al casei de marcat care n-a lucrat sau END:");
    int x = wherex(), y = wherey();
    cprintf("          ");
    gotoxy(x, y);
    // Until the answer is read; the row comes back before the next prompt.
    StatusLine note;
    if (why[0]) note.refuse(why);
    why[0] = '\0';
    char typed[16] = "";
    int r = citire_numar(10, 0, 0, typed);
    if (r == 79) return numbers;
    if (r != 0) {
      std::snprintf(why, sizeof why, "%s", kNumberKeys);
      continue;
    }
    uint64_t n = std::strtoull(typed, nullptr, 10);
    if (n == 0) {
      std::snprintf(why, sizeof why, "%s", kNumberZero);
      continue;
    }
    if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) {
      std::snprintf(why, sizeof why, kTwice, static_cast<unsigned long long>(n));
      continue;
    }
    numbers.push_back(n);
  }
}

}  // namespace

void option_f4109(HubState& s) {
  std::vector<uint64_t> numbers = read_register_numbers();
  if (numbers.empty()) return;
  make_folder(std::string(1, s.disk_sistem) + ":\\XML");
  make_folder(declaration_folder(s));
  cprintf("\nRectificativa (D,N):");
  unsigned rect = read_d_n() ? 1 : 0;

  char stem[16];
  std::snprintf(stem, sizeof stem, "F4109_%02u%02u", start.ILUNA % 100u, start.IANUL % 100u);
  const std::string final = std::string(1, s.disk_sistem) + ":\\xml\\" + s.cod_fiscal + "\\" + stem + ".XML";
  // Without a validator the file is written in the unit's folder, its
  // earlier one replaced only once the new one is whole; with one, in the
  // run's own folder, and moved with its PDF.
  MonthFiles f{0, stem, final, final};
  work_in_run_folder(s, f);
  xml_out.attach(open_declaration(f.working.c_str(), kModeCreate));
  xml_printf("<?xml version='1.0'?>");
  xml_printf("<f4109");
  xml_printf(" luna='%u' an='%u' d_rec='%u' totalPlata_A='%lu'", start.ILUNA, start.IANUL, rect,
             static_cast<unsigned long>(numbers.size()));
  xml_printf(" cif='%s' den='%s'", s.cod_fiscal.c_str(), escaped_field(s.artdl.id().name).c_str());
  xml_printf(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:f4109:declaratie:v1 f4109.xsd'");
  xml_printf(" xmlns='mfp:anaf:dgti:f4109:declaratie:v1'>");
  for (uint64_t n : numbers) xml_printf(" <amef nui='%010llu'/>", static_cast<unsigned long long>(n));
  xml_printf("</f4109>");
  xml_out.close();

  const MovedFiles moved = validate_and_move(s, f, "F4109");
  if (!moved.pdf_made) return;
  cprintf("\nFisierul de transmis la ANAF este");
  // Named in the folder as the XML's path names it.
  const std::string pdf = final.substr(0, final.rfind('\\') + 1) + moved.pdf.substr(moved.pdf.rfind('\\') + 1);
  cprintf("\n%s", pdf.c_str());
  cprintf("\nApasa Enter");
  MYgetch();
  offer_pdf_reader(s, pdf);
}

}  // namespace hub
