// The declaration, the annex archive, the validator run, the PDF form and
// the viewer of the interim statements.
#include "statements/interim/submission.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "declarations/hub_options.h"
#include "declarations/hub_state.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "statements/annual/submission.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/start_program.h"

namespace interim {

namespace {


using annual::make_folder;

// False means a half-year edition, which has no quarter in its file names and no annex archive.
bool quarterly(const InterimState& s) { return s.edition->period == Period::quarter; }

// "FSRQ_2025_2" or "FSRH_2025".
std::string period_name(const InterimState& s) {
  char t[32];
  // The remainder keeps the year to four digits, so the name has a fixed shape whatever `start`
  // holds.
  if (quarterly(s))
    std::snprintf(t, sizeof t, "%s_%04u_%u", s.edition->file_prefix, start.IANUL % 10000u, s.trim);
  else
    std::snprintf(t, sizeof t, "%s_%04u", s.edition->file_prefix, start.IANUL % 10000u);
  return t;
}

}  // namespace

// The three names share one folder and one stem, so a period's files stand together:
// FSRQ_2025_2.xml, FSRQ_2025_2_mic and FSRQ_2025_2_mare.PDF.
std::string xml_copy_name(const InterimState& s) { return s.declaration_folder + "\\" + period_name(s) + ".xml"; }
std::string kept_pdf_stem(const InterimState& s) { return s.declaration_folder + "\\" + period_name(s) + "_mic"; }
std::string form_copy_name(const InterimState& s) { return s.declaration_folder + "\\" + period_name(s) + "_mare.PDF"; }

namespace {

// The printed row of a slot: its code in the edition's `TEXTE` (0: none).
unsigned printed_row(const RowTable& t, int form, unsigned slot) {
  // `form` is an index from 0 while the table holds the form's number, so index 1 is looked up as
  // 20. The first matching row wins.
  for (const InterimRow* r = t.rows; r != t.rows + t.count; ++r)
    if (r->form == 10 * (form + 1) && r->slot == slot) return r->code;
  return 0;
}

}  // namespace

// An empty result means nothing was written, while 0 is a valid bifaAA. Callers must test whether
// there is a value, not the value itself. Both checks on the figures come before the first folder
// is made, so a refusal leaves the disk as it was.
std::optional<unsigned> write_xml(const InterimState& s, bool copied) {
  if (annual::refuse_without_figures(s.art)) return std::nullopt;
  // The shared check gets two lookups instead of the record: one reads a cell by slot, the other
  // turns the slot into this edition's printed row.
  if (!annual::confirm_equalities(
          s.edition->equalities, [&](int form, unsigned slot, unsigned col) { return s.art.get(form, slot, col); },
          [&](int form, unsigned slot) { return printed_row(s.edition->rows, form, slot); }))
    return std::nullopt;
  const char drive = start.disk_sistem;
  // The parent folder comes first, because the declaration folder lies inside it.
  make_folder(std::string(1, drive) + ":\\xml");
  make_folder(s.declaration_folder);
  if (!annual::new_working_folder(drive)) return std::nullopt;
  const std::string xml = annual::working_xml();
  const unsigned bifa = s.edition->write_xml(xml, s);
  // The copy takes the quarter's earlier PDFs with it: they were made of
  // another declaration.
  if (copied) annual::place_declaration(xml_copy_name(s), xml, kept_pdf_stem(s), "", "");
  return bifa;
}

// The answer depends on `s.lg_zip`, which genzip sets, so it can change after an archive is made.
bool signing_offered(const InterimState& s) {
  return annual::signing_offered(s.antety, s.lg_zip, quarterly(s));
}

void genzip(InterimState& s) {
  const unsigned yy = start.IANUL % 100u;
  char looked_for[96];
  std::snprintf(looked_for, sizeof looked_for, "ANEXA%02u?-%u.PDF sau ANEXA%02u?-%u.JPG, unde ?=1,2,3,4,5,6,7,8,9 Apasa Enter...",
                yy, s.trim, yy, s.trim);
  s.lg_zip = annual::make_annex_archive(
      annex_archive_name(s),
      [&](unsigned n, const char* ext) {
        char name[32];
        // For 2025, quarter 2 and n = 1 this gives \anexa251-2.pdf. The leading backslash joins it
        // to the folder, which is stored without one.
        std::snprintf(name, sizeof name, "\\anexa%02u%u-%u.%s", yy, n, s.trim, ext);
        return s.declaration_folder + name;
      },
      looked_for);
}

void softJ(InterimState& s) {
  const char drive = start.disk_sistem;
  // With a validator, the XML takes its place in the declaration folder
  // together with the PDF the validator makes, never before it.
  const bool validator = !hub::find_validator(drive).empty();
  if (!write_xml(s, !validator)) return;
  // The XML is already written and copied at this point. The half-year programs then just drop the
  // run's folder, while the quarterly ones end with a message naming the jar.
  if (!validator) {
    if (!quarterly(s)) return hub::drop_run_folder();
    fail_fast("\nNu gasesc %s", hub::jar_path(drive).c_str());
  }
  annual::ValidatorRun r;
  r.form = std::string("S") + s.edition->form_code;
  r.xml = annual::working_xml();
  // The half-year programs make no annex archive and pass "0" instead of a name.
  r.archive = quarterly(s) ? annex_archive_name(s) : "0";
  r.can_sign = signing_offered(s);
  // This is a pointer into the caller's state, which outlives the run.
  r.antety = &s.antety;
  r.xml_copy = xml_copy_name(s);
  r.pdf_copy = kept_pdf_stem(s);
  r.mask_adobe = s.mask_adobe;
  r.reader_wait = s.edition->reader_wait;
  annual::run_validator(r);
}

void afis(uint8_t attr, const char* text) {
  const int y = wherey();
  textattr(attr);
  // 78 line characters and two corners fill the 80 columns.
  std::string top(78, '\xC4');
  char middle[80];
  // Longer text is cut to 78 characters, which leaves room for the ending zero in the 80 bytes.
  std::snprintf(middle, sizeof middle, "%.78s", text);
  expand1(middle, 78);
  // Each row is placed by its own gotoxy, since the one before it has filled the line up to the
  // last column.
  gotoxy(1, y);
  cprintf("\xDA%s\xBF", top.c_str());
  gotoxy(1, y + 1);
  cprintf("\xB3%.78s\xB3", middle);
  gotoxy(1, y + 2);
  cprintf("\xC0%s\xD9", top.c_str());
  // The normal attribute is restored before the newline, so later output does not take the box's
  // colours.
  textattr(0x07);
  gotoxy(80, y + 2);
  cprintf("\n");
}

void softP(InterimState& s) {
  const std::optional<unsigned> written = write_xml(s);
  // A bifaAA of 0 passes here, because the test is for a value being present.
  if (!written) return;
  // The form imports the copy: the run's folder is not read.
  hub::drop_run_folder();
  const unsigned bifa = *written;
  clrscr();
  const std::string copy_xml = xml_copy_name(s);
  char text[160];
  std::snprintf(text, sizeof text, "Importa %s cu butonul din stanga VALIDARE", copy_xml.c_str());
  // The letter is the attribute byte itself: 'O' is 0x4F, foreground 15 on background 4.
  afis('O', text);
  if (bifa == 1) afis('N', "Atentie: Bifati 'Activ net < 1/2 capital social subscris (coltul stanga sus)'");
  char name[32];
  // The source form's name has no quarter (FSRQ2025.PDF), so one form serves the whole year. The
  // quarter appears in the copy's name.
  std::snprintf(name, sizeof name, "%s%04u.PDF", s.edition->file_prefix, start.IANUL % 10000u);
  // The name is joined directly, so `start.pathp` must already end in a separator.
  const std::string form = std::string(start.pathp) + name;
  const std::string copy = form_copy_name(s);
  if (plat::access_file(form.c_str()) == 0) {
    // An existing copy may hold data the user has filled in, so it is replaced only after a yes.
    // Without one there is no question.
    bool replace = true;
    if (plat::access_file(copy.c_str()) == 0) {
      cprintf("\nStergeti datele deja existente (Da,Nu):");
      replace = read_da_nu();
    }
    if (replace) annual::copy_file_whole(form, copy);
  }
  // The same key is waited for on every machine; without a reader the
  // screen says none was found.
  if (plat::access_file(copy.c_str()) == 0) {
    hub::open_pdf_reader(s.mask_adobe, copy);
    afis('?', "Apasa Enter dupa ce s-a terminat Adobe...");
    MYgetch();
  }
}

void viz_xml(InterimState& s) {
  // The declaration is written again on each viewing, so the viewer shows the current figures. It
  // opens the copy, as the run's folder is dropped first.
  if (!write_xml(s)) return;
  hub::drop_run_folder();
  sh(std::string(start.pathp) + "VWR", {"1", xml_copy_name(s)});
}

}  // namespace interim
