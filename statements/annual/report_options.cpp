// Menu options 3, 5 and 6 of the annual program: the shared listings over
// the annual record and the edition's tables.
#include "statements/annual/listings.h"
#include "statements/annual/state.h"
#include "toolkit/globals.h"

namespace annual {

unsigned slot_of_row(const FormRowTable& rows, int form, unsigned row) {
  for (const FormRow& r : rows.rows)
    if (r.form == kFormNumber[form] && r.slot != 0 && r.row == row) return r.slot;
  return 0;
}

SummaryLayout summary_layout(const AnnualEdition& e) { return {e.summary_block, e.layout->slots, kSummaryTitle}; }

ActivityFigures activity_figures(const BalanceSheetRecord& rec, const AnnualEdition& e) {
  // Printed rows of the report's lines, in the order of kFigures: F20 of
  // the medium/large and small forms, F30 of the micro forms.
  static constexpr double ActivityFigures::*kFigures[12] = {
      &ActivityFigures::total_income,   &ActivityFigures::operating_income,   &ActivityFigures::financial_income,
      &ActivityFigures::total_expenses, &ActivityFigures::operating_expenses, &ActivityFigures::financial_expenses,
      &ActivityFigures::gross_profit,   &ActivityFigures::gross_loss,         &ActivityFigures::profit_tax,
      &ActivityFigures::other_taxes,    &ActivityFigures::net_profit,         &ActivityFigures::net_loss};
  struct Rows {
    int form;
    unsigned row[12];
  };
  static constexpr Rows kProfitAndLoss{F20, {62, 16, 52, 63, 42, 59, 64, 65, 66, 68, 69, 70}};
  static constexpr Rows kMicro{F30, {228, 182, 218, 229, 208, 225, 230, 231, 232, 234, 235, 236}};
  const Rows& s = e.entity == EntityClass::micro ? kMicro : kProfitAndLoss;
  const FormRowTable& t = e.rows();
  ActivityFigures f;
  for (int i = 0; i < 12; ++i) {
    unsigned slot = slot_of_row(t, s.form, s.row[i]);
    f.*kFigures[i] = slot ? rec.get(s.form, slot, 2) : 0.0;
  }
  return f;
}

void specificatii(AnnualState& s) { lista(*s.rows, start.IANUL); }

void rezumat(AnnualState& s) {
  const BalanceSheetRecord& r = s.art;
  rezumat(r.head(), [&r](int form, unsigned slot, unsigned column) { return r.get(form, slot, column); },
          summary_layout(*s.edition), start.IANUL);
}

void model(AnnualState& s) {
  DeclarationReport r;
  r.head = &s.art.head();
  r.figures = activity_figures(s.art, *s.edition);
  r.period.year = start.IANUL;
  r.caen_classes = s.edition->caen_classes;
  model(r);
}

}  // namespace annual
