// The frame of the partner-section programs: the D406 pieces that read the
// unit's supplier or customer ledger and append one section to the D406
// file. One code serves both ledgers (`Suppliers`, `Customers`) and every
// program; what a program writes is its `SectionWriter`, what else differs
// is its `SectionEdition`.
//
// A run, in order:
//   start_frame      arguments, banner, settings, the VAT-on-collection
//                    register, the ledger header and its checks, the
//                    currency files, the unit's own fiscal code;
//   read_ledger      the ledger files of the documents' month into sorted
//                    indexes (what does not depend on the month once), with
//                    the repairs (supplier ordinals and line numbers,
//                    customer ranks, VAT-on-collection markers) made in
//                    memory: the ledger is never written; a customer
//                    document line no section can write is refused;
//   ask_range        the partner range;
//   measure_documents the listing's widths ("Nu e nimic de listat.");
//   open_d406        the D406 file opened for appending, once every input
//                    has been read and checked;
//   list_documents   the paged listing of the chosen documents; stopping it
//                    ends the listing only, never the section;
//   walk_section     the writer's begin, one call a document line, end.
// run_section does all of it; the header programs, which count several
// months, call the steps themselves.
//
// The whole ledger is held in memory: look-ups per document (partner,
// destination, VAT-on-collection register, currency) never touch a file.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/indexes/ledger_indexes.h"
#include "auditfile/ledger/d406_state.h"
#include "auditfile/ledger/damaged_amount.h"
#include "auditfile/indexes/partner_id.h"
#include "auditfile/indexes/partner_index.h"
#include "auditfile/indexes/vat_register.h"
#include "records/customer_ledger.h"
#include "records/file_names.h"
#include "records/ledger_shared.h"
#include "records/partner_files.h"
#include "records/record_file.h"
#include "records/supplier_ledger.h"

namespace partners {

// ---- the two ledgers ----

struct SupplierExtras {
  PartnerFile<vehicle_record> vehicles;                 // aaMS, when it exists
  RecordVector<auditfile::small_code_entry> vehicle_index;
  PartnerFile<supplier_open_item> open_items;           // aaFS of the month after ILUNA, when it exists
  RecordVector<auditfile::open_item_entry> open_item_index;
};

struct CustomerExtras {
  PartnerFile<agent_record> agents;                     // AGEN, when the header says it is kept
  RecordVector<auditfile::small_code_entry> agent_index;
  // The unit's declaration record of the year says it applies VAT on
  // collection (as every declaration reads it); see sells_on_collection.
  bool declared_vat_on_collection = false;
};

struct Suppliers {
  static constexpr const char* module = "Furnizori - SAF-T D406";  // the banner's module line
  static constexpr const char* folder = "SPL5";                    // the ledger's folder
  static constexpr const char* header = nume_ANTE_furnizori;       // its header
  using header_record = supplier_ledger_header;
  using partner_record = supplier_record;
  using document_record = supplier_document;
  using destination_record = expense_destination;
  using extras = SupplierExtras;
};

struct Customers {
  static constexpr const char* module = "Clienti - SAF-T D406";
  static constexpr const char* folder = "CST5";
  static constexpr const char* header = nume_ANTE_clienti;
  using header_record = customer_ledger_header;
  using partner_record = customer_record;
  using document_record = customer_invoice;
  using destination_record = revenue_destination;
  using extras = CustomerExtras;
};

// A code table's entry for a code no record has: no index numbers a
// record past 65534.
inline constexpr uint16_t kNoRecord = 0xFFFF;

// Everything the frame read of one ledger, for the section writers.
template <class S>
struct Ledger : S::extras {
  using partner_record = typename S::partner_record;
  using document_record = typename S::document_record;
  using destination_record = typename S::destination_record;

  typename S::header_record antet{};  // the ledger header, after the in-memory changes
  std::string fiscal_digits;          // digits of the header's fiscal code: the D406 folder's name
  double fiscal_code = 0;             // the same digits as a number

  auditfile::VatRegister vat;         // TVAI.FFF (held in memory)
  uint8_t Tvai[RCSTVAI] = {};         // the unit's own day bitmap; zero when not found

