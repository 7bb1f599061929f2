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
