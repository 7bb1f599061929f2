// Sales invoices with fiscal receipt of a quarter's last month; closes the section.
#include "auditfile/customers/sales_programs.h"

// Describes the run as a compile-time constant and hands it, with the command line, to the shared
// sales-invoice routine; no documents are read here.
int main(int argc, char** argv) {
  static constexpr customers::InvoiceEdition kEdition{
      .section = {
          .title = "A U D F C S ! 0",
          .subtitle = "Preluare facturi cu BON FISCAL luna curenta Clienti",
          .documents = nume_CG,
          .month = partners::DocumentMonth::current,
          .types = partners::kEveryType,
          .message = "\nS-au adaugat facturile cu bon din luna curenta catre clienti in fisierul %s",
          .nothing_message = false,
          .end_when_empty = false,
      },
      .filer = customers::Filer::quarterly,
      .file = customers::InvoiceFile::fiscal_receipts,
      .closes_section = true,
  };
  // Falling off the end of main gives exit status 0 if this call returns.
  customers::run_sales_invoices(kEdition, argc, argv);
}
