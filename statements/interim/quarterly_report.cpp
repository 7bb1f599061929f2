// Menu option 5 of the quarterly programs: the administrator's declaration
// on the quarterly statements and the activity report, through the
// statements' shared listing with the quarter's sentences. fssq2025 gives
// the small form's figures; fsmq2025 its four: total income (rows 1 and
// 2), total expenses (rows 3 to 6), the tax (row 7) and the net result.
#include "statements/annual/reports.h"
#include "statements/interim/quarterly.h"
#include "toolkit/globals.h"

namespace interim {

annual::DeclarationReport quarterly_report(const InterimState& s) {
  const BalanceSheetRecord& art = s.art;
  auto c2 = [&art](unsigned slot) { return art.get(F20, slot, 2); };
  annual::DeclarationReport r;
  r.head = &art.head();
  r.caen_classes = s.edition->caen_classes;
  r.period = {start.IANUL, s.trim, start.ILUNA, last_day(start.ILUNA, start.IANUL)};
  annual::ActivityFigures& f = r.figures;
  if (s.edition->micro) {
    r.short_figures = true;
    f.total_income = c2(1) + c2(4);
    f.total_expenses = c2(5) + c2(6) + c2(7) + c2(8);
    f.profit_tax = c2(11);
    f.net_profit = c2(14);
    f.net_loss = c2(15);
  } else {
    f.operating_income = c2(18);
    f.operating_expenses = c2(56);
    f.financial_income = c2(67);
    f.financial_expenses = c2(74);
    f.total_income = c2(78);
    f.total_expenses = c2(79);
    f.gross_profit = c2(81);
    f.gross_loss = c2(82);
    f.profit_tax = c2(83);
    f.other_taxes = c2(87);
    f.net_profit = c2(89);
    f.net_loss = c2(90);
  }
  return r;
}

void listare_model(InterimState& s) { annual::model(quarterly_report(s)); }

}  // namespace interim
