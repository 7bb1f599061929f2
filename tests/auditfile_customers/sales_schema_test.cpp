// Every shape of transaction and invoice the customer sections write, in a
// document the tax authority's D406 schema accepts.
#include <gtest/gtest.h>

#include "auditfile/customers/sales_invoices.h"
#include "auditfile/customers/sales_journal.h"
#include "auditfile/ledger/journal_entries.h"
#include "tests/auditfile_customers/d406_document.h"
#include "tests/auditfile_customers/sales_ledger.h"
#include "tests/auditfile_ledger/xml_check.h"

namespace {

using namespace customers;
using namespace customers_test;

// Builds one small D406 document from a ledger of seven customers and eight invoice lines, then
// checks the finished file twice: for well-formed XML and against the schema. The customer
// sections go through the shared xml_out between fixed surrounding pieces, in the order the
// document needs: journal transactions, invoice totals, then the invoices. The same lines feed
// both sections, so a shape that either writer gets wrong shows up in the final checks.
TEST(SalesSchema, EveryShapeOfTransactionAndInvoiceIsValid) {
  // The names with & and < must be escaped for the file to stay well formed. The customers differ
  // in category, in the form of their fiscal code (one is empty) and in which address fields they
  // fill.
  TestLedger l(
      {
          {.code = 1, .name = "A & B SRL", .county = "Cluj", .locality = "Cluj-Napoca", .fiscal_code = "RO20000005",
           .category = 1},
          {.code = 2, .name = "Ion", .county = "Bucuresti", .locality = "Sector 1", .fiscal_code = "1800101123456",
           .category = 0},
          {.code = 3, .name = "Fara cod", .county = "Nicaieri", .fiscal_code = "", .category = 0},
          {.code = 4, .name = "Kunde", .locality = "Wien", .fiscal_code = "AT123", .category = 2},
          {.code = 5, .name = "Client", .locality = "Chisinau", .fiscal_code = "MD", .category = 4},
          {.code = 6, .name = "Altul", .locality = "Paris", .fiscal_code = "FR1", .category = 6},
          {.code = 7, .name = "Cumparator <X>", .county = "Satu Mare", .fiscal_code = "0123", .category = 1},
      },
      {{.code = 1, .text = "Marfuri & ambalaje", .account = "707"},
       {.code = 2, .text = "Servicii", .account = "704", .foreign_tax_flag = 1}});
  // The first two lines share partner, type, number and day, so they are two lines of one document
  // at two rates: 11900 less 1900 and 12400 less 2400 both leave 10000. Destinations 0 and 9 are
  // not in the ledger's table, which holds 1 and 2, and the negative line carries reverse charge.
  std::vector<customer_invoice> lines = {
      builders::invoice_line({.partner = 1, .type = 1, .number = 1, .day = 5, .value_with_vat = 11900,
                              .vat_amount = 1900, .vat_rate = 19, .destination = 1, .line = 1}),
      builders::invoice_line({.partner = 1, .type = 1, .number = 1, .day = 5, .value_with_vat = 12400,
                              .vat_amount = 2400, .vat_rate = 24, .destination = 0, .line = 2}),
      builders::invoice_line({.partner = 2, .type = 7, .number = 2, .day = 6, .value_with_vat = 5000,
                              .vat_rate = 0, .destination = 1, .line = 1}),
      builders::invoice_line({.partner = 3, .type = 1, .number = 3, .day = 7, .value_with_vat = -100000,
                              .vat_amount = 0, .vat_rate = 21, .destination = 9, .line = 1, .reverse_charge = 1}),
      builders::invoice_line({.partner = 4, .type = 1, .number = 4, .day = 8, .value_with_vat = 70000,
                              .destination = 2, .line = 1}),
      builders::invoice_line({.partner = 5, .type = 1, .number = 5, .day = 9, .value_with_vat = 70000,
                              .destination = 1, .line = 1}),
      builders::invoice_line({.partner = 6, .type = 1, .number = 6, .day = 10, .value_with_vat = 100,
                              .destination = 1, .line = 1}),
      builders::invoice_line({.partner = 7, .type = 1, .number = 7, .day = 31, .value_with_vat = 2380,
                              .vat_amount = 380, .vat_rate = 19, .destination = 1, .line = 1}),
  };
  harness::Sandbox sb;
  harness::fs::path file = sb.root() / "406_0126.xml";
  xml_out.attach(OPEN(file.c_str(), kModeCreate));
  std::string before = d406_before_journal(), between = d406_after_journal(), after = d406_after_sales();
  xml_out.write(before.data(), before.size());
  // No Journal is open yet: the piece opens it before its first transaction.
  ledger::write_journal_open(ledger::kJournalStepStyle);
  SalesJournalWriter journal(*l, 1, 2026);
  for (const customer_invoice& f : lines) journal.write(f, l.customer(f.customer_code));
  xml_out.write(between.data(), between.size());
  write_sales_invoices_start();
  InvoiceTally total;
  // The totals stand ahead of the invoices in the document, so the lines are tallied in a pass of
  // their own before an invoice is written.
  for (InvoiceFile kind : {InvoiceFile::invoices, InvoiceFile::fiscal_receipts})
    total += tally_invoices(kind, *l, lines, {});
  write_sales_invoices_totals(total);
  for (InvoiceFile kind : {InvoiceFile::invoices, InvoiceFile::fiscal_receipts}) {
    SalesInvoiceWriter w(kind, *l, 1, 2026);
    // Both kinds go through the full list, and becomes_invoice picks the lines that belong to the
    // current one.
    for (const customer_invoice& f : lines)
      if (becomes_invoice(kind, f, &l.customer(f.customer_code))) w.write(f, l.customer(f.customer_code));
  }
  write_sales_invoices_end();
  xml_out.write(after.data(), after.size());
  // Closed before the checks, which open the file again by its path.
  xml_out.close();

  EXPECT_EQ(ledger_test::not_well_formed(file), "");
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

}  // namespace
