// The generator's start-up, period, date range, menu and the order of the
// generation steps.
#include "toolkit/editions.h"
#include "vat/generator.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "auditfile/partners/frame.h"
#include "platform/console.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/typed_date.h"
#include "vat/chain_stamp.h"
#include "vat/messages.h"

namespace vat {

namespace {

uint32_t ymd(unsigned y, unsigned m, unsigned d) { return y * 10000u + m * 100u + d; }

void show_date(int x, int y, uint32_t date) {
  gotoxy(x, y);
  cprintf("%02lu/%02lu/%04lu", static_cast<unsigned long>(date % 100), static_cast<unsigned long>(date / 100 % 100),
          static_cast<unsigned long>(date / 10000));
}

// One bound of the range: shown at (x, y), read over it as ddmm (a date
// written with its year, 15.01.2026, is read with the year written); Enter
// on an empty field keeps it. Accepted within [low, high], the period's
// days; a refusal says why on the status line.
uint32_t ask_date(int x, int y, uint32_t shown, uint32_t low, uint32_t high) {
  StatusLine note;
  char why[80];
  for (;;) {
    show_date(x, y, shown);
    gotoxy(x, y);
    TypedDate typed;
    int r = citire_data(10, typed, shown / 10000);
    if (r == 13) {
      show_date(x, y, shown);
      return shown;
    }
    if (r != 0) {
      note.refuse(kDateAsDdmm);
      continue;
    }
    const uint32_t date = ymd(typed.year, typed.month, typed.day);
    if (date < low || date > high) {
      std::snprintf(why, sizeof why, kDateOutside, static_cast<unsigned>(low % 100),
                    static_cast<unsigned>(low / 100 % 100), static_cast<unsigned>(high % 100),
                    static_cast<unsigned>(high / 100 % 100));
      note.refuse(why);
      continue;
    }
    show_date(x, y, date);
    return date;
  }
}

void ask_range(Generator& g) {
  cprintf("\nDe la data (zzll):");
  int x = wherex(), y = wherey();
  g.dela_data = ask_date(x, y, g.period_from, g.period_from, g.period_to);
  gotoxy(x + 12, y);
  cprintf("Pana la data (zzll):");
  int x2 = wherex();
  g.pnla_data = ask_date(x2, y, g.period_to, g.dela_data, g.period_to);
}

int ask_menu() {
  cprintf("\n0.Am gresit intrand aici. Abandonez !");
  cprintf("\n1.Generare baza de date din fisierele din CLIENTI si FURNIZORI");
  cprintf("\n2.Cumulare baze de date KIVO aduse de pe suporti externi");
  return ask_digit("\nOptiune (0,1,2):", "012");
}

void start_up(Generator& g, int argc, char** argv) {
  const GeneratorEdition& e = *g.edition;
  start_vat_program(argc, argv, e.title, "Generare fisier TVA");
  g.prima_luna = (start.ILUNA - 1) / 3 * 3;
  g.decl = read_declaration_for_vat("\nIntra pe 35 si pune datele societatii.");
  if (g.decl.vat_period == 0)
    fail_fast("\nVrei sa faci 394 si nu pui cod fiscal cu RO in 35?\nIntra repede in 35 si corecteaza!");
  tz[1] = start.IANUL % 4 == 0 ? 29 : 28;
  unsigned y = start.IANUL, m = start.ILUNA;
  if (g.decl.vat_period == 3) {
    editions::refuse_unless_quarter_end("\nNumai in lunile de sfarsit de trimestru.");
    g.period_from = ymd(y, m - 2, 1);
  } else {
    g.period_from = ymd(y, m, 1);
  }
  g.period_to = ymd(y, m, tz[m - 1]);
  ask_range(g);
  g.supplier_folder = partners::ledger_folder(start.pathd, "SPL5");
  g.customer_folder = partners::ledger_folder(start.pathd, "CST5");
}

// Option 1: the base is rebuilt from the ledgers.
[[noreturn]] void generate(Generator& g) {
  std::string name = base_name();
  keep_or_replace_base();
  // From here on a run that stops leaves no mark of success: the steps that
  // write from the base refuse it until a generation ends well.
  GenerationMark mark;
  mark.begin(start.pathd,
             ledger_inputs(g.supplier_folder, g.customer_folder, static_cast<int>(g.dela_data / 100 % 100),
                           static_cast<int>(g.pnla_data / 100 % 100)),
             g.decl.vat_period, applies_vat_on_collection(g.decl) ? 1u : 0u, false);
  ALLOC();
  g.out = std::make_unique<WholeFileWriter>(start.pathd, name.c_str(), WriteBack::early);
  g.block.reserve(kBlockRecords);
  for (Family f : {Family::suppliers, Family::invoices, Family::receipts}) {
    count_lines(g, f);
    if (!choose_cells(g, f)) continue;
    build_partner_index(g, f);
    take_lines(g, f);
  }
  // The progress lines of the invoice counts, one a side over the base (the
  // counts themselves are set as the records are made).
  for (int side = 0; side < 2; ++side) {
    Progress p(name.c_str(), g.base_count);
    p.done();
  }
  // Nothing of the old base is lost before every input has been read: the
  // file takes the new records only now.
  flush_records(g);
  g.out->finish();
  g.out.reset();
  mark.finish(start.pathd, name.c_str(), g.written);
  show_summary(g.counts, matrice_generator);
  cprintf_laid("\nS-a scris fisierul %s%s (%lu inregistrari).", start.pathd, name.c_str(),
               static_cast<unsigned long>(g.base_count));
  save_exchange(g);
  gatov();
}

}  // namespace

void keep_or_replace_base() {
  if (!record_file_exists(start.pathd, base_name().c_str())) return;
  cprintf("\nExista generare deja facuta.");
  if (!ask_da_nu("\nFaceti din nou generarea (Da,Nu):")) {
    cprintf("\nNu s-a scris nimic: generarea facuta ramane.");
    plat::exit_program(0);
  }
}

void run_generator(const GeneratorEdition& edition, int argc, char** argv) {
  static Generator g;
  g.edition = &edition;
  start_up(g, argc, argv);
  switch (ask_menu()) {
    case 1:
      generate(g);
    case 2:
      cumulate(g);
    default:
      plat::exit_program(0);
  }
}

}  // namespace vat
