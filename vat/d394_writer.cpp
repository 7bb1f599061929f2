// The D394 writer's frame: start-up checks, the header form, the
// aggregation, the XML and the copy and view questions.
#include "toolkit/editions.h"
#include "vat/d394_writer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/start_program.h"
#include "toolkit/unit_replacement.h"
#include "vat/chain_stamp.h"
#include "vat/d394_header.h"
#include "vat/d394_xml.h"
#include "vat/fiscal_checks.h"
#include "vat/frame.h"
#include "vat/messages.h"
#include "toolkit/shared.h"

namespace vat {

namespace {

// The declaration record of the year: at least the edition's length, of
// which that many bytes are read.
std::vector<uint8_t> read_declaration_record(const DeclarationEdition& e) {
  FileName name = patch_name(nume_decl);
  if (!record_file_exists(start.pathd, name)) fail_fast("\nIntra pe 35 si pune datele societatii.");
  int16_t h = Open(start.pathd, name, kModeRead);
  if (file_length(h) < e.length()) fail_fast("\nFisier %s corupt.", name.c_str());
  std::vector<uint8_t> artdl(e.length());
  read_all(h, artdl.data(), artdl.size());
  CLOSE(h);
  return artdl;
}

// Why the declared month is refused: a key other than its digits or
// Enter; a month outside the quarter (the month, the quarter's months).
constexpr char kMonthKeys[] = "Tastati luna din doua cifre (ll) sau Enter pentru cea aratata.";
constexpr char kMonthOutside[] = "Luna %02u nu este in trimestru: tastati %02u, %02u sau %02u.";

// The month written into a quarterly filer's declaration: one of the
// quarter's months, the run's month by default.
unsigned ask_declared_month(unsigned delal, unsigned pnlal) {
  cprintf("\nAici, puneti alta luna numai daca iese de la TVA trimestrial !");
  cprintf("\nLuna de trecut in declaratie (ll):");
  char shown[8];
  std::snprintf(shown, sizeof shown, "%02u", pnlal);
  unsigned m = pnlal;
  ask_at_cursor(shown, [&](StatusLine& note) {
    char out[8] = "";
    const int k = citire_numar(2, 0, 0, out);
    if (k != 0 && k != 13) {
      note.refuse(kMonthKeys);
      return false;
    }
    m = k == 0 ? static_cast<unsigned>(std::atoi(out)) : pnlal;
    if (m >= delal && m <= pnlal && m >= 1 && m <= 12) return true;
    char why[96];
    std::snprintf(why, sizeof why, kMonthOutside, m, delal, delal + 1, pnlal);
    note.refuse(why);
    return false;
  });
  return m;
}

// A "(Da,Nu)" question about the file.
bool ask_about_file(const char* question, const std::string& file) {
  cprintf(question, file.c_str());
  return read_da_nu();
}

// The copy of the declaration to the root of another drive, made here.
void copy_to_drive(const std::string& xml) {
  char letter = ask_drive("\nCe litera are discul pe care copiati (A-Z):", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::string root = std::string(1, letter) + ":\\";
  int16_t h = OPEN(xml.c_str(), kModeRead);
  int64_t len = file_length(h);
  std::vector<char> bytes(static_cast<size_t>(len));
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  char name[32];
  std::snprintf(name, sizeof name, "394_%02u%02u_%4.4s.xml", static_cast<unsigned>(start.ILUNA),
                static_cast<unsigned>(start.IANUL % 100), start.unit_code);
  write_file_whole(root.c_str(), name, bytes.data(), bytes.size());
}

// A period whose rates need more `rezumat2` than the schema has places
// would give a file the validator refuses: named, and nothing written.
void refuse_rates_beyond_places(const D394Aggregate& agg) {
  std::vector<unsigned> rates = rezumat2_rates(agg);
  if (rates.size() <= kRezumat2Places) return;
  std::string list;
  for (unsigned r : rates) list += (list.empty() ? "" : ", ") + std::to_string(r);
  fail_fast(kTooManyRates, static_cast<unsigned>(rates.size()), list.c_str(), static_cast<unsigned>(kRezumat2Places));
}

}  // namespace

std::string compose_address(const declaration_identification& id) {
  std::string a = trimmed(id.locality, sizeof id.locality);
  struct AddressPart {
    const char* label;
    const char* field;
    size_t width;
  } const parts[] = {
      {", str:", id.street, sizeof id.street},     {", nr:", id.street_number, sizeof id.street_number},
      {", bl:", id.block, sizeof id.block},        {", sc:", id.staircase, sizeof id.staircase},
      {", et:", id.floor, sizeof id.floor},        {", apt:", id.apartment, sizeof id.apartment},
  };
  for (const AddressPart& p : parts) {
    std::string v = trimmed(p.field, p.width);
    if (!v.empty()) a += p.label + v;
  }
  char buf[32];
  if (id.sector != 0) {
    std::snprintf(buf, sizeof buf, ", sec:%u", static_cast<unsigned>(id.sector));
    a += buf;
  }
  std::string county = trimmed(id.county, sizeof id.county);
  if (!county.empty()) a += ", jud:" + county;
  uint32_t postal = id.postal_code;
  if (postal != 0) {
    std::snprintf(buf, sizeof buf, ", Cod:%06lu", static_cast<unsigned long>(postal));
    a += buf;
  }
  return a;
}

void run_writer(const WriterEdition& edition, int argc, char** argv) {
  parse_command_line(argc, argv, MonthRule::any);
  banner.aplic = kVatModule;
  prez(edition.title, "Actualizare Declaratia 394");
  if (start.ILUNA < 1 || start.ILUNA > 12) fail_fast("\nLuna eronata");
  hold_unit(plat::Hold::reader);
  // The header file is read, edited and written back whole: held from the
  // start, also before it exists.
  claim_for_writing((std::string(start.pathd) + patch_name(nume_394_nou).c_str()).c_str());
  read_settings();
  read_system_drive();
  if (start.IANUL * 100 + start.ILUNA < 202204) fail_fast("\nNumai din aprilie 2022 !");

  std::vector<uint8_t> artdl = read_declaration_record(*edition.declaration);
  declaration_identification id;
  std::memcpy(&id, artdl.data(), sizeof id);
  const DeclarationEdition& e = *edition.declaration;
  bool refund = artdl[e.month_offset(start.ILUNA) + e.tail_offset() + offsetof(vat_return_tail, refund)] != 0;
  if (id.vat_period == 0) fail_fast("\nIn 35 figureaza ca neplatitor de TVA.");

  unsigned luna = start.ILUNA, delal = start.ILUNA, pnlal = start.ILUNA;
  if (id.vat_period == 3) {
    editions::refuse_unless_quarter_end("\nNumai in lunile de sfarsit de trimestru.");
    delal = start.ILUNA - 2u;
    luna = ask_declared_month(delal, pnlal);
  }

  std::string cod_fiscal = trimmed(id.fiscal_code, sizeof id.fiscal_code);
  double Cod_fiscal = 0;
  for (char c : cod_fiscal)
    if (c >= '0' && c <= '9') Cod_fiscal = Cod_fiscal * 10 + (c - '0');
  if (val_CUI(Cod_fiscal) != 0) fail_fast("\nCod fiscal %.0f eronat !", Cod_fiscal);
  if (cod_fiscal.compare(0, 2, "RO") != 0) fail_fast("\nCod fiscal %s fara 'RO' in 35.", cod_fiscal.c_str());

  char folder[64];
  std::snprintf(folder, sizeof folder, "%c:\\xml", start.disk_sistem);
  if (plat::access_file(folder) != 0) plat::make_dir(folder);
  std::snprintf(folder, sizeof folder, "%c:\\xml\\%.0f", start.disk_sistem, Cod_fiscal);
  if (plat::access_file(folder) != 0) plat::make_dir(folder);
  // A declaration and its PDF left half-replaced by a stopped run are
  // finished or undone before anything reads or writes the folder.
  replacement::settle_declaration_folder(folder);

  std::string adresa = compose_address(id);
  FileName work = patch_name(nume_now);
  if (!record_file_exists(start.pathd, work)) fail_fast("\nN-ai trecut prin 153 !");
  // The declaration is written only from the import of a base that a
  // generation made from the ledgers as they are now; otherwise the step to
  // run again is named and the earlier declaration stays as it was.
  GenerationStamp generation;
  std::string why = base_refusal(start.pathd, id.vat_period, applies_vat_on_collection(id) ? 1u : 0u, generation);
  if (why.empty()) why = import_refusal(start.pathd, generation);
  if (!why.empty()) fail_fast("%s", why.c_str());

  // The work file is read and checked before the header form: a refusal
  // leaves every file as it was.
  std::unique_ptr<D394Aggregate> agg = aggregate_work_file(start.pathd, work, delal, pnlal);
  if (!agg->refusal.empty()) fail_fast("%s", agg->refusal.c_str());
  if (agg->op_ef) refuse_rates_beyond_places(*agg);
  d394_header_record header = edit_header({&id, adresa.c_str(), Cod_fiscal});

  std::string xml = d394_path(start.disk_sistem, Cod_fiscal, start.ILUNA, start.IANUL);
  // The declaration's name held for the rest of the run: what a writer
  // stopped on the way left beside it is stale, cleared and named.
  claim_for_writing(xml.c_str());
  clear_file_leftovers(xml.c_str());
  D394Document doc{agg.get(), &id, &header, luna, start.IANUL, Cod_fiscal, adresa, refund};
  write_d394(xml, doc);

  cprintf("\nS-a scris fisierul %s. Continuati cu optiunea 36/4.", xml.c_str());
  if (ask_about_file("\nCopiati fisierul %s pe un alt suport (Da,Nu):", xml)) copy_to_drive(xml);
  if (ask_about_file("\nListati fisierul %s (Da,Nu):", xml)) sh(std::string(start.pathp) + "VWR", {"1", xml});
  gatov();
}

}  // namespace vat
