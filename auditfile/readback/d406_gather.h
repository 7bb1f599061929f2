// What the D406 read-back's rules are fed, taken from the file's elements
// once for both readers: the general reader (libxml2) and the read in
// parts (the suite's own scanner) hand each element's start, text and end
// here, with the names as the schema numbers them, and each keeps what a
// gatherer hands over (an account, an entry line, a partner, a document's
// line...) in its own store. A store is a template parameter, its calls
// inlined:
//
//   books      accounts, entry lines and their sums, the master data's
//              partners, purchase invoices' tax blocks, invoices' partners;
//   references the unit's code, the master data's partners and tax table,
//              each partner identifier and tax code used elsewhere;
//   documents  postings' Periods and lines, invoices' and payments' lines.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auditfile/readback/d406_readback_common.h"
#include "auditfile/readback/d406_rules.h"
#include "auditfile/readback/d406_scan.h"

namespace readback::gather {

using common::Amount;
using common::TaxBlock;
using rules::Balances;
using Name = scan::Name;
using Path = std::vector<Name>;  // the elements open, outermost first

constexpr Name kAbsent = 0xFFFF;  // a name the schema has not: never on a path

inline Name id(std::string_view text) {
  const Name n = scan::name_id(text);
  return n ? n : kAbsent;
}

// The names the checks ask for, as the schema numbers them.
struct Names {
  Name Account = id("Account"), GeneralLedgerAccounts = id("GeneralLedgerAccounts"),
       GeneralLedgerEntries = id("GeneralLedgerEntries"), Transaction = id("Transaction"),
       TransactionLine = id("TransactionLine"), Customer = id("Customer"), Customers = id("Customers"),
       Supplier = id("Supplier"), Suppliers = id("Suppliers"), Invoice = id("Invoice"),
       SalesInvoices = id("SalesInvoices"), PurchaseInvoices = id("PurchaseInvoices"), InvoiceLine = id("InvoiceLine"),
       AccountID = id("AccountID"), CustomerID = id("CustomerID"), SupplierID = id("SupplierID"),
       CustomerInfo = id("CustomerInfo"), SupplierInfo = id("SupplierInfo"),
       OpeningDebitBalance = id("OpeningDebitBalance"), OpeningCreditBalance = id("OpeningCreditBalance"),
       ClosingDebitBalance = id("ClosingDebitBalance"), ClosingCreditBalance = id("ClosingCreditBalance"),
       InvoiceNo = id("InvoiceNo"), SourceDocumentID = id("SourceDocumentID"), Amount = id("Amount"),
       DebitAmount = id("DebitAmount"), CreditAmount = id("CreditAmount"), NumberOfEntries = id("NumberOfEntries"),
       TotalDebit = id("TotalDebit"), TotalCredit = id("TotalCredit"), TaxInformation = id("TaxInformation"),
       TaxCode = id("TaxCode"), TaxPercentage = id("TaxPercentage"), TaxBase = id("TaxBase"),
       TaxAmount = id("TaxAmount"), Header = id("Header"), RegistrationNumber = id("RegistrationNumber"),
       Company = id("Company"), MasterFiles = id("MasterFiles"), CompanyStructure = id("CompanyStructure"),
       NameN = id("Name"), TaxType = id("TaxType"), TaxTableEntry = id("TaxTableEntry"),
       TaxCodeDetails = id("TaxCodeDetails"), FlatTaxRate = id("FlatTaxRate"), Payment = id("Payment"),
       PaymentLine = id("PaymentLine"), TransactionID = id("TransactionID"), Period = id("Period"),
       InvoiceType = id("InvoiceType"), DebitCreditIndicator = id("DebitCreditIndicator"),
       InvoiceLineAmount = id("InvoiceLineAmount"), PaymentLineAmount = id("PaymentLineAmount"),
       Payments = id("Payments"), PaymentRefNo = id("PaymentRefNo");
};

inline const Names& names() {
  static const Names n;
  return n;
}

inline Name last(const Path& path) { return path.empty() ? kAbsent : path.back(); }
inline Name before_last(const Path& path) { return path.size() > 1 ? path[path.size() - 2] : kAbsent; }

// What every gatherer holds: where it hands over, the elements open, the
// names it compares them with.
template <class Store>
class Gatherer {
 protected:
  Gatherer(Store& store, const Path& path) : store_(store), path_(path), n_(names()) {}
  Store& store_;
  const Path& path_;
  const Names& n_;
};

// ---- the books ----

// An entry line of GeneralLedgerEntries as the books take it: its
// partners ("0" taken for none), its debit less credit, its tax block.
struct EntryLine {
  std::string account, customer, supplier, document;
  Amount amount = 0;
  void clear() {
    account.clear(), customer.clear(), supplier.clear(), document.clear();
    amount = 0;
  }
};

// A store of the books has:
//   void transaction();                                  // a Transaction of the journal begins
//   void account(const std::string& id, const Balances&);
//   void entry_line(const EntryLine&);
//   void foreign_line(const EntryLine&, const TaxBlock&); // a foreign supplier's, with a tax base
//   void partner(char side, const std::string& id, const std::string& account, const Balances&);
//   void invoice_block(const std::string& supplier, const std::string& number, const TaxBlock&);
//   void invoice_partner(char side, const std::string& id, const std::string& account);
//   void invoice_line_account(std::string_view id);
//   void no_amount(std::string_view text);
template <class Store>
class Books : Gatherer<Store> {
  using Gatherer<Store>::store_, Gatherer<Store>::path_, Gatherer<Store>::n_;

