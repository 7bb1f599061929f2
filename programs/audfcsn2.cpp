// Sales journal of a monthly filer.
#include "auditfile/customers/sales_programs.h"

// Passes the monthly journal's settings to the sales-journal routine that audfcs-0 also uses.
int main(int argc, char** argv) {
  // Apart from its texts, this differs from audfcs-0 in the filer. kJournalTypes takes the place
  // of the kInvoiceType that audfcsn1 uses on nume_CF.
  static constexpr customers::JournalEdition kEdition{
      .section = {
          .title = "A U D F C S N 2",
          .subtitle = "Preluare Nota Contabila Lunara din Clienti",
          .documents = nume_CF,
          .month = partners::DocumentMonth::current,
          .types = partners::kJournalTypes,
          .message = "\nS-a adaugat Nota Contabila Clienti detaliata\n    in fisierul %s",
          .nothing_message = false,
          .end_when_empty = true,
      },
      .filer = customers::Filer::monthly,
  };
  customers::run_sales_journal(kEdition, argc, argv);
}
