// The master data's sums: gathered from the ledger's files read whole, in
// memory, then written to the work file in one piece.
#include "auditfile/partners/master_data.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/partners/messages.h"
#include "auditfile/ledger/advances.h"
#include "auditfile/ledger/d406_file.h"
#include "platform/fileio.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/listing.h"
#include "toolkit/xml_writer.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace partners {

void PartnerSums::adaug(uint16_t code, const partner_sums_record& s) {
  int32_t& slot = slot_[code];
  if (slot < 0) {
    slot = static_cast<int32_t>(records_.size());
    partner_sums_record r = s;
    r.code = code;
    records_.push_back(r);
    named_.push_back(false);
    return;
  }
  add_sums(records_[static_cast<size_t>(slot)], s);
}

void PartnerSums::reserve(size_t n) {
  records_.reserve(n);
  named_.reserve(n);
}

void add_sums(partner_sums_record& r, const partner_sums_record& s) {
  r.opening_main += s.opening_main;
  r.opening_opposite += s.opening_opposite;
  r.invoiced += s.invoiced;
  r.settled += s.settled;
  r.closing_main += s.closing_main;
  r.closing_opposite += s.closing_opposite;
}

const partner_sums_record* PartnerSums::find(uint16_t code) const {
  int32_t slot = slot_[code];
  return slot < 0 ? nullptr : &records_[static_cast<size_t>(slot)];
}

void PartnerSums::name(uint16_t code) {
  adaug(code, partner_sums_record{});
  named_[static_cast<size_t>(slot_[code])] = true;
}

bool PartnerSums::listed(uint16_t code) const {
  int32_t slot = slot_[code];
  return slot >= 0 && (named_[static_cast<size_t>(slot)] || !all_zero(records_[static_cast<size_t>(slot)]));
}

void PartnerSums::write_work_file() const {
  // Made anew, not emptied in place (plat::let_go_earlier).
  (void)plat::let_go_earlier(nume_MANEVRA);
  int16_t h = OPEN(nume_MANEVRA, kModeCreate);
  write_all(h, records_.data(), static_cast<uint64_t>(records_.size()) * sizeof(partner_sums_record));
  CLOSE(h);
}

bool all_zero(const partner_sums_record& r) {
  return r.opening_main == 0 && r.opening_opposite == 0 && r.invoiced == 0 && r.settled == 0 &&
         r.closing_main == 0 && r.closing_opposite == 0;
}

Balance::Balance(double main, double opposite) {
  // Adding 0.0 turns a negative zero into a positive one.
  double lei = (main - opposite) / 100 + 0.0;
  length = fixed_two(lei, text);
  if (std::strcmp(text, "-0.00") == 0) {
    std::strcpy(text, "0.00");
    length = 4;
  }
}

namespace {

// The pieces of an element put one after another at out; each returns the
// end of what it wrote. Always inlined: the lengths of constant pieces are
// then known where they are copied.
[[gnu::always_inline]] inline char* put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}
template <class... Pieces>
[[gnu::always_inline]] inline char* put(char* out, std::string_view first, Pieces... more) {
  return put(put(out, first), std::string_view(more)...);
}
// A fixed-width field's XML value, escaped.
char* put_value(char* out, std::string_view field) {
  return escape_utf8(xml_value(field.data(), field.size()), out);
}

}  // namespace

