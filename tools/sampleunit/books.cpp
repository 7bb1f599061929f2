#include "tools/sampleunit/books.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "builders/partner_builders.h"
#include "records/declaration.h"
#include "records/vat_return_rows.h"
#include "toolkit/account_code.h"

namespace sample {

namespace {

constexpr const char* kBankAccount = "5121";
constexpr const char* kCashAccount = "5311";
constexpr const char* kTransferAccount = "581";
// The partner documents stand in the journal under two notes of their own,
// posted on the accounts the audit file's partner journals post them to;
// the VAT on 44281 and 44282 moves to the VAT accounts at the month's end.
constexpr uint16_t kSupplierDocumentsNote = 905;
constexpr uint16_t kCustomerDocumentsNote = 915;
constexpr const char* kPendingDeductibleVat = "44281";
constexpr const char* kPendingCollectedVat = "44282";
// Classes 6 and 7 close into the result at each month's end.
constexpr const char* kResultAccount = "121";
// The VAT closing's rounding to the return's whole lei: other operating
// revenue when it is the unit's gain, other operating expenses otherwise.
constexpr const char* kRoundingRevenue = "7588";
constexpr const char* kRoundingExpense = "6588";
// The register's own documents an advance stands under: a receipt
// ("Cht") of the cash, a payment order ("OPl") of the bank.
constexpr uint8_t kCashDocument = 3, kBankDocument = 4;
// The most hundredths a record's double holds exactly (2^53): a sum past
// it would be stored rounded.
constexpr Money kMostHundredths = Money{1} << 53;
// The D394's rates, in the order of its VAT-on-collection rows.
constexpr std::array<uint8_t, 5> kD394Rates = {21, 11, 19, 9, 5};
// Its VAT-on-collection columns: the VAT deducted as paid to suppliers
// that apply VAT on collection, that deducted as paid to the others (a
// unit that applies it deducts so whoever the supplier), and the VAT
// collected as cashed.
enum D394Column : uint8_t { kDeductedOfSystem, kDeductedOfOthers, kCollected, kD394Columns };

// a + b, refused when the sum passes what a record holds; `what` names
// the sum, made only then (the sums are added in the hot loops).
template <class What>
Money checked_sum(Money a, Money b, What what) {
  Money r = a + b;  // |a|, |b| <= 2^53: no overflow
  if (r > kMostHundredths || r < -kMostHundredths)
    throw InputError(std::string(what()) + ": the sums pass what a record holds exactly (2^53 hundredths)");
  return r;
}

// The VAT return's rows of the edition that serves a month: the rates and
// operations the law of that month had.
const VatReturnTable& vat_table(int year, int month) {
  const DeclarationEdition* e = declaration_edition_for(static_cast<unsigned>(year), static_cast<unsigned>(month));
  if (!e)
    throw InputError("unit.ini: no edition of the declaration record serves " + std::to_string(month) + "/" +
                     std::to_string(year) + " (the editions serve 2024 on)");
  return *e->tva;
}

int row_index(const VatReturnTable& t, const char* code) {
  char key[kVatCodeWidth];
  std::memset(key, ' ', sizeof key);
  std::memcpy(key, code, std::strlen(code));
  return tva_row_index(t, key);
}

// The row of rows [from, to) of the table that takes documents at `rate`:
// a rate row with that rate's mark; nullptr when the edition has none.
const VatReturnRow* rate_row(const VatReturnTable& t, const char* from, const char* to, uint8_t rate) {
  int a = row_index(t, from), b = row_index(t, to);
  for (int i = a; a >= 0 && i < b; ++i)
    for (int k = 0; k < t.rate_count; ++k)
      if (t.rows[i].rate_row && (t.rows[i].rates >> k & 1) && t.rates[k] == rate) return &t.rows[i];
  return nullptr;
}

// Whether the edition has the rate at all (a self-assessed acquisition
// takes the rates of the month).
bool has_rate(const VatReturnTable& t, uint8_t rate) {
  return std::find(t.rates, t.rates + t.rate_count, rate) != t.rates + t.rate_count;
}

// A row "of which" its parent row holds a part (3.1 of 3, 12.2 of 12):
// left out of the totals, which take the parent.
bool part_row(const VatReturnTable& t, int i) {
  std::string form = t.rows[i].form_row;
  size_t dot = form.find('.');
  if (dot == std::string::npos) return false;
  for (int p = 0; p < t.count; ++p)
    if (form.compare(0, dot, t.rows[p].form_row) == 0 && std::strlen(t.rows[p].form_row) == dot)
      return std::strstr(t.rows[p].title, "din care") != nullptr;
  return false;
}

std::string period_text(int month, int year) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%04d", month, year);
  return buf;
}

int days_in(int month, int year) {
  static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : d[month - 1];
}

// Rounded to the ban, half away from zero: a storno's VAT is the
// document's with the sign turned.
Money vat_of(Money net, uint8_t rate) {
  Money v = ((net < 0 ? -net : net) * rate + 50) / 100;
  return net < 0 ? -v : v;
}
Money lei(Money m) { return m >= 0 ? (m + 50) / 100 : -((-m + 50) / 100); }

// amount x part / whole, rounded to the ban half away from zero: a
// settlement's share of what a document holds.
Money share_of(Money amount, Money part, Money whole) {
  const __int128 n = static_cast<__int128>(amount) * part;
  __int128 q = n / whole;
  const __int128 r = n % whole;
  if (2 * (r < 0 ? -r : r) >= (whole < 0 ? -__int128{whole} : __int128{whole})) q += (n < 0) != (whole < 0) ? -1 : 1;
  return static_cast<Money>(q);
}

std::string in_lei(Money m) {
  char buf[32];
  Money a = m < 0 ? -m : m;
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", m < 0 ? "-" : "", static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}

// The record's values of a document line.
builders::LineValues line_values(const DocumentLine& l, Money vat) {
  return {.partner = l.partner,
          .type = l.type,
          .number = l.number,
          .day = static_cast<uint8_t>(l.day),
          .value_with_vat = static_cast<double>(l.net + vat),
          .vat_amount = static_cast<double>(vat),
          .vat_rate = l.vat_rate,
          .destination = l.destination,
          .line = l.line,
          .reverse_charge = static_cast<uint8_t>(l.reverse_charge ? 1 : 0),
          .vat_on_collection = static_cast<uint8_t>(l.on_collection ? 1 : 0),
          .product = l.product};
}

bool eu(uint8_t category) { return (category & 7) == 2 || (category & 7) == 5; }
// Categories 0 and 1 are domestic partners; 2 and 5 in another EU state, 4
// outside the EU (3 and 6 and above are taken as domestic).
bool foreign(uint8_t category) { return eu(category) || (category & 7) == 4; }

class Poster {
 public:
  explicit Poster(const Unit& u) : u_(u) {}
  Books run();

 private:
  struct OpenDoc {
    bool customer;
    uint16_t partner;
    uint8_t type;
    uint32_t number;
    uint8_t day, month, year;
    size_t account;
    Money open;
    // A document under VAT on collection: the VAT and base not yet
    // settled, which stand on 44282 (a sale) or 44281 (a purchase) until a
    // settlement makes them due or deductible.
    struct Pending {
      uint8_t rate;
      Money base, vat;
    };
    std::vector<Pending> pending{};  // by rate
    // The D394's column its VAT on collection goes to as it is settled.
    D394Column column = kDeductedOfSystem;
    // Adds a line's base and VAT at its rate to what is pending.
    void hold(uint8_t rate, Money base, Money vat, const std::string& where) {
      auto p = std::find_if(pending.begin(), pending.end(), [&](const Pending& q) { return q.rate == rate; });
      if (p == pending.end()) p = pending.insert(pending.end(), {rate, 0, 0});
      p->base = checked_sum(p->base, base, [&] { return where; });
      p->vat = checked_sum(p->vat, vat, [&] { return where; });
    }
  };
  // The VAT a settlement made due, to post after its note's first line.
  struct DueVat {
    bool purchase;  // deductible as paid; else a sale's VAT due as collected
    uint8_t rate;
    Money base, vat;
    D394Column column;
  };
  enum Source : uint8_t { kPurchase, kSale, kNote, kCash, kCompensation };
  struct Event {
    uint8_t day;
    Source source;
    uint32_t index;
  };

  size_t account(const std::string& symbol, const char* where) const;
  void post(int day, size_t debit, size_t credit, Money amount, uint32_t partner);
  // The next ordinary note: from 1 each month, after 65535 from 1 again,
  // never the numbers of the partner documents' notes. Its own counter: a
  // partner document posted in between changes the note in use, not the
  // ordinary notes' count.
  uint16_t next_note() {
    do ordinary_ = static_cast<uint16_t>(ordinary_ == 0xFFFF ? 1 : ordinary_ + 1);
    while (ordinary_ == kSupplierDocumentsNote || ordinary_ == kCustomerDocumentsNote);
    note_ = ordinary_;
    return note_;
  }
  static uint64_t doc_key(bool customer, uint16_t partner, uint8_t type, uint32_t number) {
    return (uint64_t{customer} << 56) | (uint64_t{partner} << 40) | (uint64_t{type} << 32) | number;
  }
  OpenDoc& open_doc(bool customer, uint16_t partner, uint8_t type, uint32_t number, int day, int month, int year,
                    size_t account);
  void purchase(const DocumentLine& l);
  void sale(const DocumentLine& l);
  void cash(const CashRow& c);
  void compensate(const Compensation& c);
  void note(const NoteRow& n);
  void open_item(const OpeningItem& o);
  void check_pending_vat() const;
  bool supplier_on_collection(const Supplier& s, const Date& day) const;
  void check_cash(int day) const;
  // A partner's advance account: 409x of a supplier, 419 of a customer.
  bool advance_account(bool customer, size_t acct) const {
    return u_.chart[acct].symbol.rfind(customer ? "419" : "409", 0) == 0;
  }
  std::vector<OpenDoc*> named_docs(bool customer, uint16_t partner, const std::vector<DocRef>& refs, size_t account,
                                   const std::string& where);
  std::vector<paid_document> settle(const std::vector<OpenDoc*>& docs, int direction, Money amount,
                                    const std::string& where);
  void post_due_vat(int day);
  void add_rated_sale(const DocumentLine& l, Money base, Money vat, const std::string& where);
  void post_balance(int day, size_t to, size_t from);
  void move_pending_vat(int day);
  void close_vat(int day);
  void close_result(int day);
  void add_vat_row(const char* code, Money base, Money vat);
  // The row of rows [from, to) for documents at `rate`: the month's
  // edition must have one (the law of the month); the return of the VAT
  // period holds it under its own edition's code for that rate.
  const VatReturnRow* rated_row(const char* from, const char* to, uint8_t rate) const {
    if (!rate_row(vat_table(u_.firm.year, month_), from, to, rate)) return nullptr;
    return rate_row(return_table(), from, to, rate);
  }
  // The rows of the return the month's documents go to: that of the
  // edition serving the VAT period's last month (a quarter across 2025's
  // change of forms files August to December's), whose record holds it.
  const VatReturnTable& return_table() const {
    const int m = std::max(month_, 1);
    return vat_table(u_.firm.year, u_.firm.vat_period == 3 ? std::min((m + 2) / 3 * 3, 12) : m);
  }
  // The row of the period's return that declares a settlement under VAT
  // on collection at `rate`: its rate row, or for a rate the return no
  // longer has (a document issued before the rates changed) the row its
  // edition gives such a settlement; refused, naming `where`, when it gives
  // none.
  const VatReturnRow* settlement_row(bool purchase, uint8_t rate, const std::string& where) const {
    const VatReturnTable& t = return_table();
    const VatReturnRow* row = purchase ? rate_row(t, "22", "25", rate) : rate_row(t, "9", "12", rate);
    if (!row && !has_rate(t, rate)) row = tva_earlier_rate_row(t, !purchase);
    if (!row)
      throw InputError(where + ": the VAT return of " + period_text(std::max(month_, 1), u_.firm.year) +
                       " has no row for " + (purchase ? "a purchase" : "a sale") + " at " + std::to_string(rate) +
                       " % settled under VAT on collection");
    return row;
  }
  void finish_vat_rows();
  void snapshot(int month);
  // Whether the month ends a VAT period: every month for a monthly filer,
  // the quarter's last for a quarterly one.
  bool ends_vat_period(int month) const { return u_.firm.vat_period != 3 || month % 3 == 0; }

  const Unit& u_;
  Books b_;
  std::unordered_map<std::string, size_t> chart_;
  std::vector<uint32_t> packed_;
  std::vector<Money> balance_;  // debit less credit
  std::vector<std::array<Money, 13>> debit_, credit_;
  std::vector<int32_t> supplier_at_ = std::vector<int32_t>(65536, -1);
  std::vector<int32_t> customer_at_ = std::vector<int32_t>(65536, -1);
  std::unordered_map<uint32_t, size_t> expense_dest_, revenue_dest_;
  std::unordered_map<uint32_t, bool> expense_services_, revenue_services_;
  std::vector<DueVat> due_;
  Money collection_vat_ = 0;  // on 44282, not due yet
  Money deduction_vat_ = 0;   // on 44281, not paid yet
  // The D394's VAT on collection of the VAT period so far, by its rates
  // and columns.
  std::array<std::array<Money, kD394Columns>, kD394Rates.size()> period_collection_{};
  std::unordered_map<uint64_t, size_t> doc_at_;
  std::vector<OpenDoc> docs_;
  std::unordered_map<std::string, uint16_t> label_notes_;
  // The VAT return's rows of the period so far, in hundredths.
  std::vector<VatRowSums> period_rows_;
  // The rows the period's return rounds to whole lei, each by less than
  // a leu: what the books may differ from it by as rounding.
  int rounded_rows_ = 0;
  int month_ = 0;
  uint16_t note_ = 0;      // the note posted to
  uint16_t ordinary_ = 0;  // the last ordinary note of the month
};

size_t Poster::account(const std::string& symbol, const char* where) const {
  auto it = chart_.find(symbol);
  if (it == chart_.end()) throw InputError(std::string(where) + ": account " + symbol + " is not in accounts.csv");
  return it->second;
}

void Poster::post(int day, size_t debit, size_t credit, Money amount, uint32_t partner) {
  journal_entry e{};
  e.number = note_;
  e.debit = packed_[debit];
  e.credit = packed_[credit];
  e.amount = static_cast<double>(amount);
  e.day = static_cast<uint8_t>(day);
  e.month = static_cast<uint8_t>(month_);
  e.year = static_cast<uint8_t>(u_.firm.year % 100);
  e.partner = partner;
  b_.journal[month_ - 1].push_back(e);
  const std::string& a = u_.chart[debit].symbol;
  const std::string& b = u_.chart[credit].symbol;
  debit_[debit][month_] = checked_sum(debit_[debit][month_], amount, [&] { return "account " + a; });
  credit_[credit][month_] = checked_sum(credit_[credit][month_], amount, [&] { return "account " + b; });
  balance_[debit] = checked_sum(balance_[debit], amount, [&] { return "account " + a; });
  balance_[credit] = checked_sum(balance_[credit], -amount, [&] { return "account " + b; });
}

Poster::OpenDoc& Poster::open_doc(bool customer, uint16_t partner, uint8_t type, uint32_t number, int day, int month,
                                  int year, size_t account) {
  auto [it, fresh] = doc_at_.try_emplace(doc_key(customer, partner, type, number), docs_.size());
  if (fresh)
    docs_.push_back({customer, partner, type, number, static_cast<uint8_t>(day), static_cast<uint8_t>(month),
                     static_cast<uint8_t>(year % 100), account, 0});
  return docs_[it->second];
}

void Poster::add_vat_row(const char* code, Money base, Money vat) {
  auto& rows = period_rows_;
  for (VatRowSums& r : rows)
    if (r.code == code) {
      r.base = checked_sum(r.base, base, [&] { return std::string("the VAT return's row ") + code; });
      r.vat = checked_sum(r.vat, vat, [&] { return std::string("the VAT return's row ") + code; });
      return;
    }
  rows.push_back({code, base, vat});
}

void Poster::purchase(const DocumentLine& l) {
  int32_t at = supplier_at_[l.partner];
  if (at < 0) throw InputError("purchases.csv: supplier " + std::to_string(l.partner) + " is not in suppliers.csv");
  const Supplier& s = u_.suppliers[static_cast<size_t>(at)];
  auto dest = expense_dest_.find(l.destination);
  if (dest == expense_dest_.end())
    throw InputError("purchases.csv: destination " + std::to_string(l.destination) + " is not a supplier destination");
  const std::string where = "purchases.csv: document " + std::to_string(l.number) + " of supplier " +
                            std::to_string(l.partner) + " in month " + std::to_string(l.month);
  const bool abroad = foreign(s.category), services = expense_services_[l.destination];
  if (l.reverse_charge && (abroad || l.vat_rate == 0))
    throw InputError(where + ": a domestic reverse charge is a domestic supplier's document with a rate");
  // The audit file names a foreign document's tax by its VAT rate, and
  // stops at one without: such a line is refused here, not laid.
  if (abroad && l.vat_rate == 0)
    throw InputError(where + ": a foreign supplier's document carries the rate of its VAT (the D406 has no tax "
                             "code for one without)");
  size_t owed_to = account(std::to_string(s.account), "suppliers.csv");
  size_t goods = dest->second;
  Money vat = vat_of(l.net, l.vat_rate);
  // The VAT return's rows the document goes to, found before anything is
  // posted: a rate the edition has no row for is refused.
  const VatReturnRow* rated = nullptr;
  if (abroad && vat != 0 && !has_rate(vat_table(u_.firm.year, month_), l.vat_rate))
    throw InputError(where + ": the VAT return of " + period_text(month_, u_.firm.year) + " has no rate of " +
                     std::to_string(l.vat_rate) + " %");
  if (!abroad && vat != 0) {
    rated = l.reverse_charge ? rated_row("12", "13", l.vat_rate) : rated_row("22", "25", l.vat_rate);
    if (!rated)
      throw InputError(where + ": the VAT return of " + period_text(month_, u_.firm.year) + " has no row for " +
                       (l.reverse_charge ? "a reverse-charge purchase" : "a purchase") + " at " +
                       std::to_string(l.vat_rate) + " %");
  }
  note_ = kSupplierDocumentsNote;
  // A foreign document's VAT is self-assessed: the supplier is owed the net amount.
  bool acquisition = abroad && vat != 0;
  // A supplier under VAT on collection, or any supplier of a unit that
  // applies it: the VAT is deducted as it is paid.
  const bool as_paid = (l.on_collection || u_.firm.vat_on_collection) && rated && !l.reverse_charge;
  post(l.day, goods, owed_to, l.net, l.partner);
  if (vat != 0 && !l.reverse_charge)
    post(l.day, account(kPendingDeductibleVat, "the partner documents"),
         acquisition ? account(kPendingCollectedVat, "the partner documents") : owed_to, vat, l.partner);
  OpenDoc& doc = open_doc(false, l.partner, l.type, l.number, l.day, l.month, u_.firm.year, owed_to);
  doc.open = checked_sum(doc.open, acquisition || l.reverse_charge ? l.net : l.net + vat, [&] { return where; });
  if (as_paid) {
    doc.column = l.on_collection ? kDeductedOfSystem : kDeductedOfOthers;
    doc.hold(l.vat_rate, l.net, vat, where);
    deduction_vat_ = checked_sum(deduction_vat_, vat, [&] { return where; });
  }
  // A domestic reverse charge: the supplier is owed the net amount, and the
  // unit accounts for the VAT itself in a note of its own, deductible and
  // collected at once (the supplier journal posts the document's net lines).
  if (l.reverse_charge) {
    next_note();
    post(l.day, account(u_.firm.vat_deductible, "unit.ini"), account(u_.firm.vat_collected, "unit.ini"), vat, 0);
  }

  supplier_document d = builders::supplier_line(line_values(l, vat));
  // The byte holds a foreign document's VAT rate (in the EU or outside
  // it), or a domestic reverse charge's product.
  if (abroad) d.external_vat_code = l.vat_rate;
  b_.purchases[month_ - 1].push_back(d);

  if (acquisition && eu(s.category)) {
    add_vat_row(services ? "7" : "5", l.net, vat);
    add_vat_row(services ? "7_1" : "5_1", l.net, vat);
  } else if (acquisition) {
    add_vat_row("7", l.net, vat);
  } else if (vat == 0) {
    add_vat_row("26", l.net, 0);
    if (eu(s.category) && services) add_vat_row("26_1", l.net, 0);
  } else if (l.reverse_charge) {
    add_vat_row("12", l.net, vat);
    add_vat_row(rated->code, l.net, vat);
  } else if (as_paid) {
    // Declared, as deducted, when paid.
  } else {
    add_vat_row(rated->code, l.net, vat);
  }
}

void Poster::add_rated_sale(const DocumentLine& l, Money base, Money vat, const std::string& where) {
  const VatReturnRow* row = rated_row("9", "12", l.vat_rate);
  if (!row)
    throw InputError(where + ": the VAT return of " + period_text(month_, u_.firm.year) +
                     " has no row for a sale at " + std::to_string(l.vat_rate) + " %");
  add_vat_row(row->code, base, vat);
}

void Poster::sale(const DocumentLine& l) {
  int32_t at = customer_at_[l.partner];
  if (at < 0) throw InputError("sales.csv: customer " + std::to_string(l.partner) + " is not in customers.csv");
  const Customer& c = u_.customers[static_cast<size_t>(at)];
  auto dest = revenue_dest_.find(l.destination);
  if (dest == revenue_dest_.end())
    throw InputError("sales.csv: destination " + std::to_string(l.destination) + " is not a customer destination");
  const std::string where = "sales.csv: document " + std::to_string(l.number) + " of customer " +
                            std::to_string(l.partner) + " in month " + std::to_string(l.month);
  const bool abroad = foreign(c.category), services = revenue_services_[l.destination];
  if (l.reverse_charge && (abroad || l.vat_rate == 0))
    throw InputError(where + ": a domestic reverse charge is a domestic customer's invoice with a rate");
  size_t owed_by = account(std::to_string(c.account), "customers.csv");
  Money vat = vat_of(l.net, l.vat_rate);
  // The row is checked before anything is posted.
  if (vat != 0 && !l.reverse_charge) add_rated_sale(l, 0, 0, where);
  if (l.reverse_charge && !has_rate(vat_table(u_.firm.year, month_), l.vat_rate))
    throw InputError(where + ": the VAT return of " + period_text(month_, u_.firm.year) + " has no rate of " +
                     std::to_string(l.vat_rate) + " %");
  note_ = kCustomerDocumentsNote;
  post(l.day, owed_by, dest->second, l.net, l.partner);
  // A domestic reverse charge: the customer accounts for the VAT; the
  // document carries it, the customer owes the net amount.
  const Money charged = l.reverse_charge ? 0 : vat;
  if (charged != 0) post(l.day, owed_by, account(kPendingCollectedVat, "the partner documents"), charged, l.partner);
  OpenDoc& doc = open_doc(true, l.partner, l.type, l.number, l.day, l.month, u_.firm.year, owed_by);
  doc.open = checked_sum(doc.open, l.net + charged, [&] { return where; });

  customer_invoice inv = builders::invoice_line(line_values(l, vat));
  (l.with_receipt ? b_.receipt_invoices : b_.invoices)[month_ - 1].push_back(inv);

  if (l.reverse_charge) {
    add_vat_row("13", l.net, 0);
  } else if (vat != 0 && l.on_collection) {
    // Due, and declared, as it is collected.
    doc.column = kCollected;
    doc.hold(l.vat_rate, l.net, vat, where);
    collection_vat_ = checked_sum(collection_vat_, vat, [&] { return where; });
  } else if (vat != 0) {
    add_rated_sale(l, l.net, vat, where);
  } else if (eu(c.category) && !services) {
    add_vat_row("1", l.net, 0);  // goods delivered to another EU state
  } else if (eu(c.category)) {
    add_vat_row("3", l.net, 0);  // services whose place is in another EU state
    add_vat_row("3_1", l.net, 0);
  } else if (abroad && services) {
    add_vat_row("3", l.net, 0);  // services whose place is outside the EU
  } else {
    add_vat_row("14", l.net, 0);  // exports, and exempt sales with the right of deduction
  }
}

std::vector<Poster::OpenDoc*> Poster::named_docs(bool customer, uint16_t partner, const std::vector<DocRef>& refs,
                                                 size_t account, const std::string& where) {
  std::vector<OpenDoc*> docs;
  for (const DocRef& p : refs) {
    auto it = doc_at_.find(doc_key(customer, partner, p.type, p.number));
    if (it == doc_at_.end()) throw InputError(where + " pays a document the partner does not have");
    OpenDoc* doc = &docs_[it->second];
    if (doc->account != account) throw InputError(where + ": the counter account is not the partner's account");
    if (std::find(docs.begin(), docs.end(), doc) != docs.end()) throw InputError(where + " names a document twice");
    docs.push_back(doc);
  }
  return docs;
}

// Settles `amount` against the documents, in their order: each but the
// last takes what is open of it (a credit note's negative amount nets it
// with the rest), the last the rest, at most what is open of it. The
// direction is 1 where the settlement lowers what is open (a customer's
// receipt, a supplier's payment), -1 where it lowers a credit the other
// way (a supplier's refund of a credit note, a refund to a customer).
// Returns the documents paid; what is left over is the caller's.
std::vector<paid_document> Poster::settle(const std::vector<OpenDoc*>& docs, int direction, Money amount,
                                          const std::string& where) {
  std::vector<paid_document> paid;
  Money rest = amount;
  for (size_t i = 0; i < docs.size(); ++i) {
    OpenDoc& d = *docs[i];
    const Money open = direction * d.open;
    const bool last = i + 1 == docs.size();
    const Money part = last ? std::min(rest, open) : open;
    if (part == 0 || (part > 0 && part > rest) || (last && part < 0))
      throw InputError(where + ": " + in_lei(amount) + " does not pay document " + std::to_string(d.number) + " (" +
                       in_lei(d.open) + " open) and the documents before it");
    // A part of a document under VAT on collection: its share of the VAT
    // at each rate is due (a sale) or deductible (a purchase).
    for (OpenDoc::Pending& p : d.pending) {
      if (p.vat == 0 && p.base == 0) continue;
      // Rounded to the ban; the base is the share of base and VAT less
      // the VAT's, so that the two add up to what the part settles of them.
      auto share = [&](Money pending) { return part == open ? pending : share_of(pending, part, open); };
      const Money vat = share(p.vat);
      DueVat due{!d.customer, p.rate, share(p.base + p.vat) - vat, vat, d.column};
      p.base -= due.base;
      p.vat -= due.vat;
      (d.customer ? collection_vat_ : deduction_vat_) -= due.vat;
      due_.push_back(due);
    }
    d.open -= direction * part;
    rest -= part;
    paid.push_back({d.type, d.number});
  }
  return paid;
}

// The VAT the note's settlements made due moves from 44282 to the VAT
// collected, and what they made deductible from 44281 to the VAT
// deductible, in the same note, and into the VAT return and the D394's VAT
// on collection (its columns of deducted of other suppliers and collected
// only for a unit that applies it).
void Poster::post_due_vat(int day) {
  for (const DueVat& d : due_) {
    if (d.vat == 0) continue;
    const size_t pending = account(d.purchase ? kPendingDeductibleVat : kPendingCollectedVat, "the partner documents");
    const size_t vat = account(d.purchase ? u_.firm.vat_deductible : u_.firm.vat_collected, "unit.ini");
    post(day, d.purchase ? vat : pending, d.purchase ? pending : vat, d.vat, 0);
    add_vat_row(settlement_row(d.purchase, d.rate, "the VAT on collection settled")->code, d.base, d.vat);
    if (d.column != kDeductedOfSystem && !u_.firm.vat_on_collection) continue;
    const size_t at = static_cast<size_t>(std::find(kD394Rates.begin(), kD394Rates.end(), d.rate) - kD394Rates.begin());
    if (at == kD394Rates.size())
      throw InputError("the D394 has no VAT on collection at " + std::to_string(d.rate) + " %");
    Money& held = period_collection_[at][d.column];
    held = checked_sum(held, d.vat, [] { return "the D394's VAT on collection"; });
  }
  due_.clear();
}

void Poster::cash(const CashRow& c) {
  size_t reg = account(c.bank ? kBankAccount : kCashAccount, "cash_bank.csv");
  size_t counter = account(c.counter, "cash_bank.csv");
  std::string where = "cash_bank.csv: document " + std::to_string(c.document) + " of month " + std::to_string(c.month);
  const bool customer = c.customer != 0;
  const uint16_t partner = customer ? c.customer : c.supplier;
  // The documents the row pays, in its order.
  std::vector<OpenDoc*> docs;
  if (c.pays) {
    std::vector<DocRef> named{{c.doc_type, c.doc_number}};
    named.insert(named.end(), c.more_docs.begin(), c.more_docs.end());
    docs = named_docs(customer, partner, named, counter, where);
  }
  // A customer's receipt and a supplier's payment lower what is open; the
  // other way round (a refund) they lower a credit.
  const int direction = customer == c.receipt ? 1 : -1;
  // A row of a partner on its own account that pays no document is an
  // advance; so is what a row marked for one pays beyond its documents.
  bool partner_account = false;
  if (partner != 0) {
    int32_t at = customer ? customer_at_[partner] : supplier_at_[partner];
    if (at < 0) throw InputError(where + ": partner " + std::to_string(partner) + " does not exist");
    uint32_t acct =
        customer ? u_.customers[static_cast<size_t>(at)].account : u_.suppliers[static_cast<size_t>(at)].account;
    partner_account = counter == account(std::to_string(acct), "cash_bank.csv");
  }
  const bool advance = c.advance || (!c.pays && partner_account);
  if (c.advance && !partner_account && !(partner != 0 && advance_account(customer, counter)))
    throw InputError(where + ": an advance stands on its partner's account or its advance account");
  Money open = 0;
  for (const OpenDoc* d : docs) open = checked_sum(open, direction * d->open, [&] { return where; });
  Money amount = c.amount;
  if (c.whole) amount = !docs.empty() ? open : (balance_[counter] < 0 ? -balance_[counter] : balance_[counter]);
  // The VAT to pay stands on its account after a VAT period's settlement:
  // a quarterly filer's payment of "what it holds" in a month after one
  // that ended no period finds nothing there, and pays nothing.
  if (amount == 0 && c.whole && docs.empty() && !ends_vat_period(month_ - 1) &&
      counter == account(u_.firm.vat_payable, "unit.ini"))
    return;
  if (amount <= 0) throw InputError(where + ": nothing to pay");
  if (!docs.empty() && amount > open && !advance) throw InputError(where + " pays more than is open");
  std::vector<paid_document> paid = settle(docs, direction, amount, where);
  // What the documents did not take.
  const Money left = docs.empty() ? (advance ? amount : 0) : amount - std::min(amount, open);
  if (left > 0 && advance) {
    // Open on the partner's other side under the row's own document.
    const uint8_t type = c.bank ? kBankDocument : kCashDocument;
    OpenDoc& a = open_doc(customer, partner, type, c.document, c.day, month_, u_.firm.year, counter);
    a.open = checked_sum(a.open, -direction * left, [&] { return where; });
    if (!docs.empty()) paid.push_back({type, c.document});
  }
  next_note();
  if (c.receipt)
    post(c.day, reg, counter, amount, partner);
  else
    post(c.day, counter, reg, amount, partner);
  post_due_vat(c.day);

  cash_bank_entry e{};
  e.register_kind = c.bank ? kBankRegister : kCashRegister;
  e.side = c.receipt ? kRegisterDebit : kRegisterCredit;
  e.debit_account = packed_[c.receipt ? reg : counter];
  e.credit_account = packed_[c.receipt ? counter : reg];
  e.amount = static_cast<double>(amount);
  e.day = static_cast<uint8_t>(c.day);
  e.document_number = c.document;
  e.supplier_code = c.supplier;
  e.customer_code = c.customer;
  b_.cash_bank[month_ - 1].push_back(e);
  if (c.supplier) b_.supplier_payments[month_ - 1].push_back({c.supplier, amount, paid});
  if (c.customer) b_.customer_receipts[month_ - 1].push_back({c.customer, amount, std::move(paid)});
}

// One note: the supplier's account = the customer's account, the partner
// on both lines; each side's documents settled, and the settlement in both
// ledgers' payment files.
void Poster::compensate(const Compensation& c) {
  std::string where =
      "compensations.csv: partner " + std::to_string(c.partner) + " in month " + std::to_string(c.month);
  int32_t s = supplier_at_[c.partner], k = customer_at_[c.partner];
  if (s < 0 || k < 0) throw InputError(where + ": the partner is not both a supplier and a customer");
  size_t owed_to = account(std::to_string(u_.suppliers[static_cast<size_t>(s)].account), "suppliers.csv");
  size_t owed_by = account(std::to_string(u_.customers[static_cast<size_t>(k)].account), "customers.csv");
  std::vector<OpenDoc*> theirs = named_docs(false, c.partner, c.supplier_docs, owed_to, where);
  std::vector<OpenDoc*> ours = named_docs(true, c.partner, c.customer_docs, owed_by, where);
  Money open_theirs = 0, open_ours = 0;
  for (const OpenDoc* d : theirs) open_theirs = checked_sum(open_theirs, d->open, [&] { return where; });
  for (const OpenDoc* d : ours) open_ours = checked_sum(open_ours, d->open, [&] { return where; });
  if (c.amount <= 0) throw InputError(where + ": nothing to compensate");
  if (c.amount > open_theirs || c.amount > open_ours) throw InputError(where + " compensates more than is open");
  std::vector<paid_document> paid_theirs = settle(theirs, 1, c.amount, where);
  std::vector<paid_document> paid_ours = settle(ours, 1, c.amount, where);
  if (c.note.empty()) {
    next_note();
  } else {
    // The month's compensations of one label share a note.
    auto [it, fresh] = label_notes_.try_emplace("compensations.csv:" + c.note, 0);
    if (fresh) it->second = next_note();
    note_ = it->second;
  }
  post(c.day, owed_to, owed_by, c.amount, c.partner);
  post_due_vat(c.day);
  b_.supplier_payments[month_ - 1].push_back({c.partner, c.amount, paid_theirs});
  b_.customer_receipts[month_ - 1].push_back({c.partner, c.amount, paid_ours});
}

// A row of notes.csv. One of a partner settles the documents it names on
// the two accounts it posts, each side by the amount: a debit lowers what
// is open of a supplier's document (an invoice on 401) and a credit that
// of an advance to it (on 4091), the other way round for a customer's (a
// credit on 4111, a debit on 419); both ledgers' payment files record it
// as a compensation.
void Poster::note(const NoteRow& n) {
  auto [it, fresh] = label_notes_.try_emplace(n.label, 0);
  if (fresh) it->second = next_note();
  note_ = it->second;
  const size_t debit = account(n.debit, "notes.csv"), credit = account(n.credit, "notes.csv");
  const bool customer = n.customer != 0;
  const uint16_t partner = customer ? n.customer : n.supplier;
  if (partner == 0) {
    post(n.day, debit, credit, n.amount, 0);
    return;
  }
  const std::string where = "notes.csv: note " + n.label + " of month " + std::to_string(n.month);
  if ((customer ? customer_at_[partner] : supplier_at_[partner]) < 0)
    throw InputError(where + ": partner " + std::to_string(partner) + " does not exist");
  std::vector<OpenDoc*> on_debit, on_credit;
  for (const DocRef& p : n.pays) {
    auto found = doc_at_.find(doc_key(customer, partner, p.type, p.number));
    if (found == doc_at_.end()) throw InputError(where + " pays a document the partner does not have");
    OpenDoc* doc = &docs_[found->second];
    if (doc->account != debit && doc->account != credit)
      throw InputError(where + ": document " + std::to_string(p.number) + " is on neither of the note's accounts");
    (doc->account == debit ? on_debit : on_credit).push_back(doc);
  }
  std::vector<paid_document> paid = settle(on_debit, customer ? -1 : 1, n.amount, where);
  std::vector<paid_document> other = settle(on_credit, customer ? 1 : -1, n.amount, where);
  paid.insert(paid.end(), other.begin(), other.end());
  post(n.day, debit, credit, n.amount, partner);
  post_due_vat(n.day);
  if (!paid.empty()) (customer ? b_.customer_receipts : b_.supplier_payments)[month_ - 1].push_back({partner, n.amount, paid});
}

// The VAT the partner documents left on 44281 and 44282 to 4426 and 4427,
// in one ordinary note.
void Poster::move_pending_vat(int day) {
  size_t deductible = account(kPendingDeductibleVat, "the partner documents");
  size_t collected = account(kPendingCollectedVat, "the partner documents");
  // The VAT of sales under VAT on collection not collected yet stays, and
  // so does that of purchases under it not paid yet.
  const Money due = -balance_[collected] - collection_vat_;
  const Money deducted = balance_[deductible] - deduction_vat_;
  if (deducted == 0 && due == 0) return;
  next_note();
  size_t from = account(u_.firm.vat_deductible, "unit.ini");
  if (deducted > 0) post(day, from, deductible, deducted, 0);
  if (deducted < 0) post(day, deductible, from, -deducted, 0);
  size_t to = account(u_.firm.vat_collected, "unit.ini");
  if (due > 0) post(day, collected, to, due, 0);
  if (due < 0) post(day, to, collected, -due, 0);
}

// Settles the VAT accounts: 4427 = 4426 for what the two have in common,
// then the rest of each to pay (4423) or to recover (4424). Either balance
// may stand the other way (a period of credit notes: 4426 a credit, 4427
// a debit); both end at 0 all the same. The return declares whole lei:
// the difference to its amount is a revenue (7588) when it lowers what is
// paid or raises what is recovered, an expense (6588) otherwise, so that
// 4423 takes exactly the return's amount to pay and 4424 that to recover.
// Runs once the period's return is made.
void Poster::close_vat(int day) {
  size_t ded = account(u_.firm.vat_deductible, "unit.ini");
  size_t col = account(u_.firm.vat_collected, "unit.ini");
  Money deductible = balance_[ded], collected = -balance_[col];
  Money declared = 0;  // to pay less to recover, in hundredths
  for (const VatRowSums& r : b_.vat_rows[month_ - 1]) {
    if (r.code == "34") declared += 100 * r.vat;
    if (r.code == "33") declared -= 100 * r.vat;
  }
  if (deductible == 0 && collected == 0 && declared == 0) return;
  next_note();
  // A debit of `debit` and a credit of `credit` by `amount`, the other way
  // round when it is negative.
  auto post_signed = [&](size_t debit, size_t credit, Money amount) {
    if (amount > 0) post(day, debit, credit, amount, 0);
    if (amount < 0) post(day, credit, debit, -amount, 0);
  };
  Money both = 0;
  if (deductible > 0 && collected > 0) both = std::min(deductible, collected);
  if (deductible < 0 && collected < 0) both = std::max(deductible, collected);
  post_signed(col, ded, both);
  deductible -= both;
  collected -= both;
  // What is left is to pay (4423) or to recover (4424), the return
  // declaring it in whole lei. Left the way the return goes, a rounding
  // that lowers it is posted from 4427 or 4426 to 7588 (paid less) or 6588
  // (recovered less) instead, one that raises it from 6588 to 4423 or from
  // 4424 to 7588: 4423 is credited and 4424 debited by the return's amount
  // alone. Left the other way, or with nothing declared, all of it is
  // rounding, and the return's amount is all rounding the other way.
  const Money exact = collected - deductible;
  // Only the return's own rounding is rounding: it rounds each row it adds
  // up to whole lei, by less than a leu; a larger difference is VAT the
  // books hold and the return does not declare, or the other way round.
  const Money gap = declared - exact;
  if (gap != 0 && std::abs(gap) >= 100 * Money{rounded_rows_})
    throw InputError("the VAT closing of " + period_text(month_, u_.firm.year) + ": the books leave " + in_lei(exact) +
                     " lei of VAT to pay (below 0: to recover), the return " + in_lei(declared) +
                     ": the difference of " + in_lei(gap) + " lei is more than the rounding of its " +
                     std::to_string(rounded_rows_) + " rows (under one leu each)");
  const bool same_way = (exact > 0 && declared > 0) || (exact < 0 && declared < 0);
  const Money rounding = declared - (same_way ? exact : 0);  // above 0: more paid or less recovered
  const bool lowers = same_way && (exact > 0 ? rounding < 0 : rounding > 0);
  Money diverted = !same_way ? std::abs(exact) : lowers ? std::abs(rounding) : 0;
  auto rounding_account = [&](bool revenue) {
    return account(revenue ? kRoundingRevenue : kRoundingExpense, "the VAT closing");
  };
  // Posts `amount` of what is left by `post_to(account, part)`, the part
  // diverted first to its rounding account.
  auto settle = [&](Money amount, auto post_to) {
    const Money part = std::min(diverted, amount);
    diverted -= part;
    if (part > 0) post_to(rounding_account(exact > 0), part);
    if (amount > part)
      post_to(account(exact > 0 ? u_.firm.vat_payable : u_.firm.vat_recoverable, "unit.ini"), amount - part);
  };
  // What is left deductible is recovered (a credit left on 4426 is paid);
  // what is left collected is paid (a debit left on 4427 is recovered).
  if (deductible > 0) settle(deductible, [&](size_t to, Money m) { post(day, to, ded, m, 0); });
  if (deductible < 0) settle(-deductible, [&](size_t to, Money m) { post(day, ded, to, m, 0); });
  if (collected > 0) settle(collected, [&](size_t to, Money m) { post(day, col, to, m, 0); });
  if (collected < 0) settle(-collected, [&](size_t to, Money m) { post(day, to, col, m, 0); });
  const Money raised = lowers ? 0 : std::abs(rounding);
  if (raised == 0) return;
  if (declared > 0) post(day, rounding_account(false), account(u_.firm.vat_payable, "unit.ini"), raised, 0);
  if (declared < 0) post(day, account(u_.firm.vat_recoverable, "unit.ini"), rounding_account(true), raised, 0);
}

// Every account of classes 6 and 7 with a balance into 121, in one note.
void Poster::close_result(int day) {
  size_t result = account(kResultAccount, "the month's closing");
  bool any = false;
  for (size_t i = 0; i < u_.chart.size(); ++i) {
    char c = u_.chart[i].symbol[0];
    if ((c != '6' && c != '7') || balance_[i] == 0) continue;
    if (!any) next_note();
    any = true;
    post_balance(day, result, i);
  }
}

// Moves the whole balance of `from` onto `to`.
void Poster::post_balance(int day, size_t to, size_t from) {
  Money b = balance_[from];
  if (b > 0)
    post(day, to, from, b, 0);
  else if (b < 0)
    post(day, from, to, -b, 0);
}

// The period's return in the block of its last month (this one): its rows
// in whole lei and its totals, as the form adds them up.
void Poster::finish_vat_rows() {
  auto& rows = b_.vat_rows[month_ - 1];
  rows = std::move(period_rows_);
  period_rows_.clear();
  for (size_t k = 0; k < kD394Rates.size(); ++k)
    for (size_t c = 0; c < kD394Columns; ++c) b_.on_collection[month_ - 1][k][c] = lei(period_collection_[k][c]);
  period_collection_ = {};
  auto get = [&](const char* code) {
    for (const VatRowSums& r : rows)
      if (r.code == code) return r;
    return VatRowSums{code, 0, 0};
  };
  const VatReturnTable& t = return_table();
  for (VatRowSums& r : rows) {
    r.base = lei(r.base);
    r.vat = lei(r.vat);
  }
  // The deductible rows that repeat collected ones: 20 = 5, 22 = 7, 26 =
  // 12 (the form's numbers), each of their parts by its rate.
  const std::pair<const char*, const char*> mirrors[] = {{"5", "18"}, {"5_1", "18_1"}, {"7", "20"}, {"7_1", "20_1"},
                                                         {"12", "25"}};
  std::vector<VatRowSums> mirrored;
  for (const auto& [from, to] : mirrors) {
    VatRowSums r = get(from);
    if (r.base || r.vat) mirrored.push_back({to, r.base, r.vat});
  }
  for (int i = row_index(t, "12") + 1; i > 0 && i < row_index(t, "13"); ++i) {
    VatRowSums r = get(t.rows[i].code);
    if (!r.base && !r.vat) continue;
    for (int k = 0; k < t.rate_count; ++k)
      if (t.rows[i].rates >> k & 1) mirrored.push_back({rate_row(t, "25", "26", t.rates[k])->code, r.base, r.vat});
  }
  rows.insert(rows.end(), mirrored.begin(), mirrored.end());
  // The totals take every row but the parts of another: the collected
  // rows before 17 (the form's 19), the deductible ones from 18 to 26 (the
  // form's 20 to 28); the total deducted (32) the sub-total (28) and the
  // adjustments of VAT deducted (an earlier rate's settlement).
  Money collected = 0, collected_base = 0, deducted = 0, deducted_base = 0, adjusted = 0;
  const int total_collected = row_index(t, "17"), first_deducted = row_index(t, "18"), exempt = row_index(t, "26");
  const VatReturnRow* adjustments = tva_earlier_rate_row(t, false);
  const int deducted_adjustments = adjustments ? static_cast<int>(adjustments - t.rows) : -1;
  rounded_rows_ = 0;
  for (const VatRowSums& r : rows) {
    int i = row_index(t, r.code.c_str());
    if (i < 0) throw InputError("the VAT return of " + period_text(month_, u_.firm.year) + " has no row " + r.code);
    if (part_row(t, i)) continue;
    if (i < total_collected || (i >= first_deducted && i < exempt) || i == deducted_adjustments) ++rounded_rows_;
    if (i < total_collected) {
      collected += r.vat;
      collected_base += r.base;
    } else if (i >= first_deducted && i < exempt) {
      deducted += r.vat;
      deducted_base += r.base;
    } else if (i == deducted_adjustments) {
      adjusted += r.vat;
    }
  }
  rows.push_back({"17", collected_base, collected});
  rows.push_back({"27", deducted_base, deducted});
  rows.push_back({"28", 0, deducted});
  deducted += adjusted;
  rows.push_back({"32", 0, deducted});
  Money payable = std::max<Money>(collected - deducted, 0), negative = std::max<Money>(deducted - collected, 0);
  rows.push_back({"33", 0, negative});
  rows.push_back({"34", 0, payable});
  rows.push_back({"37", 0, payable});
  rows.push_back({"40", 0, negative});
  rows.push_back({"41", 0, std::max<Money>(payable - negative, 0)});
  rows.push_back({"42", 0, std::max<Money>(negative - payable, 0)});
  // The declaration record keeps each row in 32 bits of whole lei.
  for (const VatRowSums& r : rows)
    for (Money v : {r.base, r.vat})
      if (v > INT32_MAX || v < INT32_MIN)
        throw InputError("the VAT return of " + period_text(month_, u_.firm.year) + ": row " + r.code + " holds " +
                         std::to_string(v) + " lei, more than its field holds");
}

// A document open on 1 January, on its partner's account or its advance
// account, open either way; one under VAT on collection keeps its VAT on
// 44281 (a purchase) or 44282 (a sale) until it is paid, as a document of
// the year does.
void Poster::open_item(const OpeningItem& o) {
  const std::string where = "open_items.csv: document " + std::to_string(o.number) + " of " +
                            (o.customer_side ? "customer " : "supplier ") + std::to_string(o.partner);
  int32_t at = o.customer_side ? customer_at_[o.partner] : supplier_at_[o.partner];
  if (at < 0) throw InputError("open_items.csv: partner " + std::to_string(o.partner) + " does not exist");
  uint32_t own = o.customer_side ? u_.customers[static_cast<size_t>(at)].account
                                 : u_.suppliers[static_cast<size_t>(at)].account;
  const size_t partner_account = account(std::to_string(own), "open_items.csv");
  const size_t acct = o.account.empty() ? partner_account : account(o.account, "open_items.csv");
  if (acct != partner_account && !advance_account(o.customer_side, acct))
    throw InputError(where + ": an open document stands on its partner's account or its advance account");
  OpenDoc& doc =
      open_doc(o.customer_side, o.partner, o.type, o.number, o.date.day, o.date.month, o.date.year, acct);
  if (doc.account != acct) throw InputError(where + " stands on two accounts");
  const Money amount = o.kind == 2 ? -o.amount : o.amount;
  doc.open = checked_sum(doc.open, amount, [&] { return where; });
  // An advance received into (paid from) the cash or the bank last year:
  // its entry of that month's register, on the advance account.
  if (acct != partner_account && (o.type == kCashDocument || o.type == kBankDocument) && o.date.year < u_.firm.year) {
    // Open the other way: received from a customer, paid to a supplier.
    const bool receipt = o.customer_side == (amount < 0);
    const size_t reg = account(o.type == kBankDocument ? kBankAccount : kCashAccount, "open_items.csv");
    cash_bank_entry e{};
    e.register_kind = o.type == kBankDocument ? kBankRegister : kCashRegister;
    e.side = receipt ? kRegisterDebit : kRegisterCredit;
    e.debit_account = packed_[receipt ? reg : acct];
    e.credit_account = packed_[receipt ? acct : reg];
    e.amount = static_cast<double>(amount < 0 ? -amount : amount);
    e.day = static_cast<uint8_t>(o.date.day);
    e.document_number = o.number;
    (o.customer_side ? e.customer_code : e.supplier_code) = o.partner;
    b_.earlier_registers[o.date.year * 100 + o.date.month].push_back(e);
  }
  if (!o.on_collection) return;
  settlement_row(!o.customer_side, o.vat_rate, where);
  // What is open holds the base and the VAT at the document's rate.
  const Money with_vat = 100 + o.vat_rate, whole = amount < 0 ? -amount : amount;
  const Money base = (whole * 100 + with_vat / 2) / with_vat;
  const Money vat = o.vat_given ? o.vat : amount - (amount < 0 ? -base : base);
  if (vat != 0 && ((vat > 0) != (amount > 0) || (vat > 0 ? vat : -vat) > whole))
    throw InputError(where + ": its VAT on collection (" + in_lei(vat) + ") is not a part of what is open (" +
                     in_lei(amount) + ")");
  // A purchase is its supplier's under VAT on collection when the register
  // has the supplier so on the document's day, whatever the unit's own
  // standing (a unit that has left the system pays its earlier documents).
  if (o.customer_side)
    doc.column = kCollected;
  else
    doc.column = supplier_on_collection(u_.suppliers[static_cast<size_t>(at)], o.date) ? kDeductedOfSystem
                                                                                       : kDeductedOfOthers;
  doc.hold(o.vat_rate, amount - vat, vat, where);
  Money& pending = o.customer_side ? collection_vat_ : deduction_vat_;
  pending = checked_sum(pending, vat, [&] { return where; });
}

// The VAT accounts of the documents open on 1 January hold exactly the VAT
// on collection of those documents: what the books hold beyond it would
// reach the VAT accounts in January without a row of the return.
void Poster::check_pending_vat() const {
  for (bool customer : {false, true}) {
    const char* symbol = customer ? kPendingCollectedVat : kPendingDeductibleVat;
    const Money pending = customer ? collection_vat_ : deduction_vat_;
    auto it = chart_.find(symbol);
    const Money held = it == chart_.end() ? 0 : customer ? -balance_[it->second] : balance_[it->second];
    if (held != pending)
      throw InputError(std::string("open_items.csv: the VAT on collection of the open ") +
                       (customer ? "customer" : "supplier") + " documents is " + in_lei(pending) + " lei, account " +
                       symbol + " opens with " + in_lei(held));
  }
}

// Whether the register of firms on VAT on collection has the supplier's
// fiscal code on the day.
bool Poster::supplier_on_collection(const Supplier& s, const Date& day) const {
  uint64_t code = 0;
  for (char c : s.fiscal_code)
    if (c >= '0' && c <= '9') code = code * 10 + static_cast<uint64_t>(c - '0');
  const auto at = [](const Date& d) { return d.year * 10000 + d.month * 100 + d.day; };
  for (const OnCollection& o : u_.register_firms)
    if (o.fiscal_code == code && at(o.from) <= at(day) && at(day) <= at(o.to)) return true;
  return false;
}

// The cash (5311) never ends a day in credit: a register cannot pay out
// more than it holds.
void Poster::check_cash(int day) const {
  auto it = chart_.find(kCashAccount);
  if (it == chart_.end() || balance_[it->second] >= 0) return;
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", day, month_, u_.firm.year);
  throw InputError(std::string("cash_bank.csv: the cash (") + kCashAccount + ") ends " + date + " in credit by " +
                   in_lei(-balance_[it->second]) + " lei: a register pays out no more than it holds");
}

// The documents open at the start of `month`, which must add up to their
// partners' accounts.
void Poster::snapshot(int month) {
  std::vector<supplier_open_item>& fs = b_.supplier_items[month - 1];
  std::vector<customer_open_item>& cs = b_.customer_items[month - 1];
  std::unordered_map<size_t, Money> per_account;
  for (const OpenDoc& d : docs_) {
    if (d.open == 0) continue;
    per_account[d.account] = checked_sum(per_account[d.account], d.open,
                                         [&] { return "the documents open on account " + u_.chart[d.account].symbol; });
    // What is open the other way (an advance, a credit note) is an item
    // of the ledger's other kind.
    builders::OpenItemValues item{.partner = d.partner,
                                .kind = static_cast<uint8_t>(d.open > 0 ? 1 : 2),
                                .type = d.type,
                                .number = d.number,
                                .day = d.day,
                                .month = d.month,
                                .year = d.year,
                                .amount = static_cast<double>(d.open > 0 ? d.open : -d.open)};
    if (d.customer)
      cs.push_back(builders::make_customer_item(item));
    else
      fs.push_back(builders::make_supplier_item(item));
  }
  auto check = [&](size_t acct, bool customer) {
    Money want = customer ? balance_[acct] : -balance_[acct];
    if (per_account[acct] != want)
      throw InputError("the documents open at the start of month " + std::to_string(month) + " add up to " +
                       in_lei(per_account[acct]) + " lei, account " + u_.chart[acct].symbol + " holds " + in_lei(want));
  };
  for (const Supplier& s : u_.suppliers) check(account(std::to_string(s.account), "suppliers.csv"), false);
  for (const Customer& c : u_.customers) check(account(std::to_string(c.account), "customers.csv"), true);
  // The advance accounts that hold documents add up to them as well.
  for (const auto& [acct, sum] : per_account)
    if (advance_account(false, acct) || advance_account(true, acct)) check(acct, advance_account(true, acct));
}

Books Poster::run() {
  const Firm& f = u_.firm;
  size_t months = static_cast<size_t>(f.months);
  b_.journal.resize(months);
  b_.cash_bank.resize(months);
  b_.purchases.resize(months);
  b_.invoices.resize(months);
  b_.receipt_invoices.resize(months);
  b_.supplier_payments.resize(months);
  b_.customer_receipts.resize(months);
  b_.vat_rows.resize(months);
  b_.on_collection.resize(months);
  b_.supplier_items.resize(months + 1);
  b_.customer_items.resize(months + 1);

  vat_table(f.year, f.months);  // an edition serves the unit's months
  Money opening_debit = 0, opening_credit = 0;
  for (size_t i = 0; i < u_.chart.size(); ++i) {
    const ChartAccount& a = u_.chart[i];
    if (!chart_.emplace(a.symbol, i).second) throw InputError("accounts.csv: account " + a.symbol + " twice");
    char symbol[16] = {};
    std::snprintf(symbol, sizeof symbol, "%.9s", a.symbol.c_str());
    packed_.push_back(impachetez_cont(symbol));
    balance_.push_back(a.opening_debit - a.opening_credit);
    debit_.push_back({});
    credit_.push_back({});
    debit_.back()[0] = a.opening_debit;
    credit_.back()[0] = a.opening_credit;
    opening_debit = checked_sum(opening_debit, a.opening_debit, [&] { return "accounts.csv: the opening debits"; });
    opening_credit = checked_sum(opening_credit, a.opening_credit, [&] { return "accounts.csv: the opening credits"; });
  }
  if (opening_debit != opening_credit) throw InputError("accounts.csv: the opening debits and credits differ");
  for (size_t i = 0; i < u_.suppliers.size(); ++i) {
    if (supplier_at_[u_.suppliers[i].code] >= 0) throw InputError("suppliers.csv: a code twice");
    supplier_at_[u_.suppliers[i].code] = static_cast<int32_t>(i);
  }
  for (size_t i = 0; i < u_.customers.size(); ++i) {
    if (customer_at_[u_.customers[i].code] >= 0) throw InputError("customers.csv: a code twice");
    customer_at_[u_.customers[i].code] = static_cast<int32_t>(i);
  }
  for (const Destination& d : u_.destinations) {
    std::string digits;
    for (char c : d.account)
      if (c >= '0' && c <= '9') digits += c;
    (d.customer_side ? revenue_dest_ : expense_dest_)[d.code] = account(digits, "destinations.csv");
    // A service: an expense destination's mark, a revenue destination's foreign tax mark.
    (d.customer_side ? revenue_services_ : expense_services_)[d.code] =
        (d.customer_side ? d.foreign_tax : d.services) == 1;
  }
  for (const OpeningItem& o : u_.opening_items) open_item(o);
  check_pending_vat();
  snapshot(1);

  std::vector<Event> events;
  for (month_ = 1; month_ <= f.months; ++month_) {
    note_ = 0;
    ordinary_ = 0;
    label_notes_.clear();
    events.clear();
    for (uint32_t i = 0; i < u_.lines.size(); ++i)
      if (u_.lines[i].month == month_)
        events.push_back({static_cast<uint8_t>(u_.lines[i].day), u_.lines[i].customer_side ? kSale : kPurchase, i});
    for (uint32_t i = 0; i < u_.notes.size(); ++i)
      if (u_.notes[i].month == month_) events.push_back({static_cast<uint8_t>(u_.notes[i].day), kNote, i});
    for (uint32_t i = 0; i < u_.cash.size(); ++i)
      if (u_.cash[i].month == month_) events.push_back({static_cast<uint8_t>(u_.cash[i].day), kCash, i});
    for (uint32_t i = 0; i < u_.compensations.size(); ++i)
      if (u_.compensations[i].month == month_)
        events.push_back({static_cast<uint8_t>(u_.compensations[i].day), kCompensation, i});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      return a.day != b.day ? a.day < b.day : a.source < b.source;
    });
    int last_day = days_in(month_, f.year);
    for (size_t k = 0; k < events.size(); ++k) {
      const Event& e = events[k];
      if (e.day > last_day) throw InputError("day " + std::to_string(e.day) + " of month " + std::to_string(month_));
      if (k > 0 && events[k - 1].day != e.day) check_cash(events[k - 1].day);
      switch (e.source) {
        case kPurchase: purchase(u_.lines[e.index]); break;
        case kSale: sale(u_.lines[e.index]); break;
        case kCash: cash(u_.cash[e.index]); break;
        case kCompensation: compensate(u_.compensations[e.index]); break;
        case kNote: note(u_.notes[e.index]); break;
      }
    }
    if (!events.empty()) check_cash(events.back().day);
    if (static_cast<size_t>(month_) <= u_.transfers.size() && u_.transfers[month_ - 1] > 0) {
      size_t cash_acct = account(kCashAccount, "transfers"), transfer = account(kTransferAccount, "transfers");
      for (uint32_t i = 0; i < u_.transfers[month_ - 1]; ++i) {
        if (i % kTransfersANote == 0) next_note();
        Money amount = 100 * (1 + i % 997);
        post(last_day, transfer, cash_acct, amount, 0);
        post(last_day, cash_acct, transfer, amount, 0);
      }
    }
    move_pending_vat(last_day);
    if (ends_vat_period(month_)) {
      finish_vat_rows();
      close_vat(last_day);
    }
    close_result(last_day);
    snapshot(month_ + 1);
  }

  for (size_t i = 0; i < u_.chart.size(); ++i) {
    account_balance_record r{};
    r.account = packed_[i];
    for (int m = 0; m <= 12; ++m) {
      r.debit[m] = static_cast<double>(debit_[i][m]);
      r.credit[m] = static_cast<double>(credit_[i][m]);
    }
    b_.archive.push_back(r);
  }
  return std::move(b_);
}

}  // namespace

Books post(const Unit& u) { return Poster(u).run(); }

}  // namespace sample
