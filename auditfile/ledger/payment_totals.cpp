// The quarter payments totals: the period asked, the registers of its
// months read and counted, and the opening of Payments appended.
#include "auditfile/ledger/payment_totals.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/ledger_piece.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/ledger/section_totals.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/typed_date.h"
#include "toolkit/xml_writer.h"

namespace ledger {

PaymentPeriod quarter_period(unsigned month, unsigned year) {
  unsigned last = month == 3 || month == 6 || month == 9 ? month : 12;
  return {{1, last - 2, year}, {last == 3 || last == 12 ? 31u : 30u, last, year}};
}

bool parse_period_date(const char* text, PeriodDate& out) {
  TypedDate d;
  if (!parse_date(text, d)) return false;
  out = PeriodDate{d.day, d.month, d.year};
  return true;
}

PaymentTotals period_totals(const char* folder, const PaymentPeriod& period, const PaymentPartners& partners) {
  PaymentTotals totals;
  for (unsigned year = period.from.year; year <= period.to.year; ++year) {
    unsigned first = year == period.from.year ? period.from.month : 1;
    unsigned last = year == period.to.year ? period.to.month : 12;
    for (unsigned month = first; month <= last; ++month) {
      for (const CompensationNote& c : read_compensations(folder, month, year, partners))
        if (period.holds(year, month, c.day)) totals.add(c);
      FileName name = patch_name(nume_CB, {.year = static_cast<int>(year), .month = static_cast<int>(month)});
      if (!record_file_exists(folder, name)) continue;
      uint32_t count = scan_cash_bank(folder, name, month, year, [&](const cash_bank_entry& e) {
        if (period.holds(year, month, e.day) && check_entry(e, partners) == EntryFate::payment) totals.add(e);
      });
      cprintf(msg::kReading, name.c_str(), static_cast<unsigned long>(count));
      cprintf("%lu", static_cast<unsigned long>(count));
    }
  }
  return totals;
}

namespace {

// Why a date of the period is refused (one not in the calendar: the date
// reader says why).
constexpr char kBeforeStart[] = "Sfarsitul perioadei nu poate fi inainte de %02u.%02u.%04u.";
constexpr char kDateKeys[] = "Tastati data (zzllaa) si Enter; Esc iese fara sa scrie.";

// Reads a date at the cursor, its default shown in the field: Enter on the
// empty field takes the default; a date that is not in the calendar (the
// reader says why), or earlier than `not_before`, is refused with the
// reason on the status line and read again. Esc ends the program with
// nothing written.
PeriodDate read_date(const PeriodDate& dflt, const PeriodDate* not_before) {
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%02u%02u%02u  ", dflt.day, dflt.month, dflt.year % 100);
    gotoxy(x, y);
    TypedDate typed;
    int r = citire_data(10, typed);
    if (r == 79) gatov();
    if (r == 13) return dflt;
    PeriodDate d{typed.day, typed.month, typed.year};
    if (r == 0 && not_before && d.key() < not_before->key()) {
      char why[80];
      std::snprintf(why, sizeof why, kBeforeStart, not_before->day, not_before->month, not_before->year);
      note.refuse(why);
      continue;
    }
    if (r == 0) return d;
    note.refuse(kDateKeys);
  }
}

}  // namespace

void run_payment_totals(const PaymentTotalsEdition& edition, int argc, char** argv) {
  parse_command_line(argc, argv);
  hold_unit(plat::Hold::reader);
  banner.aplic = kLedgerModule;
  prez(edition.title, edition.subtitle);
  unit_header antet = read_payments_unit_header();
  editions::refuse_unless_quarter_end(msg::kQuarterOnly);
  // The partners decide, as in the payments steps, which entries are
  // written and so counted, and by their accounts which notes are
  // compensations.
  auto partners = std::make_unique<PaymentPartners>();
  partners->read(ledger_folders(antet.ledger_generations, start.pathd));

  PaymentPeriod dflt = quarter_period(start.ILUNA, start.IANUL);
  PaymentPeriod period;
  cprintf(msg::kFromDate);
  period.from = read_date(dflt.from, nullptr);
  cprintf(msg::kToDate);
  // Enter takes the default end even before a typed start: the period is
  // then empty.
  period.to = read_date(dflt.to, &period.from);

  PaymentTotals totals = period_totals(start.pathd, period, *partners);

  read_system_drive();
  D406Path file = d406_path(start.disk_sistem, antet.fiscal_code, start.ILUNA, start.IANUL);
  append_d406(file.Nume, D406Stage::purchases_closed, D406Period::quarter, msg::kTotalsWritten);
  const bool whole_quarter = period.from.key() == dflt.from.key() && period.to.key() == dflt.to.key();
  write_payments_opening(totals, !whole_quarter);
  xml_out.close();
  say_part_added();
  if (!whole_quarter) mark_section_partial(file.Nume, SectionKind::payments);
  gatov();
}

}  // namespace ledger