void write_master_element(const MasterElement& element, const MasterValues& v, const partner_sums_record& sums,
                          const MasterEdition& e) {
  constexpr std::string_view P9 = "         \t\t", P13 = "             \t\t", P17 = "                 \t\t";
  constexpr std::string_view E = "\r\n";
  // The element is put together in memory and handed to the writer whole:
  // room for the fixed text (below 1 KB), each text escaped, the amounts.
  const size_t room = 2048 + ghilimez_room(2 * v.id.size() + v.name.size() + v.city.size() + v.region_code.size() +
                                           v.country.size()) +
                      2 * (v.registration_prefix.size() + v.id_prefix.size() + e.structure_end.size()) +
                      4 * (element.element.size() + element.id_tag.size() + element.opening_tag.size() +
                           element.closing_tag.size()) +
                      2 * kAmountRoom + kNumberRoom;
  char local[8192];
  std::string large;
  if (room > sizeof local) large.resize(room);
  char* const start = room > sizeof local ? large.data() : local;
  char* p = start;
  p = put(p, "     \t\t<", element.element, ">\r\n", P9, "<CompanyStructure>\r\n");
  p = escape_utf8(v.id, put(p, v.registration_prefix, "<RegistrationNumber>"));
  p = put_value(put(p, "</RegistrationNumber>\r\n", P13, "<Name>"), v.name);
  p = put(p, "</Name>\r\n", P13, "<Address>\r\n");
  if (element.street) p = put(p, P17, "<StreetName>-</StreetName>\r\n");
  p = put(put_value(put(p, P17, "<City>"), v.city), "</City>\r\n");
  if (v.region) p = put(put_value(put(p, P17, "<Region>RO-"), v.region_code), "</Region>\r\n");
  p = put(escape_utf8(v.country, put(p, P17, "<Country>")), "</Country>\r\n");
  p = put(p, P17, "<AddressType>PostalAddress</AddressType>\r\n", P13, "</Address>\r\n", e.structure_end, E);
  p = escape_utf8(v.id, put(p, v.id_prefix, "<", element.id_tag, ">"));
  p = put(p, "</", element.id_tag, ">\r\n", P9, "<SelfBillingIndicator>0</SelfBillingIndicator>\r\n");
  p = put(p, P9, "<AccountID>");
  p = put(p + format_uint(v.account, p), "</AccountID>\r\n");
  const Balance opening(sums.opening_main, sums.opening_opposite), closing(sums.closing_main, sums.closing_opposite);
  p = put(p, P9, "<", element.opening_tag, ">", opening.view(), "</", element.opening_tag, ">\r\n");
  p = put(p, P9, "<", element.closing_tag, ">", closing.view(), "</", element.closing_tag, ">\r\n");
  p = put(p, "     \t\t</", element.element, ">\r\n");
  xml_out.raw(std::string_view(start, static_cast<size_t>(p - start)));
}

int quarter_first_month(int month) {
  switch (month) {
    case 3: return 1;
    case 6: return 4;
    case 9: return 7;
    default: return 10;
  }
}

