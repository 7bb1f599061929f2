/*
 * Draws one payment order as a full 80 by 25 text screen and works out its 23-character evidence
 * code. The empty form, with borders and labels, is built in memory, the order's values are laid
 * over it, and the finished image goes to the screen in one call. Drawing also changes the order:
 * the evidence code is recomputed from the tax table and stored just before it is shown, so reafis
 * needs a writable order and the current table.
 */
#include "treasury/form.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/d100.h"
#include "toolkit/console.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "treasury/screen_image.h"

namespace treasury {

void evidence_code(const payment_order& o, const std::vector<payable_tax_row>& taxes, char out[23]) {
  // Blanks go in first so that each early return below leaves a complete field of 23 blanks. No
  // terminating zero is written.
  std::memset(out, ' ', 23);
  if (o.document_code == 0 || o.fiscal_category == 0 || o.periodicity == 2) return;
  const payable_tax_row* row = nullptr;
  // Rows of the tax with obligation code 0 are passed over, so the first row that has an
  // obligation decides, even when it is not the tax's first row.
  for (const payable_tax_row& t : taxes)
    if (t.tax_code == o.tax_code && t.obligation_code != 0) {
      row = &t;
      break;
    }
  if (!row) return;
  unsigned period_first;
  // The value is the month that closes the period, whatever the variable is called: 12 for a year,
  // the month itself for a month, 6 for quarter 2, 12 for half 2.
  switch (o.periodicity) {
    case 0: period_first = 12; break;
    case 1: period_first = o.period_month; break;
    case 3: period_first = 3u * o.period_quarter; break;
    case 6: period_first = 6u * o.period_half; break;
    default: return;  // a periodicity outside the table gives no code
  }
  // The D100's own rule, so that an order of a declared obligation carries
  // the D100's evidence number.
  char prefix[16];
  // Two, three and two digits make a seven-character prefix: document 1, obligation 20 and
  // category 3 give 0102003. The remainders keep each part within its width.
  std::snprintf(prefix, sizeof prefix, "%02u%03u%02u", o.document_code % 100u, row->obligation_code % 1000u,
                o.fiscal_category % 100u);
  const std::string code = evidence_number(prefix, period_first, o.period_year,
                                           DueDate{o.due_date.day, o.due_date.month, o.due_date.year});
  // Exactly 23 characters are copied, so evidence_number must return at least that many.
  std::memcpy(out, code.data(), 23);
}

namespace {

// `ecr2`: borders, rules and labels.
FormImage ecr2() {
  FormImage f;
  f.rule(1, kTopLeft, kTopRight);
  f.rule(25, kBottomLeft, kBottomRight);
  for (int y : {3, 9, 18}) f.rule(y, kTeeLeft, kTeeRight);
  // Screen rows count from 1 but cells from 0, hence y - 1, and index 79 for column 80. The three
  // ruled rows are skipped to keep their joints.
  for (int y = 2; y <= 24; ++y)
    if (y != 3 && y != 9 && y != 18) f.cells[y - 1][0][0] = f.cells[y - 1][79][0] = kVertical;
  // The column given with each label is the one where reafis puts the value, so a field that moves
  // must be changed in both places.
  f.label(8, 4, "Numar:");
  f.label(20, 4, "Tip:");
  f.label(57, 4, "Sector:");
  f.label(6, 5, "Bug:");
  f.label(15, 5, "Clas:");
  f.label(20, 6, "Numar  banca/cont:");
  f.label(20, 7, "Cont     platitor:");
  f.label(57, 7, "BIC:");
  f.label(20, 8, "Banca    platitor:");
  f.label(20, 10, "Cod taxa.........:");
  f.label(20, 12, "Cod trezorerie...:");
  f.label(20, 13, "Cod docum. fiscal:");
  f.label(20, 14, "Categorie fiscala:");
  f.label(20, 15, "Periodicitate....:");
  f.label(44, 15, "Anul:");
  f.label(52, 15, "Luna:");
  f.label(66, 15, "Trimestrul:");
  f.label(78, 15, "Semestrul:");
  f.label(20, 16, "Data scadenta....:");
  f.label(20, 17, "Explicatii.......:");
  f.label(20, 19, "Suma de platit...:");
  f.label(59, 19, "Data platii:");
  f.label(20, 20, "Cont   beneficiar:");
  f.label(59, 20, "BIC:");
  f.label(20, 21, "Banca  beneficiar:");
  f.label(20, 22, "Denum. beneficiar:");
  f.label(20, 23, "Cod fiscal.......:");
  f.label(20, 24, "Cod evid.a platii:");
  return f;
}

}  // namespace

void reafis(payment_order& o, const std::vector<payable_tax_row>& taxes, const char* title) {
  FormImage f = ecr2();
  char buf[160];

  // A working copy, because expand changes its buffer in place. Its 78 characters fill columns 2
  // to 79, between the borders, and the last byte holds the terminator.
  char spaced[79];
  std::snprintf(spaced, sizeof spaced, "%s", title);
  expand(spaced, 78);
  f.area(2, 2, spaced, 78);

  // Row 4: number, kind, sector, the deletion question.
  std::snprintf(buf, sizeof buf, "%-4u", static_cast<unsigned>(o.order_number));
  f.put(8, 4, buf, 4);
  if (const char* kind = TIPI.text_of(o.order_kind)) {
    std::snprintf(buf, sizeof buf, "%u=%s", static_cast<unsigned>(o.order_kind), kind);
    f.area(20, 4, buf, 29);
  }
  if (o.budget_sector[0] == '2') f.put(57, 4, o.budget_sector, 3);
  f.area(61, 4, title[0] == 'S' ? "Stergeti (D,N): " : "", 16);

  // Rows 5 to 8: classifications, the payer's account.
  if (o.functional_class) {
    std::snprintf(buf, sizeof buf, "%03u", static_cast<unsigned>(o.functional_class) % 1000u);
    f.put(6, 5, buf, 3);
  }
  if (o.economic_class) {
    std::snprintf(buf, sizeof buf, "%03u", static_cast<unsigned>(o.economic_class) % 1000u);
    f.put(15, 5, buf, 3);
  }
  const char* pi = o.payer_iban;
  // The precisions stop each read after four characters, so the 24-character field needs no
  // terminator. Six groups and five blanks make the 29 cells.
  std::snprintf(buf, sizeof buf, "%4.4s %4.4s %4.4s %4.4s %4.4s %4.4s", pi, pi + 4, pi + 8, pi + 12, pi + 16, pi + 20);
  f.put(20, 7, buf, 29);
  f.put(57, 7, o.payer_bic, 8);
  // Row 8 has two uses: without a functional class it names the payer's bank, otherwise it shows
  // the two classes, so 5 and 20 appear as 005/020.
  if (o.functional_class == 0) {
    f.put(20, 8, o.payer_bank, 50);
  } else {
    std::snprintf(buf, sizeof buf, "%03u/%03u", static_cast<unsigned>(o.functional_class) % 1000u,
                  static_cast<unsigned>(o.economic_class) % 1000u);
    f.area(20, 8, buf, 50);
  }
  if (o.payer_slot) {
    std::snprintf(buf, sizeof buf, "%-2u", static_cast<unsigned>(o.payer_slot));
    f.put(20, 6, buf, 2);
  }

  // Rows 10 and 11: the tax and its name.
  if (o.tax_code) {
    std::snprintf(buf, sizeof buf, "%-3u", static_cast<unsigned>(o.tax_code));
    f.put(20, 10, buf, 3);
    const payable_tax_row* t = find_tax(taxes, o.tax_code);
    char name[72];
    if (t)
      std::memcpy(name, t->name, 72);
    else
      std::memset(name, ' ', 72);
    // The name's 72 characters do not fit on one row: 56 from column 24 end at column 79, just
    // inside the border, and the other 16 go below.
    f.put(24, 10, name, 56);
    f.put(24, 11, name + 56, 16);
  }
  if (o.treasury_code) {
    std::snprintf(buf, sizeof buf, "%03u", static_cast<unsigned>(o.treasury_code) % 1000u);
    f.put(20, 12, buf, 3);
  }
  if (o.document_code) {
    const char* text = CODD.text_of(o.document_code);
    std::snprintf(buf, sizeof buf, "%02u  %-50.50s", static_cast<unsigned>(o.document_code), text ? text : "");
    f.area(20, 13, buf, text ? 54 : 2);
  }
  // The test is on the tax, not on the category, so category 0 is shown as 00 once a tax is
  // chosen.
  if (o.tax_code) {
    const char* text = CATF.text_of(o.fiscal_category);
    std::snprintf(buf, sizeof buf, "%02u  %-34.34s", static_cast<unsigned>(o.fiscal_category), text ? text : "");
    f.area(20, 14, buf, text ? 38 : 2);
  }

  // Row 15: periodicity and period.
  {
    const char* text = PER.text_of(o.periodicity);
    std::snprintf(buf, sizeof buf, "%u%-12.12s", static_cast<unsigned>(o.periodicity), text ? text : "");
    f.put(20, 15, buf, std::strlen(buf));
    // Periodicity 2 shows no year, month, quarter or half, just as it gets no evidence code.
    if (o.periodicity != 2) {
      std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(o.period_year));
      f.put(44, 15, buf, 2);
      if (o.period_month) {
        std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(o.period_month));
        f.put(52, 15, buf, 2);
      }
      if (o.period_quarter) {
        std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(o.period_quarter) % 10u);
        f.put(66, 15, buf, 1);
      }
      if (o.period_half) {
        std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(o.period_half) % 10u);
        f.put(78, 15, buf, 1);
      }
    }
  }
  if (o.due_date.day) {
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", o.due_date.day % 100u, o.due_date.month % 100u,
                  o.due_date.year % 100u);
    f.put(20, 16, buf, 8);
  }
  f.put(20, 17, o.explanation, 60);

  // Row 19: amount and payment date.
  double amount = o.amount;
  char number[64] = "";
  // The amount is in hundredths: 12500 is a whole sum and asks for no decimals, 12550 leaves 50
  // and asks for two. An amount that is not finite leaves the field blank.
  if (std::isfinite(amount)) Scr2(amount, number, std::fmod(amount, 100.0) != 0 ? 2 : 0);
  std::snprintf(buf, sizeof buf, "%-18.18s", number);
  f.put(20, 19, buf, 18);
  std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", o.payment_date.day % 100u, o.payment_date.month % 100u,
                o.payment_date.year % 100u);
  f.put(59, 19, buf, 8);

  // Rows 20 to 23: the beneficiary.
  f.put(20, 20, o.beneficiary_iban, 24);
  f.put(59, 20, o.beneficiary_bic, 8);
  f.put(20, 21, o.beneficiary_bank, 50);
  f.put(20, 22, o.beneficiary_name, 40);
  f.put(20, 23, o.beneficiary_fiscal_code, 13);

  // Row 24: the evidence code, stored into the order first.
  evidence_code(o, taxes, o.payment_evidence_code);
  const char* e = o.payment_evidence_code;
  std::snprintf(buf, sizeof buf, "%2.2s %3.3s %2.2s %4.4s %6.6s %1.1s %3.3s %2.2s", e, e + 2, e + 5, e + 7, e + 11,
                e + 17, e + 18, e + 21);
  f.put(20, 24, buf, std::strlen(buf));

  puttext(1, 1, 80, 25, f.cells);
}

}  // namespace treasury
