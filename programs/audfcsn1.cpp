// Sales invoices of a monthly filer.
#include "auditfile/customers/sales_programs.h"

// Runs the shared sales-invoice routine on the current month's ordinary invoices, set up for a
// monthly filer.
int main(int argc, char** argv) {
  // closes_section is false because audfcsn3, the monthly fiscal-receipt program, sets it; setting
  // it here too would ask for the close twice.
  static constexpr customers::InvoiceEdition kEdition{
      .section = {
          .title = "A U D F C S N 1",
          .subtitle = "Preluare facturi Clienti",
          .documents = nume_CF,
          .month = partners::DocumentMonth::current,
          .types = partners::kInvoiceType,
          .message = "\nS-au adaugat facturile catre clienti in fisierul %s",
          .nothing_message = false,
          .end_when_empty = true,
          .added = "\n    (facturile lunii)",
      },
      .filer = customers::Filer::monthly,
      .file = customers::InvoiceFile::invoices,
      .closes_section = false,
  };
  customers::run_sales_invoices(kEdition, argc, argv);
}
