// The menu options of the editor and of the declaration (2, 4 and 9) over
// the program's state.
#include "statements/annual/state.h"
#include "statements/annual/statements_editor.h"
#include "statements/annual/submission.h"
#include "statements/annual/totals.h"

namespace annual {

namespace {

SubmissionContext submission(const AnnualState& s) {
  std::string folder = s.declaration_folder;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return {s.edition, &s.art, &s.antety, s.antet.entity_kind, s.mask_adobe, s.lg_zip, folder, s.nume_fis};
}

}  // namespace

void actualizare(AnnualState& s) {
  EditorContext c{s.edition, &s.art, [&s] { all_totals(s.art, *s.edition); }, [&s] { save_record(s); }, &s.pozc};
  actualizare(c);
}

void softJ(AnnualState& s) { validate_statements(submission(s)); }
void softP(AnnualState& s) { open_pdf_form(submission(s)); }

}  // namespace annual