namespace {

template <class S>
struct MasterTraits;

template <>
struct MasterTraits<Suppliers> {
  static constexpr const char* kHeader = nume_ANTE_furnizori;
  static constexpr const char* kPartners = nume_FR;
  static constexpr const char* kOpenItems = nume_FS;
  static constexpr const char* kDocuments = nume_FF;
  static constexpr const char* kPayments = nume_FY;
  static constexpr const char* kAccountRecord = msg::kSupplierRecord;
  static constexpr const char* kKeptOut = msg::kSupplierKeptOut;
  static unsigned category(const supplier_record& s) { return s.category & 7u; }
  using payment = supplier_payment;
  static constexpr bool kSupplier = true;
  static uint16_t partner(const supplier_open_item& r) { return r.supplier; }
  static bool main_side(const supplier_open_item& r) { return r.kind == 1; }
  // The advance account of an item open the other way (0: the supplier's own).
  static uint32_t advance(ledger::AdvanceRegisters& a, const supplier_open_item& r) {
    return a.item_account(true, r.supplier, r.number, r.day, r.month, r.year);
  }
  static uint16_t partner(const supplier_document& r) { return r.supplier_code; }
  static uint16_t partner(const supplier_payment& r) { return r.code; }
  static std::string country(const supplier_record& s) { return auditfile::supplier_country(s); }
  static auditfile::PartnerId identifier(const supplier_record& s, const std::string& country) {
    return auditfile::supplier_identifier(s, country);
  }
  template <class M>
  static void name_other_documents(M&, const char*, int, int) {}
};

template <>
struct MasterTraits<Customers> {
  static constexpr const char* kHeader = nume_ANTE_clienti;
  static constexpr const char* kPartners = nume_CL;
  static constexpr const char* kOpenItems = nume_CS;
  static constexpr const char* kDocuments = nume_CF;
  static constexpr const char* kPayments = nume_CY;
  static constexpr const char* kAccountRecord = msg::kCustomerRecord;
  static constexpr const char* kKeptOut = msg::kCustomerKeptOut;
  static unsigned category(const customer_record& c) { return c.category; }
  using payment = customer_receipt;
  static constexpr bool kSupplier = false;
  static uint16_t partner(const customer_open_item& r) { return r.customer_code; }
  static bool main_side(const customer_open_item& r) { return r.item_kind == 1; }
  static uint32_t advance(ledger::AdvanceRegisters& a, const customer_open_item& r) {
    return a.item_account(false, r.customer_code, r.document_number, r.day, r.month, r.year);
  }
  static uint16_t partner(const customer_invoice& r) { return r.customer_code; }
  static uint16_t partner(const customer_receipt& r) { return r.customer_code; }
  static std::string country(const customer_record& c) { return auditfile::customer_country(c); }
  static auditfile::PartnerId identifier(const customer_record& c, const std::string& country) {
    return auditfile::customer_identifier(c, country);
  }
  // The invoices with fiscal receipt of a month, when the file exists.
  template <class M>
  static void name_other_documents(M& m, const char* folder, int month, int year) {
    FileName name = month_file(nume_CG, month, year);
    if (!record_file_exists(folder, name)) return;
    auto receipts = map_partner_file<customer_invoice>(folder, name);
    refuse_damaged_documents(receipts, month, year);
    for (const customer_invoice& r : receipts.records)
      if (r.customer_code != 0 && m.partner(r.customer_code)) m.sums.name(r.customer_code);
  }
};

// The file's reading on the console: its name and record count, then the
// count again.
void show_reading(const std::string& name, uint32_t count) {
  cprintf(msg::kReading, name.c_str(), static_cast<unsigned long>(count));
  cprintf("%lu", static_cast<unsigned long>(count));
}

// The partner file: its length refused without the full stop the ledger
// programs have always shown for it.
template <class R>
PartnerFile<R> read_partners(const std::string& folder, const char* name) {
  int16_t h = Open(folder.c_str(), name, kModeRead);
  int64_t n = file_length(h);
  CLOSE(h);
  if (n < 0 || n % static_cast<int64_t>(sizeof(R)) != 0) fail_fast("\nFisier %s corupt", name);
  PartnerFile<R> f = map_partner_file<R>(folder.c_str(), name);
  auditfile::require_record_numbers(f.name, f.records.size());
  return f;
}

// How far ahead of a pass the sums' records are asked for.
constexpr size_t kAhead = 16;

// The row of a partner's advances on an account (its number).
template <class S>
AdvanceRow& advance_row(MasterData<S>& m, uint16_t code, uint32_t account) {
  return m.advances[uint64_t{code} << 32 | account];
}

// A partner kept out of the file (category 3) whose amount of the period
// (an open item, a document, a payment) is not 0 stops the piece, naming
// it: its account carries the amount, which no partner of the file would.
template <class S>
void refuse_kept_out(const MasterData<S>& m, uint16_t code, double amount) {
  if (amount == 0 || m.kept_out[code] < 0) return;
  const auto& p = m.partners.records[static_cast<size_t>(m.kept_out[code])];
  fail_fast(MasterTraits<S>::kKeptOut, static_cast<unsigned>(code),
            ledger::text_length(p.name, static_cast<int>(sizeof p.name)), p.name, MasterTraits<S>::category(p));
}

// Which sums a file of open items gives.
enum class Items : uint8_t {
  opening,       // the period's opening, the year's first month's
  later_opening, // the period's opening of a later month
  closing,       // the period's closing
  year_opening,  // the year's opening, for the advances alone
};

// An item open the other way that a register entry or a note on an
// advance account made stands on that account, every other item on the
// partner's own account. An advance's row takes the items open at the
// year's start (at the opening and the closing); the notes on the
// account move it from there (partner_note_lines), the items of later
// months being their outcome.
template <class S, class Item>
void add_open_items(MasterData<S>& m, const PartnerFile<Item>& f, Items items, ledger::AdvanceRegisters& advances) {
  const bool closing = items == Items::closing;
  show_reading(f.name, f.size());
  for (size_t i = 0; i < f.records.size(); ++i) {
    if (i + kAhead < f.records.size()) m.sums.prefetch(MasterTraits<S>::partner(f.records[i + kAhead]));
    const Item& r = f.records[i];
    require_amount(r.amount, f.name, i);
    uint16_t code = MasterTraits<S>::partner(r);
    if (code == 0) continue;
    if (!m.partner(code)) {
      if (items != Items::year_opening) refuse_kept_out(m, code, r.amount);
      continue;
    }
    // The record is packed: its fields are set by value, never through a reference.
    partner_sums_record s{};
    const double amount = r.amount;
    const bool main = MasterTraits<S>::main_side(r);
    if (!main)
      if (const uint32_t account = MasterTraits<S>::advance(advances, r)) {
        if (items == Items::opening || items == Items::year_opening) {
          AdvanceRow& row = advance_row(m, code, ledger::account_number(account));
          row.sums.opening_opposite += amount;
          row.sums.closing_opposite += amount;
        }
        continue;
      }
    if (items == Items::year_opening) continue;
    if (closing && main) s.closing_main = amount;
    if (closing && !main) s.closing_opposite = amount;
    if (!closing && main) s.opening_main = amount;
    if (!closing && !main) s.opening_opposite = amount;
    m.sums.adaug(code, s);
  }
}

}  // namespace

