// Messages of the partner-section programs, byte for byte as the users
// know them, and the few this suite adds (marked).
#pragma once

namespace partners::msg {

inline constexpr const char kCorupt[] = "\nFisier %s corupt.";
inline constexpr const char kReading[] = "\n%s citire:%lu/";
inline constexpr const char kSorting[] = "%lu Sortare";
inline constexpr const char kPairingOnly[] = "\nDin 2013 doar imperechere punctuala !";
inline constexpr const char kNoFiscalCode[] = "\nCod fiscal absent.";
inline constexpr const char kBadFiscalCode[] = "\nCod fiscal eronat.";
inline constexpr const char kNothingToList[] = "\nNu e nimic de listat.";

inline constexpr const char kSupplierFrom[] = "\nDe la   furnizor:";
inline constexpr const char kSupplierTo[] = "Pana la   furnizor:";
inline constexpr const char kCustomerFrom[] = "\nDe la client:";
inline constexpr const char kCustomerTo[] = "Pana la client:";

// Added: a document whose partner the master file does not hold stops the
// piece before the D406 file is touched (partner, document type and
// number): left out, the file would no longer add up; written, it would
// carry no partner's identity.
inline constexpr const char kSupplierMissing[] =
    "\nFurnizorul %u lipseste din fisier: documentul %u/%lu nu se poate scrie."
    "\nCompletati furnizorul si reluati.";
inline constexpr const char kCustomerMissing[] =
    "\nClientul %u lipseste din fisier: documentul %u/%lu nu se poate scrie."
    "\nCompletati clientul si reluati.";
// Added: a journal piece whose range leaves partners out; the count and
// totals of the journal's entries are made those of the file (when they
// cannot be, the piece stops with code 1).
inline constexpr const char kPartOfPartners[] = "\nFisierul are doar partenerii %u-%u: nr. si totalurile notelor corectate.";
inline constexpr const char kEntryTotalsNotLowered[] = "\nFisierul are doar partenerii %u-%u: nr. si totalurile notelor necorectate.";
// Added: a document piece whose range leaves out partners that have
// documents of the month.
inline constexpr const char kPartOfPartnersDocuments[] = "\nFisierul are doar documentele partenerilor %u-%u.";
// Added: a customer document line that no section can write: one without
// a number (a payment names no document 0), or of a type or day the
// ledger does not have (document type/number, customer, file, record).
// The ledger is never changed by a D406 piece.
inline constexpr const char kInvoiceWithoutNumber[] =
    "\nDocumentul %u/0 al clientului %u (%s, inregistrarea %lu)"
    "\nnu are numar. Numerotati documentul si reluati.";
inline constexpr const char kInvoiceDamaged[] =
    "\nDocumentul %u/%lu al clientului %u (%s, inregistrarea %lu):"
    "\ntipul %u sau ziua %u nu exista. Corectati documentul si reluati.";
// Added: a document line of either ledger without a partner (code 0) but
// with amounts (document type/number, file, record).
inline constexpr const char kDocumentWithoutPartner[] =
    "\nDocumentul %u/%lu (%s, inregistrarea %lu)"
    "\nare sume, dar nu are partener (cod 0). Completati partenerul si reluati.";
// A partner record, named before the refusal of its account.
inline constexpr const char kSupplierRecord[] = "Furnizorul %u";
inline constexpr const char kCustomerRecord[] = "Clientul %u";
// A record whose account a partner section would post has none.
inline constexpr const char kNoAccount[] = "\n%s nu are cont. Completati contul si reluati.";
// Added: the same for a supplier document line.
inline constexpr const char kSupplierDocumentWithoutNumber[] =
    "\nDocumentul %u/0 al furnizorului %u (%s, inregistrarea %lu)"
    "\nnu are numar. Numerotati documentul si reluati.";
inline constexpr const char kSupplierDocumentDamaged[] =
    "\nDocumentul %u/%lu al furnizorului %u (%s, inregistrarea %lu):"
    "\ntipul %u sau ziua %u nu exista. Corectati documentul si reluati.";

// Added: a partner kept out of the audit file (category 3) whose balance
// or documents of the period the partner account carries: left out, the
// account's partners would not add up to it (the partner's code, name and
// category).
inline constexpr const char kSupplierKeptOut[] =
    "\nFurnizorul %u %.*s are categoria %u (in afara fisierului D406),"
    "\ndar are sold sau documente in perioada, pe care contul lui le cuprinde."
    "\nSchimbati-i categoria si reluati.";
inline constexpr const char kCustomerKeptOut[] =
    "\nClientul %u %.*s are categoria %u (in afara fisierului D406),"
    "\ndar are sold sau documente in perioada, pe care contul lui le cuprinde."
    "\nSchimbati-i categoria si reluati.";

// Added: a revaluation (an exchange difference) of an account of the
// side's partners whose note names no partner (the note's number and
// date, the account, the side).
inline constexpr const char kRevaluationWithoutPartner[] =
    "\nNota %u din %02u.%02u.%04u reevalueaza contul %u al %s fara partener:"
    "\nnu se stie al cui sold il misca. Treceti partenerul pe nota, apoi reluati.";

}  // namespace partners::msg