 public:
  Books(Store& store, const Path& path) : Gatherer<Store>(store, path) {}

  // Before `name` goes on the path.
  void start(Name name) {
    const Name parent = last(path_);
    if (name == n_.Account && parent == n_.GeneralLedgerAccounts) {
      in_account_ = true;
      account_id_.clear();
      account_ = {};
    } else if (name == n_.GeneralLedgerEntries) {
      in_entries_ = true;
    } else if (name == n_.Transaction && in_entries_) {
      store_.transaction();
    } else if (name == n_.TransactionLine && in_entries_) {
      in_line_ = true;
      line_.clear();
      block_ = {};
      has_base_ = false;
    } else if ((name == n_.Customer && parent == n_.Customers) || (name == n_.Supplier && parent == n_.Suppliers)) {
      in_partner_ = true;
      partner_id_.clear();
      partner_account_.clear();
      partner_ = {};
    }
    if (name == n_.Invoice && (parent == n_.SalesInvoices || parent == n_.PurchaseInvoices)) {
      invoice_side_ = parent == n_.SalesInvoices ? 'C' : 'S';
      invoice_partner_id_.clear();
      invoice_account_.clear();
    }
    if (name == n_.Invoice && parent == n_.PurchaseInvoices) {
      in_invoice_ = true;
      invoice_no_.clear();
      invoice_supplier_.clear();
    } else if (name == n_.InvoiceLine && in_invoice_) {
      block_ = {};
    }
    if (name == n_.InvoiceLine && parent == n_.Invoice) in_invoice_line_ = true;
  }

