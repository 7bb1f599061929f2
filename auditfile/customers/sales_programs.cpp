// The runs of the sales journal, the sales invoices and their header over
// the partner-section frame. Every input is read and checked before the
// D406 file is opened: a refusal leaves the file as it was.
#include "auditfile/customers/sales_programs.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auditfile/customers/messages.h"
#include "auditfile/partners/messages.h"
#include "auditfile/customers/sales_journal.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/partners/part_of_partners.h"
#include "toolkit/console.h"
#include "records/record_file.h"
#include "toolkit/editions.h"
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
  editions::refuse_unless_quarter_end(ledger::msg::kQuarterOnly);
}

// The section's edition as the frame takes it: a quarterly filer's piece
// is one of a quarterly chain, which appends to the quarter's file.
partners::SectionEdition frame_edition(const partners::SectionEdition& section, Filer filer) {
  partners::SectionEdition e = section;
  e.quarter_end_only = filer == Filer::quarterly;
  return e;
}

// What the writers find missing goes to the console, as the frame reports
// a customer it does not find.
Reports console_reports() {
  return {[](const std::string& text) { cprintf("\n%s", text.c_str()); }};
}

// What a piece found sound of the accounts its lines post: the last
// customer account (customers share a few) and each destination, so that
// each is checked once, not on every line.
struct CheckedAccounts {
  uint32_t customer_account = 0;
  bool customer_checked = false;
  std::array<bool, 256> destination{};
};

// A line the piece writes names a destination the ledger holds, or none,
// and posts accounts the audit file's chart lists: its customer's and its
// destination's.
void check_destination(const CustomerFrame& f, const customer_invoice& line, const customer_record& customer,
                       CheckedAccounts& checked) {
  if (!checked.customer_checked || checked.customer_account != customer.account) {
    partners::require_partner_account(customer.account, partners::msg::kCustomerRecord,
                                      static_cast<unsigned>(customer.code));
    checked.customer_account = customer.account;
    checked.customer_checked = true;
  }
  if (line.destination_code == 0 || checked.destination[line.destination_code]) return;
  checked.destination[line.destination_code] = true;
  if (!f.ledger.destination(line.destination_code))
    fail_fast(msg::kDestinationMissing, static_cast<unsigned>(line.destination_code),
              static_cast<unsigned>(line.document_type), static_cast<unsigned long>(line.document_number),
              static_cast<unsigned>(line.customer_code));
  const DestinationValues dest = destination_of(f.ledger, line.destination_code);
  if (partners::chart_account(dest.account)) return;
  char record[160];
  std::snprintf(record, sizeof record, msg::kDestinationAccount, static_cast<unsigned>(line.destination_code),
                static_cast<unsigned>(line.document_type), static_cast<unsigned long>(line.document_number),
                static_cast<unsigned>(line.customer_code));
  partners::refuse_chart_account(dest.account, record);
}

// Writes the transactions, or with a tally only counts them.
class JournalSection : public Section {
 public:
  explicit JournalSection(ledger::EntryTally* tally = nullptr) : tally_(tally) {}
  void check(const CustomerFrame& f, const customer_invoice& line, const customer_record& customer) override {
    if (journal_takes(line, &customer)) check_destination(f, line, customer, checked_);
  }
  void begin(CustomerFrame& f) override {
    if (tally_) return;
    writer_.emplace(f.ledger, static_cast<unsigned>(f.ledger.document_month), start.IANUL, console_reports());
    journal_.begin(f.d406_path.c_str());
  }
  void document(CustomerFrame& f, const customer_invoice& line, const customer_record& customer) override {
    if (!journal_takes(line, &customer)) return;
    if (tally_) {
      // The journal step counts before anything is written: a line the
      // piece would refuse stops it there.
      check_destination(f, line, customer, checked_);
      *tally_ += transaction_tally(line, customer);
      return;
    }
    journal_.transaction();
    writer_->write(line, customer);
  }

