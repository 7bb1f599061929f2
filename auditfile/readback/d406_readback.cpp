// The D406 read-back: one pass of libxml2's SAX2 parser, the schema's
// validator plugged in, handing every element to the checks, which gather
// what they need by account, partner and posting.
#include "auditfile/readback/d406_readback.h"
#include "auditfile/readback/d406_readback_common.h"
#include "auditfile/readback/d406_readback_parts.h"
#include "auditfile/readback/d406_rules.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace readback {

std::string lei(__int128 h) {
  const bool negative = h < 0;
  unsigned __int128 v = negative ? static_cast<unsigned __int128>(-(h + 1)) + 1 : static_cast<unsigned __int128>(h);
  char digits[48];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + static_cast<int>(v % 10)); while ((v /= 10) != 0);
  while (n < 3) digits[n++] = '0';
  std::string out = negative ? "-" : "";
  while (n > 2) out += digits[--n];
  out += '.';
  out += digits[1];
  out += digits[0];
  return out;
}

namespace {

using common::Amount;
using common::bani;
using common::digest;
using common::saturated;
using common::TaxBlock;
using common::kProductionNamespace;
using common::kTestNamespace;

// An element's local name or a text as the parser hands it over, valid
// until the next call; the path of the elements open, outermost first.
using Name = std::string_view;
using Path = std::vector<Name>;

using Account = rules::Balances;

// An entry line of a foreign supplier's document.
struct ForeignLine {
  std::string supplier, document;
  TaxBlock block;
};

// A partner of the master data.
struct Partner {
  std::string account;
  Account balances;
};

class BooksReader {
 public:
  BooksReader(D406Readback& out, const Path& path) : out_(out), path_(path) {}

  void element_start(Name name) {
    const Name parent = path_.empty() ? Name() : path_.back();
    if (name == "Account" && parent == "GeneralLedgerAccounts") {
      in_account_ = true;
      account_id_.clear();
      account_ = {};
    } else if (name == "GeneralLedgerEntries") {
      in_entries_ = true;
    } else if (name == "Transaction" && in_entries_) {
      ++out_.transactions;
    } else if (name == "TransactionLine" && in_entries_) {
      in_line_ = true;
      line_account_.clear();
      line_amount_ = 0;
      line_customer_.clear();
      line_supplier_.clear();
      line_document_.clear();
      line_block_ = {};
      line_has_base_ = false;
    } else if ((name == "Customer" && parent == "Customers") || (name == "Supplier" && parent == "Suppliers")) {
      in_partner_ = true;
      partner_id_.clear();
      partner_ = {};
    }
    if (name == "Invoice" && (parent == "SalesInvoices" || parent == "PurchaseInvoices")) {
      invoice_side_ = parent == "SalesInvoices" ? "C " : "S ";
      invoice_partner_id_.clear();
      invoice_account_.clear();
    }
    if (name == "Invoice" && parent == "PurchaseInvoices") {
      in_invoice_ = true;
      invoice_no_.clear();
      invoice_supplier_.clear();
    } else if (name == "InvoiceLine" && in_invoice_) {
      line_block_ = {};
    }
    if (name == "InvoiceLine" && parent == "Invoice") in_invoice_line_ = true;
  }

  void element_end(Name name) {
    if (name == "InvoiceLine") in_invoice_line_ = false;
    if (name == "Account" && in_account_) {
      in_account_ = false;
      ++out_.accounts;
      if (!accounts_.emplace(account_id_, account_).second) error(rules::account_twice(account_id_));
    } else if (name == "GeneralLedgerEntries") {
      in_entries_ = false;
    } else if (name == "TransactionLine" && in_line_) {
      in_line_ = false;
      movements_[line_account_] += line_amount_;
      if (!line_customer_.empty()) partner_moves_[key("C ", line_customer_, line_account_)] += line_amount_;
      if (!line_supplier_.empty()) partner_moves_[key("S ", line_supplier_, line_account_)] += line_amount_;
      const bool foreign = line_supplier_.rfind("01", 0) == 0 || line_supplier_.rfind("02", 0) == 0;
      if (foreign && line_has_base_) foreign_lines_.push_back({line_supplier_, line_document_, line_block_});
    } else if ((name == "Customer" || name == "Supplier") && in_partner_) {
      in_partner_ = false;
      const char side = name == "Customer" ? 'C' : 'S';
      const std::string key = std::string(1, side) + " " + partner_id_ + " " + partner_.account;
      if (!partners_.emplace(key, partner_).second) error(rules::partner_twice(side, partner_id_, partner_.account));
    } else if (name == "InvoiceLine" && in_invoice_) {
      invoice_blocks_[invoice_supplier_ + " " + invoice_no_].push_back(line_block_);
    } else if (name == "Invoice" && in_invoice_) {
      in_invoice_ = false;
    }
    if (name == "Invoice" && !invoice_side_.empty()) {
      if (!invoice_partner_id_.empty() && !invoice_account_.empty())
        invoice_partners_.insert(invoice_side_ + invoice_partner_id_ + " " + invoice_account_);
      invoice_side_.clear();
    }
  }

