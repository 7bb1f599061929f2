#include "tools/sampleunit/books.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "builders/partner_builders.h"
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
int32_t lei(Money m) { return static_cast<int32_t>(m >= 0 ? (m + 50) / 100 : -((-m + 50) / 100)); }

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
          .reverse_charge = 0,
          .vat_on_collection = static_cast<uint8_t>(l.on_collection ? 1 : 0)};
}

bool eu(uint8_t category) { return (category & 7) == 2 || (category & 7) == 5; }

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
  };
  enum Source : uint8_t { kPurchase, kSale, kNote, kCash };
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
  void post_balance(int day, size_t to, size_t from);
  void move_pending_vat(int day);
  void close_vat(int day);
  void close_result(int day);
  void add_vat_row(const char* code, Money base, Money vat);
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
  std::unordered_map<uint64_t, size_t> doc_at_;
  std::vector<OpenDoc> docs_;
  std::unordered_map<std::string, uint16_t> label_notes_;
  // The VAT return's rows of the period so far, in hundredths.
  std::vector<VatRowSums> period_rows_;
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
  debit_[debit][month_] += amount;
  credit_[credit][month_] += amount;
  balance_[debit] += amount;
  balance_[credit] -= amount;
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
      r.base += base;
      r.vat += vat;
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
  size_t owed_to = account(std::to_string(s.account), "suppliers.csv");
  size_t goods = dest->second;
  Money vat = vat_of(l.net, l.vat_rate);
  note_ = kSupplierDocumentsNote;
  bool acquisition = eu(s.category) && vat != 0;  // self-assessed: the supplier is owed the net amount
  post(l.day, goods, owed_to, l.net, l.partner);
  if (vat != 0)
    post(l.day, account(kPendingDeductibleVat, "the partner documents"),
         acquisition ? account(kPendingCollectedVat, "the partner documents") : owed_to, vat, l.partner);
  open_doc(false, l.partner, l.type, l.number, l.day, l.month, u_.firm.year, owed_to).open +=
      acquisition ? l.net : l.net + vat;

  supplier_document d = builders::supplier_line(line_values(l, vat));
  d.external_vat_code = eu(s.category) ? l.vat_rate : 0;
  b_.purchases[month_ - 1].push_back(d);

  if (acquisition) {
    add_vat_row("5", l.net, vat);
    add_vat_row("5_1", l.net, vat);
  } else if (l.vat_rate == 21) {
    add_vat_row("22", l.net, vat);
  } else if (l.vat_rate == 11) {
    add_vat_row("23", l.net, vat);
  } else if (vat == 0) {
    add_vat_row("26", l.net, 0);
  }
}

void Poster::sale(const DocumentLine& l) {
  int32_t at = customer_at_[l.partner];
  if (at < 0) throw InputError("sales.csv: customer " + std::to_string(l.partner) + " is not in customers.csv");
  const Customer& c = u_.customers[static_cast<size_t>(at)];
  auto dest = revenue_dest_.find(l.destination);
  if (dest == revenue_dest_.end())
    throw InputError("sales.csv: destination " + std::to_string(l.destination) + " is not a customer destination");
  size_t owed_by = account(std::to_string(c.account), "customers.csv");
  Money vat = vat_of(l.net, l.vat_rate);
  note_ = kCustomerDocumentsNote;
  post(l.day, owed_by, dest->second, l.net, l.partner);
  if (vat != 0) post(l.day, owed_by, account(kPendingCollectedVat, "the partner documents"), vat, l.partner);
  open_doc(true, l.partner, l.type, l.number, l.day, l.month, u_.firm.year, owed_by).open += l.net + vat;

  customer_invoice inv = builders::invoice_line(line_values(l, vat));
  (l.with_receipt ? b_.receipt_invoices : b_.invoices)[month_ - 1].push_back(inv);

  if (l.vat_rate == 21)
    add_vat_row("9", l.net, vat);
  else if (l.vat_rate == 11)
    add_vat_row("10", l.net, vat);
  else if (l.vat_rate == 9)
    add_vat_row("11", l.net, vat);
  else if (eu(c.category))
    add_vat_row("1", l.net, 0);
  else if (c.category == 4)
    add_vat_row("3", l.net, 0);
  else
    add_vat_row("14", l.net, 0);
}

