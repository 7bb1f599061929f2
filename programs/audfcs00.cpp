// Sales-invoices header with the quarter's count and totals.
#include "auditfile/customers/sales_programs.h"

// Hands the shared header routine a constant that names the documents, their types and the
// quarter's sources.
int main(int argc, char** argv) {
  // The month is current although the totals span a quarter, which sources expresses. nume_CF with
  // kInvoiceType is the pair audfcs_2 uses, so header and entries select alike.
  static constexpr customers::HeaderEdition kEdition{
      .section = {
          .title = "A U D F C S 0 0",
          .subtitle = "Preluare facturi Clienti",
          .documents = nume_CF,
          .month = partners::DocumentMonth::current,
          .types = partners::kInvoiceType,
          .message = "\nS-au adaugat facturile catre clienti in fisierul %s",
          .nothing_message = false,
          .end_when_empty = false,
          .added = "\n    (antetul facturilor catre clienti: numarul si totalurile trimestrului)",
      },
      .filer = customers::Filer::quarterly,
      .sources = customers::kQuarterSources,
  };
  customers::run_sales_invoices_header(kEdition, argc, argv);
}
