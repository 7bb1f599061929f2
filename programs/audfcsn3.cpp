// Sales invoices with fiscal receipt of a monthly filer; closes the section.
#include "auditfile/customers/sales_programs.h"

// Gives the shared sales-invoice routine the fiscal-receipt settings for one month, together with
// the request to end the section.
int main(int argc, char** argv) {
  // Same choices as audfcs!0 except for the filer and the texts. The added line tells the user
  // that SalesInvoices is closed, so it must change together with closes_section.
  static constexpr customers::InvoiceEdition kEdition{
      .section = {
          .title = "A U D F C S N 3",
          .subtitle = "Preluare facturi cu BON FISCAL Clienti",
          .documents = nume_CG,
          .month = partners::DocumentMonth::current,
          .types = partners::kEveryType,
          .message = "\nS-au adaugat facturile catre clienti in fisierul %s",
          .nothing_message = false,
          .end_when_empty = false,
          .added = "\n    (facturile cu bon fiscal ale lunii; sectiunea SalesInvoices se inchide)",
      },
      .filer = customers::Filer::monthly,
      .file = customers::InvoiceFile::fiscal_receipts,
      .closes_section = true,
  };
  customers::run_sales_invoices(kEdition, argc, argv);
}