void Poster::cash(const CashRow& c) {
  size_t reg = account(c.bank ? kBankAccount : kCashAccount, "cash_bank.csv");
  size_t counter = account(c.counter, "cash_bank.csv");
  std::string where = "cash_bank.csv: document " + std::to_string(c.document) + " of month " + std::to_string(c.month);
  // The documents the row pays, in its order.
  std::vector<OpenDoc*> docs;
  if (c.pays) {
    bool customer = c.customer != 0;
    std::vector<CashRow::PaidRef> named{{c.doc_type, c.doc_number}};
    named.insert(named.end(), c.more_docs.begin(), c.more_docs.end());
    for (const CashRow::PaidRef& p : named) {
      auto it = doc_at_.find(doc_key(customer, customer ? c.customer : c.supplier, p.type, p.number));
      if (it == doc_at_.end()) throw InputError(where + " pays a document the partner does not have");
      OpenDoc* doc = &docs_[it->second];
      if (doc->account != counter) throw InputError(where + ": the counter account is not the partner's account");
      if (std::find(docs.begin(), docs.end(), doc) != docs.end()) throw InputError(where + " names a document twice");
      docs.push_back(doc);
    }
  }
  Money open = 0;
  for (const OpenDoc* d : docs) open += d->open;
  Money amount = c.amount;
  if (c.whole) amount = !docs.empty() ? open : (balance_[counter] < 0 ? -balance_[counter] : balance_[counter]);
  // The VAT to pay stands on its account after a VAT period's settlement:
  // a quarterly filer's payment of "what it holds" in a month after one
  // that ended no period finds nothing there, and pays nothing.
  if (amount == 0 && c.whole && docs.empty() && !ends_vat_period(month_ - 1) &&
      counter == account(u_.firm.vat_payable, "unit.ini"))
    return;
  if (amount <= 0) throw InputError(where + ": nothing to pay");
  if (!docs.empty() && amount > open) throw InputError(where + " pays more than is open");
  // Each document but the last takes what is open of it, the last the rest.
  std::vector<paid_document> paid;
  Money rest = amount;
  for (size_t i = 0; i < docs.size(); ++i) {
    Money part = i + 1 < docs.size() ? docs[i]->open : rest;
    if (part <= 0 || part > docs[i]->open || part > rest)
      throw InputError(where + ": " + in_lei(amount) + " does not pay document " + std::to_string(docs[i]->number) +
                       " (" + in_lei(docs[i]->open) + " open) and the documents before it");
    docs[i]->open -= part;
    rest -= part;
    paid.push_back({docs[i]->type, docs[i]->number});
  }
  next_note();
  uint32_t partner = c.supplier ? c.supplier : c.customer;
  if (c.receipt)
    post(c.day, reg, counter, amount, partner);
  else
    post(c.day, counter, reg, amount, partner);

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

// The VAT the partner documents left on 44281 and 44282 to 4426 and 4427,
// in one ordinary note.
void Poster::move_pending_vat(int day) {
  size_t deductible = account(kPendingDeductibleVat, "the partner documents");
  size_t collected = account(kPendingCollectedVat, "the partner documents");
  if (balance_[deductible] == 0 && balance_[collected] == 0) return;
  next_note();
  if (balance_[deductible] != 0) post_balance(day, account(u_.firm.vat_deductible, "unit.ini"), deductible);
  if (balance_[collected] != 0) post_balance(day, account(u_.firm.vat_collected, "unit.ini"), collected);
}

// 4427 = 4426 for the smaller balance, then the rest to pay or to recover.
void Poster::close_vat(int day) {
  size_t ded = account(u_.firm.vat_deductible, "unit.ini");
  size_t col = account(u_.firm.vat_collected, "unit.ini");
  Money deductible = balance_[ded], collected = -balance_[col];
  if (deductible <= 0 && collected <= 0) return;
  next_note();
  Money both = std::min(deductible, collected);
  if (both > 0) post(day, col, ded, both, 0);
  if (collected > deductible) post(day, col, account(u_.firm.vat_payable, "unit.ini"), collected - deductible, 0);
  if (deductible > collected) post(day, account(u_.firm.vat_recoverable, "unit.ini"), ded, deductible - collected, 0);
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
  auto get = [&](const char* code) {
    for (const VatRowSums& r : rows)
      if (r.code == code) return r;
    return VatRowSums{code, 0, 0};
  };
  for (VatRowSums& r : rows) {
    r.base = lei(r.base);
    r.vat = lei(r.vat);
  }
  VatRowSums r5 = get("5"), r51 = get("5_1");
  if (r5.base || r5.vat) {
    rows.push_back({"18", r5.base, r5.vat});
    rows.push_back({"18_1", r51.base, r51.vat});
  }
  Money collected = 0, collected_base = 0;
  for (const char* code : {"1", "3", "5", "9", "10", "11", "14"}) {
    collected += get(code).vat;
    collected_base += get(code).base;
  }
  Money deducted = 0, deducted_base = 0;
  for (const char* code : {"18", "22", "23"}) {
    deducted += get(code).vat;
    deducted_base += get(code).base;
  }
  rows.push_back({"17", collected_base, collected});
  rows.push_back({"27", deducted_base, deducted});
  rows.push_back({"28", 0, deducted});
  rows.push_back({"32", 0, deducted});
  Money payable = std::max<Money>(collected - deducted, 0), negative = std::max<Money>(deducted - collected, 0);
  rows.push_back({"33", 0, negative});
  rows.push_back({"34", 0, payable});
  rows.push_back({"37", 0, payable});
  rows.push_back({"40", 0, negative});
  rows.push_back({"41", 0, std::max<Money>(payable - negative, 0)});
  rows.push_back({"42", 0, std::max<Money>(negative - payable, 0)});
}

// The documents open at the start of `month`, which must add up to their
// partners' accounts.
void Poster::snapshot(int month) {
  std::vector<supplier_open_item>& fs = b_.supplier_items[month - 1];
  std::vector<customer_open_item>& cs = b_.customer_items[month - 1];
  std::unordered_map<size_t, Money> per_account;
  for (const OpenDoc& d : docs_) {
    if (d.open == 0) continue;
    per_account[d.account] += d.open;
    builders::OpenItemValues item{.partner = d.partner,
                                .kind = 1,
                                .type = d.type,
                                .number = d.number,
                                .day = d.day,
                                .month = d.month,
                                .year = d.year,
                                .amount = static_cast<double>(d.open)};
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
  b_.supplier_items.resize(months + 1);
  b_.customer_items.resize(months + 1);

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
    opening_debit += a.opening_debit;
    opening_credit += a.opening_credit;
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
  }
  for (const OpeningItem& o : u_.opening_items) {
    if (o.kind != 1) throw InputError("open_items.csv: only items of kind 1 are taken");
    int32_t at = o.customer_side ? customer_at_[o.partner] : supplier_at_[o.partner];
    if (at < 0) throw InputError("open_items.csv: partner " + std::to_string(o.partner) + " does not exist");
    uint32_t acct = o.customer_side ? u_.customers[static_cast<size_t>(at)].account : u_.suppliers[static_cast<size_t>(at)].account;
    open_doc(o.customer_side, o.partner, o.type, o.number, o.date.day, o.date.month, o.date.year,
             account(std::to_string(acct), "open_items.csv"))
        .open += o.amount;
  }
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
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      return a.day != b.day ? a.day < b.day : a.source < b.source;
    });
    int last_day = days_in(month_, f.year);
    for (const Event& e : events) {
      if (e.day > last_day) throw InputError("day " + std::to_string(e.day) + " of month " + std::to_string(month_));
      switch (e.source) {
        case kPurchase: purchase(u_.lines[e.index]); break;
        case kSale: sale(u_.lines[e.index]); break;
        case kCash: cash(u_.cash[e.index]); break;
        case kNote: {
          const NoteRow& n = u_.notes[e.index];
          auto [it, fresh] = label_notes_.try_emplace(n.label, 0);
          if (fresh) it->second = next_note();
          note_ = it->second;
          post(n.day, account(n.debit, "notes.csv"), account(n.credit, "notes.csv"), n.amount, 0);
          break;
        }
      }
    }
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
    if (ends_vat_period(month_)) close_vat(last_day);
    close_result(last_day);
    if (ends_vat_period(month_)) finish_vat_rows();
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