template <class S>
void collect_master_data(MasterData<S>& m, const MasterEdition& e, int argc, char** argv,
                         bool (*take)(const typename S::partner_record&, const MasterEdition&)) {
  using T = MasterTraits<S>;
  using Item = std::conditional_t<std::is_same_v<S, Suppliers>, supplier_open_item, customer_open_item>;
  parse_command_line(argc, argv);
  hold_unit(plat::Hold::reader);
  banner.aplic = S::module;
  prez(e.title, e.subtitle);
  m.folder = ledger_folder(start.pathd, S::folder);
  const char* folder = m.folder.c_str();
  m.antet = read_ledger_header<typename S::header_record>(folder, patch_name(T::kHeader));

  m.partners = read_partners<typename S::partner_record>(m.folder, patch_name(T::kPartners));
  show_reading(m.partners.name, m.partners.size());
  m.record_of.assign(65536, -1);
  m.kept_out.assign(65536, -1);
  uint32_t taking = 0;
  for (size_t i = 0; i < m.partners.records.size(); ++i) {
    const auto& p = m.partners.records[i];
    if (p.code == 0) continue;
    if (!take(p, e)) {
      if (m.kept_out[p.code] < 0) m.kept_out[p.code] = static_cast<int32_t>(i);
      continue;
    }
    // A code held twice: the first record in the file is the partner's.
    if (m.record_of[p.code] >= 0) continue;
    m.record_of[p.code] = static_cast<int32_t>(i);
    ++taking;
  }
  cprintf(" ");
  cprintf(msg::kSorting, static_cast<unsigned long>(taking));
  m.sums.reserve(taking);

  int month = start.ILUNA, year = start.IANUL;
  int opening = e.quarter_opening ? quarter_first_month(month) : month;
  auto opening_items = map_partner_file<Item>(folder, month_file(T::kOpenItems, opening, year));
  auditfile::require_record_numbers(opening_items.name, opening_items.records.size());
  ledger::AdvanceRegisters advances(start.pathd);
  add_open_items(m, opening_items, opening == 1 ? Items::opening : Items::later_opening, advances);
  // The advances open at the year's start, from which the year's notes
  // move them.
  if (opening > 1 && record_file_exists(folder, month_file(T::kOpenItems, 1, year))) {
    auto year_items = map_partner_file<Item>(folder, month_file(T::kOpenItems, 1, year));
    auditfile::require_record_numbers(year_items.name, year_items.records.size());
    add_open_items(m, year_items, Items::year_opening, advances);
  }

  // The quarter's documents and payments, each month's: a partner the
  // quarter settled opens and closes it at 0.
  const int first = e.quarter_opening ? quarter_first_month(month) : month;
  for (int in = first; in <= month; ++in) {
    // An advance the month's register moves names its partner on its
    // account, whatever its balances.
    for (const ledger::AdvanceRegisters::Entry& a : advances.month(static_cast<unsigned>(in), static_cast<unsigned>(year)))
      if (a.supplier == T::kSupplier && m.partner(a.code))
        advance_row(m, a.code, ledger::account_number(a.account)).named = true;
    // An earlier month of the quarter without the ledger's files adds
    // nothing; the passed month's are required, as ever.
    if (in < month && (!record_file_exists(folder, month_file(T::kDocuments, in, year)) ||
                       !record_file_exists(folder, month_file(T::kPayments, in, year))))
      continue;
    auto documents = map_partner_file<typename S::document_record>(folder, month_file(T::kDocuments, in, year));
    auditfile::require_record_numbers(documents.name, documents.records.size());
    refuse_damaged_documents(documents, in, year);
    show_reading(documents.name, documents.size());
    for (size_t i = 0; i < documents.records.size(); ++i) {
      if (i + kAhead < documents.records.size()) m.sums.prefetch(T::partner(documents.records[i + kAhead]));
      const auto& r = documents.records[i];
      require_amount(r.value_with_vat, documents.name, i);
      require_amount(r.vat_amount, documents.name, i);
      uint16_t code = T::partner(r);
      if (code == 0) continue;
      if (!m.partner(code)) {
        refuse_kept_out(m, code, r.value_with_vat);
        continue;
      }
      partner_sums_record s{};
      s.invoiced = r.reverse_charge != 0 ? r.value_with_vat - r.vat_amount : r.value_with_vat;
      m.sums.adaug(code, s);
      m.sums.name(code);
    }
    // Documents the sums do not take (a customer's invoices with fiscal
    // receipt) still name their partners.
    T::name_other_documents(m, folder, in, year);

    auto payments = read_counted_file<typename T::payment>(folder, month_file(T::kPayments, in, year));
    auditfile::require_record_numbers(payments.name, payments.size());
    show_reading(payments.name, payments.size());
    for (uint32_t i = 0; i < payments.size(); ++i) {
      if (i + kAhead < payments.size()) m.sums.prefetch(T::partner(payments.at(i + kAhead)));
      auto r = payments.at(i);
      require_amount(r.amount, payments.name, i);
      uint16_t code = T::partner(r);
      if (code == 0) continue;
      if (!m.partner(code)) {
        refuse_kept_out(m, code, r.amount);
        continue;
      }
      partner_sums_record s{};
      s.settled = r.amount;
      m.sums.adaug(code, s);
      m.sums.name(code);
    }
  }

  // What the journal's notes naming a partner move that the ledger holds
  // no item for: its advances on their accounts (419x a customer's, 409x
  // a supplier's), and the revaluations of its balance on its own account
  // (exchange differences). Those of the year's months before the period
  // open and close it, those of the period close it.
  constexpr uint32_t own_advances = symbol_lead(T::kSupplier ? "409" : "419", 3);
  for (const ledger::PartnerNoteLine& l :
       ledger::partner_note_lines(start.pathd, static_cast<unsigned>(month), static_cast<unsigned>(year))) {
    const uint32_t account = ledger::account_number(l.account);
    // A revaluation of a partners' account that names no partner: whose
    // balance it moves is not known.
    if (l.code == 0) {
      for (const auto& r : m.partners.records)
        if (r.code != 0 && m.partner(r.code) == &r && r.account == account)
          fail_fast(msg::kRevaluationWithoutPartner, static_cast<unsigned>(l.number), static_cast<unsigned>(l.day),
                    static_cast<unsigned>(l.month), static_cast<unsigned>(year), account,
                    T::kSupplier ? "furnizorilor" : "clientilor");
      continue;
    }
    const auto* p = m.partner(l.code);
    if (!p) continue;
    const bool advance = l.kind == ledger::PartnerNoteLine::advance;
    if (advance ? account_lead(l.account, 3) != own_advances : account != p->account) continue;
    // The main side: a supplier's credit, a customer's debit.
    const double main = l.debit == T::kSupplier ? -l.amount : l.amount;
    partner_sums_record s{};
    if (l.month < first) s.opening_main = main;
    s.closing_main = main;
    if (advance) {
      AdvanceRow& row = advance_row(m, l.code, account);
      add_sums(row.sums, s);
      row.named = row.named || l.month >= first;
      continue;
    }
    m.sums.adaug(l.code, s);
    if (l.month >= first) m.sums.name(l.code);
  }

  auto closing_items = map_partner_file<Item>(folder, next_month_file(T::kOpenItems, month, year));
  auditfile::require_record_numbers(closing_items.name, closing_items.records.size());
  add_open_items(m, closing_items, Items::closing, advances);

  m.sums.write_work_file();
}

