// The supplier-section programs of the D406 chain on the partner-section
// frame: the supplier journal (audfspn2, audfsp-2, audfsp-1, audfsp-0), the
// purchase invoices (audfspn1, audfsp_2, audfsp_1, audfsp_0) and the
// quarter's purchase-invoices header (audfsp00). Each program's main hands
// its edition to one of the runs below.
#pragma once

#include "auditfile/ledger/journal_entries.h"
#include "auditfile/partners/frame.h"

namespace suppliers {

// The documents that become purchase invoices: every document the supplier
// journal posts (invoices, receipts, fiscal receipts), so that each posting
// has its document, as the customers' fiscal receipts have theirs in the
// sales invoices.
inline constexpr partners::TypeSet kPurchaseInvoiceTypes = partners::kJournalTypes;

struct JournalEdition {
  partners::SectionEdition section;
  bool closes;  // writes the end of the Journal and of the GeneralLedgerEntries
};

struct InvoicesEdition {
  partners::SectionEdition section;
  bool opens;   // writes the section's start and totals before the entries
  bool closes;  // writes the section's end after them
};

// The frame's steps for the month the edition names, then the transactions.
[[noreturn]] void run_journal(const JournalEdition& edition, int argc, char** argv);
// What the supplier journal writes for `month` over every supplier, by the
// same walk and shapes; nothing when the unit has no supplier ledger or no
// documents file of the month. For the general-ledger journal step, which
// writes the count and totals before the journal pieces run.
ledger::EntryTally journal_tally(int argc, char** argv, unsigned month);
// The frame's steps, then the entries, with the section's own lines.
[[noreturn]] void run_invoices(const InvoicesEdition& edition, int argc, char** argv);
// The quarter's header: the invoices of the quarter's three months (the
// last first) counted by the rule the entries are written by, each month
// with its own range and listing; then the section's start and totals.
[[noreturn]] void run_invoices_header(const partners::SectionEdition& edition, int argc, char** argv);

}  // namespace suppliers