  // The text of the element last on the path.
  void text(std::string_view value) {
    if (path_.empty()) return;
    const Name name = last(path_), parent = before_last(path_);
    if (in_line_ || in_invoice_) tax_text(name, parent, value);
    if (in_invoice_line_ && name == n_.AccountID && parent == n_.InvoiceLine) store_.invoice_line_account(value);
    if (invoice_side_) {
      if ((name == n_.CustomerID && parent == n_.CustomerInfo) || (name == n_.SupplierID && parent == n_.SupplierInfo))
        invoice_partner_id_ = value;
      if (name == n_.AccountID && parent == n_.Invoice) invoice_account_ = value;
    }
    if (in_partner_) {
      if ((name == n_.CustomerID || name == n_.SupplierID) && (parent == n_.Customer || parent == n_.Supplier))
        partner_id_ = value;
      if (name == n_.AccountID) partner_account_ = value;
      balance(name, value, partner_);
    } else if (in_invoice_) {
      if (name == n_.InvoiceNo && parent == n_.Invoice) invoice_no_ = value;
      if (name == n_.SupplierID && parent == n_.SupplierInfo) invoice_supplier_ = value;
    }
    if (in_account_) {
      if (name == n_.AccountID) account_id_ = value;
      balance(name, value, account_);
    } else if (in_line_) {
      if (name == n_.AccountID && parent == n_.TransactionLine) line_.account = value;
      if (name == n_.CustomerID && parent == n_.TransactionLine && value != "0") line_.customer = value;
      if (name == n_.SupplierID && parent == n_.TransactionLine && value != "0") line_.supplier = value;
      if (name == n_.SourceDocumentID && parent == n_.TransactionLine) line_.document = value;
      if (name == n_.Amount && (parent == n_.DebitAmount || parent == n_.CreditAmount)) {
        const Amount v = amount(value);
        if (parent == n_.DebitAmount) {
          debit_ += v;
          line_.amount += v;
        } else {
          credit_ += v;
          line_.amount -= v;
        }
      }
    } else if (in_entries_ && parent == n_.GeneralLedgerEntries) {
      if (name == n_.NumberOfEntries) entries_ = value;
      if (name == n_.TotalDebit) total_debit_ = value;
      if (name == n_.TotalCredit) total_credit_ = value;
    }
  }

  // After `name` left the path.
  void end(Name name) {
    if (name == n_.InvoiceLine) in_invoice_line_ = false;
    if (name == n_.Account && in_account_) {
      in_account_ = false;
      store_.account(account_id_, account_);
    } else if (name == n_.GeneralLedgerEntries) {
      in_entries_ = false;
    } else if (name == n_.TransactionLine && in_line_) {
      in_line_ = false;
      store_.entry_line(line_);
      const bool foreign = line_.supplier.rfind("01", 0) == 0 || line_.supplier.rfind("02", 0) == 0;
      if (foreign && has_base_) store_.foreign_line(line_, block_);
    } else if ((name == n_.Customer || name == n_.Supplier) && in_partner_) {
      in_partner_ = false;
      store_.partner(name == n_.Customer ? 'C' : 'S', partner_id_, partner_account_, partner_);
    } else if (name == n_.InvoiceLine && in_invoice_) {
      store_.invoice_block(invoice_supplier_, invoice_no_, block_);
    } else if (name == n_.Invoice && in_invoice_) {
      in_invoice_ = false;
    }
    if (name == n_.Invoice && invoice_side_) {
      if (!invoice_partner_id_.empty() && !invoice_account_.empty())
        store_.invoice_partner(invoice_side_, invoice_partner_id_, invoice_account_);
      invoice_side_ = 0;
    }
  }

  // The entry lines' sums so far, taken (and left at nothing).
  Amount take_debit() { return std::exchange(debit_, 0); }
  Amount take_credit() { return std::exchange(credit_, 0); }
  // The journal's header as written.
  const std::string& entries() const { return entries_; }
  const std::string& total_debit() const { return total_debit_; }
  const std::string& total_credit() const { return total_credit_; }

 private:
  Amount amount(std::string_view value) {
    const std::optional<Amount> v = common::bani(value);
    if (!v) store_.no_amount(value);
    return v.value_or(0);
  }
  // An opening or closing balance of an account or partner, debit positive.
  void balance(Name name, std::string_view value, Balances& b) {
    if (name == n_.OpeningDebitBalance) b.opening = b.opening.value_or(0) + amount(value);
    if (name == n_.OpeningCreditBalance) b.opening = b.opening.value_or(0) - amount(value);
    if (name == n_.ClosingDebitBalance) b.closing = b.closing.value_or(0) + amount(value);
    if (name == n_.ClosingCreditBalance) b.closing = b.closing.value_or(0) - amount(value);
  }
  // A tax element of an entry line or an invoice line.
  void tax_text(Name name, Name parent, std::string_view value) {
    if (parent == n_.TaxInformation) {
      if (name == n_.TaxCode) block_.code = value;
      if (name == n_.TaxPercentage) block_.rate = value;
      if (name == n_.TaxBase) {
        block_.base = amount(value);
        has_base_ = true;
      }
    } else if (parent == n_.TaxAmount && name == n_.Amount) {
      block_.tax = amount(value);
    }
  }