  void text(Name value) {
    if (path_.empty()) return;
    const Name name = path_.back();
    const Name parent = path_.size() > 1 ? path_[path_.size() - 2] : Name();
    if (in_line_ || in_invoice_) tax_text(name, parent, value);
    if (in_invoice_line_ && name == "AccountID" && parent == "InvoiceLine") invoice_accounts_.insert(std::string(value));
    if (!invoice_side_.empty()) {
      if ((name == "CustomerID" && parent == "CustomerInfo") || (name == "SupplierID" && parent == "SupplierInfo"))
        invoice_partner_id_ = value;
      if (name == "AccountID" && parent == "Invoice") invoice_account_ = value;
    }
    if (in_partner_) {
      if ((name == "CustomerID" || name == "SupplierID") && (parent == "Customer" || parent == "Supplier"))
        partner_id_ = value;
      if (name == "AccountID") partner_.account = value;
      if (name == "OpeningDebitBalance") add(partner_.balances.opening, value, 1);
      if (name == "OpeningCreditBalance") add(partner_.balances.opening, value, -1);
      if (name == "ClosingDebitBalance") add(partner_.balances.closing, value, 1);
      if (name == "ClosingCreditBalance") add(partner_.balances.closing, value, -1);
    } else if (in_invoice_) {
      if (name == "InvoiceNo" && parent == "Invoice") invoice_no_ = value;
      if (name == "SupplierID" && parent == "SupplierInfo") invoice_supplier_ = value;
    }
    if (in_account_) {
      if (name == "AccountID") account_id_ = value;
      if (name == "OpeningDebitBalance") add(account_.opening, value, 1);
      if (name == "OpeningCreditBalance") add(account_.opening, value, -1);
      if (name == "ClosingDebitBalance") add(account_.closing, value, 1);
      if (name == "ClosingCreditBalance") add(account_.closing, value, -1);
    } else if (in_line_) {
      if (name == "AccountID" && parent == "TransactionLine") line_account_ = value;
      if (name == "CustomerID" && parent == "TransactionLine" && value != "0") line_customer_ = value;
      if (name == "SupplierID" && parent == "TransactionLine" && value != "0") line_supplier_ = value;
      if (name == "SourceDocumentID" && parent == "TransactionLine") line_document_ = value;
      if (name == "Amount" && (parent == "DebitAmount" || parent == "CreditAmount")) {
        Amount v = amount(value);
        if (parent == "DebitAmount") {
          debit_ += v;
          line_amount_ += v;
        } else {
          credit_ += v;
          line_amount_ -= v;
        }
      }
    } else if (in_entries_ && parent == "GeneralLedgerEntries") {
      if (name == "NumberOfEntries") entries_ = value;
      if (name == "TotalDebit") total_debit_ = value;
      if (name == "TotalCredit") total_credit_ = value;
    }
  }

  void finish() {
    rules::header_totals(entries_, total_debit_, total_credit_, out_.transactions, debit_, credit_, out_.errors);
    out_.debit = saturated(debit_);
    out_.credit = saturated(credit_);
    // Each entry account's movement is its very Account's.
    for (const auto& [id, movement] : movements_)
      if (!accounts_.count(id)) error(rules::no_account(id, true));
    for (const std::string& id : invoice_accounts_)
      if (!accounts_.count(id)) error(rules::no_account(id, false));
    rules::AccountsRollForward roll;
    for (const auto& [id, a] : accounts_) {
      auto it = movements_.find(id);
      roll.account(id, a, it == movements_.end() ? 0 : it->second, out_.errors);
    }
    roll.finish(out_.errors);
    check_foreign_lines();
    check_partners();
  }

 private:
  void error(const std::string& text) { out_.errors.push_back(text); }

  Amount amount(Name value) {
    std::optional<Amount> v = bani(value);
    if (!v) error(rules::no_amount(value));
    return v.value_or(0);
  }

  void add(std::optional<Amount>& to, Name value, int sign) {
    to = to.value_or(0) + sign * amount(value);
  }

  // A tax element of an entry line or an invoice line.
  void tax_text(Name name, Name parent, Name value) {
    if (parent == "TaxInformation") {
      if (name == "TaxCode") line_block_.code = value;
      if (name == "TaxPercentage") line_block_.rate = value;
      if (name == "TaxBase") {
        line_block_.base = amount(value);
        line_has_base_ = true;
      }
    } else if (parent == "TaxAmount" && name == "Amount") {
      line_block_.tax = amount(value);
    }
  }

  // Each foreign document's entry line with a tax base carries the block of
  // one of the document's invoice lines.
  void check_foreign_lines() {
    for (const ForeignLine& l : foreign_lines_) {
      auto it = invoice_blocks_.find(l.supplier + " " + l.document);
      if (rules::foreign_line(l.supplier, l.document, l.block, it == invoice_blocks_.end() ? nullptr : &it->second,
                              out_.errors))
        ++out_.foreign_purchase_lines;
    }
  }

  // Each partner's lines on its account move its balance as its master
  // data says; the partners under an account add up to it at either end;
  // every invoice's partner is listed on the invoice's account.
  void check_partners() {
    rules::PartnersAddUp sums;
    for (const auto& [key, p] : partners_) {
      ++out_.partners;
      auto it = partner_moves_.find(key);
      const std::string_view id = std::string_view(key).substr(2, key.size() - 3 - p.account.size());
      sums.partner(key[0], id, p.account, p.balances, it == partner_moves_.end() ? 0 : it->second, out_.errors);
    }
    sums.against_accounts(
        [&](std::string_view id) -> const Account* {
          auto it = accounts_.find(std::string(id));
          return it == accounts_.end() ? nullptr : &it->second;
        },
        out_.errors);
    for (const std::string& k : invoice_partners_)
      if (!partners_.count(k)) {
        const size_t cut = k.rfind(' ');  // "C id account"
        error(rules::unlisted_invoice_partner(k[0], std::string_view(k).substr(2, cut - 2),
                                              std::string_view(k).substr(cut + 1)));
      }
  }