 private:
  ledger::EntryTally* tally_;
  std::optional<SalesJournalWriter> writer_;
  ledger::JournalFrame journal_;
  CheckedAccounts checked_;
};

// The month's invoices with fiscal receipt, read (and repaired) and set
// aside, then its invoices in the frame: every input of the sales journal.
struct JournalDocuments {
  PartnerFile<customer_invoice> receipts;
  RecordVector<auditfile::document_entry> receipt_index;
  bool no_receipts() const { return receipt_index.empty() || receipt_index.back().partner == 0; }
};
JournalDocuments read_journal_documents(CustomerFrame& f, const char* invoices, int month) {
  JournalDocuments d;
  const std::string folder = partners::ledger_folder(start.pathd, partners::Customers::folder);
  if (record_file_exists(folder.c_str(), partners::month_file(nume_CG, month, start.IANUL))) {
    partners::read_ledger(f, nume_CG, month);
    d.receipts = std::move(f.ledger.documents);
    d.receipt_index = std::move(f.ledger.document_index);
  }
  partners::read_ledger(f, invoices, month);
  return d;
}

// Walks the invoices in the frame, then the invoices with fiscal receipt;
// with `check`, only the writer's check of each line.
void walk_journal(CustomerFrame& f, JournalDocuments& d, JournalSection& section, partners::TypeSet types,
                  bool check = false) {
  for (int pass = 0; pass < 2; ++pass) {
    if (check)
      partners::check_section(f, section, types);
    else
      partners::walk_section(f, section, types);
    std::swap(f.ledger.documents, d.receipts);
    std::swap(f.ledger.document_index, d.receipt_index);
  }
}

class InvoiceSection : public Section {
 public:
  explicit InvoiceSection(const InvoiceEdition& edition) : edition_(edition) {}
  void begin(CustomerFrame& f) override {
    writer_.emplace(edition_.file, f.ledger, static_cast<unsigned>(f.ledger.document_month), start.IANUL,
                    console_reports());
  }
  void check(const CustomerFrame& f, const customer_invoice& line, const customer_record& customer) override {
    if (becomes_invoice(edition_.file, line, &customer)) check_destination(f, line, customer, checked_);
  }
  void document(CustomerFrame&, const customer_invoice& line, const customer_record& customer) override {
    if (becomes_invoice(edition_.file, line, &customer)) writer_->write(line, customer);
  }
  // The header was written by another piece, over ranges of its own: the
  // piece that closes the section makes it what the section holds.
  void end(CustomerFrame& f) override {
    if (edition_.closes_section) write_sales_invoices_end();
    section_end_.prepare(f.d406_path.c_str(), ledger::SectionKind::sales_invoices,
                         !partners::takes_every_partner(f.range), false, edition_.closes_section);
  }
  void closed(CustomerFrame& f) override {
    partners::say_part_of_partners(f, f.edition->types);
    section_end_.finish();
  }

 private:
  const InvoiceEdition& edition_;
  std::optional<SalesInvoiceWriter> writer_;
  ledger::SectionEnd section_end_;
  CheckedAccounts checked_;
};

const char* documents_of(InvoiceFile file) { return file == InvoiceFile::invoices ? nume_CF : nume_CG; }
partners::TypeSet types_of(InvoiceFile file) {
  return file == InvoiceFile::invoices ? partners::kInvoiceType : partners::kEveryType;
}

}  // namespace

