// Handing the interim statements to the outside world, in the quarterly
// and the half-year programs: the declaration written and copied into the
// declaration folder (`xml`), the quarter's annex archive (`genzip`), the
// validator run (`softJ`), the tax authority's PDF form (`softP`) and the
// viewer (`viz_xml`).
#pragma once
#include <optional>
#include <string>

#include "statements/interim/frame.h"

namespace interim {

// "%c:\xml\%.0f\FSRQ_%04u_%u.xml" (quarterly) or "...\FSRH_%04u.xml".
std::string xml_copy_name(const InterimState& s);
// The kept validator PDF without ".PDF": "...\FSRQ_%04u_%u_mic" or
// "...\FSRH_%04u_mic" (the quarter in the name: one quarter's PDF never
// replaces another's).
std::string kept_pdf_stem(const InterimState& s);
// The authority's form copied into the declaration folder.
std::string form_copy_name(const InterimState& s);

// `xml`: statements without figures refused (annual::refuse_without_figures),
// the equalities the forms break named (Esc stops: nothing is
// touched and the result is empty), the folders made, B.XML written in a
// new folder of the run's own (annual::new_working_folder) and, when
// `copied`, copied (the validator's run copies it with its PDF instead);
// returns bifaAA.
std::optional<unsigned> write_xml(const InterimState& s, bool copied = true);

// Whether signing is offered: a token of type 1 to 6 with a password that
// is not blank; the quarterly programs further need an annex archive of
// 300 bytes up to below zip_max.
bool signing_offered(const InterimState& s);

void genzip(InterimState& s);   // menu 3 of the quarterly programs
void softJ(InterimState& s);    // menu 4
void softP(InterimState& s);    // menu 6
void viz_xml(InterimState& s);  // menu 7

// `afis`: a three-row box of 80 columns from the cursor's row, the text
// centred, every cell in the attribute.
void afis(uint8_t attr, const char* text);

}  // namespace interim