  D406Readback& out_;
  const Path& path_;  // the elements open, the driver's
  bool in_account_ = false, in_entries_ = false, in_line_ = false, in_partner_ = false, in_invoice_ = false;
  bool in_invoice_line_ = false;  // an InvoiceLine of either invoice section
  std::set<std::string> invoice_accounts_;  // the invoice lines' AccountIDs
  // The entry line or invoice line in hand.
  std::string line_customer_, line_supplier_, line_document_;
  TaxBlock line_block_;
  bool line_has_base_ = false;
  std::vector<ForeignLine> foreign_lines_;
  // "C id account", "S id account": debit less credit (looked up only).
  std::unordered_map<std::string, Amount> partner_moves_;
  // A partner's key, made in one buffer: no text is made for a line.
  const std::string& key(const char* side, const std::string& id, const std::string& account) {
    return key_.assign(side).append(id).append(1, ' ').append(account);
  }
  std::string key_;
  // The invoice in hand ("C " or "S ", empty outside one), its partner and
  // account; the pairs of every invoice ("C id account").
  std::string invoice_side_, invoice_partner_id_, invoice_account_;
  std::set<std::string> invoice_partners_;
  // The master data's partners ("C id account", "S id account") and the
  // invoice in hand.
  std::string partner_id_;
  Partner partner_;
  std::map<std::string, Partner> partners_;
  std::string invoice_no_, invoice_supplier_;
  std::map<std::string, std::vector<TaxBlock>> invoice_blocks_;  // by "supplier number"
  std::string account_id_;
  Account account_;
  std::map<std::string, Account> accounts_;
  std::string line_account_;
  Amount line_amount_ = 0;
  std::map<std::string, Amount> movements_;  // by the entry lines' AccountID, debit less credit
  std::string entries_, total_debit_, total_credit_;
  Amount debit_ = 0, credit_ = 0;  // the entry lines' sums
};


// The partners and tax codes of a D406 read as a stream: the master data
// (which comes before the entries and documents) is gathered and checked
// as it is read, every identifier and tax code used elsewhere is checked
// against it at the end. Memory grows with the master data and the
// distinct references, not with the file.
class ReferenceReader {
 public:
  ReferenceReader(std::vector<std::string>& faults, const Path& path, bool names)
      : faults_(faults), names_(names), path_(path) {}

  // Before the driver takes the element into the path.
  void element_start(Name name) {
    const Name parent = path_.empty() ? Name() : path_.back();
    if ((name == "Customer" && parent == "Customers") || (name == "Supplier" && parent == "Suppliers")) {
      entry_ = Entry{};
      entry_.customer = name == "Customer";
    }
    if (name == "TaxCodeDetails") code_.clear(), has_rate_ = false;
    if ((name == "TaxPercentage" || name == "FlatTaxRate") && parent == "TaxCodeDetails") has_rate_ = true;
    frames_.emplace_back();
  }

  void text(Name value) {
    if (path_.size() < 2) return;
    const Name name = path_.back();
    const Name parent = path_[path_.size() - 2];
    const Name part = path_[1];
    if (part == "Header") {
      if (name == "RegistrationNumber" && parent == "Company") unit_ = "00" + std::string(value);
      return;
    }
    if (part == "MasterFiles") {
      if ((name == "CustomerID" && parent == "Customer") || (name == "SupplierID" && parent == "Supplier"))
        entry_.id += value;
      if (name == "AccountID" && (parent == "Customer" || parent == "Supplier")) entry_.account += value;
      if (parent == "CompanyStructure" && path_.size() >= 3) {
        if (name == "Name") entry_.name += value;
        if (name == "RegistrationNumber") entry_.registration += value;
      }
      if (name == "TaxType" && parent == "TaxTableEntry") type_ += value;
      if (name == "TaxCode" && parent == "TaxCodeDetails") code_ += value;
      return;
    }
    if (name == "CustomerID" || name == "SupplierID") {
      frames_.back().value += value;
      return;
    }
    // A TaxType or TaxCode belongs to the element that holds it (the first
    // of each kind, as the element's own pair).
    Frame& holder = frames_[frames_.size() - 2];
    if (name == "TaxType" && !holder.type) holder.type = value;
    if (name == "TaxCode" && !holder.code) holder.code = value;
  }

  // Before the driver lets the element go from the path.
  void element_end() {
    if (path_.empty()) return;
    const Name name = path_.back();
    const bool in_master = path_.size() >= 2 && path_[1] == "MasterFiles";
    const bool in_header = path_.size() >= 2 && path_[1] == "Header";
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (in_master) {
      if (name == "Customer" || name == "Supplier") master_entry();
      if (name == "TaxCodeDetails") {
        pairs_.emplace(type_, code_);
        if (!has_rate_) faults_.push_back(rules::no_rate(type_, code_));
      }
      if (name == "TaxTableEntry") type_.clear();
      return;
    }
    if (in_header || path_.size() == 1) return;
    if (name == "CustomerID" || name == "SupplierID") use({name == "CustomerID", std::move(frame.value), {}, {}});
    if (frame.type && frame.code) use({std::nullopt, *frame.type + "/" + *frame.code, *frame.type, *frame.code});
  }

