// The declaration data editor: start-up, creation of the year's record, the
// whole-record writes, and the order of the screens.
#include "declarations/editor.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "platform/fileio.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"

namespace editor {

namespace {

inline constexpr char kEditorModule[] = "Declaratii fiscale";

// The whole file, read through the fail-fast layer.
std::vector<uint8_t> read_whole(const std::string& folder, const std::string& name) {
  int16_t h = Open(folder.c_str(), name.c_str(), kModeRead);
  int64_t n = file_length(h);
  std::vector<uint8_t> bytes(n > 0 ? static_cast<size_t>(n) : 0);
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  return bytes;
}

// Creates the record of the year from the unit header and what `previous`
// carries, and writes it.
void create_and_write(EditorState& s, const unit_header& h, const declaration_identification* previous) {
  create_record(s.artdl, h, previous);
  save_record(s);
}

// Last year's identification part, when its record holds one.
bool last_year_identification(const EditorState& s, declaration_identification& out) {
  FileName last = patch_name(nume_decl, {.year = start.IANUL - 1});
  if (!record_file_exists(s.folder.c_str(), last)) return false;
  std::vector<uint8_t> bytes = read_whole(s.folder, last.c_str());
  if (bytes.size() < RCSDLv) return false;
  std::memcpy(&out, bytes.data(), RCSDLv);
  return true;
}

// Keeps a copy of the record that is to be replaced and says so.
void keep_copy(const EditorState& s, const std::vector<uint8_t>& bytes, const char* why) {
  const std::string copy = keep_record_copy(s.folder, s.name, bytes);
  cprintf("\nFisier %s %s. L-am pastrat ca %s si il creez din nou.", s.name.c_str(), why, copy.c_str());
  MYgetch();
}

// The record of this form made from one of the other form of the year:
// the identification and every month's obligations, which the two forms
// hold alike; the VAT-return rows, of the other form's table, are not
// taken.
void carry_record(EditorState& s, const std::vector<uint8_t>& from, const DeclarationEdition& other) {
  DeclarationRecord& r = s.artdl;
  std::memset(r.data(), 0, r.size());
  std::memcpy(r.data(), from.data(), RCSDLv);
  for (unsigned m = 1; m <= 12; ++m)
    std::memcpy(r.data() + r.edition().month_offset(m), from.data() + other.month_offset(m), kMonthHeadSize);
}

// The year's record in the earlier form carried into this, the later one:
// the earlier record is first kept beside it, whole, for that form's
// programs (its months corrected later), then the year's record is
// replaced by this form's. Stopped in between, the next start does it
// again from the year's record, which is still the earlier one.
void carry_into_later_form(EditorState& s, const std::vector<uint8_t>& bytes, const DeclarationEdition& earlier) {
  const std::string kept = earlier_form_name(s.name.c_str()).c_str();
  if (record_file_exists(s.folder.c_str(), kept.c_str())) {
    std::vector<uint8_t> there = read_whole(s.folder, kept);
    if (there != bytes) {
      // Another earlier record stands there: it is kept too, under a name of its own.
      const std::string copy = keep_record_copy(s.folder, kept, there);
      cprintf("\nFisier %s pastrat ca %s.", kept.c_str(), copy.c_str());
    }
  }
  write_file_whole(s.folder.c_str(), kept.c_str(), bytes.data(), bytes.size());
  carry_record(s, bytes, earlier);
  save_record(s);
  cprintf("\nFisier %s: trecut in editia %s\n(identificare, obligatii). Cel al editiei %s\nramane ca %s, pentru lunile ei.",
          s.name.c_str(), s.edition->declaration->served, earlier.served, kept.c_str());
  MYgetch();
}

void start_editor(EditorState& s, int argc, char** argv) {
  parse_command_line(argc, argv);
  s.month = start.ILUNA;
  banner.aplic = kEditorModule;
  banner.data = s.edition->updated_date;
  banner.hora = s.edition->updated_time;
  prez(s.edition->title, s.edition->subtitle);
  s.k65810 = impachetez_cont("65810");
  s.RD65810 = 0;
  s.folder = start.pathd;
  s.name = patch_name(nume_decl).c_str();

  FileName ante = patch_name(nume_ant);
  unit_header h = read_unit_header(start.pathd, ante);
  double cf = h.fiscal_code;
  if (!std::isfinite(cf) || cf < 0 || cf >= 1e13 || std::floor(cf) != cf) fail_fast("\nFisier %s corupt.", ante.c_str());
  if (cf < 100) fail_fast("\nCod fiscal absent.");
  if (cf <= 1e10 && val_CF(cf) != 0) fail_fast("\nCod fiscal eronat.");

  const DeclarationEdition& own = *s.edition->declaration;
  const uint32_t length = own.length();
  // One editor of the record at a time: the edits of two would undo each
  // other. In a year with two forms, both records are held: the one
  // edited and the one it is made from or kept beside.
  const DeclarationEdition* later = later_form_of_year(own);
  if (later && later->from / 100 != uint32_t{start.IANUL}) later = nullptr;  // 2024: one form
  const DeclarationEdition* earlier = earlier_form_of_year(own);
  const std::string year_record = s.name;
  claim_for_writing((s.folder + year_record).c_str());
  if (later || earlier) claim_for_writing((s.folder + earlier_form_name(year_record.c_str()).c_str()).c_str());
  s.name = declaration_file(s.folder.c_str(), year_record.c_str(), own).c_str();
  if (later && s.name != year_record && !record_file_exists(s.folder.c_str(), s.name.c_str())) {
    // The year's record is in the later form: this form's record is made
    // beside it, with its identification and obligations.
    carry_record(s, read_whole(s.folder, year_record), *later);
    save_record(s);
    return;
  }
  if (earlier && record_file_exists(s.folder.c_str(), year_record.c_str())) {
    std::vector<uint8_t> bytes = read_whole(s.folder, year_record);
    if (bytes.size() == earlier->length()) {
      carry_into_later_form(s, bytes, *earlier);
      return;
    }
  }
  if (record_file_exists(s.folder.c_str(), s.name.c_str())) {
    std::vector<uint8_t> bytes = read_whole(s.folder, s.name);
    if (bytes.size() == length) {
      std::memcpy(s.artdl.data(), bytes.data(), length);
      char first = s.artdl.id().iban[0];
      if (first != 'R' && first != 'F') {
        // An older layout: its identification is not this one's.
        keep_copy(s, bytes, "prea vechi");
        declaration_identification last;
        create_and_write(s, h, last_year_identification(s, last) ? &last : nullptr);
      }
    } else if (const DeclarationEdition* other = declaration_edition_of_length(bytes.size())) {
      // Another edition's record holds its own period's months in its own
      // layout: it is refused, naming the editor of its period, and stays
      // as it is.
      const editions::Job& editors = *editions::job_of("identc26");
      const char* editor = editions::program_for(editors, other->from / 100, other->from % 100);
      fail_fast("\nFisier %s al editiei %s (%lu octeti).\nIl actualizeaza %s.", s.name.c_str(), other->served,
                static_cast<unsigned long>(bytes.size()), editor ? editor : "alt program");
    } else {
      fail_fast("\nFisier %s corupt.", s.name.c_str());
    }
  } else {
    declaration_identification last;
    create_and_write(s, h, last_year_identification(s, last) ? &last : nullptr);
  }
}

}  // namespace

std::string keep_record_copy(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  for (unsigned n = 1;; ++n) {
    char copy[96];
    std::snprintf(copy, sizeof copy, "%s.%llu.%u", name.c_str(), static_cast<unsigned long long>(bytes.size()), n);
    const std::string path = folder + copy;
    if (plat::access_file(path.c_str()) == 0) {
      // A copy of these very bytes is kept already: a program stopped
      // before it recreated the record made it.
      std::string held;
      if (try_read_file_whole(path.c_str(), held) && held.size() == bytes.size() &&
          std::memcmp(held.data(), bytes.data(), bytes.size()) == 0)
        return copy;
      continue;
    }
    write_file_whole(folder.c_str(), copy, bytes.data(), bytes.size());
    return copy;
  }
}

void save_record(const EditorState& s) {
  write_file_whole(s.folder.c_str(), s.name.c_str(), s.artdl.data(), s.artdl.size());
}

void create_record(DeclarationRecord& r, const unit_header& h, const declaration_identification* previous) {
  std::memset(r.data(), 0, r.size());
  declaration_identification& id = r.id();
  auto blank = [](auto& field) { std::memset(field, ' ', sizeof field); };
  blank(id.fiscal_code), blank(id.name), blank(id.county), blank(id.locality), blank(id.street);
  blank(id.street_number), blank(id.block), blank(id.staircase), blank(id.floor), blank(id.apartment);
  blank(id.manager), blank(id.manager_function), blank(id.telephone), blank(id.email);
  id.vat_period = 3;
  id.periods = 1;

  if (h.fiscal_code > 10000) {
    char text[40];
    size_t n = 0;
    for (char c : h.fiscal_prefix)
      if (static_cast<unsigned char>(c) > ' ') text[n++] = c;
    std::snprintf(text + n, sizeof text - n, "%.0f", h.fiscal_code);
    for (size_t i = 0; i < sizeof id.fiscal_code; ++i) {
      char c = i < std::strlen(text) ? text[i] : ' ';
      id.fiscal_code[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  id.postal_code = h.postal_code;
  std::memcpy(id.name, h.name, sizeof id.name);
  std::memcpy(id.locality, h.locality, sizeof id.locality);
  std::memcpy(id.street, h.street, sizeof id.street);
  std::memcpy(id.county, h.county, sizeof id.county);
  std::memcpy(id.street_number, h.street_number, sizeof id.street_number);
  std::memcpy(id.manager_function, h.manager_function, sizeof h.manager_function);
  char manager[31];
  size_t first = sizeof h.manager_first;
  while (first > 0 && h.manager_first[first - 1] == ' ') --first;
  std::snprintf(manager, sizeof manager, "%.*s%s%.15s", static_cast<int>(first), h.manager_first, first ? " " : "",
                h.manager_second);
  std::memcpy(id.manager, manager, std::strlen(manager));

  if (previous) {
    const declaration_identification& p = *previous;
    std::memcpy(id.fiscal_code, p.fiscal_code, 11);
    std::memcpy(id.name, p.name, sizeof id.name);
    std::memcpy(id.county, p.county, sizeof id.county);
    std::memcpy(id.locality, p.locality, sizeof id.locality);
    std::memcpy(id.street, p.street, sizeof id.street);
    std::memcpy(id.street_number, p.street_number, sizeof id.street_number);
    std::memcpy(id.block, p.block, sizeof id.block);
    std::memcpy(id.staircase, p.staircase, sizeof id.staircase);
    std::memcpy(id.floor, p.floor, sizeof id.floor);
    std::memcpy(id.apartment, p.apartment, sizeof id.apartment);
    std::memcpy(id.manager, p.manager, sizeof id.manager);
    std::memcpy(id.manager_function, p.manager_function, sizeof id.manager_function);
    std::memcpy(id.telephone, p.telephone, sizeof id.telephone);
    std::memcpy(id.bank, p.bank, sizeof id.bank);
    std::memcpy(id.iban, p.iban, sizeof id.iban);
    std::memcpy(id.email, p.email, sizeof id.email);
    id.sector = p.sector;
    id.vat_period = p.vat_period;
    id.periods = p.periods;
    id.caen = p.caen;
  }
}

namespace {

// The editor whose record a hang-up saves.
EditorState* g_editing = nullptr;

}  // namespace

void run_editor(const EditorEdition& edition, int argc, char** argv) {
  auto s = std::make_unique<EditorState>(edition);
  start_editor(*s, argc, argv);
  // A closed window keeps every field left before it, as leaving the
  // screens does: the record is written as the program's end writes it.
  g_editing = s.get();
  plat::on_hang_up([] { save_record(*g_editing); });
  identification_screen(*s);
  const declaration_identification& id = s->artdl.id();
  if (id.vat_period == 1 || (id.vat_period == 3 && s->month % 3 == 0)) vat_screens(*s);
  obligations_screen(*s);
  save_record(*s);
  textattr(0x07);
  clrscr();
  plat::exit_program(0);
}

}  // namespace editor
