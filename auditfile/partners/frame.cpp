// The partner-section frame: one code for the supplier and the customer
// programs; what differs between the two ledgers is in `Traits`.
#include "auditfile/partners/frame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <algorithm>
#include <charconv>
#include <string_view>

#include "auditfile/ledger/accounts.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/partners/messages.h"
#include "platform/console.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/xml_writer.h"
#include "toolkit/listing.h"
#include "records/partner_files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace partners {


int document_month(DocumentMonth which, int iluna) {
  if (which == DocumentMonth::current) return iluna;
  if (iluna < 3 || iluna > 12 || iluna % 3 != 0) return 0;
  return which == DocumentMonth::quarter_second ? iluna - 1 : iluna - 2;
}

std::string ledger_folder(const char* pathd, const char* folder) { return replace_parent_folder(pathd, folder); }

std::string register_folder(const char* pathp) { return replace_parent_folder(pathp, "GLX70"); }

std::string d406_file(char drive, const std::string& digits, unsigned month, unsigned year) {
  char path[160];
  std::snprintf(path, sizeof path, "%c:\\xml\\%s\\%3u_%02u%02u.xml", drive, digits.c_str(), 406u, month, year % 100);
  return path;
}

FileName month_file(const char* tmpl, int month, int year) {
  if (month > 0) return patch_name(tmpl, {.year = year, .month = month});
  // No month: the name keeps its "ll", as the template has it.
  FileName n = patch_name(tmpl, {.year = year, .month = 1});
  for (size_t i = 0; tmpl[i]; ++i)
    if (tmpl[i] == 'l') n.text[i] = 'l';
  return n;
}

FileName next_month_file(const char* tmpl, int month, int year) {
  return month >= 12 ? month_file(tmpl, 1, year + 1) : month_file(tmpl, month + 1, year);
}

bool fiscal_code_valid(double code) {
  if (code >= 1e11) return val_CNP(code) == 0;
  if (code >= 1e10) return false;  // more digits than a company code has
  char ten[32];
  std::snprintf(ten, sizeof ten, "%010.0f", code);
  unsigned s = 0;
  for (int i = 0; i < 9; ++i) s += static_cast<unsigned>(ten[i] - '0') * ponderi[i];
  unsigned c = s % 11;
  if (c == 10) c = 0;
  return c == static_cast<unsigned>(ten[9] - '0');
}

uint8_t period_vat_rate(int year, int month) {
  if (year < 2010 || (year == 2010 && month < 7)) return 19;
  if (year < 2016) return 24;
  if (year == 2016) return 20;
  if (year < 2025 || (year == 2025 && month < 8)) return 19;
  return 21;
}

namespace {

uint16_t partner_of(const customer_invoice& r) { return r.customer_code; }
uint16_t partner_of(const supplier_document& r) { return r.supplier_code; }

// The one rule of both ledgers' document lines, with each ledger's texts.
template <class R>
void refuse_damaged(const char* name, std::span<const R> lines, int month, int year, const char* without_number,
                    const char* damaged) {
  const unsigned days = ledger::last_day(static_cast<unsigned>(month), static_cast<unsigned>(year));
  for (size_t i = 0; i < lines.size(); ++i) {
    const R& r = lines[i];
    const unsigned partner = partner_of(r);
    if (partner == 0) continue;
    const unsigned type = r.document_type, day = r.day;
    const unsigned long number = r.document_number;
    const unsigned long record = i + 1;
    if (number == 0) fail_fast(without_number, type, partner, name, record);
    if (type == 0 || type > 9 || day == 0 || day > days)
      fail_fast(damaged, type, number, partner, name, record, type, day);
  }
}

template <class R>
void refuse_partnerless(const char* name, std::span<const R> lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const R& r = lines[i];
    const double value = r.value_with_vat, vat = r.vat_amount;
    if (partner_of(r) != 0 || (value == 0 && vat == 0)) continue;
    fail_fast(msg::kDocumentWithoutPartner, static_cast<unsigned>(r.document_type),
              static_cast<unsigned long>(r.document_number), name, static_cast<unsigned long>(i + 1));
  }
}

}  // namespace

// A line with amounts and no partner moves the books, which post it on a
// partner's account: left out, the D406 would not add up.
void refuse_damaged_documents(const PartnerFile<customer_invoice>& f, int month, int year) {
  refuse_partnerless_documents(f.name.c_str(), f.records);
  refuse_damaged_documents(f.name.c_str(), f.records, month, year);
}

void refuse_damaged_documents(const PartnerFile<supplier_document>& f, int month, int year) {
  refuse_partnerless_documents(f.name.c_str(), f.records);
  refuse_damaged_documents(f.name.c_str(), f.records, month, year);
}

void refuse_damaged_documents(const char* name, std::span<const customer_invoice> lines, int month, int year) {
  refuse_damaged(name, lines, month, year, msg::kInvoiceWithoutNumber, msg::kInvoiceDamaged);
}

void refuse_damaged_documents(const char* name, std::span<const supplier_document> lines, int month, int year) {
  refuse_damaged(name, lines, month, year, msg::kSupplierDocumentWithoutNumber, msg::kSupplierDocumentDamaged);
}