  bool in_account_ = false, in_entries_ = false, in_line_ = false, in_partner_ = false, in_invoice_ = false;
  bool in_invoice_line_ = false;  // an InvoiceLine of either invoice section
  EntryLine line_;
  TaxBlock block_;  // of the entry line or purchase invoice line in hand
  bool has_base_ = false;
  std::string account_id_;
  Balances account_;
  std::string partner_id_, partner_account_;
  Balances partner_;
  char invoice_side_ = 0;  // 'C', 'S' in an invoice, else 0
  std::string invoice_partner_id_, invoice_account_, invoice_no_, invoice_supplier_;
  std::string entries_, total_debit_, total_credit_;
  Amount debit_ = 0, credit_ = 0;
};

// ---- the references ----

// A Customer or Supplier of the master data, as the references take it.
struct Entry {
  bool customer = true;
  std::string id, name, registration, account;
};

// A store of the references has:
//   void unit(std::string_view registration);   // the Header's Company's RegistrationNumber
//   bool master_end(Name name);                 // an element of the master data ends: whether to take it
//   void master_entry(const Entry&);
//   void tax_code(const std::string& type, const std::string& code, bool has_rate, const std::string& rate);
//   void partner_used(bool customer, const std::string& id);  // outside the header and the master data
//   void pair_used(const std::string& type, const std::string& code, const std::string& percentage);
// A TaxType, TaxCode or TaxPercentage belongs to the element that holds it
// (the first of each kind, as the element's own pair and its rate; the
// percentage empty where the element holds none).
template <class Store>
class References : Gatherer<Store> {
  using Gatherer<Store>::store_, Gatherer<Store>::path_, Gatherer<Store>::n_;

 public:
  // Before `name` goes on the path.
  void start(Name name) {
    const Name parent = last(path_);
    if ((name == n_.Customer && parent == n_.Customers) || (name == n_.Supplier && parent == n_.Suppliers)) {
      entry_.customer = name == n_.Customer;
      entry_.id.clear(), entry_.name.clear(), entry_.registration.clear(), entry_.account.clear();
    }
    if (name == n_.TaxCodeDetails) code_.clear(), rate_.clear(), has_rate_ = false;
    if ((name == n_.TaxPercentage || name == n_.FlatTaxRate) && parent == n_.TaxCodeDetails) has_rate_ = true;
    enter();
  }
  // The same for an element none of whose names the references watch.
  void enter() {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth_++];
    f.value.clear();
    f.percentage.clear();
    f.has_type = f.has_code = f.has_percentage = false;
  }

  void text(std::string_view value) {
    if (path_.size() < 2) return;
    const Name name = last(path_), parent = before_last(path_), part = path_[1];
    if (part == n_.Header) {
      if (name == n_.RegistrationNumber && parent == n_.Company) store_.unit(value);
      return;
    }
    if (part == n_.MasterFiles) {
      if ((name == n_.CustomerID && parent == n_.Customer) || (name == n_.SupplierID && parent == n_.Supplier))
        entry_.id += value;
      if (name == n_.AccountID && (parent == n_.Customer || parent == n_.Supplier)) entry_.account += value;
      if (parent == n_.CompanyStructure && path_.size() >= 3) {
        if (name == n_.NameN) entry_.name += value;
        if (name == n_.RegistrationNumber) entry_.registration += value;
      }
      if (name == n_.TaxType && parent == n_.TaxTableEntry) type_ += value;
      if (name == n_.TaxCode && parent == n_.TaxCodeDetails) code_ += value;
      if (name == n_.TaxPercentage && parent == n_.TaxCodeDetails) rate_ += value;
      return;
    }
    if (name == n_.CustomerID || name == n_.SupplierID) {
      frames_[depth_ - 1].value += value;
      return;
    }
    Frame& holder = frames_[depth_ - 2];
    if (name == n_.TaxType && !holder.has_type) holder.type = value, holder.has_type = true;
    if (name == n_.TaxCode && !holder.has_code) holder.code = value, holder.has_code = true;
    if (name == n_.TaxPercentage && !holder.has_percentage) holder.percentage = value, holder.has_percentage = true;
  }

