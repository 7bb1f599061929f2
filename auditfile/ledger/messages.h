// The messages of the audit-file ledger programs and launchers, byte for
// byte as the users know them.
#pragma once

#include "reference/messages.h"

namespace ledger::msg {

inline constexpr const char kCorupt[] = "\nFisier %s corupt.";
inline constexpr const char kCoruptLength[] = "\nFisier %s corupt (lg:%lu # RCS:%lu).";
inline constexpr const char kNotMonthly[] = "\nFirma nu face SAFT lunar";
inline constexpr const char kNotQuarterly[] = "\nFirma nu face SAFT trimestrial";
inline constexpr const char kQuarterOnly[] = "\nNumai la trimestru";
// A period no form of the declaration record serves (month, year).
inline constexpr const char kNoDeclarationForm[] = "\nPentru %02u/%04u nu exista declaratie (35): nu exista program.";

using reference::msg::kReading;
using reference::msg::kSorting;
inline constexpr const char kNoChartRow[] = "\nNu gasesc contul %-12.12s";
inline constexpr const char kNoChartRowDebit[] = " RD:%12.12s";
inline constexpr const char kNoChartRowCredit[] = " RC:%12.12s";
// An account the standard chart of the audit file lacks, with the chart
// accounts it may be posted to.
inline constexpr const char kNotInChart[] =
    "\nContul %.*s lipseste din planul de conturi SAF-T D406."
    "\nInregistrati-l pe unul din conturile %s, apoi reluati.";
// Before kNotInChart: the note whose line names the account.
inline constexpr const char kNoteOutsideChart[] = "\nNota %u din %02u.%02u.%04u:";
// A journal that posts the partner documents otherwise than the partner
// journals write them (note, day, month, year, then what it holds and
// what the partner journals post): the file would not roll forward.
inline constexpr const char kCustomerNoteVat[] =
    "\nNota %u din %02u.%02u.%04u trece TVA documentelor clientilor pe %s;"
    "\nsectiunile clientilor o trec pe 44282. Inregistrati-o pe 44282 si reluati.";
inline constexpr const char kSupplierNoteVat[] =
    "\nNota %u din %02u.%02u.%04u trece TVA documentelor furnizorilor pe %s;"
    "\nsectiunile furnizorilor o trec pe 44281. Inregistrati-o pe 44281 si reluati.";
inline constexpr const char kCustomerNoteBelow[] =
    "\nNota %u din %02u.%02u.%04u trece documente ale clientilor pe %s;"
    "\nclientii au in fisier contul %s.\nPuneti clientilor contul %s si reluati.";
inline constexpr const char kSupplierNoteBelow[] =
    "\nNota %u din %02u.%02u.%04u trece documente ale furnizorilor pe %s;"
    "\nfurnizorii au in fisier contul %s.\nPuneti furnizorilor contul %s si reluati.";
inline constexpr const char kCustomerDocumentNoted[] =
    "\nNota %u din %02u.%02u.%04u inregistreaza din nou documentul %lu"
    "\nal clientului %u (%.2f lei); documentele clientilor stau in nota 915."
    "\nMutati-l in nota 915 si reluati.";
inline constexpr const char kSupplierDocumentNoted[] =
    "\nNota %u din %02u.%02u.%04u inregistreaza din nou documentul %lu"
    "\nal furnizorului %u (%.2f lei); documentele furnizorilor stau in nota 905."
    "\nMutati-l in nota 905 si reluati.";
// A row of a partner documents' note that posts no document, with a line
// on a partner's account that is not its partner's (note, day, month,
// year, debit, credit, amount, side, the account, the row's partner).
inline constexpr const char kDocumentNoteWithoutPartner[] =
    "\nNota %u din %02u.%02u.%04u, randul %s = %s de %.2f lei:"
    "\nnu e contarea unui document al %s si nu numeste partenerul"
    "\ncontului %s (partenerul randului: %lu). Treceti-l pe rand si reluati.";
inline constexpr const char kBalancesWritten[] = "\nS-au scris soldurile din balanta in fisierul %s";
inline constexpr const char kLookForImport[] = "\nCautati pentru import fisierul %s";
inline constexpr const char kNotesAdded[] = "\nS-au adaugat notele contabile in fisierul %s";
inline constexpr const char kTaxTableAdded[] = "\nS-a adaugat Tabelul de Taxe in fisierul %s";
// The prompts of the complete monthly file.
inline constexpr const char kOrderChoice[] = "\n1.In ordinea Nota-Zi-Secventa";
inline constexpr const char kOrderPrompt[] = "\nOptiune(1):";
inline constexpr const char kFirstDay[] = "\nDe la ziua (zz):";
inline constexpr const char kLastDay[] = "Pana la ziua (zz):";
inline constexpr const char kFirstNote[] = "\nDe la nota(nnn):";
inline constexpr const char kLastNote[] = "Pana la nota(nnn):";
// A file of part of the month: the days and notes it covers.
inline constexpr const char kPartOfMonth[] = "\nFisierul cuprinde doar o parte din luna: zilele %u-%u, notele %u-%u.";
inline constexpr const char kSignWithQ[] = "\n36 cu Q, pentru semnarea declaratiei";
inline constexpr const char kArenaTooSmall[] = "\nNu pot sa aloc %lu baiti de memorie.";

}  // namespace ledger::msg
