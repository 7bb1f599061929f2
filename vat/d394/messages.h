// The D394 data entry's messages, byte for byte.
#pragma once

namespace d394 {

inline constexpr char kSubtitle[] = "Date pentru 394";
inline constexpr char kNoDeclaration[] = "\nIntra pe 35 si pune datele societatii.";
inline constexpr char kTelephone[] = "\nNumar de telefon %s in 35 !";
inline constexpr char kNoVat1[] = "\nMai gagauta, vrei sa faci 394 si nu pui cod fiscal cu RO in 35 ?";
inline constexpr char kNoVat2[] = "\nIntra repede in 35 si corecteaza !";
inline constexpr char kSure[] = "Sigur vrei sa stergi (Da,Nu):";
inline constexpr char kCase[] = "Atentie litere mari sau mici !";
inline constexpr char kSeriesNotUsed[] = "Seria nu este folosita !";
inline constexpr char kSeriesOrNumber[] = "Seria nefolosita sau numar incorect !";
inline constexpr char kAlreadyThere[] = "Factura deja inregistrata !";
inline constexpr char kOwnCode[] = "Aici nu se poate pune chiar codul firmei dvs. !";
inline constexpr char kBadCode[] = "Cod fiscal eronat !";
inline constexpr char kNoRange[] = "Plaja inexistenta sau nefolosita !";
inline constexpr char kOutsideRanges[] = "Numar in afara plajelor folosite !";
inline constexpr char kNoBase[] = "\nNu exista fisier generat (106).";
inline constexpr char kImportProgress[] = "\n%s citire si %s scriere:%lu/";
inline constexpr char kImportGroups[] = "%lu inregistrari";
inline constexpr char kReverseNoProduct[] = "\nEroare Cod produs Taxare Inversa (%u).";
inline constexpr char kReverseDocument[] = " Document %lu/%u";
inline constexpr char kAbandon[] = "\nDin cauza a %u erori ABANDONAM. Corectati !";
// A count or an amount of a line that does not fit its field (the lines
// keep 16-bit counts and 32-bit whole lei).
inline constexpr char kDoesNotFit[] = "\nValoare prea mare pentru %s. ABANDONAM.";
inline constexpr char kImported[] = "\nS-au generat %lu pozitii importate.";

// Why the list editors refuse a key or a value where the system only
// beeps: the ends of the list, an empty list, a key that is no command of
// a field, a number its field cannot hold (the value, the largest).
inline constexpr char kFirstRow[] = "Sunteti pe primul rand al listei.";
inline constexpr char kLastRow[] = "Sunteti pe ultimul rand al listei.";
inline constexpr char kLastPage[] = "Sunteti pe ultima pagina a listei.";
inline constexpr char kEmptyList[] = "Lista este goala: tastati A pentru a adauga un rand.";
inline constexpr char kListFieldKeys[] = "Tasta fara rol aici; Esc iese numai din coloana A,M,S.";
inline constexpr char kTooLarge[] = "Valoarea %.0f nu incape in camp: cel mult %.0f.";

}  // namespace d394