  // The references checked against the master data, in file order, each
  // fault once.
  void finish() {
    std::set<std::string> reported;
    auto once = [&](const std::string& fault) {
      if (reported.insert(fault).second) faults_.push_back(fault);
    };
    for (const Use& u : used_) {
      if (!u.customer) {
        if (!pairs_.count({u.type, u.code})) once(rules::not_in_tax_table(u.type, u.code));
        continue;
      }
      if (u.text == "0" || u.text == unit_) continue;
      const auto& side = *u.customer ? customers_ : suppliers_;
      if (!side.count(u.text)) once(rules::not_in_master_data(*u.customer, u.text));
    }
  }

 private:
  struct Entry {
    bool customer = true;
    std::string id, name, registration, account;
  };
  struct Frame {
    std::string value;
    std::optional<std::string> type, code;
  };
  struct Use {
    std::optional<bool> customer;  // none: a tax code
    std::string text;
    std::string type, code;
  };

  // One side's partner, as its master data lists it: an identifier once on
  // an account (one fiscal code kept on two accounts is listed on each),
  // the registration number the identifier, one identifier to a name.
  void master_entry() {
    const char* entry = entry_.customer ? "Customer" : "Supplier";
    auto& ids = entry_.customer ? customers_ : suppliers_;
    auto& id_of_name = entry_.customer ? customer_of_name_ : supplier_of_name_;
    ids.emplace(entry_.id, entry_.name);
    if (!listed_.insert(std::string(entry) + " " + entry_.id + " " + entry_.account).second)
      faults_.push_back(rules::listed_twice(entry_.customer, entry_.id, entry_.account));
    if (entry_.registration != entry_.id)
      faults_.push_back(rules::registration(entry_.customer, entry_.id, entry_.registration));
    if (!names_) return;
    auto [it, fresh] = id_of_name.emplace(entry_.name, entry_.id);
    if (!fresh && it->second != entry_.id)
      faults_.push_back(std::string(entry) + " " + entry_.name + " has two identifiers: " + it->second + " and " +
                        entry_.id);
  }

  std::vector<std::string>& faults_;
  const bool names_;  // one identifier to a name
  const Path& path_;  // the elements open, the driver's
  std::vector<Frame> frames_;
  std::string unit_;
  Entry entry_;
  std::map<std::string, std::string> customers_, suppliers_, customer_of_name_, supplier_of_name_;
  std::set<std::string> listed_;  // "Customer id account", "Supplier id account"
  std::string type_, code_;
  bool has_rate_ = false;
  std::set<std::pair<std::string, std::string>> pairs_;
  // A reference kept once, where it is first used: the same one again
  // would only give the same fault.
  void use(Use u) {
    const char kind = !u.customer ? 'T' : *u.customer ? 'C' : 'S';
    if (seen_.insert(kind + u.text).second) used_.push_back(std::move(u));
  }

  std::vector<Use> used_;  // the distinct references, in file order
  std::unordered_set<std::string> seen_;
};


// ---- documents to their postings, and their amounts ----

class DocumentsReader {
 public:
  DocumentsReader(std::vector<std::string>& faults, const Path& path, unsigned checks)
      : faults_(faults), path_(path), ids_(checks & kDocuments), amounts_(checks & kAmounts) {}

  void element_start(Name name) {
    const Name parent = path_.empty() ? Name() : path_.back();
    if (name == "GeneralLedgerEntries") in_entries_ = true;
    if (name == "Transaction" && in_entries_) transaction_.clear();
    if (name == "TransactionLine" && in_entries_) line_ = {};
    if (name == "Invoice" || name == "Payment") {
      document_.assign(name).append(" ?");
      doc_ = {};
      doc_.payment = name == "Payment";
    }
    if (name == "SalesInvoices" || name == "PurchaseInvoices") section_.assign(name);
    if (name == "InvoiceLine" || name == "PaymentLine") doc_line_ = {};
    if ((name == "Customer" && parent == "Customers") || (name == "Supplier" && parent == "Suppliers"))
      partner_ = {name == "Customer" ? 'C' : 'S', {}, {}};
  }