bool takes_category(unsigned category) { return category != 3; }

uint32_t count_partners_with_sums(const PartnerSums& sums, const MasterEdition& e) {
  cprintf(msg::kReading, nume_MANEVRA, static_cast<unsigned long>(sums.count()));
  uint32_t n = 0;
  for (const partner_sums_record& r : sums.records())
    if (sums.listed(r.code)) ++n;
  cprintf("%lu", static_cast<unsigned long>(n));
  if (e.nothing_message) {
    if (sums.count() == 0) cprintf(msg::kNothingToList);
    if (n == 0) cprintf(msg::kNothingToList);
  }
  return n;
}

namespace {

// The partners listed, each once on each account: the first of an
// identifier on an account, with the sums of all of them there.
// Identifiers and countries are kept in one text, and an identifier's
// first partner is found by hashing (open addressing). A partner alone
// under its identifier keeps its own sums where they are.
class ListedPartners {
 public:
  struct Listed {
    uint32_t text_at;  // the identifier, then the country, in texts_
    uint16_t id_length, country_length;
    int32_t merged;  // the sums in merged_, or -1: the partner's own
    uint16_t code;
    auditfile::PartnerIdKind kind;
    uint32_t account;
  };

  ListedPartners(const PartnerSums& sums, size_t n) : sums_(sums), slots_(std::bit_ceil(2 * n + 2), 0) {
    listed_.reserve(n);
    texts_.reserve(24 * n);
  }
  const std::vector<Listed>& listed() const { return listed_; }
  std::string_view id(const Listed& l) const { return {texts_.data() + l.text_at, l.id_length}; }
  std::string_view country(const Listed& l) const {
    return {texts_.data() + l.text_at + l.id_length, l.country_length};
  }
  const partner_sums_record& sums(const Listed& l) const {
    return l.merged < 0 ? *sums_.find(l.code) : merged_[static_cast<size_t>(l.merged)];
  }

