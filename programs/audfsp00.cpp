// The quarter's purchase-invoices header: the section's start and the
// totals of the quarter's three months; the entries follow from audfsp_2,
// audfsp_1 and audfsp_0.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

int main(int argc, char** argv) {
  static constexpr partners::SectionEdition kEdition{
      .title = "A U D F S P 0 0",
      .subtitle = "Preluare facturi Furnizori",
      .documents = nume_FF,
      .month = partners::DocumentMonth::current,
      .types = suppliers::kPurchaseInvoiceTypes,
      .message = "\nS-au adaugat facturile de la furnizori in fisierul %s",
      .nothing_message = false,
      .end_when_empty = false,
      .quarter_end_only = true,
  };
  suppliers::run_invoices_header(kEdition, argc, argv);
}