  void text(Name value) {
    if (path_.size() < 2) return;
    const Name name = path_.back();
    const Name parent = path_[path_.size() - 2];
    if (name == "RegistrationNumber" && parent == "Company" && path_.size() >= 3 && path_[1] == "Header")
      unit_ = "00" + std::string(value);
    if (path_.size() >= 3 && path_[1] == "MasterFiles" && (parent == "Customer" || parent == "Supplier")) {
      if (name == "CustomerID" || name == "SupplierID") partner_.id += value;
      if (name == "AccountID") partner_.account += value;
      return;
    }
    if (in_entries_) {
      if (parent == "Transaction" && name == "TransactionID") transaction_ = value;
      if (parent == "Transaction" && name == "Period") posted(value);
      if (parent == "TransactionLine") {
        if (name == "AccountID") line_.account = value;
        if (name == "CustomerID") line_.customer = value;
        if (name == "SupplierID") line_.supplier = value;
      }
      if (name == "Amount" && (parent == "DebitAmount" || parent == "CreditAmount"))
        line_.amount += (parent == "DebitAmount" ? 1 : -1) * bani(value).value_or(0);
      return;
    }
    if (name == "InvoiceNo" && parent == "Invoice") document_.assign("Invoice ").append(value), doc_.number = value;
    if (name == "InvoiceType" && parent == "Invoice") doc_.type = value;
    if ((name == "CustomerID" && parent == "CustomerInfo") || (name == "SupplierID" && parent == "SupplierInfo"))
      doc_.partner = value, doc_.side = name[0];
    if (name == "TransactionID" && (parent == "Invoice" || parent == "Payment")) doc_.id = value;
    if (name == "PaymentRefNo" && parent == "Payment") document_.assign("Payment ").append(value);
    if (parent == "InvoiceLine" || parent == "PaymentLine") {
      if (name == "AccountID") doc_line_.account = value;
      if (name == "DebitCreditIndicator") doc_line_.debit = value == "D";
      if (name == "CustomerID") doc_line_.customer = value;
      if (name == "SupplierID") doc_line_.supplier = value;
    }
    if (name == "Amount" && (parent == "InvoiceLineAmount" || parent == "PaymentLineAmount"))
      doc_line_.amount = bani(value).value_or(0);
  }

  void element_end(Name name) {
    if (name == "GeneralLedgerEntries") {
      in_entries_ = false;
      std::sort(moves_.begin(), moves_.end());
      // One entry a key, its lines added.
      size_t kept = 0;
      for (size_t i = 0; i < moves_.size(); ++i) {
        if (kept > 0 && moves_[kept - 1].key == moves_[i].key)
          moves_[kept - 1].amount += moves_[i].amount;
        else
          moves_[kept++] = moves_[i];
      }
      moves_.resize(kept);
      moves_.shrink_to_fit();
    }
    if ((name == "Customer" || name == "Supplier") && path_.size() >= 2 && path_[1] == "MasterFiles") {
      listed_.insert(std::string(1, partner_.side) + " " + partner_.id + " " + partner_.account);
      partner_accounts_.insert(std::string(1, partner_.side) + " " + partner_.account);
    }
    if (name == "TransactionLine" && in_entries_) entry_line();
    if (name == "InvoiceLine" || name == "PaymentLine") document_line();
    if (name == "Invoice" || name == "Payment") document_end();
    if (name == "SalesInvoices" || name == "PurchaseInvoices" || name == "Payments") close_run();
  }

  void finish() {
    close_run();
    // Runs of one posting that did not match alone: together they must.
    for (const auto& [key, p] : pending_) {
      const Amount moved = moved_by(key);
      if (!rules::moves_as_wanted(p.payment, moved, p.amount)) fault(rules::document_moves(p.what, p.amount, moved));
    }
    if (dropped_ > 0) faults_.push_back("... and " + std::to_string(dropped_) + " more of the documents' faults");
  }

 private:
  struct Line {
    std::string account, customer, supplier;
    Amount amount = 0;
    bool debit = false;
  };
  struct Move {
    uint64_t key;
    Amount amount;
    bool operator<(const Move& o) const { return key < o.key; }
  };
  struct Document {
    bool payment = false;
    char side = 0;  // 'C' or 'S' of the invoice's partner
    std::string id, partner, number, type;
  };
  struct Expected {
    Amount amount = 0;  // an invoice's: debit less credit; a payment's: its lines' sum, unsigned
    bool payment = false;
    std::string what;
  };

  void fault(std::string text) {
    if (faults_.size() - first_ < kMostFaults)
      faults_.push_back(std::move(text));
    else
      ++dropped_;
  }

  // A Transaction's Period: one ID, one Period.
  void posted(Name period) {
    if (!ids_) return;
    auto [at, first] = periods_.try_emplace(digest(transaction_), period);
    if (!first && at->second != period && two_periods_.insert(digest(transaction_)).second)
      fault(rules::two_periods(transaction_, at->second, period));
  }

  // An entry line: its movement kept by posting, partner and account; on
  // an account the master data lists partners on, it names one of them.
  void entry_line() {
    if (!amounts_) return;
    rules::entry_line_keys(key_, transaction_, line_.customer, line_.supplier, line_.account, unit_,
                           [&](uint64_t key) { moves_.push_back({key, line_.amount}); });
    const bool listed = rules::names_listed_partner(
        line_.account, line_.customer, line_.supplier,
        [&](char side, std::string_view account) {
          return partner_accounts_.count(key_.assign(1, side).append(1, ' ').append(account)) > 0;
        },
        [&](char side, std::string_view id, std::string_view account) {
          return listed_.count(key_.assign(1, side).append(1, ' ').append(id).append(1, ' ').append(account)) > 0;
        });
    if (!listed)
      fault(rules::unlisted_line_partner(transaction_, line_.amount, line_.account, line_.customer, line_.supplier));
  }

  // An invoice's or payment's line: what its posting should move.
  void document_line() {
    if (!amounts_) return;
    const rules::LineOwner owner =
        rules::line_owner(doc_.payment, doc_.side, doc_.partner, doc_line_.customer, doc_line_.supplier, unit_);
    if (!owner.side) return;
    const Amount signed_amount = doc_line_.debit ? doc_line_.amount : -doc_line_.amount;
    run_line(doc_.id, owner.side, std::string(owner.partner), doc_line_.account, signed_amount);
  }

