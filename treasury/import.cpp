// Menu option I: the orders of the month made at once from what the unit
// declared: the D300 VAT and the D100 obligations of the declaration
// record, and the payroll's D112. Imported orders of the period replace
// those of an earlier import; orders typed by hand stay. The whole order
// file is rebuilt in memory and written all or nothing, only once every
// check has passed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/d100.h"
#include "records/file_names.h"
#include "records/obligations.h"
#include "records/payroll_d112.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"
#include "toolkit/typed_date.h"
#include "treasury/form.h"
#include "treasury/iban.h"
#include "treasury/messages.h"
#include "treasury/period.h"
#include "treasury/state.h"

namespace treasury {

namespace {

constexpr int kAccepted = 0, kEnter = 13;
constexpr uint16_t kCodeIncomeTax = 602, kCode480 = 480, kCode484 = 484;

// Whole lei by budget code (`aa1`) and by establishment (`aa2`); signed
// 64-bit, so that no sum wraps.
struct PayrollTotals {
  struct ByCode {
    uint16_t code;
    int64_t lei;
  };
  struct ByEstablishment {
    double fiscal_code;
    int64_t lei;
  };
  std::vector<ByCode> aa1;
  std::vector<ByEstablishment> aa2;
  bool read = false;  // a payroll file was read

