// Sales journal of a quarter's last month (its banner title is the first month's, as the system has it).
#include "auditfile/customers/sales_programs.h"

int main(int argc, char** argv) {
  static constexpr customers::JournalEdition kEdition{
      .section = {
          .title = "A U D F C S - 2",
          .subtitle = "Preluare Nota Contabila Luna curenta din Clienti",
          .documents = nume_CF,
          .month = partners::DocumentMonth::current,
          .types = partners::kJournalTypes,
          .message = "\nS-a adaugat Nota Contabila Clienti detaliata la luna curenta\n    in fisierul %s",
          .nothing_message = false,
          .end_when_empty = true,
      },
      .filer = customers::Filer::quarterly,
  };
  customers::run_sales_journal(kEdition, argc, argv);
}