  void run_line(const std::string& id, char side, const std::string& partner, const std::string& account,
                Amount amount) {
    if (!run_.empty() && (run_id_ != id || run_payment_ != doc_.payment)) close_run();
    run_id_ = id;
    run_payment_ = doc_.payment;
    const uint64_t key = rules::posting_key(key_, id, side, partner, account);
    for (auto& [k, e] : run_)
      if (k == key) {
        e.amount += amount;
        return;
      }
    run_.push_back({key, {amount, doc_.payment,
                          document_ + (side == 'N' ? std::string() : (side == 'C' ? " of customer " : " of supplier ") + partner) +
                              " on account " + account + ", TransactionID '" + id + "'"}});
  }

  // The lines of one posting's run of documents (an invoice's lines, a
  // note's payments) against what the posting moves.
  void close_run() {
    for (auto& [key, e] : run_) {
      e.amount = rules::wanted(e.payment, e.amount);
      const Amount moved = moved_by(key);
      if (rules::moves_as_wanted(e.payment, moved, e.amount)) continue;
      auto [at, first] = pending_.try_emplace(key, e);
      if (!first) at->second.amount += e.amount;
    }
    run_.clear();
  }

  Amount moved_by(uint64_t key) const {
    auto it = std::lower_bound(moves_.begin(), moves_.end(), Move{key, 0});
    return it != moves_.end() && it->key == key ? it->amount : 0;
  }

  void document_end() {
    if (doc_.id.empty()) return;
    if (ids_ && !periods_.count(digest(doc_.id)))
      fault(rules::unposted(document_, doc_.id));
    if (ids_ && !doc_.payment) {
      std::string doc;
      rules::invoice_document(doc, section_, doc_.partner, doc_.type, doc_.number);
      auto [at, first] = document_of_.try_emplace(digest(doc_.id), digest(doc), doc);
      if (!first && at->second.first != digest(doc)) fault(rules::two_documents(doc_.id, at->second.second, doc));
    }
  }

  static constexpr size_t kMostFaults = 200;
  std::vector<std::string>& faults_;
  const size_t first_ = faults_.size();
  size_t dropped_ = 0;
  const Path& path_;
  const bool ids_, amounts_;
  std::string unit_;
  bool in_entries_ = false;
  std::string transaction_;
  Line line_, doc_line_;
  std::string key_;
  std::unordered_map<uint64_t, std::string> periods_;  // each posting's Period, by its ID's digest
  std::unordered_set<uint64_t> two_periods_;
  std::vector<Move> moves_;  // by posting, partner and account
  struct {
    char side;
    std::string id, account;
  } partner_{};
  std::unordered_set<std::string> listed_;            // "C id account", "S id account"
  std::unordered_set<std::string> partner_accounts_;  // "C account", "S account"
  std::string document_, section_;
  Document doc_;
  // Each invoice's document (section, partner, type, number) by its
  // TransactionID: an ID stands for one document.
  std::unordered_map<uint64_t, std::pair<uint64_t, std::string>> document_of_;
  std::string run_id_;
  bool run_payment_ = false;
  std::vector<std::pair<uint64_t, Expected>> run_;
  std::unordered_map<uint64_t, Expected> pending_;
};

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

constexpr size_t kMostSchemaFaults = 50;

// The schema's complaints, as "line N: message", the first few of them.
struct SchemaFaults {
  std::vector<std::string> lines;
  size_t more = 0;
};

template <class Error>
void collect_schema_fault(void* sink, Error* e) {
  auto* f = static_cast<SchemaFaults*>(sink);
  if (f->lines.size() >= kMostSchemaFaults) {
    ++f->more;
    return;
  }
  std::string m = e->message ? e->message : "";
  while (!m.empty() && m.back() == '\n') m.pop_back();
  f->lines.push_back("line " + std::to_string(e->line) + ": " + m);
}

// The published schema, read to check a file of namespace `ns`: it declares
// the test form's namespace, taken here for the production one when the
// file has it (as the authority's validator swaps the file's).
xmlSchemaPtr load_schema(const std::string& path, bool production, std::string& fault) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (!in || text.empty()) {
    fault = "schema " + path + " not read";
    return nullptr;
  }
  if (production) {
    const std::string from = kTestNamespace, to = kProductionNamespace;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
  if (!pctx) {
    fault = "schema " + path + " not read";
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(pctx, [](void*, auto) {}, nullptr);
  xmlSchemaPtr schema = xmlSchemaParse(pctx);
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) fault = "schema " + path + " not read";
  return schema;
}

using common::test_namespace;

// The checks fed by libxml2's SAX2 parser, the schema's validator plugged
// in between (it sees every event before the checks do): no tree is built,
// each element's name is the parser's own, and a text is handed over once
// its element ends (a text of blanks alone is none; an element with no
// text at all hands over an empty one).
class Driver {
 public:
  explicit Driver(unsigned checks)
      : books_(books_out_, path_),
        references_(reference_faults_, path_, checks & kNames),
        documents_(document_faults_, path_, checks),
        with_books_(checks & kBooks),
        with_references_(checks & kReferences),
        with_documents_(checks & (kDocuments | kAmounts)) {}

