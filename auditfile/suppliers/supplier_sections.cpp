// The supplier-section writers on the frame's walk. Which document lines
// become a transaction or an entry is the frame's rule (range, types,
// supplier found and not of category 3) and one of these writers' own: a
// line whose destination the destination file does not hold is reported
// and left out, never written with another destination's account and text.
#include "auditfile/suppliers/supplier_sections.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/ledger/section_totals.h"
#include "auditfile/partners/part_of_partners.h"
#include "auditfile/suppliers/messages.h"
#include "auditfile/partners/messages.h"
#include "auditfile/suppliers/purchase_invoices.h"
#include "auditfile/suppliers/supplier_documents.h"
#include "auditfile/suppliers/supplier_journal.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

namespace suppliers {

namespace {

using Frame = partners::Frame<partners::Suppliers>;
using Writer = partners::SectionWriter<partners::Suppliers>;

// The destination a line names: none (code 0), or the one found. A code
// the file does not hold, or a destination on an account the audit file's
// chart lacks, stops the piece (the writers' check meets it before the D406
// file is opened, the journal step's count before its own part).
const expense_destination* line_destination(const Frame& f, const supplier_document& doc) {
  if (doc.destination_code == 0) return nullptr;
  const expense_destination* d = f.ledger.destination(doc.destination_code);
  if (!d)
    fail_fast(msg::kDestinationMissing, static_cast<unsigned>(doc.destination_code),
              static_cast<unsigned>(doc.document_type), static_cast<unsigned long>(doc.document_number),
              static_cast<unsigned>(doc.supplier_code));
  const Digits account = digits_of(d->account);
  const std::string_view digits(account.text, static_cast<size_t>(account.len));
  if (partners::chart_account(digits)) return d;
  char record[160];
  std::snprintf(record, sizeof record, msg::kDestinationAccount, static_cast<unsigned>(doc.destination_code),
                static_cast<unsigned>(doc.document_type), static_cast<unsigned long>(doc.document_number),
                static_cast<unsigned>(doc.supplier_code));
  partners::refuse_chart_account(digits, record);
}

// The supplier's own account, which its lines post, is one the chart lists.
void check_supplier_account(const supplier_record& supplier) {
  partners::require_partner_account(supplier.account, partners::msg::kSupplierRecord,
                                    static_cast<unsigned>(supplier.code));
}

// A foreign document line without its foreign VAT code stops the piece:
// its tax block has no code to write.
void check_foreign_code(const Frame& f, const supplier_document& doc, const supplier_record& supplier) {
  const uint8_t category = category_of(supplier);
  const expense_destination* dest = doc.destination_code ? f.ledger.destination(doc.destination_code) : nullptr;
  if (!foreign_code_missing(doc, category, dest)) return;
  fail_fast(msg::kForeignCodeMissing, eu_services(category, dest) ? "servicii" : "bunuri",
            doc.document_type == 1 ? "factura" : "bonul fiscal", static_cast<unsigned long>(doc.document_number),
            static_cast<unsigned>(doc.line_number), static_cast<unsigned>(supplier.code),
            ledger::text_length(supplier.name, sizeof supplier.name), supplier.name);
}

// Writes the transactions, or with a tally only counts them.
class JournalWriter : public Writer {
 public:
  explicit JournalWriter(bool closes, ledger::EntryTally* tally = nullptr) : closes_(closes), tally_(tally) {}
  void check(const Frame& f, const supplier_document& doc, const supplier_record& supplier) override {
    line_destination(f, doc);
    check_supplier_account(supplier);
    check_foreign_code(f, doc, supplier);
  }
  void begin(Frame& f) override {
    if (!tally_) journal_.begin(f.d406_path.c_str());
  }
  void document(Frame& f, const supplier_document& doc, const supplier_record& supplier) override {
    const expense_destination* dest = line_destination(f, doc);
    if (tally_) {
      check_supplier_account(supplier);
      *tally_ += transaction_tally(doc, supplier, dest);
      return;
    }
    const JournalMonth when{static_cast<unsigned>(f.ledger.document_month), start.IANUL};
    journal_.transaction();
    write_transaction(when, doc, supplier, dest);
  }
  void end(Frame& f) override {
    if (tally_) return;
    if (closes_) journal_.end();
    left_.prepare(f, [](Frame& g) {
      ledger::EntryTally t;
      JournalWriter counter(false, &t);
      partners::walk_section(g, counter, g.edition->types);
      return t;
    });
  }
  void closed(Frame&) override { left_.finish(); }

 private:
  bool closes_;
  ledger::EntryTally* tally_;
  ledger::JournalFrame journal_;
  partners::LeftOutPartners left_;
};

// The purchase-invoice entries of a walk, kept until its end so that the
// totals written before them are those of exactly these entries.
class InvoiceWriter : public Writer {
 public:
  // write false: the entries are only counted (the quarter's header).
  InvoiceWriter(bool write, bool opens, bool closes) : write_(write), opens_(opens), closes_(closes) {}