  // The partner's sums added to those of the first of its identifier on
  // its account, or the partner listed (an empty identifier is nobody
  // else's). Records of one identifier on two accounts are listed on
  // each: the partners under an account add up to it. `own`: sums other
  // than the partner's on its own account (its advances on an advance
  // account).
  void add(uint16_t code, const auditfile::PartnerId& id, const std::string& country, uint32_t account,
           const partner_sums_record* own = nullptr) {
    const partner_sums_record& theirs = own ? *own : *sums_.find(code);
    uint32_t* free_slot = nullptr;
    if (!id.text.empty()) {
      const size_t mask = slots_.size() - 1;
      const size_t hash = std::hash<std::string_view>{}(id.text) ^ (account * 0x9E3779B97F4A7C15ull);
      for (size_t at = hash & mask;; at = (at + 1) & mask) {
        if (slots_[at] == 0) {
          free_slot = &slots_[at];
          break;
        }
        Listed& first = listed_[slots_[at] - 1];
        if (first.account == account && this->id(first) == id.text) {
          if (first.merged < 0) {
            first.merged = static_cast<int32_t>(merged_.size());
            merged_.push_back(*sums_.find(first.code));
          }
          add_sums(merged_[static_cast<size_t>(first.merged)], theirs);
          return;
        }
      }
    }
    int32_t merged = -1;
    if (own) {
      merged = static_cast<int32_t>(merged_.size());
      merged_.push_back(*own);
    }
    listed_.push_back({static_cast<uint32_t>(texts_.size()), static_cast<uint16_t>(id.text.size()),
                       static_cast<uint16_t>(country.size()), merged, code, id.kind, account});
    texts_ += id.text;
    texts_ += country;
    if (free_slot) *free_slot = static_cast<uint32_t>(listed_.size());
  }

 private:
  const PartnerSums& sums_;
  std::vector<Listed> listed_;
  std::string texts_;
  std::vector<uint32_t> slots_;  // index in listed_ + 1; 0: free
  std::vector<partner_sums_record> merged_;
};

}  // namespace