  // Before the element last on the path leaves it.
  void end() {
    if (path_.empty()) return;
    const Name name = path_.back();
    const bool in_master = path_.size() >= 2 && path_[1] == n_.MasterFiles;
    const bool in_header = path_.size() >= 2 && path_[1] == n_.Header;
    Frame& frame = frames_[--depth_];
    if (in_master) {
      if (!store_.master_end(name)) return;
      if (name == n_.Customer || name == n_.Supplier) store_.master_entry(entry_);
      if (name == n_.TaxCodeDetails) store_.tax_code(type_, code_, has_rate_, rate_);
      if (name == n_.TaxTableEntry) type_.clear();
      return;
    }
    if (in_header || path_.size() == 1) return;
    if (name == n_.CustomerID || name == n_.SupplierID) store_.partner_used(name == n_.CustomerID, frame.value);
    if (frame.has_type && frame.has_code) store_.pair_used(frame.type, frame.code, frame.percentage);
  }
  // The same for an element none of whose names the references watch.
  void leave() {
    if (frames_[depth_ - 1].has_type && frames_[depth_ - 1].has_code)
      end();
    else
      --depth_;
  }

  References(Store& store, const Path& path) : Gatherer<Store>(store, path) { frames_.reserve(32); }

 private:
  struct Frame {
    std::string value, type, code, percentage;
    bool has_type = false, has_code = false, has_percentage = false;
  };
  std::vector<Frame> frames_;  // one an element open
  size_t depth_ = 0;
  Entry entry_;
  std::string type_, code_, rate_;  // of the TaxTableEntry, TaxCodeDetails in hand
  bool has_rate_ = false;
};

// ---- the documents ----

// A line of the journal, an invoice or a payment as the documents take it
// (partners as written).
struct DocumentLine {
  std::string account, customer, supplier;
  Amount amount = 0;
  bool debit = false;  // a document line's DebitCreditIndicator is "D"
  void clear() {
    account.clear(), customer.clear(), supplier.clear();
    amount = 0;
    debit = false;
  }
};
struct Document {
  bool payment = false;
  char side = 0;  // 'C' or 'S' of an invoice's partner
  std::string id, partner, number, type;
  void clear(bool is_payment) {
    payment = is_payment;
    side = 0;
    id.clear(), partner.clear(), number.clear(), type.clear();
  }
};

// A store of the documents has:
//   static constexpr bool kWords;   // it words faults: it is handed what a
//                                   // document is called and the listings
//   void period(const std::string& transaction, std::string_view period);
//   void posting_line(const std::string& transaction, const DocumentLine&);  // a journal line
//   void entries_end();
//   void listing(char side, const std::string& id, const std::string& account);  // the master data's (kWords)
//   void document_line(const Document&, const DocumentLine&, const std::string& what);
//   void document_end(const Document&, const std::string& what, const char* section);
//   void section_end();  // of SalesInvoices, PurchaseInvoices, Payments
template <class Store>
class Documents : Gatherer<Store> {
  using Gatherer<Store>::store_, Gatherer<Store>::path_, Gatherer<Store>::n_;

 public:
  // Before `name` goes on the path.
  void start(Name name) {
    if (name == n_.GeneralLedgerEntries) in_entries_ = true;
    if (name == n_.Transaction && in_entries_) transaction_.clear();
    if (name == n_.TransactionLine && in_entries_) line_.clear();
    if (name == n_.Invoice || name == n_.Payment) {
      if constexpr (Store::kWords) what_.assign(name == n_.Invoice ? "Invoice ?" : "Payment ?");
      doc_.clear(name == n_.Payment);
    }
    if (name == n_.SalesInvoices || name == n_.PurchaseInvoices)
      section_ = name == n_.SalesInvoices ? "SalesInvoices" : "PurchaseInvoices";
    if (name == n_.InvoiceLine || name == n_.PaymentLine) doc_line_.clear();
    if constexpr (Store::kWords)
      if ((name == n_.Customer && last(path_) == n_.Customers) ||
          (name == n_.Supplier && last(path_) == n_.Suppliers)) {
        partner_side_ = name == n_.Customer ? 'C' : 'S';
        partner_id_.clear(), partner_account_.clear();
      }
  }