// The month's invoices, then its invoices with fiscal receipt: both are
// the unit's sales, and each is posted once, under note 915. Every input is
// in hand before the D406 file is opened; the partner range asked for the
// invoices serves both.
void run_sales_journal(const JournalEdition& edition, int argc, char** argv) {
  refuse_month_ending_no_quarter(edition.filer, argc, argv);
  const partners::SectionEdition e = frame_edition(edition.section, edition.filer);
  auto f = std::make_unique<CustomerFrame>();
  partners::start_frame(*f, e, argc, argv);
  JournalDocuments d = read_journal_documents(*f, e.documents, partners::document_month(e.month, start.ILUNA));
  if (e.end_when_empty && partners::no_documents(*f) && d.no_receipts()) partners::end_section();
  partners::ask_range(*f);
  partners::measure_documents(*f, e.types, e.nothing_message);
  JournalSection section;
  walk_journal(*f, d, section, e.types, true);
  partners::open_d406(*f, e.message, ledger::D406Stage::journal);
  partners::list_documents(*f, e.types);
  walk_journal(*f, d, section, e.types);
  partners::LeftOutPartners left;
  left.prepare(*f, [&](CustomerFrame& g) {
    ledger::EntryTally t;
    JournalSection counter(&t);
    walk_journal(g, d, counter, e.types);
    return t;
  });
  xml_out.close();
  left.finish();
  partners::end_section();
}

ledger::EntryTally journal_tally(int argc, char** argv, unsigned month) {
  static constexpr partners::SectionEdition kCount =
      partners::counting_edition("A U D F C S N 2", "Preluare Nota Contabila Lunara din Clienti", nume_CF);
  ledger::EntryTally tally;
  auto f = partners::start_counting_frame<partners::Customers>(kCount, static_cast<int>(month), argc, argv);
  if (!f) return tally;
  JournalDocuments d = read_journal_documents(*f, nume_CF, static_cast<int>(month));
  // The journal piece ends at once on a month without any invoice line and
  // without any line with fiscal receipt.
  if (partners::no_documents(*f) && d.no_receipts()) return tally;
  JournalSection counter(&tally);
  walk_journal(*f, d, counter, kCount.types);
  return tally;
}

void run_sales_invoices(const InvoiceEdition& edition, int argc, char** argv) {
  refuse_month_ending_no_quarter(edition.filer, argc, argv);
  InvoiceSection section(edition);
  const partners::SectionEdition e = frame_edition(edition.section, edition.filer);
  partners::run_section(e, section, ledger::D406Stage::sales, argc, argv);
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
  const partners::SectionEdition e = frame_edition(edition.section, edition.filer);
  partners::start_frame(f, e, argc, argv);

  // Each source in turn: its file read and repaired, its own range asked
  // (for an invoice file only when it holds a line), its lines listed, and
  // the invoices its piece will write counted by the writers' own rule.
  InvoiceTally total;
  bool month_invoices_empty = false;
  bool month_receipts_file_empty = false;
  bool narrowed = false;
  for (size_t i = 0; i < edition.sources.size(); ++i) {
    const InvoiceSource& s = edition.sources[i];
    partners::read_ledger(f, documents_of(s.file), partners::document_month(s.month, start.ILUNA));
    const bool empty = partners::no_documents(f);
    if (i == 0) month_invoices_empty = empty;
    if (i == 1) month_receipts_file_empty = f.ledger.documents.records.empty();
    if (empty && s.file == InvoiceFile::invoices) continue;
    partners::ask_range(f);
    narrowed = narrowed || !partners::takes_every_partner(f.range);
    partners::measure_documents(f, types_of(s.file), false);
    partners::list_documents(f, types_of(s.file));
    total += tally_invoices(s.file, f.ledger, f.ledger.documents.records, f.range);
  }

  partners::open_d406(f, edition.section.message, ledger::D406Stage::entries);
  write_sales_invoices_start();
  // Counted over ranges that leave partners out, the lines are written even
  // on 0, for the piece that closes the section to set.
  if (narrowed || header_has_totals(edition.filer, total, month_invoices_empty, month_receipts_file_empty))
    write_sales_invoices_totals(total, narrowed);
  xml_out.close();
  if (narrowed) ledger::mark_section_partial(f.d406_path.c_str(), ledger::SectionKind::sales_invoices);
  partners::end_section();
}

}  // namespace customers