void refuse_partnerless_documents(const char* name, std::span<const customer_invoice> lines) {
  refuse_partnerless(name, lines);
}

void refuse_partnerless_documents(const char* name, std::span<const supplier_document> lines) {
  refuse_partnerless(name, lines);
}

namespace {

// The packed code of an account's digits (at most nine of them).
uint32_t packed_digits(std::string_view digits) {
  char symbol[10] = {};
  std::memcpy(symbol, digits.data(), std::min<size_t>(digits.size(), 9));
  return impachetez_cont(symbol);
}

}  // namespace

bool chart_account(std::string_view digits) {
  return !digits.empty() && digits.size() <= 9 && ledger::in_chart(packed_digits(digits));
}

void refuse_chart_account(std::string_view digits, const char* record) {
  if (digits.empty()) fail_fast(msg::kNoAccount, record);
  cprintf("\n%s:", record);
  ledger::refuse_account_not_in_chart(packed_digits(digits));
}

void require_partner_account(uint32_t account, const char* record_format, unsigned code) {
  char text[16];
  const size_t len = account ? static_cast<size_t>(std::to_chars(text, text + sizeof text, account).ptr - text) : 0;
  const std::string_view digits(text, len);
  if (chart_account(digits)) return;
  char record[64];
  std::snprintf(record, sizeof record, record_format, code);
  refuse_chart_account(digits, record);
}

