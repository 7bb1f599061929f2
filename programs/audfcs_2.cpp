// Sales invoices of a quarter's first month.
#include "auditfile/customers/sales_programs.h"

// Selects the ordinary invoices of the first month and leaves the work to the routine that also
// serves the fiscal-receipt programs.
int main(int argc, char** argv) {
  // end_when_empty is true here but false in audfcs!2, so the two editions can't be swapped by
  // changing documents and types alone.
  static constexpr customers::InvoiceEdition kEdition{
      .section = {
          .title = "A U D F C S _ 2",
          .subtitle = "Preluare facturi Clienti luna-2",
          .documents = nume_CF,
          .month = partners::DocumentMonth::quarter_first,
          .types = partners::kInvoiceType,
          .message = "\nS-au adaugat facturile catre clienti din luna-2 in fisierul %s",
          .nothing_message = false,
          .end_when_empty = true,
      },
      .filer = customers::Filer::quarterly,
      .file = customers::InvoiceFile::invoices,
      .closes_section = false,
  };
  customers::run_sales_invoices(kEdition, argc, argv);
}
