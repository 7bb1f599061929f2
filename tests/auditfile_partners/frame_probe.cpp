// A partner-section program for the frame's tests: its section is one line
// per document the walk hands it, between a first and a last line. The
// first argument (which the frame does not read) picks the edition.
#include <cstdio>
#include <cstring>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/partners/frame.h"

namespace {

using namespace partners;

template <class S>
class ProbeWriter : public SectionWriter<S> {
 public:
  void begin(Frame<S>&) override { ledger::xml_line("<Begin/>"); }
  void document(Frame<S>&, const typename S::document_record& d, const typename S::partner_record& p) override {
    ledger::xml_line("<D p='%u' t='%u' n='%lu' l='%u' name='%s'/>", static_cast<unsigned>(p.code),
                     static_cast<unsigned>(d.document_type), static_cast<unsigned long>(d.document_number),
                     static_cast<unsigned>(d.line_number), ledger::escape_field(p.name, 8).text);
  }
  void end(Frame<S>&) override { ledger::xml_line("<End/>"); }
};

constexpr char kMessage[] = "\nS-a adaugat proba\n    in fisierul %s";

constexpr SectionEdition kSupplierJournal{"P R O B A", "Proba Furnizori", nume_FF, DocumentMonth::current,
                                          kJournalTypes, kMessage, true, false};
constexpr SectionEdition kSupplierFirstMonth{"P R O B A", "Proba Furnizori LUNA-2", nume_FF,
                                             DocumentMonth::quarter_first, kJournalTypes, kMessage, true, false};
constexpr SectionEdition kCustomerInvoices{"P R O B A", "Proba Clienti", nume_CF, DocumentMonth::current,
                                           kInvoiceType, kMessage, false, true};
constexpr SectionEdition kCustomerReceipts{"P R O B A", "Proba Clienti bon", nume_CG, DocumentMonth::current,
                                           kEveryType, kMessage, false, true};

// The part the probe follows, on either side: the journal's, as a partner
// journal piece does (the tests lay the file as the earlier pieces leave
// it for one).
constexpr ledger::D406Stage kProbeFollows = ledger::D406Stage::journal;

}  // namespace

int main(int argc, char** argv) {
  const char* which = argc > 1 ? argv[1] : "S";
  if (std::strcmp(which, "C") == 0 || std::strcmp(which, "G") == 0) {
    ProbeWriter<Customers> w;
    run_section(which[0] == 'C' ? kCustomerInvoices : kCustomerReceipts, w, kProbeFollows, argc, argv);
  }
  ProbeWriter<Suppliers> w;
  run_section(std::strcmp(which, "Q") == 0 ? kSupplierFirstMonth : kSupplierJournal, w, kProbeFollows, argc,
              argv);
}
