// The PurchaseInvoices section of the D406 file: one Invoice for every line
// of a supplier document the journal posts (an invoice, InvoiceType 380; a
// receipt or fiscal receipt, 751), with its one InvoiceLine, and the
// section's start, totals and end.
//
// The totals are counted by the rule the entries are written by: an entry
// adds one to NumberOfEntries and its line amount to TotalDebit, so a
// header written before the entries (the quarterly chain) agrees with them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <tuple>

#include "auditfile/ledger/section_totals.h"
#include "records/supplier_ledger.h"
#include "toolkit/xml_writer.h"

namespace suppliers {

// The amount an entry carries in its InvoiceLineAmount, in hundredths: the
// value without VAT (TaxInformation carries the VAT).
double invoice_line_hundredths(const supplier_document& doc);

// Count and sum of the entries of a section.
struct InvoiceTotals {
  uint32_t entries = 0;
  ledger::HundredthsSum hundredths = 0;
  void add(const supplier_document& doc) {
    ++entries;
    hundredths += ledger::written_lei(invoice_line_hundredths(doc) / 100);
  }
  InvoiceTotals& operator+=(const InvoiceTotals& o) {
    entries += o.entries;
    hundredths += o.hundredths;
    return *this;
  }
};

// Month and year the entries are written in: the month of the documents.
struct InvoiceMonth {
  unsigned month;
  unsigned year;
};

void write_invoices_start();
// NumberOfEntries, TotalDebit and TotalCredit, when there is an entry.
// `always`: also with no entry (0 and 0.00), and with room for any value,
// for a header counted over ranges that leave partners out, whose lines
// the closing piece sets.
void write_invoices_totals(const InvoiceTotals& totals, bool always = false);
// The Invoice of one invoice line (dest nullptr: the line names no
// destination).
void write_invoice(const InvoiceMonth& when, const supplier_document& doc, const supplier_record& supplier,
                   const expense_destination* dest);
void write_invoices_end();

// Writes the entries of one month, each as write_invoice does. The lines
// that depend only on the supplier, or only on the destination, are
// formatted once for each supplier taken and each destination
// (XmlWriter::repeated).
class PurchaseInvoiceWriter {
 public:
  explicit PurchaseInvoiceWriter(const InvoiceMonth& when) : when_(when) {}
  void write(const supplier_document& doc, const supplier_record& supplier, const expense_destination* dest);

 private:
  // From SupplierInfo to PeriodYear.
  void write_supplier_lines(XmlWriter& o, const supplier_record& supplier) const;

  InvoiceMonth when_;
  // The lines kept for a supplier, for a document (supplier, type,
  // number: its TransactionID) and, by destination code, for the
  // destination the line names (nullptr: none).
  KeptLines<const supplier_record*> supplier_lines_;
  KeptLines<std::tuple<uint16_t, uint8_t, uint32_t>> transaction_line_;
  std::array<KeptLines<const expense_destination*>, 256> account_lines_, description_line_;
};

}  // namespace suppliers