  static void on_start(void* self, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                       int, const xmlChar**) {
    static_cast<Driver*>(self)->start(reinterpret_cast<const char*>(name));
  }
  static void on_end(void* self, const xmlChar*, const xmlChar*, const xmlChar*) { static_cast<Driver*>(self)->end(); }
  static void on_text(void* self, const xmlChar* text, int n) {
    Driver& d = *static_cast<Driver*>(self);
    d.text_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
  }

  // Into `out`, after the schema's faults.
  void finish(D406Readback& out) {
    if (with_books_) {
      books_.finish();
      for (std::string& e : books_out_.errors) out.errors.push_back(std::move(e));
      out.accounts = books_out_.accounts;
      out.transactions = books_out_.transactions;
      out.debit = books_out_.debit;
      out.credit = books_out_.credit;
      out.foreign_purchase_lines = books_out_.foreign_purchase_lines;
      out.partners = books_out_.partners;
    }
    if (with_references_) {
      references_.finish();
      for (std::string& e : reference_faults_) out.errors.push_back(std::move(e));
    }
    if (with_documents_) {
      documents_.finish();
      for (std::string& e : document_faults_) out.errors.push_back(std::move(e));
    }
  }

 private:
  void start(Name name) {
    flush_text();
    if (with_books_) books_.element_start(name);
    if (with_references_) references_.element_start(name);
    if (with_documents_) documents_.element_start(name);
    path_.push_back(name);
    leaf_ = true;
  }
  void end() {
    if (leaf_) {
      // A leaf: its text, or an empty one when it holds nothing.
      if (text_.empty() || !blank(text_)) deliver();
    } else {
      flush_text();
    }
    text_.clear();
    leaf_ = false;
    const Name name = path_.empty() ? Name() : path_.back();
    if (with_documents_) documents_.element_end(name);
    if (with_references_) references_.element_end();
    if (!path_.empty()) path_.pop_back();
    if (with_books_) books_.element_end(name);
  }
  // Text before a child element or an end: handed over unless blank.
  void flush_text() {
    if (!text_.empty() && !blank(text_)) deliver();
    text_.clear();
  }
  void deliver() {
    const Name value = text_;
    if (with_books_) books_.text(value);
    if (with_references_) references_.text(value);
    if (with_documents_) documents_.text(value);
  }
  static bool blank(std::string_view t) {
    for (char c : t)
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
  }

  Path path_;
  std::string text_;
  bool leaf_ = false;
  D406Readback books_out_;
  BooksReader books_;
  std::vector<std::string> reference_faults_, document_faults_;
  ReferenceReader references_;
  DocumentsReader documents_;
  const bool with_books_, with_references_, with_documents_;
};

void no_fault(void*, xmlErrorPtr) {}

// The line the parser stands on, for a fault the validator finds: it has
// no tree to ask, and an element's fault is found as its tag is read.
int parser_line(void* ctxt, const char** file, unsigned long* line) {
  if (file) *file = nullptr;
  if (line) *line = static_cast<unsigned long>(xmlSAX2GetLineNumber(ctxt));
  return 0;
}

// Streams a document through the checks: `feed` hands the parser the
// document's bytes a piece at a time (false when they could not be read).
D406Readback read_back(const std::function<bool(xmlParserCtxtPtr)>& feed, unsigned checks,
                       const std::string& schema_path, bool production) {
  D406Readback out;
  SchemaFaults schema_faults;
  xmlSchemaPtr schema = nullptr;
  xmlSchemaValidCtxtPtr vctx = nullptr;
  xmlSchemaSAXPlugPtr plug = nullptr;
  Driver driver(checks);
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = Driver::on_start;
  sax.endElementNs = Driver::on_end;
  sax.characters = Driver::on_text;
  sax.cdataBlock = Driver::on_text;
  sax.serror = no_fault;
  xmlSAXHandlerPtr handler = &sax;
  void* user = &driver;
  if (checks & kSchema) {
    std::string fault;
    schema = load_schema(schema_path, production, fault);
    if (!schema) {
      out.errors.push_back(fault);
    } else {
      vctx = xmlSchemaNewValidCtxt(schema);
      xmlSchemaSetValidStructuredErrors(vctx, collect_schema_fault, &schema_faults);
      plug = xmlSchemaSAXPlug(vctx, &handler, &user);
      if (!plug) out.errors.push_back("schema " + schema_path + " not used");
    }
  }
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(handler, user, nullptr, 0, nullptr);
  if (ctxt && vctx) xmlSchemaValidateSetLocator(vctx, parser_line, ctxt);
  bool read = ctxt != nullptr;
  bool well_formed = false;
  if (ctxt) {
    xmlCtxtUseOptions(ctxt, kParseOptions);
    read = feed(ctxt);
    if (read) xmlParseChunk(ctxt, nullptr, 0, 1);
    well_formed = read && ctxt->wellFormed;
    // A DOCTYPE's internal subset leaves the parser a document of its own.
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc), ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
  }
  const bool valid = !vctx || xmlSchemaIsValid(vctx) == 1;
  if (plug) xmlSchemaSAXUnplug(plug);
  if (vctx) xmlSchemaFreeValidCtxt(vctx);
  if (schema) xmlSchemaFree(schema);
  if (!read) {
    out.errors.push_back("not read");
    return out;
  }
  if (!well_formed) {
    out.errors.push_back("not well formed");
    return out;
  }
  for (std::string& f : schema_faults.lines) out.errors.push_back("schema: " + f);
  if (schema_faults.more) out.errors.push_back("schema: ... and " + std::to_string(schema_faults.more) + " more");
  if (!valid && schema_faults.lines.empty()) out.errors.push_back("schema: the file is not valid");
  driver.finish(out);
  return out;
}