  int64_t& of_code(uint16_t code) {
    for (ByCode& e : aa1)
      if (e.code == code) return e.lei;
    aa1.push_back({code, 0});
    return aa1.back().lei;
  }
};

// One month's payroll file; absent or shorter than its header: skipped.
void read_payroll_month(const TreasuryState& s, unsigned month, PayrollTotals& t) {
  FileName name = patch_name(nume_112, {.month = static_cast<int>(month)});
  if (!record_file_exists(start.paths, name.c_str())) return;
  int16_t h = Open(start.paths, name.c_str(), kModeRead);
  int64_t length = file_length(h);
  uint32_t header = s.edition->payroll_header_size;
  if (length < header) {
    CLOSE(h);
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  uint16_t year = 0, count = 0;
  std::memcpy(&year, &bytes[kD112Year], 2);
  std::memcpy(&count, &bytes[kD112EstablishmentCount], 2);
  if (bytes[kD112Month] != month || year != start.IANUL)
    fail_fast(msg::kPayrollOtherMonth, month, static_cast<unsigned>(start.IANUL));
  t.read = true;
  for (uint32_t i = 0; i < kD112RowCount; ++i) {
    d112_obligation_row row;
    std::memcpy(&row, &bytes[kD112Rows + i * sizeof row], sizeof row);
    double payable = row.amount - row.deducted_1 - row.deducted_2;
    if (row.kind == 2 || !(payable > 0)) continue;
    int64_t& sum = t.of_code(row.budget_code);
    sum = static_cast<int64_t>(std::trunc(static_cast<double>(sum) + payable));
  }
  // Only the records the file holds are read, whatever the count says.
  size_t held = (bytes.size() - header) / RCSF2;
  for (size_t i = 0; i < count && i < held; ++i) {
    d112_establishment_record e;
    std::memcpy(&e, &bytes[header + i * RCSF2], sizeof e);
    double payable = e.amount - e.deducted_1 - e.deducted_2;
    if (e.fiscal_code == 0 || !(payable > 0)) continue;
    PayrollTotals::ByEstablishment* slot = nullptr;
    for (auto& x : t.aa2)
      if (x.fiscal_code == e.fiscal_code) slot = &x;
    if (!slot) {
      if (t.aa2.size() >= 1000) continue;  // the table's room
      t.aa2.push_back({e.fiscal_code, 0});
      slot = &t.aa2.back();
    }
    slot->lei = static_cast<int64_t>(std::trunc(static_cast<double>(slot->lei) + payable));
    // The establishment pays its income tax by an order of its own.
    int64_t& tax = t.of_code(kCodeIncomeTax);
    tax = static_cast<int64_t>(std::trunc(static_cast<double>(tax) - payable));
  }
}

// An order to make: its tax, periodicity, whole lei, for an establishment
// its fiscal code, and for a D100 obligation its code (which gives the
// order the D100's due date).
struct Planned {
  uint8_t tax_code;
  uint8_t periodicity;
  int64_t lei;
  double establishment = 0;
  uint16_t obligation = 0;
};

unsigned digits_of(unsigned v) {
  unsigned n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// `cer_zi`: the payment date and the paying account, asked once per import.
struct Payment {
  date3 date{0, 0, 0};
  unsigned slot = 1;
};

void cer_zi(const payment_order_header& h, Payment& p) {
  if (p.date.day != 0) return;
  cprintf("\nZiua platii (zzllaa):");
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    TypedDate d;
    int k = citire_data(10, d);
    if (k == kAccepted && d.yy() > 9) {
      p.date = {static_cast<uint8_t>(d.day), static_cast<uint8_t>(d.month), d.yy()};
      note.clear();
      break;
    }
    note.refuse(msg::kBadPaymentDate);
  }
  auto named = [&](unsigned k) { return h.bank_slots[k - 1].bank_name[0] != ' '; };
  p.slot = 1;
  if (!named(2) && !named(3) && !named(4)) return;
  unsigned listed = 0;
  for (unsigned k = 1; k <= 15 && named(k); ++k) {
    cprintf("\n%2u) %24.24s %40.40s", k, h.bank_slots[k - 1].iban, h.bank_slots[k - 1].bank_name);
    listed = k;
  }
  if (listed < 2) return;
  cprintf("\nNumar banca (1-%u):", listed);
  x = wherex(), y = wherey();
  for (;;) {
    gotoxy(x, y);
    char buf[8] = "";
    int k = citire_numar(static_cast<uint8_t>(digits_of(listed)), 0, 0, buf);
    unsigned long v = k == kAccepted ? std::strtoul(buf, nullptr, 10) : 0;
    if (v >= 1 && v <= listed && named(static_cast<unsigned>(v))) {
      p.slot = static_cast<unsigned>(v);
      return;
    }
    refuse_outside(note, 1, listed);
  }
}

// `pun_restul`: the period and due date, the treasury beneficiary of the
// tax and the evidence code.
void pun_restul(payment_order& o, const TreasuryState& s, uint16_t obligation) {
  unsigned month = start.ILUNA, year2 = start.IANUL % 100u, due_month = 1;
  o.period_year = static_cast<uint8_t>(year2);
  o.period_month = o.period_quarter = o.period_half = 0;
  switch (o.periodicity) {
    case kMonthly:
      o.period_month = static_cast<uint8_t>(month);
      due_month = month + 1;
      break;
    case kQuarterly:
      o.period_quarter = static_cast<uint8_t>((month + 2) / 3);
      due_month = o.period_quarter * 3u + 1;
      break;
    case kHalfYearly:
      o.period_half = static_cast<uint8_t>((month + 5) / 6);
      due_month = o.period_half * 6u + 1;
      break;
    default:  // annual: January of the next year
      due_month = 13;
      break;
  }
  unsigned due_year = year2;
  if (due_month > 12) {
    due_month = 1;
    due_year = (year2 + 1) % 100;
  }
  o.due_date = {25, static_cast<uint8_t>(due_month), static_cast<uint8_t>(due_year)};
  if (obligation != 0) {
    // A D100 obligation is due when the D100 says.
    const DueDate due = d100_due(obligation, month, start.IANUL);
    o.due_date = {static_cast<uint8_t>(due.day), static_cast<uint8_t>(due.month), static_cast<uint8_t>(due.year % 100)};
  }
  if (o.tax_code >= 1 && o.tax_code <= 204) {
    const payable_tax_row* row = find_tax(s.taxes, o.tax_code);
    if (row) std::memcpy(o.obligation_name, row->name, sizeof o.obligation_name);
    tax_beneficiary(o, row, s.orders.header().unit_fiscal_code, TreasuryNaming::entry);
  }
  evidence_code(o, s.taxes, o.payment_evidence_code);
}

}  // namespace

D100Orders d100_orders(const DeclarationRecord& d, unsigned month, const std::vector<payable_tax_row>& taxes,
                       const char* account_620) {
  D100Orders out;
  const declaration_month_head& head = d.head(month);
  for (size_t i : declared_obligations(d, month)) {
    const int32_t amount = d100_amounts(head.d100[i]).suma_plata;
    if (amount <= 0) continue;
    if (impo[i].flag != 0) {
      out.single += amount;
      continue;
    }
    // The first row of the obligation whose account is the D100's.
    const std::string account = d100_budget_account(impo[i].code, account_620);
    const payable_tax_row* row = nullptr;
    for (const payable_tax_row& t : taxes)
      if (!row && t.obligation_code == impo[i].code && std::string(t.budget_account, 10) == account) row = &t;
    if (!row) {
      out.missing_code = impo[i].code;
      out.missing_lei = amount;
      return out;
    }
    out.own.push_back({row->tax_code, impo[i].code, amount});
  }
  return out;
}

void Import(TreasuryState& s) {
  if (s.budget_funded()) {
    cprintf("\nUnitatea e bugetara. Nu importam nimic.");
    MYgetch();
    return;
  }
  if (header_treasury(s) == 0) return;
  const unsigned month = start.ILUNA, year2 = start.IANUL % 100u;
  const DeclarationRecord& d = s.artdl;

  PayrollTotals payroll;
  unsigned salary = d.id().periods & 3u;
  if (salary == 1) {
    read_payroll_month(s, month, payroll);
  } else if (salary == 3 && month % 3 == 0) {
    for (unsigned m = month - 2; m <= month; ++m) read_payroll_month(s, m, payroll);
  }

  if (std::string(d.id().name, sizeof d.id().name).find_first_not_of(' ') == std::string::npos) {
    cprintf("%s", msg::kDeclarationsBlank);
    return;
  }

  // The VAT period of the month: quarterly, half-yearly and yearly payers
  // pay only in the period's last month; a yearly period is paid as an
  // annual order.
  unsigned vat = d.id().vat_period;
  uint8_t vat_periodicity = 0;
  switch (vat) {
    case 1: vat_periodicity = kMonthly; break;
    case 3: vat_periodicity = month % 3 == 0 ? kQuarterly : 0; vat = month % 3 == 0 ? 3 : 0; break;
    case 6: vat_periodicity = month % 6 == 0 ? kHalfYearly : 0; vat = month % 6 == 0 ? 6 : 0; break;
    case 12: vat_periodicity = kAnnual; vat = month == 12 ? 12 : 0; break;
    default: vat = 0; break;
  }

  // The orders that stay: every live order but the imported ones of the
  // period being imported.
  std::vector<payment_order> kept;
  uint32_t maxim = 0;
  const OrderFile& f = s.orders;
  for (const OrderIndexEntry& e : f.index()) {
    if (e.order_number == 0) continue;
    const payment_order& o = f.record(e.record);
    bool imported = o.order_kind == 1 || o.order_kind == 3;
    if (imported && dated(o) && in_run_period(o, month, year2)) continue;
    kept.push_back(o);
    if (o.order_number > maxim) maxim = o.order_number;
  }

  // The orders to make, in their order.
  std::vector<Planned> plan;
  if (vat != 0) {
    int32_t amount = d.row(month, d.edition().tva_rows - 2).vat;
    if (amount > 0) plan.push_back({vat == 3 ? kTaxVatQuarterly : kTaxVatMonthly, vat_periodicity, amount});
  }
  const D100Orders d100 = d100_orders(d, month, s.taxes, s.edition->account_620);
  if (d100.missing_code != 0)
    fail_fast(msg::kNoTaxRow, unsigned{d100.missing_code}, static_cast<double>(d100.missing_lei));
  for (const D100Order& o : d100.own)
    plan.push_back({o.tax_code, kMonthly, o.lei, 0, o.obligation});
  int64_t single = d100.single;
  if (payroll.read) {
    for (const auto& e : payroll.aa2)
      if (e.lei > 0) plan.push_back({kTaxConsolidated, static_cast<uint8_t>(salary), e.lei, e.fiscal_code});
  }
  int64_t code480 = 0, code484 = 0;
  for (const auto& e : payroll.aa1) {
    if (e.code == kCode480)
      code480 += e.lei;
    else if (e.code == kCode484)
      code484 += e.lei;
    else
      single += e.lei;
  }
  // A sum that is not above 0 is not paid.
  if (single > 0) plan.push_back({kTaxConsolidated, kMonthly, single});
  if (code480 > 0) plan.push_back({170, kMonthly, code480});
  if (code484 > 0) plan.push_back({171, kMonthly, code484});

  cprintf("\nIncep cu numarul de ordin:");
  int x = wherex(), y = wherey();
  StatusLine first_note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%-5u", static_cast<unsigned>(maxim + 1));
    gotoxy(x, y);
    char buf[16] = "";
    int k = citire_numar(5, 0, 0, buf);
    if (k == kEnter) break;
    unsigned long v = k == kAccepted ? std::strtoul(buf, nullptr, 10) : 0;
    if (v < 65281 && v > maxim) {
      maxim = static_cast<uint32_t>(v - 1);
      break;
    }
    refuse_outside(first_note, maxim + 1ul, 65280);
  }
  cprintf("\n1=Ordine de plata");
  cprintf("\n3=Foi de varsamant");
  cprintf("\nOptiune (1,3):");
  x = wherex(), y = wherey();
  uint8_t kind = 1;
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("1");
    gotoxy(x, y);
    char buf[8] = "";
    int k = read_digit_choice(buf);
    if (k == kEnter) break;
    if (k == kAccepted && (buf[0] == '1' || buf[0] == '3')) {
      kind = static_cast<uint8_t>(buf[0] - '0');
      break;
    }
    note.refuse(kNotAnOption);
  }
  // Numbers are 16 bits in the file: nothing is written when one would
  // not fit.
  if (maxim + plan.size() > 65535) {
    cprintf(msg::kNumbersExhausted, static_cast<unsigned>(plan.size()));
    MYgetch();
    return;
  }

