// The payment-order program's messages, byte for byte.
#pragma once

namespace treasury::msg {

inline constexpr const char kCorrupt[] = "\nFisier %s corupt.";
inline constexpr const char kNumberInUse[] = "Numar existent.";
// Order numbers are 16 bits in the file.
inline constexpr const char kNumberTooLarge[] = "Numar prea mare (maxim 65535).";
// Refusals of the order form, by field.
inline constexpr const char kNumberZero[] = "Numarul ordinului nu poate fi 0.";
inline constexpr const char kKindAdd[] = "Tip: 0 sau 2.";
inline constexpr const char kKindEdit[] = "Tip: 0, 1, 2 sau 3.";
inline constexpr const char kBadSector[] = "Sector: 3 blancuri, sau 2, o cifra si o litera de la A la L.";
inline constexpr const char kBadClass[] = "Cod inexistent in lista (sau titlu de capitol).";
inline constexpr const char kBadSlot[] = "Banca inexistenta in datele societatii.";
inline constexpr const char kNoSuchTax[] = "Taxa inexistenta in lista.";
inline constexpr const char kTransferFromTreasury[] = "Taxa 206 numai dintr-un cont de trezorerie.";
inline constexpr const char kBadTreasury[] = "Cod trezorerie eronat.";
inline constexpr const char kFundTreasuryOnly[] = "Taxa 205 se plateste numai la trezoreria 706.";
inline constexpr const char kNoSuchTreasury[] = "Trezorerie inexistenta in tabel.";
inline constexpr const char kBadDocument[] = "Cod document fiscal inexistent.";
inline constexpr const char kBadCategory[] = "Categorie fiscala inexistenta.";
inline constexpr const char kBadPeriodicity[] = "Periodicitate inexistenta.";
inline constexpr const char kOccasionalRefused[] = "Periodicitatea 2 nu e permisa pentru aceasta taxa.";
inline constexpr const char kYearZero[] = "Anul nu poate fi 0.";
inline constexpr const char kBadMonth[] = "Luna: de la 1 la 12.";
inline constexpr const char kBadQuarter[] = "Trimestrul: de la 1 la 4.";
inline constexpr const char kBadHalf[] = "Semestrul: 1 sau 2.";
inline constexpr const char kBadDueDate[] = "Data scadenta: zzllaa, ziua 25, anul nu inaintea perioadei.";
inline constexpr const char kExplanationEmpty[] = "Camp obligatoriu: Explicatii.";
inline constexpr const char kAmountZero[] = "Suma de platit trebuie sa fie peste 0.";
inline constexpr const char kBadPaymentDate[] = "Data platii eronata (zzllaa).";
inline constexpr const char kBankEmpty[] = "Camp obligatoriu: Banca beneficiar.";
inline constexpr const char kNameEmpty[] = "Camp obligatoriu: Denum. beneficiar.";
inline constexpr const char kNotALetter[] = "Primul caracter trebuie sa fie o litera.";
inline constexpr const char kSubtitle[] = "Actualizare ORDINE de plata TREZORERIE";
inline constexpr const char kMenu[] =
    "\nD=Datele societatii      A=Adaugari"
    "\nM=Modificari             S=Stergeri"
    "\nI=Import din declaratii  E=Editare"
    "\nF=Borderou Foi Varsamant O=Borderou Ordine de Plata"
    "\nX=Export in OP FINANTE   T=Terminare program"
    "\nZ=Export FINANTE XML"
    "\nOptiune (D,A,M,S,I,E,F,O,X,Z,T):";
inline constexpr const char kSumTooLarge[] =
    "\nSuma cumulata a unei obligatii trimestriale depaseste 2147483647 lei.";

inline constexpr const char kNoSuchOrder[] = "Ordin inexistent.";
inline constexpr const char kAlreadyDeleted[] = "Ordinul este deja sters.";
inline constexpr const char kNothingToList[] = "\nNu e nimic de listat.";
inline constexpr const char kNothingToExport[] = "\nNu e nimic de exportat.";

inline constexpr const char kPayrollOtherMonth[] = "\nIn REDIZEZ faceti 112 cu 1 pe luna %02u/%04u.";
inline constexpr const char kDeclarationsBlank[] = "\nNu sunt completate declaratiile in 35.";
inline constexpr const char kNoTaxRow[] = "\nNu gasesc taxa %u in ordine (suma:%.0f).";
// Import order numbers are 16 bits in the file.
inline constexpr const char kNumbersExhausted[] =
    "\nNumerele celor %u ordine ar depasi 65535. Nu am importat nimic.";

// Which treasury the unit's place takes when the table does not name its
// locality, and which one the header's accounts use.
inline constexpr const char kLocalityNotInTable[] = "\nLocalitatea '%s' nu e in tabelul trezoreriilor.";
inline constexpr const char kCountyTreasury[] = "\nTrezoreria judetului %s: TREZ%03u %s.";
inline constexpr const char kPlaceUnknown[] =
    "\nLocalitatea '%s' si judetul '%s' nu sunt in tabelul trezoreriilor.";
inline constexpr const char kLocalityTreasury[] = "\nTrezoreria localitatii '%s': TREZ%03u %s.";
inline constexpr const char kHeaderTreasury[] = "\nConturile sunt la trezoreria TREZ%03u %s.";
// Neither the locality nor the county names a treasury and the header has
// none: the import asks for it (and keeps it in the header).
inline constexpr const char kAskTreasury[] = "\nCodul trezoreriei unitatii (1-999):";

// A bank slot of the header whose IBAN does not begin with 'R'.
inline constexpr const char kBadSlotIban[] = "\nBanca %u are IBAN gresit: '%24.24s'. Corectati cu D=Datele societatii.";

// The blank F1129 form is missing from the program folder.
inline constexpr const char kNoForm[] = "\nFisier %s absent: formularul nu s-a copiat langa BUDPAY.xml.";

inline constexpr const char kNoTreasuryProgram[] = "\nOri programul MF nu e instalat ori ati dat gresit calea.";

}  // namespace treasury::msg