// Hands the parser a piece; false once the document is known not to be
// well formed (the parser takes nothing after its first fault of form).
bool parse(xmlParserCtxtPtr ctxt, const char* bytes, size_t n) {
  xmlParseChunk(ctxt, bytes, static_cast<int>(n), 0);
  return ctxt->wellFormed;
}

}  // namespace

std::string d406_schema_path() {
  constexpr char kFile[] = "Ro_SAFT_Schema_v249_2025.xsd";
  if (const char* d = std::getenv("XSD_DIR"); d && *d) return std::string(d) + "/" + kFile;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  return folder + "anaf/" + kFile;
}

bool d406_finished(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  const std::streamoff tail = std::min<std::streamoff>(size, 64);
  std::string last(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(last.data(), tail);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\r' || last.back() == '\n' || last.back() == '\t'))
    last.pop_back();
  constexpr std::string_view kEnd = "</AuditFile>";
  return last.size() >= kEnd.size() && last.compare(last.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

namespace {

// The file read in parts at once, where every check is asked for and the
// schema is the one the parts' reader is made for: the read-back of a
// sound file, or nothing (a file with a fault, or one not decided there,
// is read the general way, which words its faults). With
// SUITE_READBACK_CROSSCHECK set (the tests set it) the general way reads
// every file too, and a sound verdict it does not share is a fault.
std::optional<D406Readback> read_in_parts(std::string_view doc, int fd, unsigned checks, const std::string& schema,
                                          const std::function<D406Readback()>& general) {
  if (checks != kEverything || doc.empty()) return std::nullopt;
  std::ifstream in(schema, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || !parts::known_schema(bytes.str())) return std::nullopt;
  D406Readback out;
  std::string why;
  bool sound = false;
  try {
    sound = parts::read_sound(doc, fd, !test_namespace(doc), out, &why);
  } catch (const std::exception& e) {  // no thread or memory to be had: the general way, in one
    why = e.what();
  }
  const char* cross = std::getenv("SUITE_READBACK_CROSSCHECK");
  if (!cross || !*cross) return sound ? std::optional<D406Readback>(out) : std::nullopt;
  D406Readback back = general();
  if (sound && (!back.errors.empty() || back.accounts != out.accounts || back.transactions != out.transactions ||
                back.debit != out.debit || back.credit != out.credit ||
                back.foreign_purchase_lines != out.foreign_purchase_lines || back.partners != out.partners))
    back.errors.insert(back.errors.begin(), "the read in parts found the file sound, the general read did not");
  if (!sound && back.errors.empty()) std::fprintf(stderr, "read-back: not decided in parts: %s\n", why.c_str());
  return back;
}

}  // namespace

namespace {

D406Readback general_file(const std::string& path, unsigned checks, const std::string& schema) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return D406Readback{{"not read"}};
  // Read in pieces of 1 MB: the parser keeps only what it has not taken.
  std::vector<char> buffer(1 << 20);
  ssize_t got = ::read(fd, buffer.data(), buffer.size());
  const bool production =
      got <= 0 || !test_namespace(std::string_view(buffer.data(), std::min<size_t>(static_cast<size_t>(got), 4096)));
  D406Readback out = read_back(
      [&](xmlParserCtxtPtr ctxt) {
        for (; got > 0; got = ::read(fd, buffer.data(), buffer.size()))
          if (!parse(ctxt, buffer.data(), static_cast<size_t>(got))) return true;
        return got == 0;
      },
      checks, schema, production);
  ::close(fd);
  return out;
}

D406Readback general_text(const std::string& xml, unsigned checks, const std::string& schema) {
  const bool production = !test_namespace(std::string_view(xml).substr(0, 4096));
  return read_back(
      [&](xmlParserCtxtPtr ctxt) {
        constexpr size_t kPiece = 1 << 20;
        for (size_t at = 0; at < xml.size(); at += kPiece)
          if (!parse(ctxt, xml.data() + at, std::min(kPiece, xml.size() - at))) return true;
        return true;
      },
      checks, schema, production);
}

}  // namespace

D406Readback read_d406_file(const std::string& path, unsigned checks, const std::string& schema) {
  if (checks == kEverything) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
      const size_t size = static_cast<size_t>(st.st_size);
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        const std::string_view doc(static_cast<const char*>(map), size);
        std::optional<D406Readback> back =
            read_in_parts(doc, fd, checks, schema, [&] { return general_file(path, checks, schema); });
        ::munmap(map, size);
        ::close(fd);
        if (back) return *back;
      } else {
        ::close(fd);
      }
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  return general_file(path, checks, schema);
}

D406Readback read_d406_text(const std::string& xml, unsigned checks, const std::string& schema) {
  if (std::optional<D406Readback> back =
          read_in_parts(xml, -1, checks, schema, [&] { return general_text(xml, checks, schema); }))
    return *back;
  return general_text(xml, checks, schema);
}

}  // namespace readback
