// The customer-section programs of the D406 chain that read the customer
// ledger's invoice files through the partner-section frame: the sales
// journal (audfcsn2, audfcs-2, audfcs-1, audfcs-0), the sales-invoices
// header (audfcsn0, audfcs00), the sales invoices (audfcsn1, audfcs_2,
// audfcs_1, audfcs_0) and the invoices with fiscal receipt (audfcsn3,
// audfcs!2, audfcs!1, audfcs!0). Each deliverable's main hands its edition
// to one of the runs below.
#pragma once
#include <span>

#include "auditfile/customers/sales_invoices.h"
#include "auditfile/ledger/journal_entries.h"
#include "auditfile/partners/frame.h"

namespace customers {

// Whether a program serves a quarter (and then only a quarter's last
// month) or a month.
enum class Filer : bool { monthly, quarterly };

struct JournalEdition {
  partners::SectionEdition section;
  Filer filer;
};
[[noreturn]] void run_sales_journal(const JournalEdition& edition, int argc, char** argv);
// What the sales journal writes for `month` over every customer (invoices
// and invoices with fiscal receipt), by the same walk and shapes; nothing
// when the unit has no customer ledger or no invoices file of the month.
// For the general-ledger journal step, which writes the count and totals
// before the journal pieces run.
ledger::EntryTally journal_tally(int argc, char** argv, unsigned month);

struct InvoiceEdition {
  partners::SectionEdition section;
  Filer filer;
  InvoiceFile file;
  bool closes_section;  // "</SalesInvoices>" after the last invoice
};
[[noreturn]] void run_sales_invoices(const InvoiceEdition& edition, int argc, char** argv);

// One invoice file whose invoices the header counts.
struct InvoiceSource {
  InvoiceFile file;
  partners::DocumentMonth month;
};
// The month's invoices, then its invoices with fiscal receipt.
inline constexpr InvoiceSource kMonthSources[] = {
    {InvoiceFile::invoices, partners::DocumentMonth::current},
    {InvoiceFile::fiscal_receipts, partners::DocumentMonth::current},
};
// The quarter's last month's invoices, the invoices with fiscal receipt of
// its three months, then the invoices of its second and first months.
inline constexpr InvoiceSource kQuarterSources[] = {
    {InvoiceFile::invoices, partners::DocumentMonth::current},
    {InvoiceFile::fiscal_receipts, partners::DocumentMonth::current},
    {InvoiceFile::fiscal_receipts, partners::DocumentMonth::quarter_second},
    {InvoiceFile::fiscal_receipts, partners::DocumentMonth::quarter_first},
    {InvoiceFile::invoices, partners::DocumentMonth::quarter_second},
    {InvoiceFile::invoices, partners::DocumentMonth::quarter_first},
};

struct HeaderEdition {
  partners::SectionEdition section;  // banner, message; the documents of its first source
  Filer filer;
  std::span<const InvoiceSource> sources;  // in the order they are read
};
[[noreturn]] void run_sales_invoices_header(const HeaderEdition& edition, int argc, char** argv);

// Whether the header writes its count and totals: a monthly header when its
// month holds invoices in the ranges asked, or, when the month has no
// invoice line at all, when it has any line with fiscal receipt; a
// quarterly one when the quarter holds invoices (their total 0 too: the
// section states the count of what it holds).
bool header_has_totals(Filer filer, const InvoiceTally& total, bool month_invoices_empty, bool month_receipts_empty);

}  // namespace customers