  void check(const Frame& f, const supplier_document& doc, const supplier_record& supplier) override {
    line_destination(f, doc);
    check_supplier_account(supplier);
    check_foreign_code(f, doc, supplier);
  }
  void begin(Frame& f) override {
    if (write_) entries_.reserve(f.ledger.document_index.size());
  }

  void document(Frame& f, const supplier_document& doc, const supplier_record&) override {
    line_destination(f, doc);
    totals_.add(doc);
    if (write_) entries_.push_back(&doc);
  }
  void end(Frame& f) override {
    if (!write_) return;
    if (opens_) {
      write_invoices_start();
      write_invoices_totals(totals_);
    }
    const InvoiceMonth when{static_cast<unsigned>(f.ledger.document_month), start.IANUL};
    PurchaseInvoiceWriter writer(when);
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      // The records of the entries a few places on are asked for early:
      // the walk that kept the entries has moved them out of the cache
      // since. A line first, then (once it is in) its supplier.
      if (i + 2 * kAhead < n) fetch(entries_[i + 2 * kAhead], sizeof(supplier_document));
      if (i + kAhead < n) fetch(f.ledger.partner(entries_[i + kAhead]->supplier_code), sizeof(supplier_record));
      // The walk found the line's supplier and destination by these
      // look-ups (and stopped on a missing one).
      const supplier_document& doc = *entries_[i];
      writer.write(doc, *f.ledger.partner(doc.supplier_code), line_destination(f, doc));
    }
    if (closes_) write_invoices_end();
    // A section opened by another piece, over ranges of its own: the piece
    // that closes it makes its header what it holds.
    section_end_.prepare(f.d406_path.c_str(), ledger::SectionKind::purchase_invoices,
                         !partners::takes_every_partner(f.range), opens_, closes_);
  }
  void closed(Frame& f) override {
    if (!write_) return;
    partners::say_part_of_partners(f, f.edition->types);
    section_end_.finish();
  }
  const InvoiceTotals& totals() const { return totals_; }

 private:
  static constexpr size_t kAhead = 8;
  // Both ends of a record (its first and last byte), when there is one.
  // Always inlined: the compiler takes a function that only asks for
  // memory for one without effect, and drops its calls.
  [[gnu::always_inline]] static void fetch(const void* record, size_t size) {
    if (!record) return;
    __builtin_prefetch(record);
    __builtin_prefetch(static_cast<const char*>(record) + size - 1);
  }
  bool write_, opens_, closes_;
  InvoiceTotals totals_;
  ledger::SectionEnd section_end_;
  // The lines of the walk, in its order.
  std::vector<const supplier_document*> entries_;
};

}  // namespace

void run_journal(const JournalEdition& edition, int argc, char** argv) {
  JournalWriter writer(edition.closes);
  partners::run_section(edition.section, writer, ledger::D406Stage::journal, argc, argv);
}

ledger::EntryTally journal_tally(int argc, char** argv, unsigned month) {
  static constexpr partners::SectionEdition kCount =
      partners::counting_edition("A U D F S P N 2", "Nota Contabila Furnizori", nume_FF);
  ledger::EntryTally tally;
  auto f = partners::start_counting_frame<partners::Suppliers>(kCount, static_cast<int>(month), argc, argv);
  if (!f) return tally;
  partners::read_ledger(*f, nume_FF, static_cast<int>(month));
  JournalWriter counter(false, &tally);
  partners::walk_section(*f, counter, kCount.types);
  return tally;
}

void run_invoices(const InvoicesEdition& edition, int argc, char** argv) {
  InvoiceWriter writer(true, edition.opens, edition.closes);
  partners::run_section(edition.section, writer,
                        edition.opens ? ledger::D406Stage::sales_closed : ledger::D406Stage::purchases, argc, argv);
}

void run_invoices_header(const partners::SectionEdition& edition, int argc, char** argv) {
  auto f = std::make_unique<Frame>();
  partners::start_frame(*f, edition, argc, argv);
  // An absent D406 file stops the program before anything is asked; it is
  // appended to only once all three months are read.
  read_system_drive();
  const std::string path = partners::d406_file(start.disk_sistem, f->ledger.fiscal_digits, start.ILUNA, start.IANUL);
  CLOSE(OPEN(path.c_str(), kModeRead));

  InvoiceTotals quarter;
  bool narrowed = false;
  for (int back = 0; back < 3; ++back) {
    partners::read_ledger(*f, edition.documents, start.ILUNA - back);
    partners::ask_range(*f);
    narrowed = narrowed || !partners::takes_every_partner(f->range);
    partners::measure_documents(*f, edition.types, edition.nothing_message);
    partners::list_documents(*f, edition.types);
    InvoiceWriter counter(false, false, false);
    partners::walk_section(*f, counter, edition.types);
    quarter += counter.totals();
  }
  partners::open_d406(*f, edition.message, ledger::D406Stage::sales_closed);
  write_invoices_start();
  write_invoices_totals(quarter, narrowed);
  xml_out.close();
  if (narrowed) ledger::mark_section_partial(f->d406_path.c_str(), ledger::SectionKind::purchase_invoices);
  partners::end_section();
}

}  // namespace suppliers