  Payment pay;
  const payment_order_header& h = f.header();
  for (const Planned& p : plan) {
    cer_zi(h, pay);
    payment_order o;
    std::memset(&o, ' ', sizeof o);
    o.order_number = static_cast<uint16_t>(++maxim);
    o.functional_class = o.economic_class = 0;
    const payer_bank_slot& slot = h.bank_slots[pay.slot - 1];
    o.payer_slot = static_cast<uint8_t>(pay.slot);
    std::memcpy(o.payer_iban, slot.iban, 24);
    std::memcpy(o.payer_bic, slot.bic, 8);
    std::memcpy(o.payer_bank, slot.bank_name, 40);
    o.document_code = 10;
    o.fiscal_category = 1;
    o.spare_6 = 0;
    o.tax_code = p.tax_code;
    o.periodicity = p.periodicity;
    o.amount = std::floor(static_cast<double>(p.lei) * 100);
    o.payment_date = pay.date;
    o.treasury_code = h.treasury_code;
    o.order_kind = kind;
    pun_restul(o, s, p.obligation);
    if (p.establishment != 0) {
      char cf[32];
      std::snprintf(cf, sizeof cf, "%-13.0f", p.establishment);
      std::memcpy(o.beneficiary_fiscal_code, cf, 13);
    }
    kept.push_back(o);
  }
  s.orders.replace_all(std::move(kept));
  cprintf("\nS-au importat %lu ordine in fisierul %s%s.", static_cast<unsigned long>(plan.size()), start.pathd,
          s.orders.name().c_str());
}

}  // namespace treasury
