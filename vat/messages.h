// Texts of the VAT programs that more than one file prints.
#pragma once

namespace vat {

// The suite module title of the banner.
inline constexpr char kVatModule[] = "Jurnale TVA - Declaratia 394";
// A line at a rate the informative declaration does not take: the side,
// the document (number, type, day.month.year), the partner code and the rate.
inline constexpr char kUndeclaredRate[] =
    "\n%s document %lu/%u din %02u.%02u.%04u, partener %u:\ncota de TVA %u%% nu exista in declaratia 394. ABANDONAM.";
// A partner line of the D394 work file at such a rate: side, partner
// code and name, the rate.
inline constexpr char kUndeclaredLineRate[] =
    "\n%s partener %.0f %.40s:\ncota de TVA %u%% nu exista in declaratia 394. ABANDONAM.";
// A sale to a customer abroad whose data name no foreign country (fiscal
// code's prefix, county or locality): the customer's code and name.
inline constexpr char kAbroadNoCountry[] =
    "\nClientul %u %s este din strainatate,\ndar datele lui nu numesc tara straina\n(prefixul codului fiscal, sau tara in judet ori localitate). ABANDONAM.";
// A partner line the declaration's summaries have no place for (the side,
// partner code and name, the operation type, the rate, the partner type);
// VAT on a line at 0 % (side, partner, the VAT); a reverse-charge line
// without a product code the declaration knows (side, partner, the code,
// 0 for none).
inline constexpr char kLineNoPlace[] =
    "\n%s partener %.0f %s:\noperatia %s la cota %u%% pentru partener de tip %u\nnu are loc in declaratia 394. ABANDONAM.";
inline constexpr char kLineVatAtZero[] = "\n%s partener %.0f %s:\nTVA %.0f la cota 0%%. ABANDONAM.";
inline constexpr char kReverseWithoutProduct[] =
    "\n%s partener %.0f %s:\ntaxare inversa fara cod de produs al declaratiei 394 (%lu). ABANDONAM.";
// More rates in a period than the D394 has `rezumat2` places: the count,
// the rates ("21, 11, 19, 9, 5, 24") and the places.
inline constexpr char kTooManyRates[] =
    "\nPerioada are operatii la %u cote de TVA (%s %%);\ndeclaratia 394 are loc pentru %u. ABANDONAM.";
// A damaged record of an exchange file or a ledger line whose code points
// past its table: reported once per file with the count left out.
inline constexpr char kBadRecords[] = "\nFisier %s: %lu inregistrari eronate ignorate.";
// A document line whose partner the master file lacks: the partner, the
// master, the document (type/number), the ledger file and the record.
inline constexpr char kSupplierMissing[] =
    "\nFurnizorul %u lipseste din %s: documentul %u/%lu\n(%s, inregistrarea %lu) nu se poate declara."
    "\nCompletati furnizorul si reluati. ABANDONAM.";
inline constexpr char kCustomerMissing[] =
    "\nClientul %u lipseste din %s: documentul %u/%lu\n(%s, inregistrarea %lu) nu se poate declara."
    "\nCompletati clientul si reluati. ABANDONAM.";
// A drive letter that names no folder of this machine.
inline constexpr char kNoDrive[] = "Discul %c: nu exista.";
// A bound of the generator's date range refused: the keys it takes; a date
// outside the range (its first and last day and month). A date the
// calendar lacks is refused by the date reader.
inline constexpr char kDateAsDdmm[] = "Data se tasteaza zzll: ziua si luna, cate doua cifre.";
inline constexpr char kDateOutside[] = "Data trebuie sa fie intre %02u.%02u si %02u.%02u.";

// A D394 program asked for a period its edition does not serve (the
// periods it serves, the period); a period whose writer the program folder
// lacks (the period, the writer, the periods served).
inline constexpr char kEditionServes[] = "\nAceasta editie face declaratia 394 numai pentru perioadele: %s;\nnu pentru %02u/%04u.";
inline constexpr char kWriterNotInstalled[] =
    "\nPentru %02u/%04u declaratia 394 se scrie cu %s, care nu este instalat.\nAceasta editie face declaratia 394 pentru perioadele: %s.";
// A step that writes from the base refused because the base does not
// stand: no generation succeeded (the base), the declaration data or a
// ledger file (its path, the base) changed since, the base is not the one
// the generation made; the work file does not hold its import.
inline constexpr char kNoGeneration[] =
    "\nBaza TVA %s nu provine dintr-o generare reusita.\nRulati din nou generarea (106), apoi importul (IM). ABANDONAM.";
inline constexpr char kDeclarationChanged[] =
    "\nPerioada de TVA sau TVA la incasare din 35 s-a schimbat\ndupa generarea bazei TVA %s.\nRulati din nou generarea (106), apoi importul (IM). ABANDONAM.";
inline constexpr char kLedgerChanged[] =
    "\nFisierul %s\ns-a schimbat dupa generarea bazei TVA %s.\nRulati din nou generarea (106), apoi importul (IM). ABANDONAM.";
inline constexpr char kBaseChanged[] =
    "\nBaza TVA %s nu mai este cea generata.\nRulati din nou generarea (106), apoi importul (IM). ABANDONAM.";
inline constexpr char kNotImported[] =
    "\nDeclaratia nu contine importul bazei TVA %s de acum.\nRulati din nou importul (IM). ABANDONAM.";

}  // namespace vat