template <class S>
void write_master_section(const MasterData<S>& m, const MasterEdition& e, const char* no_country,
                          const char* message, const char* element,
                          void (*write)(const typename S::partner_record&, const MasterPartner&,
                                        const partner_sums_record&, const MasterEdition&)) {
  using T = MasterTraits<S>;
  // Partners of one identifier on one account (one fiscal code on two
  // records, domestic customers without a code) are one partner of the
  // file: listed once, under the lowest code's record, with the sums of
  // them all; on another account the identifier is listed again, so that
  // each account's partners add up to it. A foreign
  // partner whose data names no country has no address the file can hold:
  // refused before anything is written, naming it.
  // A partner's advances follow it, each advance account's once.
  ListedPartners all(m.sums, m.sums.count() + m.advances.size());
  auto advance = m.advances.begin();
  for (uint32_t code = 1; code < 65536; ++code) {
    if (code + kAhead < 65536) m.prefetch(static_cast<uint16_t>(code + kAhead));
    const bool own = m.sums.listed(static_cast<uint16_t>(code));
    const bool advanced = advance != m.advances.end() && advance->first >> 32 == code;
    if (!own && !advanced) continue;
    const auto& p = *m.partner(static_cast<uint16_t>(code));
    const std::string country = T::country(p);
    if (country.empty())
      fail_fast(no_country, static_cast<unsigned>(p.code), ledger::text_length(p.name, static_cast<int>(sizeof p.name)),
                p.name);
    const auditfile::PartnerId id = T::identifier(p, country);
    // Its AccountID is an account the file lists.
    if (own) {
      require_partner_account(p.account, T::kAccountRecord, static_cast<unsigned>(p.code));
      all.add(static_cast<uint16_t>(code), id, country, p.account);
    }
    for (; advance != m.advances.end() && advance->first >> 32 == code; ++advance) {
      const AdvanceRow& row = advance->second;
      if (!row.named && all_zero(row.sums)) continue;
      const auto account = static_cast<uint32_t>(advance->first);
      require_partner_account(account, T::kAccountRecord, static_cast<unsigned>(p.code));
      all.add(static_cast<uint16_t>(code), id, country, account, &row.sums);
    }
  }
  count_partners_with_sums(m.sums, e);
  read_system_drive();
  std::string digits = digits_of(m.antet.fiscal_code, sizeof m.antet.fiscal_code);
  std::string path = d406_file(start.disk_sistem, digits, start.ILUNA, start.IANUL);
  // Customers follow the accounts, suppliers the customers.
  ledger::append_d406(path.c_str(),
                      std::is_same_v<S, Suppliers> ? ledger::D406Stage::customers : ledger::D406Stage::accounts,
                      e.quarter_opening ? ledger::D406Period::quarter : ledger::D406Period::month, message);
  ledger::xml_line(" \t\t<%s>", element);
  const auto& listed = all.listed();
  for (size_t i = 0; i < listed.size(); ++i) {
    if (i + kAhead < listed.size()) m.prefetch(listed[i + kAhead].code);
    const auto& l = listed[i];
    const auto& p = *m.partner(l.code);
    const MasterPartner id{l.kind, all.id(l), all.country(l)};
    if (l.account == p.account) {
      write(p, id, all.sums(l), e);
    } else {
      // A row of its advances: the record under the advance account.
      auto on_account = p;
      on_account.account = l.account;
      write(on_account, id, all.sums(l), e);
    }
  }
  ledger::xml_line(" \t\t</%s>", element);
  xml_out.close();
  ledger::say_part_added();
  gatov();
}

template void write_master_section(const MasterData<Suppliers>&, const MasterEdition&, const char*, const char*,
                                   const char*,
                                   void (*)(const supplier_record&, const MasterPartner&, const partner_sums_record&,
                                            const MasterEdition&));
template void write_master_section(const MasterData<Customers>&, const MasterEdition&, const char*, const char*,
                                   const char*,
                                   void (*)(const customer_record&, const MasterPartner&, const partner_sums_record&,
                                            const MasterEdition&));

template void collect_master_data(MasterData<Suppliers>&, const MasterEdition&, int, char**,
                                  bool (*)(const supplier_record&, const MasterEdition&));
template void collect_master_data(MasterData<Customers>&, const MasterEdition&, int, char**,
                                  bool (*)(const customer_record&, const MasterEdition&));

}  // namespace partners
