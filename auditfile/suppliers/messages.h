// Messages of the supplier-section programs that the frame does not show.
#pragma once

namespace suppliers::msg {

// Added: a document line whose destination the destination file does not
// hold stops the piece before the D406 file is touched, never written with
// another destination's account and text, nor left out (destination,
// document type and number, supplier).
inline constexpr const char kDestinationMissing[] =
    "\nDestinatia %u lipseste: documentul %u/%lu de la furnizorul %u nu se poate scrie."
    "\nCompletati destinatia si reluati.";
// Before the refusal of an account the audit file's chart lacks.
inline constexpr const char kDestinationAccount[] = "Destinatia %u (documentul %u/%lu de la furnizorul %u)";

// Added: a foreign document without the foreign VAT code its tax block
// needs stops the piece before the D406 file is touched, naming the
// document (invoice or fiscal receipt, number, line), the supplier (code,
// name) and what is missing: the code for goods ("bunuri") or services
// ("servicii").
inline constexpr const char kForeignCodeMissing[] =
    "\nLipseste codul TVA extern - %s: %s %lu linia %u,\nde la furnizorul %u %.*s."
    "\nCompletati codul TVA extern al documentului si reluati.";

}  // namespace suppliers::msg
