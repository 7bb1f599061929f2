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
inline constexpr const char kBalancesWritten[] = "\nS-au scris soldurile din balanta in fisierul %s";
inline constexpr const char kLookForImport[] = "\nCautati pentru import fisierul %s";
inline constexpr const char kSignWithQ[] = "\n36 cu Q, pentru semnarea declaratiei";
inline constexpr const char kArenaTooSmall[] = "\nNu pot sa aloc %lu baiti de memorie.";

}  // namespace ledger::msg
