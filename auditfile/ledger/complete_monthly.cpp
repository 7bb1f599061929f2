// The complete monthly file. Every input is read and every question asked
// before the file is created, so a missing or damaged input, or an account
// abandoned with 'x', leaves an earlier file of the month as it was.
#include "auditfile/ledger/complete_monthly.h"

#include <cstdlib>
#include <memory>

#include "auditfile/ledger/accounts.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/journal_entries.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/ledger/tax_table.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/sort.h"

namespace ledger {

namespace {

// Lines of the master files after the tax table, and the document's end
// after the journal. The source documents are written whole, each section
// empty, so that the file stands as a document by itself.
constexpr const char* kAfterTaxTable[] = {
    " <UOMTable></UOMTable>",
    " <AnalysisTypeTable></AnalysisTypeTable>",
    " <MovementTypeTable></MovementTypeTable>",
    " <Products></Products>",
    " <Owners />",
    " <Assets />",
    " </MasterFiles>",
    " <GeneralLedgerEntries>",
};
constexpr const char* kAfterJournal[] = {
    " </GeneralLedgerEntries>",
    " <SourceDocuments><SalesInvoices></SalesInvoices><PurchaseInvoices></PurchaseInvoices><Payments></Payments>"
    "<MovementOfGoods></MovementOfGoods></SourceDocuments>",
    "</AuditFile>",
};

// A number of up to `digits` digits at the cursor, asked until it lies in
// [low, high]; Enter on an empty field gives `empty`. A refusal says the
// range on the status line and blanks the field.
unsigned ask_number(uint8_t digits, unsigned empty, unsigned low, unsigned high) {
  const int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    char out[16];
    int r = citire_numar(digits, 0, 0, out);
    if (r == 13) return empty;
    if (r == 0) {
      unsigned long v = std::strtoul(out, nullptr, 10);
      if (v >= low && v <= high) return static_cast<unsigned>(v);
    }
    refuse_outside(note, low, high);
    gotoxy(x, y);
    for (int k = 0; k < digits; ++k) _putch(' ');
  }
}

// The second prompt of a pair, four columns right of the first field.
void beside(int field_x, uint8_t digits, const char* prompt) {
  gotoxy(field_x + digits + 4, wherey());
  cprintf("%s", prompt);
}

// The order and ranges the user chooses.
struct Choice {
  unsigned option;  // 1 sorts the notes; 2 to 6 keep the file's order
  NoteRange range;
};

Choice ask_option() {
  Choice c;
  cprintf(msg::kOrderChoice);
  cprintf(msg::kOrderPrompt);
  // Enter takes the option the prompt names.
  c.option = ask_number(1, 1, 1, 6);
  return c;
}

void ask_ranges(Choice& c, unsigned last_day_of_month) {
  cprintf(msg::kFirstDay);
  int x = wherex();
  c.range.first_day = ask_number(2, 1, 1, last_day_of_month);
  beside(x, 2, msg::kLastDay);
  c.range.last_day = ask_number(2, last_day_of_month, c.range.first_day, last_day_of_month);
  // Note numbers are 16-bit: every one of them can be asked for.
  cprintf(msg::kFirstNote);
  x = wherex();
  c.range.first_note = ask_number(5, 1, 1, 65535);
  beside(x, 5, msg::kLastNote);
  c.range.last_note = ask_number(5, 65535, c.range.first_note, 65535);
}

}  // namespace

