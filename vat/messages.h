// Texts of the VAT programs that more than one file prints.
#pragma once

namespace vat {

// The suite module title of the banner.
inline constexpr char kVatModule[] = "Jurnale TVA - Declaratia 394";
// A damaged record of an exchange file or a ledger line whose code points
// past its table: reported once per file with the count left out.
// A line at a rate the informative declaration does not take: the side,
// the document (number, type, day.month.year), the partner code and the rate.
inline constexpr char kUndeclaredRate[] =
    "\n%s document %lu/%u din %02u.%02u.%04u, partener %u:\ncota de TVA %u%% nu exista in declaratia 394. ABANDONAM.";
// A partner line of the D394 work file at such a rate: side, partner
// code and name, the rate.
inline constexpr char kUndeclaredLineRate[] =
    "\n%s partener %.0f %.40s:\ncota de TVA %u%% nu exista in declaratia 394. ABANDONAM.";
// More rates in a period than the D394 has `rezumat2` places: the count,
// the rates ("21, 11, 19, 9, 5, 24") and the places.
inline constexpr char kTooManyRates[] =
    "\nPerioada are operatii la %u cote de TVA (%s %%);\ndeclaratia 394 are loc pentru %u. ABANDONAM.";
inline constexpr char kBadRecords[] = "\nFisier %s: %lu inregistrari eronate ignorate.";
// A drive letter that names no folder of this machine.
inline constexpr char kNoDrive[] = "Discul %c: nu exista.";
// A bound of the generator's date range refused: the keys it takes; a date
// outside the range (its first and last day and month). A date the
// calendar lacks is refused by the date reader.
inline constexpr char kDateAsDdmm[] = "Data se tasteaza zzll: ziua si luna, cate doua cifre.";
inline constexpr char kDateOutside[] = "Data trebuie sa fie intre %02u.%02u si %02u.%02u.";

}  // namespace vat