double number_of(const std::string& digits) {
  double v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

namespace {

// ---- what differs between the two ledgers ----

template <class S>
struct Traits;

template <>
struct Traits<Suppliers> {
  static constexpr const char* kMissing = msg::kSupplierMissing;
  static constexpr int kNameWidth = 30;
  static constexpr int kAmounts = 3;
  static constexpr const char* kCaptions[5] = {"Furnizor", "Document", "Valoare", "TVA", "Val.amanunt"};

  static uint16_t partner(const supplier_document& d) { return d.supplier_code; }
  // The rank field by value: a packed field is not to be bound to a
  // reference (it may be misaligned).
  static uint16_t rank(const supplier_record& r) { return r.ordinal; }
  static void set_rank(supplier_record& r, uint16_t v) { r.ordinal = v; }
  static bool left_out(const supplier_record& r) { return (r.category & 7) == 3; }
  static uint16_t line(const supplier_document& d) { return d.line_number; }
  static void amounts(const supplier_document& d, double out[3]) {
    out[0] = d.value_with_vat;
    out[1] = d.vat_amount;
    out[2] = d.retail_value;
  }
  static std::string heading_name(const supplier_ledger_header& h) {
    return auditfile::trimmed(h.unit_name, sizeof h.unit_name);
  }
};

template <>
struct Traits<Customers> {
  static constexpr const char* kMissing = msg::kCustomerMissing;
  static constexpr int kNameWidth = 40;
  static constexpr int kAmounts = 2;
  static constexpr const char* kCaptions[5] = {"Client", "Document", "Valoare", "TVA", ""};

  static uint16_t partner(const customer_invoice& d) { return d.customer_code; }
  static uint16_t rank(const customer_record& r) { return r.name_rank; }
  static void set_rank(customer_record& r, uint16_t v) { r.name_rank = v; }
  static bool left_out(const customer_record& r) { return r.category == 3; }
  static uint16_t line(const customer_invoice& d) { return d.line_number; }
  static void amounts(const customer_invoice& d, double out[3]) {
    out[0] = d.value_with_vat;
    out[1] = d.vat_amount;
    out[2] = 0;
  }
  // The customer ledger's header names no unit.
  static std::string heading_name(const customer_ledger_header&) { return {}; }
};

// A file's reading shown on the console: its name and record count, then
// the count kept and "Sortare" at the same place. The records are read
// whole, so the running count of the record-by-record reading is not shown.
struct Progress {
  int x = 0, y = 0;
  Progress(const std::string& name, size_t count) {
    cprintf(msg::kReading, name.c_str(), static_cast<unsigned long>(count));
    x = wherex();
    y = wherey();
  }
  void sorted(size_t kept) const {
    gotoxy(x, y);
    cprintf(msg::kSorting, static_cast<unsigned long>(kept));
  }
};

template <class R>
PartnerFile<R> read_file(const std::string& folder, const char* name) {
  PartnerFile<R> f = map_partner_file<R>(folder.c_str(), name);
  auditfile::require_record_numbers(f.name, f.records.size());
  return f;
}

// Every partner with a code renumbered by name (case of ASCII letters
// ignored, equal names in file order) when any of them has rank 0, as the
// entries of the partner index (every partner with a code, not sorted yet)
// tell; the entries are then made again. The repairs of the ledger's files
// are made in memory only: a D406 piece never writes to its inputs.
template <class S>
void repair_ranks(PartnerFile<typename S::partner_record>& f, RecordVector<auditfile::rank_entry>& entries) {
  if (std::none_of(entries.begin(), entries.end(), [](const auditfile::rank_entry& e) { return e.rank == 0; })) return;
  Progress p(f.name, f.records.size());
  RecordVector<auditfile::name_entry> names = auditfile::name_index(f);
  p.sorted(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    Traits<S>::set_rank(f.records[names[i].record], static_cast<uint16_t>(i + 1));
  entries = auditfile::partner_entries(f);
}

// The partners read: their ranks repaired, then their index, sorted.
template <class S>
void index_partners(Ledger<S>& l) {
  RecordVector<auditfile::rank_entry> entries = auditfile::partner_entries(l.partners);
  repair_ranks<S>(l.partners, entries);
  Progress pp(l.partners.name, l.partners.records.size());
  l.partner_index = auditfile::sorted_partner_index(std::move(entries));
  pp.sorted(l.partner_index.size());
}

// Supplier documents: a document whose lines are numbered from 0 (its
// lowest line byte 0) gets every line one higher.
void repair_lines(PartnerFile<supplier_document>& f, RecordVector<auditfile::document_entry>& index) {
  for (size_t i = 0; i < index.size();) {
    const auditfile::document_entry& e = index[i];
    if (e.partner == 0 || e.line != 0) {
      ++i;
      continue;
    }
    size_t j = i;
    for (; j < index.size() && index[j].partner == e.partner && index[j].type == e.type &&
           index[j].number == e.number;
         ++j) {
      supplier_document& d = f.records[index[j].record];
      d.line_number = static_cast<uint16_t>(d.line_number + 1);
      index[j].line = static_cast<uint8_t>(index[j].line + 1);
    }
    i = j;
  }
}

// Customer invoice lines dated on a day of the unit's own VAT on
// collection lose their marker.
void repair_invoices(PartnerFile<customer_invoice>& f, const uint8_t* own_bitmap, int month, int year) {
  if (year <= 2012) return;
  for (customer_invoice& r : f.records)
    if (r.vat_on_collection != 0 && auditfile::on_collection(own_bitmap, r.day, month, year)) r.vat_on_collection = 0;
}

template <class R>
void check_amounts(const PartnerFile<R>& f) {
  for (size_t i = 0; i < f.records.size(); ++i) {
    double a[3];
    if constexpr (std::is_same_v<R, supplier_document>)
      Traits<Suppliers>::amounts(f.records[i], a);
    else
      Traits<Customers>::amounts(f.records[i], a);
    for (double x : a) require_amount(x, f.name, i);
  }
}

// The unit's own fiscal code from the ledger header; refuses a missing or
// wrong one.
template <class S>
void take_fiscal_code(Ledger<S>& l) {
  l.fiscal_digits = digits_of(l.antet.fiscal_code, sizeof l.antet.fiscal_code);
  l.fiscal_code = number_of(l.fiscal_digits);
  if (l.fiscal_code < 100) fail_fast(msg::kNoFiscalCode);
}

// The unit's own bitmap of the register, for a company code that fits the
// register's 32 bits.
template <class S>
void take_own_bitmap(Ledger<S>& l, auditfile::RegisterSearchStyle style) {
  if (l.fiscal_code >= 1e11 || l.fiscal_code > 4294967295.0) return;
  if (l.vat.cauta(static_cast<uint32_t>(l.fiscal_code), style) == 0) std::memcpy(l.Tvai, l.vat.tvai, RCSTVAI);
}

template <class S>
void read_currencies(Ledger<S>& l, const std::string& folder) {
  FileName valu = patch_name(nume_VALU);
  if (!l.antet.currencies_used || !record_file_exists(folder.c_str(), valu)) return;
  l.currencies = read_file<currency_record>(folder, valu);
  Progress p(l.currencies.name, l.currencies.records.size());
  l.currency_index = auditfile::currency_index(l.currencies);
  p.sorted(l.currency_index.size());
  CheckedFile curs = open_checked_records(folder.c_str(), patch_name(nume_CURS), kExchangeRateRecordSize);
  CLOSE(curs.handle);
}

void start_side(Frame<Suppliers>& f, const std::string& folder) {
  auto& l = f.ledger;
  l.vat.open(register_folder(start.pathp).c_str());
  l.antet = read_ledger_header<supplier_ledger_header>(folder.c_str(), patch_name(nume_ANTE_furnizori));
  if (l.antet.no_register == 'N') l.vat.disable();
  if (l.antet.standard_vat_rate != 0) l.antet.standard_vat_rate = period_vat_rate(start.IANUL, start.ILUNA);
  if (start.IANUL >= 2013 && (l.antet.pairing_flags_a & 1) == 0 && (l.antet.pairing_flags_b & 0x20) == 0)
    fail_fast(msg::kPairingOnly);
  read_currencies(l, folder);
  take_fiscal_code(l);
  if (!fiscal_code_valid(l.fiscal_code)) fail_fast(msg::kBadFiscalCode);
  take_own_bitmap(l, auditfile::kSupplierSideSearch);
}

// Whether the unit's declaration record of the year marks it as applying
// VAT on collection; false without a record (a ledger kept without the
// declarations).
bool declared_on_collection() {
  const FileName decl = patch_name(nume_decl);
  if (!record_file_exists(start.pathd, decl)) return false;
  return applies_vat_on_collection(read_identification_any_edition(start.pathd, decl));
}

void start_side(Frame<Customers>& f, const std::string& folder) {
  auto& l = f.ledger;
  l.antet = read_ledger_header<customer_ledger_header>(folder.c_str(), patch_name(nume_ANTE_clienti));
  l.declared_vat_on_collection = declared_on_collection();
  take_fiscal_code(l);
  if (start.IANUL > 2012) {
    l.vat.open(register_folder(start.pathp).c_str());
    take_own_bitmap(l, auditfile::customer_side_search(start.IANUL));
  }
  read_currencies(l, folder);
  if (!fiscal_code_valid(l.fiscal_code)) fail_fast(msg::kBadFiscalCode);
}

// The files of a ledger that do not depend on the documents' month: read
// once, whichever month's documents are read after them.
template <class S>
void read_masters(Frame<S>& f, const std::string& folder);
// The documents of a month, with their repairs.
template <class S>
void read_documents(Frame<S>& f, const std::string& folder, const char* documents, int month);

template <>
void read_masters(Frame<Suppliers>& f, const std::string& folder) {
  auto& l = f.ledger;
  l.destinations = read_file<expense_destination>(folder, patch_name(nume_DS_furnizori));
  cprintf(msg::kReading, l.destinations.name.c_str(), static_cast<unsigned long>(l.destinations.size()));
  l.destination_index = auditfile::destination_index(l.destinations);

  l.vehicles = {};
  l.vehicle_index.clear();
  FileName ms = patch_name(nume_MS);
  if (record_file_exists(folder.c_str(), ms)) {
    l.vehicles = read_file<vehicle_record>(folder, ms);
    Progress p(l.vehicles.name, l.vehicles.records.size());
    l.vehicle_index = auditfile::vehicle_index(l.vehicles, start.ILUNA);
    p.sorted(l.vehicle_index.size());
  }

  l.open_items = {};
  l.open_item_index.clear();
  FileName fs = next_month_file(nume_FS, start.ILUNA, start.IANUL);
  if (record_file_exists(folder.c_str(), fs)) {
    l.open_items = read_file<supplier_open_item>(folder, fs);
    for (size_t i = 0; i < l.open_items.records.size(); ++i)
      require_amount(l.open_items.records[i].amount, l.open_items.name, i);
    Progress p(l.open_items.name, l.open_items.records.size());
    l.open_item_index = auditfile::open_item_index(l.open_items);
    p.sorted(l.open_item_index.size());
  }

  l.partners = read_file<supplier_record>(folder, patch_name(nume_FR));
  index_partners(l);
}

template <>
void read_documents(Frame<Suppliers>& f, const std::string& folder, const char* documents, int month) {
  auto& l = f.ledger;
  l.documents = read_file<supplier_document>(folder, month_file(documents, month, start.IANUL));
  check_amounts(l.documents);
  refuse_damaged_documents(l.documents, month, start.IANUL);
  Progress pd(l.documents.name, l.documents.records.size());
  l.document_index = auditfile::document_index(l.documents);
  pd.sorted(l.document_index.size());
  repair_lines(l.documents, l.document_index);
}

template <>
void read_masters(Frame<Customers>& f, const std::string& folder) {
  auto& l = f.ledger;
  l.agents = {};
  l.agent_index.clear();
  if (l.antet.ledger_flags & kLedgerHasAgents) {
    l.agents = read_file<agent_record>(folder, patch_name(nume_AGEN));
    Progress p(l.agents.name, l.agents.records.size());
    l.agent_index = auditfile::agent_index(l.agents);
    p.sorted(l.agent_index.size());
  }

  l.destinations = read_file<revenue_destination>(folder, patch_name(nume_DS_clienti));
  Progress pd(l.destinations.name, l.destinations.records.size());
  l.destination_index = auditfile::destination_index(l.destinations);
  pd.sorted(l.destination_index.size());

  // The next month's open items: only their length is checked.
  FileName cs = next_month_file(nume_CS, start.ILUNA, start.IANUL);
  if (record_file_exists(folder.c_str(), cs)) {
    CheckedFile c = open_checked_records(folder.c_str(), cs, kCustomerOpenItemSize);
    CLOSE(c.handle);
  }

  l.partners = read_file<customer_record>(folder, patch_name(nume_CL));
  index_partners(l);
}

template <>
void read_documents(Frame<Customers>& f, const std::string& folder, const char* documents, int month) {
  auto& l = f.ledger;
  l.documents = read_file<customer_invoice>(folder, month_file(documents, month, start.IANUL));
  check_amounts(l.documents);
  refuse_damaged_documents(l.documents, month, start.IANUL);
  repair_invoices(l.documents, l.Tvai, month, start.IANUL);
  Progress pi(l.documents.name, l.documents.records.size());
  l.document_index = auditfile::document_index(l.documents);
  pi.sorted(l.document_index.size());
}

// ---- range prompts ----

// One number field of up to 5 digits at (x, y), blanked before each
// attempt; returns the field's end and the digits typed.
int number_field(int x, int y, char* out) {
  gotoxy(x, y);
  cprintf("%5s", "");
  gotoxy(x, y);
  return citire_numar(5, 0, 0, out);
}

// One partner code at (x, y): Enter takes `if_empty`; a code from `lowest`
// to 65534 is taken; anything else (0, 65535, more than 16 bits) is
// refused with the range on the status line.
uint16_t ask_code(int x, int y, uint16_t if_empty, unsigned long lowest) {
  StatusLine note;
  for (;;) {
    char out[16] = {};
    int rc = number_field(x, y, out);
    if (rc == 13) return if_empty;
    unsigned long v = std::strtoul(out, nullptr, 10);
    if (rc == 0 && v >= lowest && v <= 65534) return static_cast<uint16_t>(v);
    refuse_outside(note, lowest, 65534);
  }
}

Range ask_range(const char* from_prompt, const char* to_prompt) {
  Range r;
  cprintf("%s", from_prompt);
  int x = wherex(), y = wherey();
  r.from = ask_code(x, y, 1, 1);
  gotoxy(x + 5 + 6, y);
  cprintf("%s", to_prompt);
  r.to = ask_code(wherex(), y, 65535, std::max<unsigned long>(r.from, 1));
  return r;
}

Range ask_supplier_range() { return ask_range(msg::kSupplierFrom, msg::kSupplierTo); }

Range ask_customer_range() {
  clrscr();
  return ask_range(msg::kCustomerFrom, msg::kCustomerTo);
}

// ---- the listing ----

constexpr int kHeadingRows = 5;

}  // namespace

ListingAmount::ListingAmount(double v) {
  // The number takes at most the room before the sign's byte: one too wide
  // shows as stars, as Scr2 writes it.
  size_t n = Scr2(std::fabs(v), text, sizeof text - 1, 2);
  text[n] = v < 0 ? '-' : ' ';
  text[n + 1] = '\0';
  length = static_cast<int>(n + 1);
}

namespace {

// The partner's name as the listing shows it: without its trailing blanks,
// or question marks for a code the ledger does not hold. Its length is
// measured once: the width walk and the listing meet each partner.
template <class S>
std::string_view partner_name(Frame<S>& f, uint16_t code) {
  static constexpr char kUnknown[] = "????????????????????????????????????????";
  static_assert(sizeof kUnknown > Traits<S>::kNameWidth);
  const auto* p = f.ledger.partner(code);
  if (!p) return {kUnknown, Traits<S>::kNameWidth};
  if (f.name_lengths.size() != f.ledger.partner_by_code.size())
    f.name_lengths.assign(f.ledger.partner_by_code.size(), Frame<S>::kUnmeasured);
  uint8_t& n = f.name_lengths[code];
  if (n == Frame<S>::kUnmeasured) n = static_cast<uint8_t>(field_length(p->name, Traits<S>::kNameWidth));
  return {p->name, n};
}

// The widest amount of a column. An amount's text grows with its
// magnitude alone (its sign takes one character either way, zero shows
// as the sign's blank only), so only the largest magnitude is formatted;
// a value that is not a finite number (a sum out of range) is measured
// on its own.
struct AmountColumn {
  double largest = 0;
  int width = 1;
  void add(double v) {
    const double a = std::fabs(v);
    if (a <= largest) return;
    if (std::isfinite(a))
      largest = a;
    else
      width = std::max(width, ListingAmount(v).width());
  }
  int result() const { return largest > 0 ? std::max(width, ListingAmount(largest).width()) : width; }
};

// "number/line" of a document line.
struct DocumentText {
  char text[24];
  int length;
  DocumentText(uint32_t number, unsigned line) {
    auto r = std::to_chars(text, text + sizeof text, number);
    *r.ptr++ = '/';
    r = std::to_chars(r.ptr, text + sizeof text, line);
    length = static_cast<int>(r.ptr - text);
  }
  std::string_view view() const { return {text, static_cast<size_t>(length)}; }
};

// A listing row under construction: the texts in their columns, as
// "%-*s" and "%*s" place them. Past its text the row is kept blank, so
// that padding only steps over it; clear blanks again what a row wrote.
struct Row {
  char text[512];
  size_t n = 0;
  Row() { std::memset(text, ' ', sizeof text); }
  void clear() {
    std::memset(text, ' ', n);
    n = 0;
  }
  void put(std::string_view s) {
    size_t k = std::min(s.size(), sizeof text - 1 - n);
    if (k) std::memcpy(text + n, s.data(), k);
    n += k;
  }
  void blanks(int count) { n += std::min(static_cast<size_t>(std::max(count, 0)), sizeof text - 1 - n); }
  void left(std::string_view s, int width) {
    put(s);
    blanks(width - static_cast<int>(s.size()));
  }
  void right(std::string_view s, int width) {
    blanks(width - static_cast<int>(s.size()));
    put(s);
  }
};

template <class S>
struct Lister {
  Frame<S>& f;
  ListingTotals totals;
  uint16_t current = 65535;  // the partner of the open group; 65535 none
  uint32_t lines = 0;        // its lines
  double sums[3] = {};
  Row row_{};                // the row being made

  int width() const {
    int w = f.columns.name + 1 + f.columns.document;
    for (int i = 0; i < Traits<S>::kAmounts; ++i) w += 1 + f.columns.amount[i];
    return w;
  }

  // The row after the left margin, in man (cut to its size), to the listing.
  // Without a margin the row goes to the listing as it is.
  void put_row(char* row, size_t n) {
    if (start.margine_stanga == 0) {
      listing_row(row, n);
      return;
    }
    put_row(std::string_view(row, n));
  }
  void put_row(std::string_view row) {
    size_t margin = std::min<size_t>(start.margine_stanga, sizeof man - 1);
    std::memset(man, ' ', margin);
    size_t k = std::min(row.size(), sizeof man - 1 - margin);
    if (k) std::memcpy(man + margin, row.data(), k);
    man[margin + k] = '\0';
    Scr(man);
  }

  // What every page's heading repeats, made at the first: the unit's name,
  // the title, the rule of the listing's width, the line's room.
  struct Heading {
    std::string left, title, rule, line;
  };
  std::optional<Heading> heading_{};

  void heading() {
    const int w = width();
    if (!heading_) {
      char title[160];
      std::snprintf(title, sizeof title, "%s %02d/%04u", f.edition ? f.edition->subtitle : "",
                    f.ledger.document_month, static_cast<unsigned>(start.IANUL));
      heading_ = Heading{Traits<S>::heading_name(f.ledger.antet), title, std::string(static_cast<size_t>(w), '-'),
                         std::string(static_cast<size_t>(w) + 1, ' ')};
    }
    Heading& h = *heading_;
    char right[32] = "Pag.";
    const char* end = std::to_chars(right + 4, right + sizeof right - 1, static_cast<unsigned>(listing.pag)).ptr;
    expand2(h.left.c_str(), static_cast<uint16_t>(h.left.size()), right, static_cast<uint16_t>(end - right),
            h.line.data(), static_cast<uint16_t>(w));
    put_row(std::string_view(h.line.data(), static_cast<size_t>(w)));
    put_row(h.title);
    put_row(h.rule);
    row(Traits<S>::kCaptions[0], Traits<S>::kCaptions[1], nullptr);
    put_row(h.rule);
  }

  // Counts a row; a full page asks apasa and writes the next heading.
  bool advance() {
    if (listing.nr + 1u > listing.nrpag) {
      if (apasa()) return true;
      ++listing.pag;
      heading();
      listing.nr = kHeadingRows;
    }
    ++listing.nr;
    return false;
  }

  // A row of the name, the document and the amounts (the captions when
  // there are no amounts).
  void row(std::string_view name, std::string_view doc, const double* a) {
    // No destination chosen yet: the page goes nowhere (the question comes
    // back at its end), so the row is not even made.
    if (listing.fis < 0) return;
    Row& r = row_;
    r.clear();
    r.left(name, f.columns.name);
    r.blanks(1);
    r.right(doc, f.columns.document);
    for (int i = 0; i < Traits<S>::kAmounts; ++i) {
      r.blanks(1);
      if (a) {
        ListingAmount amount(a[i]);
        r.right({amount.text, static_cast<size_t>(amount.length)}, f.columns.amount[i]);
      } else {
        r.right(Traits<S>::kCaptions[2 + i], f.columns.amount[i]);
      }
    }
    put_row(r.text, r.n);
  }

  // total_furnizor / total_client: closes the group of the partner before.
  bool close_group() {
    bool stop = false;
    if (current != 65535 && lines > 1) {
      stop = advance();
      if (!stop) row("", "Total", sums);
    }
    for (int i = 0; i < 3; ++i) totals.sums[i] += sums[i];
    for (double& s : sums) s = 0;
    lines = 0;
    return stop;
  }

  // Lists one document line; true when the user stopped the listing.
  bool document(const typename S::document_record& d) {
    uint16_t code = Traits<S>::partner(d);
    if (code != current) {
      if (close_group()) return true;
      current = code;
    }
    if (advance()) return true;
    double a[3];
    Traits<S>::amounts(d, a);
    DocumentText doc(d.document_number, Traits<S>::line(d));
    row(lines == 0 ? partner_name(f, code) : std::string_view(), doc.view(), a);
    for (int i = 0; i < 3; ++i) sums[i] += a[i];
    ++lines;
    ++totals.count;
    return false;
  }

  bool finish() {
    if (close_group()) return true;
    if (advance()) return true;
    row("", "TOTAL", totals.sums);
    return false;
  }
};

}  // namespace

// ---- the steps ----

namespace {

// For each code up to the highest of the index, the record named by the
// first entry of the index with it: a table no larger than the codes used.
template <class E>
RecordVector<uint16_t> first_by_code(const RecordVector<E>& index) {
  size_t codes = 0;
  for (const E& e : index) codes = std::max<size_t>(codes, e.code + 1u);
  RecordVector<uint16_t> by_code(codes, kNoRecord);
  for (const E& e : index)
    if (by_code[e.code] == kNoRecord) by_code[e.code] = e.record;
  return by_code;
}

}  // namespace

namespace {

// Asks the processor early for the document line and the partner record of
// the entry a few places after `at`: a walk in index order meets the lines
// scattered over the file and the partners a record apart, and would
// otherwise wait for each from memory. Always inlined: a call of a
// function that only prefetches is dropped by the compiler as doing nothing.
template <class S>
[[gnu::always_inline]] inline void fetch_ahead(const Ledger<S>& l, size_t at) {
  constexpr size_t kAhead = 8;
  if (at + kAhead >= l.document_index.size()) return;
  const auditfile::document_entry& e = l.document_index[at + kAhead];
  __builtin_prefetch(&l.documents.records[e.record]);
  if (const auto* p = l.partner(e.partner)) __builtin_prefetch(p->name);
}

}  // namespace

template <class S>
void Ledger<S>::index_codes() {
  partner_by_code = first_by_code(partner_index);
  destination_by_code = first_by_code(destination_index);
}

// The same answers as caut and Caut_dest, which walk their index from the
// first entry, without the walk.
template <class S>
const typename S::partner_record* Ledger<S>::partner(uint16_t code) const {
  const uint16_t r = code < partner_by_code.size() ? partner_by_code[code] : kNoRecord;
  return r == kNoRecord ? nullptr : &partners.records[r];
}

template <class S>
const typename S::destination_record* Ledger<S>::destination(uint16_t code) const {
  const uint16_t r = code < destination_by_code.size() ? destination_by_code[code] : kNoRecord;
  return r == kNoRecord ? nullptr : &destinations.records[r];
}

template <class S>
bool Ledger<S>::own_on_collection(int day, int month) const {
  return auditfile::on_collection(Tvai, day, month, start.IANUL);
}

template <class S>
void start_frame(Frame<S>& f, const SectionEdition& edition, int argc, char** argv) {
  f.edition = &edition;
  parse_command_line(argc, argv);
  // Its repairs are made in memory: the ledgers are only read.
  hold_unit(plat::Hold::reader);
  banner.aplic = S::module;
  prez(edition.title, edition.subtitle);
  if (edition.quarter_end_only) editions::refuse_unless_quarter_end(ledger::msg::kQuarterOnly);
  read_settings();
  start_side(f, ledger_folder(start.pathd, S::folder));
}

template <class S>
void read_ledger(Frame<S>& f, const char* documents, int month) {
  f.ledger.document_month = month;
  const std::string folder = ledger_folder(start.pathd, S::folder);
  if (!f.ledger.masters_read) {
    read_masters(f, folder);
    f.ledger.index_codes();
    f.ledger.masters_read = true;
  }
  read_documents(f, folder, documents, month);
  clrscr();
}

template <class S>
bool no_documents(const Frame<S>& f) {
  const auto& index = f.ledger.document_index;
  return index.empty() || index.back().partner == 0;
}

template <class S>
Range ask_range(Frame<S>& f) {
  if (listing.nrpag == 0) listing.nrpag = 24;
  listing.pag = 0;
  listing.nr = static_cast<uint16_t>(listing.nrpag + 1);
  if constexpr (std::is_same_v<S, Suppliers>)
    f.range = ask_supplier_range();
  else
    f.range = ask_customer_range();
  return f.range;
}

template <class S>
uint32_t measure_documents(Frame<S>& f, TypeSet types, bool nothing_message) {
  const auto& l = f.ledger;
  ListingColumns c;
  uint32_t count = 0;
  uint16_t current = 65535;
  double sums[3] = {}, totals[3] = {};
  AmountColumn amounts[3];
  auto widen = [&](const double* a) {
    for (int i = 0; i < Traits<S>::kAmounts; ++i) amounts[i].add(a[i]);
  };
  for (size_t at = 0; at < l.document_index.size(); ++at) {
    fetch_ahead(l, at);
    const auditfile::document_entry& e = l.document_index[at];
    const auto& d = l.documents.records[e.record];
    if (!types.has(d.document_type)) continue;
    if (e.partner != current) {
      widen(sums);
      for (int i = 0; i < 3; ++i) totals[i] += sums[i], sums[i] = 0;
      current = e.partner;
      c.name = std::max(c.name, static_cast<int>(partner_name(f, e.partner).size()));
    }
    double a[3];
    Traits<S>::amounts(d, a);
    widen(a);
    for (int i = 0; i < 3; ++i) sums[i] += a[i];
    c.document = std::max(c.document, decimal_digits(e.number) + 1 + decimal_digits(Traits<S>::line(d)));
    ++count;
  }
  widen(sums);
  for (int i = 0; i < 3; ++i) totals[i] += sums[i];
  widen(totals);
  for (int i = 0; i < Traits<S>::kAmounts; ++i) c.amount[i] = std::max(c.amount[i], amounts[i].result());
  c.document = std::max(c.document, 5);  // "TOTAL"
  for (int i = 0; i < Traits<S>::kAmounts; ++i)
    c.amount[i] = std::max(c.amount[i], static_cast<int>(std::strlen(Traits<S>::kCaptions[2 + i])));
  f.columns = c;
  if (count == 0 && nothing_message) {
    cprintf(msg::kNothingToList);
    MYgetch();
  }
  return count;
}

template <class S>
ListingTotals list_documents(Frame<S>& f, TypeSet types) {
  Lister<S> lister{f, {}};
  for (size_t at = 0; at < f.ledger.document_index.size(); ++at) {
    fetch_ahead(f.ledger, at);
    const auditfile::document_entry& e = f.ledger.document_index[at];
    if (e.partner < f.range.from) continue;
    if (e.partner > f.range.to) break;
    const auto& d = f.ledger.documents.records[e.record];
    if (!types.has(d.document_type)) continue;
    if (lister.document(d)) {
      lister.totals.stopped = true;
      return lister.totals;
    }
  }
  if (lister.totals.count > 0 && lister.finish()) lister.totals.stopped = true;
  return lister.totals;
}

template <class S>
void open_d406(Frame<S>& f, const char* message, ledger::D406Stage follows) {
  read_system_drive();
  f.d406_path = d406_file(start.disk_sistem, f.ledger.fiscal_digits, start.ILUNA, start.IANUL);
  // All or nothing: whatever ends the program before end_section cuts the
  // file back to what it held; the message is shown once the part is in.
  // A piece of a quarterly chain appends to the quarter's file, any other
  // to the month's.
  const auto period = f.edition->quarter_end_only ? ledger::D406Period::quarter : ledger::D406Period::month;
  std::string said = message ? message : "";
  if (f.edition->added) said += f.edition->added;
  ledger::append_d406(f.d406_path.c_str(), follows, period, said.c_str());
}

namespace {

// The document lines of a section walk, each with its partner; one whose
// partner is not found stops the program, naming both (check_section meets
// it before the D406 file is opened).
template <class S, class Visit>
void each_section_document(const Frame<S>& f, TypeSet types, Visit visit) {
  const auto& l = f.ledger;
  uint16_t current = 65535;
  const typename S::partner_record* partner = nullptr;
  for (size_t at = 0; at < l.document_index.size(); ++at) {
    fetch_ahead(l, at);
    const auditfile::document_entry& e = l.document_index[at];
    if (e.partner < f.range.from) continue;
    if (e.partner > f.range.to) break;
    const auto& d = l.documents.records[e.record];
    if (!types.has(d.document_type)) continue;
    if (e.partner != current) {
      current = e.partner;
      partner = l.partner(e.partner);
    }
    if (!partner)
      fail_fast(Traits<S>::kMissing, static_cast<unsigned>(e.partner), static_cast<unsigned>(d.document_type),
                static_cast<unsigned long>(d.document_number));
    if (Traits<S>::left_out(*partner)) continue;
    visit(d, *partner);
  }
}

}  // namespace

template <class S>
void check_section(const Frame<S>& f, SectionWriter<S>& writer, TypeSet types) {
  each_section_document(f, types, [&](const auto& d, const auto& partner) { writer.check(f, d, partner); });
}

template <class S>
void walk_section(Frame<S>& f, SectionWriter<S>& writer, TypeSet types) {
  writer.begin(f);
  each_section_document(f, types, [&](const auto& d, const auto& partner) { writer.document(f, d, partner); });
  writer.end(f);
}

[[noreturn]] void end_section() {
  if (xml_out.attached()) xml_out.close();
  ledger::say_part_added();
  plat::exit_program(0);
}

template <class S>
void run_section(const SectionEdition& edition, SectionWriter<S>& writer, ledger::D406Stage follows, int argc,
                 char** argv) {
  auto f = std::make_unique<Frame<S>>();
  start_frame(*f, edition, argc, argv);
  read_ledger(*f, edition.documents, document_month(edition.month, start.ILUNA));
  if (edition.end_when_empty && no_documents(*f)) end_section();
  ask_range(*f);
  measure_documents(*f, edition.types, edition.nothing_message);
  check_section(*f, writer, edition.types);
  open_d406(*f, edition.message, follows);
  list_documents(*f, edition.types);
  walk_section(*f, writer, edition.types);
  xml_out.close();
  writer.closed(*f);
  end_section();
}

template <class S>
std::unique_ptr<Frame<S>> start_counting_frame(const SectionEdition& edition, int month, int argc, char** argv) {
  const std::string folder = ledger_folder(start.pathd, S::folder);
  if (!record_file_exists(folder.c_str(), patch_name(S::header)) ||
      !record_file_exists(folder.c_str(), month_file(edition.documents, month, start.IANUL)))
    return nullptr;
  auto f = std::make_unique<Frame<S>>();
  start_frame(*f, edition, argc, argv);
  return f;
}

#define PARTNERS_INSTANTIATE(S)                                                                       \
  template struct Ledger<S>;                                                                          \
  template void start_frame(Frame<S>&, const SectionEdition&, int, char**);                           \
  template void read_ledger(Frame<S>&, const char*, int);                                             \
  template bool no_documents(const Frame<S>&);                                                        \
  template Range ask_range(Frame<S>&);                                                                \
  template uint32_t measure_documents(Frame<S>&, TypeSet, bool);                                      \
  template ListingTotals list_documents(Frame<S>&, TypeSet);                                          \
  template void open_d406(Frame<S>&, const char*, ledger::D406Stage);                                 \
  template void check_section(const Frame<S>&, SectionWriter<S>&, TypeSet);                           \
  template void walk_section(Frame<S>&, SectionWriter<S>&, TypeSet);                                  \
  template void run_section(const SectionEdition&, SectionWriter<S>&, ledger::D406Stage, int, char**); \
  template std::unique_ptr<Frame<S>> start_counting_frame(const SectionEdition&, int, int, char**);

PARTNERS_INSTANTIATE(Suppliers)
PARTNERS_INSTANTIATE(Customers)

}  // namespace partners