  PartnerFile<currency_record> currencies;  // when the header says currencies are kept
  RecordVector<auditfile::small_code_entry> currency_index;
  PartnerFile<destination_record> destinations;
  RecordVector<auditfile::destination_entry> destination_index;
  PartnerFile<partner_record> partners;     // after the rank repair
  RecordVector<auditfile::rank_entry> partner_index;
  PartnerFile<document_record> documents;   // after the document repair
  RecordVector<auditfile::document_entry> document_index;
  int document_month = 0;                   // month of `documents`; 0: the name kept "ll"
  bool masters_read = false;                // the files above `documents`, read once

  // The look-ups below in constant time: for each code up to the highest
  // the index holds, the record that the index's first entry of that code
  // names (kNoRecord: none). Filled by read_ledger; call index_codes after
  // changing an index yourself.
  RecordVector<uint16_t> partner_by_code;
  RecordVector<uint16_t> destination_by_code;
  void index_codes();

  // caut: the partner of a code (the first in rank order); nullptr when
  // the code is not in the index.
  const partner_record* partner(uint16_t code) const;
  // Caut_dest: the destination of a code; nullptr when none.
  const destination_record* destination(uint16_t code) const;
  // Whether the unit's own bitmap marks that day of the program's year.
  bool own_on_collection(int day, int month) const;
};

using SupplierLedger = Ledger<Suppliers>;
using CustomerLedger = Ledger<Customers>;

// Whether the unit's sales are written under VAT on collection's codes:
// its declaration record says it applies the system, or the ledger header
// asks for the second TaxCode column.
inline bool sells_on_collection(const CustomerLedger& l) {
  return l.declared_vat_on_collection || (l.antet.ledger_flags & kLedgerSecondTaxCode) != 0;
}

// ---- editions ----

enum class Side : uint8_t { suppliers, customers };

// Document types a pass takes: bit t for type t.
struct TypeSet {
  uint32_t bits;
  constexpr bool has(unsigned type) const { return type < 32 && ((bits >> type) & 1u) != 0; }
};
inline constexpr TypeSet kJournalTypes{1u << 1 | 1u << 3 | 1u << 7};  // invoice, receipt, fiscal receipt
// The lines of the customers' invoice file that stand in SalesInvoices: the
// invoices and the fiscal receipts.
inline constexpr TypeSet kInvoiceType{1u << 1 | 1u << 7};
inline constexpr TypeSet kEveryType{~1u};

// The month of the documents a program reads, from the parameter string's
// month. The quarter's first and second months exist only for a month that
// ends a quarter; for any other the file name keeps its "ll" and the
// documents file is not found.
enum class DocumentMonth : uint8_t { current, quarter_second, quarter_first };

// The document month for the parameter string's month; 0 when there is none.
int document_month(DocumentMonth which, int iluna);

struct SectionEdition {
  const char* title;      // banner title: the letter-spaced name
  const char* subtitle;
  const char* documents;  // template of the documents file: nume_FF, nume_CF or nume_CG
  DocumentMonth month;
  TypeSet types;          // types listed and walked
  // printf format of the message naming the D406 file before it is opened,
  // with %s for its path ("\nS-a adaugat ...\n    in fisierul %s").
  const char* message;
  bool nothing_message;   // "Nu e nimic de listat." and a key when no document of `types`
  bool end_when_empty;    // an invoice file without any line ends the program at once
  // A piece of a quarterly chain: a month that ends no quarter is refused
  // ("Numai la trimestru") before anything is read or written.
  bool quarter_end_only = false;
  // A line under `message` saying which part this piece added, where the
  // message is worded alike for several pieces (no % in it); nullptr: none.
  const char* added = nullptr;
};

// ---- a run ----

// The inclusive partner-code range (delaf, pnlaf).
struct Range {
  uint16_t from = 1;
  uint16_t to = 65535;
  bool has(uint16_t code) const { return code >= from && code <= to; }
};

// What a listing pass listed: document lines and the sums of their
// value with VAT, VAT and (suppliers) retail value, in hundredths.
struct ListingTotals {
  uint32_t count = 0;
  double sums[3] = {};
  bool stopped = false;  // the user stopped the listing at a page prompt
};

// An amount of hundredths as the listing shows it: "1.234,56" and a
// trailing "-" for a negative one, " " otherwise. A number wider than 47
// characters shows as 47 stars.
struct ListingAmount {
  char text[49];
  int length;
  explicit ListingAmount(double v);
  int width() const { return length; }
};

// Column widths of the listing, measured over the month's documents.
struct ListingColumns {
  int name = 8;           // partner name
  int document = 3;       // "number/line"
  int amount[3] = {1, 1, 1};
};

template <class S>
struct Frame {
  const SectionEdition* edition = nullptr;
  Ledger<S> ledger;
  Range range;
  ListingColumns columns;
  // The listing's length of each partner's name (without its padding), by
  // code, measured once when first listed; kUnmeasured: not yet.
  static constexpr uint8_t kUnmeasured = 0xFF;
  RecordVector<uint8_t> name_lengths;
  std::string d406_path;  // once open_d406 has run
};

// The section a program appends: begin after the D406 file is opened,
// document for every document line the walk reaches (partner code in the
// range, a type of the edition, partner found and not of category 3), end
// after the last one (the closing lines). Lines go out through ledger::xml_line
// or man and sc.
//
// check sees every document line the walk will reach before the D406 file
// is opened: a writer refuses there (fail_fast) what it cannot write, so
// the file is never touched.
template <class S>
class SectionWriter {
 public:
  virtual ~SectionWriter() = default;
  virtual void check(const Frame<S>&, const typename S::document_record&, const typename S::partner_record&) {}
  virtual void begin(Frame<S>&) {}
  virtual void document(Frame<S>& f, const typename S::document_record& doc,
                        const typename S::partner_record& partner) = 0;
  virtual void end(Frame<S>&) {}
  // After the walk, once the D406 file is closed.
  virtual void closed(Frame<S>&) {}
};

// The steps. Each ends the program through fail_fast on a refusal.
template <class S>
void start_frame(Frame<S>& f, const SectionEdition& edition, int argc, char** argv);
// The ledger files for the documents of `month` (1-12; 0 keeps "ll" in the
// name) from template `documents`, with the repairs. May be called again
// for another month: the earlier documents are dropped, the partners,
// destinations and the other files that do not depend on the month are
// kept as the first call read them.
template <class S>
void read_ledger(Frame<S>& f, const char* documents, int month);
// Whether the documents file holds no line at all (every record empty).
template <class S>
bool no_documents(const Frame<S>& f);
// The range prompts; the result also goes to f.range.
template <class S>
Range ask_range(Frame<S>& f);
// The width walk over every document of `types`; with `nothing_message`, a
// month without any shows "Nu e nimic de listat." and waits for a key.
// Returns how many there are.
template <class S>
uint32_t measure_documents(Frame<S>& f, TypeSet types, bool nothing_message);
// The listing pass over the documents of `types` in f.range (measure
// first). Stopping at a page prompt ends the listing, nothing else.
template <class S>
ListingTotals list_documents(Frame<S>& f, TypeSet types);
// Prints the edition's message with the path and opens the D406 file of
// the period for appending ("Fisier ... absent." when it does not exist).
// Every input is checked by then: the file must end with the part the
// piece `follows` (ledger::check_d406_before_append), else it is refused
// and kept.
template <class S>
void open_d406(Frame<S>& f, const char* message, ledger::D406Stage follows);
// The writer's check of every document line walk_section will hand it.
template <class S>
void check_section(const Frame<S>& f, SectionWriter<S>& writer, TypeSet types);
// begin, the documents, end. A document whose partner is not found stops
// the program, naming both (check_section first: before the file opens).
template <class S>
void walk_section(Frame<S>& f, SectionWriter<S>& writer, TypeSet types);
// Writes what is buffered to the D406 file, closes it and ends the program
// (exit code 0, no key, the listing not shown).
[[noreturn]] void end_section();

// ---- counting from another program ----
// The edition of a frame started only to count what a section piece will
// write for a month (the D406 journal step counts the partner journals):
// the documents of its month, the journal's types, nothing asked or shown.
constexpr SectionEdition counting_edition(const char* title, const char* subtitle, const char* documents) {
  return {.title = title,
          .subtitle = subtitle,
          .documents = documents,
          .month = DocumentMonth::current,
          .types = kJournalTypes,
          .message = "",
          .nothing_message = false,
          .end_when_empty = false};
}
// start_frame for such an edition (which must outlive the frame); nullptr
// when the ledger keeps no header or no documents file of `month`, which
// the piece itself would refuse, so that it writes nothing.
template <class S>
std::unique_ptr<Frame<S>> start_counting_frame(const SectionEdition& edition, int month, int argc, char** argv);

// main of a partner-section program: every step above in order.
template <class S>
[[noreturn]] void run_section(const SectionEdition& edition, SectionWriter<S>& writer, ledger::D406Stage follows,
                              int argc, char** argv);

// ---- shared by the master-data programs too ----

// The ledger folder: the data folder with its parent component (GLX70)
// replaced by `ledger_folder` (SPL5, CST5), with its final backslash.
std::string ledger_folder(const char* pathd, const char* ledger_folder);
// pathbp: the program folder with its parent component replaced by GLX70.
std::string register_folder(const char* pathp);
// The D406 file of the period in the unit's folder named by `digits`:
// "<drive>:\xml\<digits>\406_MMYY.xml".
std::string d406_file(char drive, const std::string& digits, unsigned month, unsigned year);
// The digits of a fixed-width text, in order; a text without trailing blanks.
using auditfile::digits_of;
using auditfile::trimmed;
// A document line of either ledger (partner not 0) without a number, or of
// a type other than 1 to 9 or a day its month (of `year`) does not have, is
// refused, naming the file, the record and the partner (fail_fast); so is,
// in the file of the PartnerFile forms, a line without a partner that
// carries amounts (refuse_partnerless_documents). A number past
// 999,999,999 is written as it stands.
void refuse_damaged_documents(const PartnerFile<customer_invoice>& f, int month, int year);
void refuse_damaged_documents(const PartnerFile<supplier_document>& f, int month, int year);
// The same rule over lines held elsewhere, the file named by `name`.
void refuse_damaged_documents(const char* name, std::span<const customer_invoice> lines, int month, int year);
void refuse_damaged_documents(const char* name, std::span<const supplier_document> lines, int month, int year);
// A document line without a partner (code 0) that carries an amount (its
// value or its VAT) is refused, naming the file, the record and the
// document: left out, its amounts would be lost; an empty record (no
// amount) is skipped.
void refuse_partnerless_documents(const char* name, std::span<const customer_invoice> lines);
void refuse_partnerless_documents(const char* name, std::span<const supplier_document> lines);
// Whether an account a partner section posts (a destination's, a partner
// record's), given by its digits, is one the audit file's chart lists.
bool chart_account(std::string_view digits);
// Stops the piece (code 1) on such an account the chart lacks, or a record
// without one, naming the record (`record`, its words) and the chart
// accounts the account may be posted to: no file names an account it does
// not list.
[[noreturn]] void refuse_chart_account(std::string_view digits, const char* record);
// A partner record's account (its digits as a number, 0 for none) is one
// the chart lists, else the piece stops naming the record: `record_format`
// ("Clientul %u") with the partner's code.
void require_partner_account(uint32_t account, const char* record_format, unsigned code);
// Digits as a number (at most 13 of them are exact in a double).
double number_of(const std::string& digits);
// The unit's own fiscal code as the frame accepts it: a personal numeric
// code (13 digits) that val_CNP passes, or a company code of at most ten
// digits whose check digit is right.
bool fiscal_code_valid(double code);
// The standard VAT rate of a period (percent), which replaces a non-zero
// rate of the supplier ledger's header.
uint8_t period_vat_rate(int year, int month);
// A template with the unit, `year` and `month` written in (month 0: the
// name keeps its "ll").
FileName month_file(const char* tmpl, int month, int year);
// The same for the month after (January of the next year after December).
FileName next_month_file(const char* tmpl, int month, int year);

using ledger::require_amount;

}  // namespace partners
