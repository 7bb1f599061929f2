// The runs of the sales journal, the sales invoices and their header over
// the partner-section frame. Every input is read and checked before the
// D406 file is opened: a refusal leaves the file as it was.
#include "auditfile/customers/sales_programs.h"

#include <optional>

#include "auditfile/customers/sales_journal.h"
#include "auditfile/ledger/messages.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

namespace customers {

namespace {

using Section = partners::SectionWriter<partners::Customers>;
using CustomerFrame = partners::Frame<partners::Customers>;

// A quarterly piece serves only a quarter's last month: any other month
// would name no quarter, so it is refused before anything is read.
void refuse_month_ending_no_quarter(Filer filer, int argc, char** argv) {
  if (filer != Filer::quarterly) return;
  parse_command_line(argc, argv);
  if (start.ILUNA < 3 || start.ILUNA > 12 || start.ILUNA % 3 != 0) fail_fast(ledger::msg::kQuarterOnly);
}

// What the writers find missing goes to the console, as the frame reports
// a customer it does not find.
Reports console_reports() {
  return {[](const std::string& text) { cprintf("\n%s", text.c_str()); }};
}

class JournalSection : public Section {
 public:
  void begin(CustomerFrame& f) override {
    writer_.emplace(f.ledger, static_cast<unsigned>(f.ledger.document_month), start.IANUL, console_reports());
  }
  void document(CustomerFrame&, const customer_invoice& line, const customer_record& customer) override {
    if (journal_takes(line, &customer)) writer_->write(line, customer);
  }

 private:
  std::optional<SalesJournalWriter> writer_;
};

class InvoiceSection : public Section {
 public:
  explicit InvoiceSection(const InvoiceEdition& edition) : edition_(edition) {}
  void begin(CustomerFrame& f) override {
    writer_.emplace(edition_.file, f.ledger, static_cast<unsigned>(f.ledger.document_month), start.IANUL,
                    console_reports());
  }
  void document(CustomerFrame&, const customer_invoice& line, const customer_record& customer) override {
    if (becomes_invoice(edition_.file, line, &customer)) writer_->write(line, customer);
  }
  void end(CustomerFrame&) override {
    if (edition_.closes_section) write_sales_invoices_end();
  }

 private:
  const InvoiceEdition& edition_;
  std::optional<SalesInvoiceWriter> writer_;
};

const char* documents_of(InvoiceFile file) { return file == InvoiceFile::invoices ? nume_CF : nume_CG; }
partners::TypeSet types_of(InvoiceFile file) {
  return file == InvoiceFile::invoices ? partners::kInvoiceType : partners::kEveryType;
}

}  // namespace

void run_sales_journal(const JournalEdition& edition, int argc, char** argv) {
  refuse_month_ending_no_quarter(edition.filer, argc, argv);
  JournalSection section;
  partners::run_section(edition.section, section, argc, argv);
}

void run_sales_invoices(const InvoiceEdition& edition, int argc, char** argv) {
  refuse_month_ending_no_quarter(edition.filer, argc, argv);
  InvoiceSection section(edition);
  partners::run_section(edition.section, section, argc, argv);
}

bool header_has_totals(Filer filer, const InvoiceTally& total, bool month_invoices_empty,
                       bool month_receipts_file_empty) {
  if (filer == Filer::quarterly) return total.count > 0;
  if (month_invoices_empty) return !month_receipts_file_empty;
  return total.count > 0;
}

void run_sales_invoices_header(const HeaderEdition& edition, int argc, char** argv) {
  refuse_month_ending_no_quarter(edition.filer, argc, argv);
  CustomerFrame f;
  partners::start_frame(f, edition.section, argc, argv);

  // Each source in turn: its file read and repaired, its own range asked
  // (for an invoice file only when it holds a line), its lines listed, and
  // the invoices its piece will write counted by the writers' own rule.
  InvoiceTally total;
  bool month_invoices_empty = false;
  bool month_receipts_file_empty = false;
  for (size_t i = 0; i < edition.sources.size(); ++i) {
    const InvoiceSource& s = edition.sources[i];
    partners::read_ledger(f, documents_of(s.file), partners::document_month(s.month, start.ILUNA));
    const bool empty = partners::no_documents(f);
    if (i == 0) month_invoices_empty = empty;
    if (i == 1) month_receipts_file_empty = f.ledger.documents.records.empty();
    if (empty && s.file == InvoiceFile::invoices) continue;
    partners::ask_range(f);
    partners::measure_documents(f, types_of(s.file), false);
    partners::list_documents(f, types_of(s.file));
    total += tally_invoices(s.file, f.ledger, f.ledger.documents.records, f.range);
  }

  partners::open_d406(f, edition.section.message);
  write_sales_invoices_start();
  if (header_has_totals(edition.filer, total, month_invoices_empty, month_receipts_file_empty))
    write_sales_invoices_totals(total);
  partners::end_section();
}

}  // namespace customers
