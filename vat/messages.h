// Texts of the VAT programs that more than one file prints.
#pragma once

namespace vat {

// The suite module title of the banner.
inline constexpr char kVatModule[] = "Jurnale TVA - Declaratia 394";
// A damaged record of an exchange file or a ledger line whose code points
// past its table: reported once per file with the count left out.
inline constexpr char kBadRecords[] = "\nFisier %s: %lu inregistrari eronate ignorate.";
// A drive letter that names no folder of this machine.
inline constexpr char kNoDrive[] = "Discul %c: nu exista.";

}  // namespace vat
