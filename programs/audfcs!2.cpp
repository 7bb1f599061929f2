// Sales invoices with fiscal receipt of a quarter's first month.
#include "auditfile/customers/sales_programs.h"

// Selects the first-month fiscal-receipt run by passing one constant description to
// run_sales_invoices.
int main(int argc, char** argv) {
  // closes_section stays false because audfcs!0, for the quarter's last month, sets it. The
  // nume_CG and kEveryType pair must match that program's, or the months would be drawn
  // differently.
  static constexpr customers::InvoiceEdition kEdition{
      .section = {
          .title = "A U D F C S ! 2",
          .subtitle = "Preluare facturi cu BON FISCAL luna-2 Clienti",
          .documents = nume_CG,
          .month = partners::DocumentMonth::quarter_first,
          .types = partners::kEveryType,
          .message = "\nS-au adaugat facturile cu bon din luna-2 catre clienti in fisierul %s",
          .nothing_message = false,
          .end_when_empty = false,
      },
      .filer = customers::Filer::quarterly,
      .file = customers::InvoiceFile::fiscal_receipts,
      .closes_section = false,
  };
  customers::run_sales_invoices(kEdition, argc, argv);
}