  void text(std::string_view value) {
    if (path_.size() < 2) return;
    const Name name = last(path_), parent = before_last(path_);
    if (name == n_.RegistrationNumber && parent == n_.Company && path_.size() >= 3 && path_[1] == n_.Header)
      unit_.assign("00").append(value);
    if (path_.size() >= 3 && path_[1] == n_.MasterFiles && (parent == n_.Customer || parent == n_.Supplier)) {
      if constexpr (Store::kWords) {
        if (name == n_.CustomerID || name == n_.SupplierID) partner_id_ += value;
        if (name == n_.AccountID) partner_account_ += value;
      }
      return;
    }
    if (in_entries_) {
      if (parent == n_.Transaction && name == n_.TransactionID) transaction_ = value;
      if (parent == n_.Transaction && name == n_.Period) store_.period(transaction_, value);
      if (parent == n_.TransactionLine) {
        if (name == n_.AccountID) line_.account = value;
        if (name == n_.CustomerID) line_.customer = value;
        if (name == n_.SupplierID) line_.supplier = value;
      }
      if (name == n_.Amount && (parent == n_.DebitAmount || parent == n_.CreditAmount))
        line_.amount += (parent == n_.DebitAmount ? 1 : -1) * common::bani(value).value_or(0);
      return;
    }
    if (name == n_.InvoiceNo && parent == n_.Invoice) {
      if constexpr (Store::kWords) what_.assign("Invoice ").append(value);
      doc_.number = value;
    }
    if (name == n_.InvoiceType && parent == n_.Invoice) doc_.type = value;
    if ((name == n_.CustomerID && parent == n_.CustomerInfo) || (name == n_.SupplierID && parent == n_.SupplierInfo))
      doc_.partner = value, doc_.side = name == n_.CustomerID ? 'C' : 'S';
    if (name == n_.TransactionID && (parent == n_.Invoice || parent == n_.Payment)) doc_.id = value;
    if constexpr (Store::kWords)
      if (name == n_.PaymentRefNo && parent == n_.Payment) what_.assign("Payment ").append(value);
    if (parent == n_.InvoiceLine || parent == n_.PaymentLine) {
      if (name == n_.AccountID) doc_line_.account = value;
      if (name == n_.DebitCreditIndicator) doc_line_.debit = value == "D";
      if (name == n_.CustomerID) doc_line_.customer = value;
      if (name == n_.SupplierID) doc_line_.supplier = value;
    }
    if (name == n_.Amount && (parent == n_.InvoiceLineAmount || parent == n_.PaymentLineAmount))
      doc_line_.amount = common::bani(value).value_or(0);
  }

  // Before `name`, the element last on the path, leaves it.
  void end(Name name) {
    if (name == n_.GeneralLedgerEntries) {
      in_entries_ = false;
      store_.entries_end();
    }
    if constexpr (Store::kWords)
      if ((name == n_.Customer || name == n_.Supplier) && path_.size() >= 2 && path_[1] == n_.MasterFiles)
        store_.listing(partner_side_, partner_id_, partner_account_);
    if (name == n_.TransactionLine && in_entries_) store_.posting_line(transaction_, line_);
    if (name == n_.InvoiceLine || name == n_.PaymentLine) store_.document_line(doc_, doc_line_, what_);
    if (name == n_.Invoice || name == n_.Payment) store_.document_end(doc_, what_, section_);
    if (name == n_.SalesInvoices || name == n_.PurchaseInvoices || name == n_.Payments) store_.section_end();
  }

  // The unit's own code ("00" and its RegistrationNumber), once its
  // header is read.
  const std::string& unit() const { return unit_; }

  Documents(Store& store, const Path& path) : Gatherer<Store>(store, path) {}

 private:
  std::string unit_;
  bool in_entries_ = false;
  std::string transaction_;
  DocumentLine line_, doc_line_;
  Document doc_;
  std::string what_;  // "Invoice N", "Payment R": what a fault names
  const char* section_ = "";
  char partner_side_ = 0;
  std::string partner_id_, partner_account_;
};

}  // namespace readback::gather
