// Messages of the supplier-section programs that the frame does not show.
#pragma once

namespace suppliers::msg {

// Added: a document line whose destination the destination file does not
// hold is left out, never written with another destination's account and
// text (destination, document type and number, supplier).
inline constexpr const char kDestinationMissing[] =
    "\nDestinatia %u lipseste: documentul %u/%lu de la furnizorul %u omis.";

}  // namespace suppliers::msg
