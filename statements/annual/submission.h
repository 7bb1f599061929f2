// Handing the statements to the tax authority's validator: the working
// declaration B.XML (menu options 4 and 9 start with it), the validator run
// with the annex archive and the PDF (option 4, `softJ`), and the
// authority's blank PDF form of the year (option 9, `softP`).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "records/balance_sheet.h"
#include "records/unit_header.h"
#include "statements/annual/edition.h"

namespace annual {

// What the three operations read of the program's state.
struct SubmissionContext {
  const AnnualEdition* edition;
  const BalanceSheetRecord* art;
  const payroll_unit_record* antety;  // the token type and password
  uint8_t entity_kind;                // unit_header byte 249: 2 non-profit
  uint8_t mask_adobe;                 // 0 none, 1 Reader, 2 Acrobat
  uint64_t lg_zip;                    // size of the annex archive, 0 absent
  std::string folder;                 // the declaration folder "%c:\xml\%.0f"
  std::string archive;                // the annex archive (`nume_fis`)
};

// The working declaration and the validator's PDF of it, "B.XML" and
// "B.PDF", stand in the folder of this run's own in the scratch folder
// ("%c:\1\1-xxxxxx", hub::new_run_folder), beside the validator's error
// file: two users writing and validating at once never read each other's.
// new_working_folder makes that folder (the one of the run before goes);
// false, the screen saying why and a key waited for, when it cannot.
bool new_working_folder(char drive);
std::string working_xml();
std::string working_pdf();

// Whether signing is offered: a token of type 1 to 6 with a password of at
// least one non-blank character, and (when the statements go with one) an
// annex archive of 300 bytes up to below `zip_max`.
bool signing_offered(const payroll_unit_record& antety, uint64_t lg_zip, bool with_archive = true);

// The annex archive: deletes `archive`, gathers the annexes the folder
// holds (`annex(n, ext)` for n 1 to 9, "pdf" then "jpg"), zips them and
// lists them with the archive's length; with none, says so with the names
// looked for (`looked_for`) and waits for a key. Returns the archive's
// length, 0 when none was made.
uint64_t make_annex_archive(const std::string& archive, const std::function<std::string(unsigned, const char*)>& annex,
                            const std::string& looked_for);

// Statements whose forms hold no figure (the import never run, nothing
// typed) are no declaration: every option that writes the XML refuses
// them first, naming the import, and waits for a key. True when refused.
bool refuse_without_figures(const BalanceSheetRecord& art);
inline constexpr char kNoFigures[] =
    "\nFormularele sunt goale: declaratia nu s-a scris."
    "\nPreluati intai datele: optiunea 1 (Preluare date din BALANTA). Apasa o tasta...";

// `xml`: refuses statements without figures, creates the folders, warns
// when the edition does not fit the unit (x ends the program), names the
// equalities the forms break (Esc stops: no file is touched and the result
// is empty) and writes B.XML in a new folder of the run's own (the one of
// the program's run before removed); returns its path (`nume_fis`). The
// folder stays until the program's next run or, after it ends, this
// user's next validation: the PDF form imports B.XML from there.
std::string write_working_xml(const SubmissionContext& c);

// `softJ` and `softP`.
void validate_statements(const SubmissionContext& c);
void open_pdf_form(const SubmissionContext& c);

// File steps of a path of the system's form: deleted when it exists, a
// folder made when missing, the length of a regular file (0 when absent).
void remove_file(const std::string& p);
void make_folder(const std::string& p);
uint64_t file_size(const std::string& sys_path);

// Copies a file whole (all or nothing); false when the source is absent.
bool copy_file_whole(const std::string& from, const std::string& to);

// A validator run over a written declaration, shared by the annual and the
// interim statements: the choice, the validator (its error file and PDF in
// the folder of the declaration's run), the declaration's copy (when
// named), the PDF kept as `pdf_copy` + ("-semnat" after signing) + ".PDF",
// the error file's legend and viewer, then the run's folder removed, and
// the reader offered.
struct ValidatorRun {
  std::string form;                   // "S1003", "S1121" ...
  std::string xml;                    // B.XML of the current run's folder
  std::string archive;                // the annex archive argument ("0": none)
  bool can_sign = false;
  const payroll_unit_record* antety;  // the token type and password
  std::string xml_copy;               // where B.XML is copied after the run; empty: not copied
  std::string pdf_copy;               // the kept PDF's path without ".PDF"
  uint8_t mask_adobe = 0;
  const char* reader_wait;            // the wait after the reader
};
void run_validator(const ValidatorRun& r);

// The declaration `xml` copied as `xml_copy` (empty: not copied) and the
// PDF `pdf` (empty or absent: none) kept as `pdf_copy` in the folder of
// `pdf_stem` (the kept PDF's path without ".PDF"), replaced together
// under the journal named after `pdf_stem`: a new declaration takes the
// earlier PDFs of its set with it. Each file made named on the screen;
// a refusal ends the program. Whether a PDF was kept.
bool place_declaration(const std::string& xml_copy, const std::string& xml, const std::string& pdf_stem,
                       const std::string& pdf_copy, const std::string& pdf);

}  // namespace annual
