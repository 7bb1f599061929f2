// The two quarterly editions and their menus.
#include <iterator>

#include "statements/interim/editor.h"
#include "statements/interim/quarterly.h"
#include "statements/interim/quarterly_tables.h"
#include "statements/interim/quarterly_totals.h"
#include "statements/interim/quarterly_xml.h"
#include "statements/interim/submission.h"

namespace interim {

namespace {

// The menu, the same in both programs.
constexpr MenuEntry kMenu[] = {
    {0, "0.STOP Program (sau END)", nullptr},
    {1, "1.Preluare date din BALANTA", preluare},
    {2, "2.Actualizare date", actualizare},
    {3, "3.Generare A%02u-%u.ZIP", genzip},
    {4, "4.BILANT SoftJ (indicat si pt.validare)", softJ},
    {5, "5.Listare declaratie & raport activitate", listare_model},
    {6, "6.BILANT SoftP (indicat si pt.listare)", softP},
    {7, "7.Vizualizare XML", viz_xml},
};

// Two cells a row at columns 57 and 69; PgDn moves 21 rows.
constexpr GridForm kTwoColumns{2, {57, 69, 0, 0}, 42};

}  // namespace

// The quarterly form's slots: assets less debts, provisions and deferred
// income = total capital (rows 4+9+10-13-16-17-18 = 49); the result rows
// 43 and 44 = the net profit and loss of F20.
const annual::FormEquality kSmallEqualities[] = {
    {{{{1, F10, 4}, {1, F10, 12}, {1, F10, 13}, {-1, F10, 16}, {-1, F10, 19}, {-1, F10, 20}, {-1, F10, 21}}},
     {{{1, F10, 54}}},
     true, true},
    {{{{1, F10, 48}, {-1, F10, 49}}}, {{{1, F20, 89}, {-1, F20, 90}}}, false},
};
const annual::FormEquality kMicroEqualities[] = {
    kSmallEqualities[0],
    {{{{1, F10, 48}, {-1, F10, 49}}}, {{{1, F20, 14}, {-1, F20, 15}}}, false},
};

const InterimEdition kFssq2025{
    "fssq2025", "F S S Q 2 0 2 5", "Bilant TRIMESTRU 2025", Period::quarter, 2025, &kLayoutQuarterSmall2025, 'Q',
    quarterly_rows(false), 648, 23700, true, quarterly_totals_small, kMenu, std::size(kMenu),
    {kTwoColumns, kTwoColumns, GridForm{}}, false, quarterly_register_rule, " - entitate mica", false,
    kSmallEqualities, 38, "1121", "BS", "mfp:anaf:dgti:s1121:declaratie:v3", "FSRQ", write_quarterly_xml, false, false, 10, true,
    "\nApasa Enter dupa ce s-a terminat Adobe..."};

const InterimEdition kFsmq2025{
    "fsmq2025", "F S M Q 2 0 2 5", "Bilant TRIMESTRU 2025", Period::quarter, 2025, &kLayoutQuarterMicro2025, 'Q',
    quarterly_rows(true), 648, 23700, true, quarterly_totals_micro, kMenu, std::size(kMenu),
    {kTwoColumns, kTwoColumns, GridForm{}}, false, quarterly_register_rule, " - microentitate", true,
    kMicroEqualities, 38, "1120", "UU", "mfp:anaf:dgti:s1120:declaratie:v3", "FSRQ", write_quarterly_xml, false, false, 10, true,
    "\nApasa Enter dupa ce s-a terminat Adobe..."};

}  // namespace interim