void run_complete_monthly(const PieceEdition& edition, int argc, char** argv) {
  LedgerStart in = start_ledger_piece(argc, argv, edition.title, edition.subtitle, *edition.declaration, false);
  const unsigned month = start.ILUNA, year = start.IANUL;

  auto chart_totals = std::make_unique<ChartTotals>();
  FileName archive = patch_name(nume_arh);
  join_archive(start.pathd, archive, month, *chart_totals);
  std::vector<double> taxes =
      tax_balances(read_account_archive(start.pathd, archive), archive, month, kCompleteMonthlyTaxAccounts);

  const bool explained = in.antet.explanations_kept != 0;
  const int chart_code = in.antet.chart_index;
  reference::Explanations explanations;
  FileName expl = patch_name(reference::nume_expl, {.chart = chart_code});
  if (explained && record_file_exists(start.pathd, expl)) explanations.read(start.pathd, expl);

  Choice choice = ask_option();
  FileName journal = patch_name(nume_doc);
  CLOSE(open_checked_records(start.pathd, journal, kJournalEntrySize).handle);
  ask_ranges(choice, last_day(month, year));
  reference::UnitChart chart;
  chart.read(start.pathd, patch_name(reference::nume_cont, {.chart = chart_code}));
  JournalMonth notes = read_notes(start.pathd, journal, month, year, choice.range);
  // A file of part of the month says so, and claims what it holds: the
  // days it covers, and balances that roll forward through its entries
  // (the notes before its first day in the opening balances, the notes
  // left out after them not in the closing ones).
  const bool part = !choice.range.whole(last_day(month, year));
  if (part) {
    cprintf(msg::kPartOfMonth, choice.range.first_day, choice.range.last_day, choice.range.first_note,
            choice.range.last_note);
    NoteReader all(start.pathd, journal, month, year, {}, false);
    for (NoteRow row; all.next(row);)
      if (!choice.range.takes(row, month, year))
        leave_out_note(*chart_totals, row.debit, row.credit, row.amount, choice.range.before(row, month, year));
  }
  // Every account a transaction names is listed, also one whose month nets
  // to nothing.
  for (const NoteRow& row : notes.rows) {
    name_account(*chart_totals, row.debit);
    name_account(*chart_totals, row.credit);
  }
  if (choice.option == 1) {
    // Month, then year, then note number; a note's records in file order.
    uint32_t n = static_cast<uint32_t>(notes.rows.size());
    notes.rows.resize(2 * static_cast<size_t>(n));
    sort(fc1, notes.rows.data(), n, sizeof(NoteRow));
    notes.rows.resize(n);
  }

  read_system_drive();
  D406Path file = d406_path(start.disk_sistem, in.antet.fiscal_code, month, year);
  make_d406_folder(file);
  guard_finished_d406(file, true);
  cprintf(msg::kLookForImport, file.Nume);
  create_d406(file);
  const HeaderStyle& st = kCompleteMonthlyHeader;
  write_header(st, in.antet, in.artdl.id(), month, year, {choice.range.first_day, choice.range.last_day});
  put_line(st, " ", "<MasterFiles>");
  write_accounts(st, kStandardChart, BalanceRule::Sign, month, *chart_totals);
  put_line(st, " ", "<Customers></Customers>");
  put_line(st, " ", "<Suppliers></Suppliers>");

  put_line(st, " ", "<TaxTable>");
  for (size_t i = 0; i < taxes.size(); ++i) {
    if (taxes[i] == 0) continue;
    const TaxAccount& t = kCompleteMonthlyTaxAccounts[i];
    write_flat_tax_entry(t.tax_type, t.description, taxes[i]);
  }
  // Every journal line below names the tax 000/000000: the table lists it
  // whether or not a tax account has a balance.
  write_flat_tax_entry("000", "000", 0);
  put_line(st, " ", "</TaxTable>");
  for (const char* line : kAfterTaxTable) put_line(st, "", "%s", line);

  const JournalStyle& style = kCompleteMonthlyJournal;
  write_entry_totals(style, {notes.rows.size(), notes.total, notes.total});
  // A Journal holds at least one transaction: a month without any gives
  // the totals alone.
  if (!notes.rows.empty()) {
    write_journal_open(style);
    TransactionWriter writer(style, year, explained ? &explanations : nullptr);
    for (const NoteRow& row : notes.rows) writer.write(row);
    put_line(st, "     ", "</Journal>");
  }
  for (const char* line : kAfterJournal) put_line(st, "", "%s", line);
  xml_out.close();
  gatov();
}

}  // namespace ledger
