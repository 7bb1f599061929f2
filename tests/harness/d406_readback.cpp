// The D406 read-back: one streaming pass over the file with libxml2's
// reader, the accounts and the entry lines' movements gathered by account,
// then the checks.
#include "tests/harness/d406_readback.h"

#include <libxml/xmlreader.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace harness {

namespace {

// "-1234.56" as bani; nullopt for anything else.
std::optional<int64_t> bani(const std::string& text) {
  // Reads sign, whole digits and decimals by hand, so no floating point rounding enters the sums.
  // "-1234.56" gives -123456, "7" gives 700, and "+5" or " 5" give nullopt because the scan stops
  // at the first character.
  size_t i = 0;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) whole = whole * 10 + (text[i] - '0');
  int64_t cents = 0;
  size_t decimals = 0;
  // Decimals beyond the second are counted but not added, so that the test below can refuse
  // "1.234" instead of cutting it short.
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals)
      if (decimals < 2) cents = cents * 10 + (text[i] - '0');
  // At least one digit before the point, nothing left over and no more than two decimals; an empty
  // text fails on the first condition.
  if (digits == 0 || i != text.size() || decimals > 2) return std::nullopt;
  // A single decimal means tenths: "12.5" has read 5, which becomes 50, and the result is 1250.
  if (decimals == 1) cents *= 10;
  int64_t v = whole * 100 + cents;
  return negative ? -v : v;
}

// Exact for every amount below 2^53 bani.
std::string lei(int64_t b) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(b) / 100);
  return buf;
}

// An absent balance stays nullopt and is thereby told apart from a balance of 0.00; the checks
// skip or report the absent ones.
struct Account {
  std::optional<int64_t> opening, closing;  // debit less credit
};

// A tax block as a line carries it.
struct TaxBlock {
  // Code and rate are compared as text, so a rate of "19" differs from "19.00". Base and tax are
  // compared in bani, so "10.5" equals "10.50".
  std::string code, rate;
  int64_t base = 0, tax = 0;
  bool operator==(const TaxBlock&) const = default;
  std::string text() const { return code + "/" + rate + "/" + lei(base) + "/" + lei(tax); }
};

// An entry line of a foreign supplier's document.
struct ForeignLine {
  // Supplier and document together form the key under which check_foreign_lines looks for the
  // invoice.
  std::string supplier, document;
  TaxBlock block;
};

// A partner of the master data.
struct Partner {
  std::string account;
  Account balances;
};

// Collects the file's data from events in document order, and checks it in finish(). The caller
// keeps path_: element_start runs before the element is pushed and element_end after it is popped,
// so path_.back() is the parent in the first, while in text() it is the element itself. The fields
// for the item in hand are reset at its start and filed at its end.
class Reader {
 public:
  explicit Reader(D406Readback& out) : out_(out) {}

  void element_start(const std::string& name) {
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // method. The same holds for `parent` in text().
    const std::string& parent = path_.empty() ? std::string() : path_.back();
    // The parent is tested so that an Account element elsewhere does not start a new account.
    if (name == "Account" && parent == "GeneralLedgerAccounts") {
      in_account_ = true;
      account_id_.clear();
      account_ = {};
    } else if (name == "GeneralLedgerEntries") {
      in_entries_ = true;
    } else if (name == "Transaction" && in_entries_) {
      ++out_.transactions;
    } else if (name == "TransactionLine" && in_entries_) {
      // Everything about the line is reset, so that an element missing from this line cannot
      // inherit the value of the line before.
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
    // A separate test, because a purchase invoice needs both this and the block below. The partner
    // and account are followed for sales and purchases, the tax blocks for purchases only.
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
      // line_block_ is shared by entry lines and purchase invoice lines, which lie in different
      // sections; each start clears it.
      line_block_ = {};
    }
    if (name == "InvoiceLine" && parent == "Invoice") in_invoice_line_ = true;
  }

  void element_end(const std::string& name) {
    if (name == "InvoiceLine") in_invoice_line_ = false;
    if (name == "Account" && in_account_) {
      in_account_ = false;
      ++out_.accounts;
      // For a repeated account emplace keeps the first one, and the later checks use its balances.
      if (!accounts_.emplace(account_id_, account_).second) error("Account " + account_id_ + " twice");
    } else if (name == "GeneralLedgerEntries") {
      in_entries_ = false;
    } else if (name == "TransactionLine" && in_line_) {
      in_line_ = false;
      // A line without an AccountID is summed under the empty id, which finish() then reports
      // unless the file has such an Account.
      movements_[line_account_] += line_amount_;
      if (!line_customer_.empty()) partner_moves_["C " + line_customer_ + " " + line_account_] += line_amount_;
      if (!line_supplier_.empty()) partner_moves_["S " + line_supplier_ + " " + line_account_] += line_amount_;
      // rfind with position 0 is a prefix test: a supplier whose id starts with 01 or 02 is
      // treated as foreign.
      const bool foreign = line_supplier_.rfind("01", 0) == 0 || line_supplier_.rfind("02", 0) == 0;
      // Lines without a TaxBase have no block to compare and are not kept.
      if (foreign && line_has_base_) foreign_lines_.push_back({line_supplier_, line_document_, line_block_});
    } else if ((name == "Customer" || name == "Supplier") && in_partner_) {
      in_partner_ = false;
      // The key can only be built at the end, once both id and account have been read. The same
      // partner may stand on several accounts, as separate entries; only the same pair twice is an
      // error.
      const std::string key = (name == "Customer" ? "C " : "S ") + partner_id_ + " " + partner_.account;
      if (!partners_.emplace(key, partner_).second)
        error(name + " " + partner_id_ + " on account " + partner_.account + " twice in the master data");
    } else if (name == "InvoiceLine" && in_invoice_) {
      // Filed under the supplier and number read so far, so both must precede the invoice's lines
      // in the file.
      invoice_blocks_[invoice_supplier_ + " " + invoice_no_].push_back(line_block_);
    } else if (name == "Invoice" && in_invoice_) {
      in_invoice_ = false;
    }
    if (name == "Invoice" && !invoice_side_.empty()) {
      // A pair is recorded only when both halves were found; the set keeps repeated pairs once.
      if (!invoice_partner_id_.empty() && !invoice_account_.empty())
        invoice_partners_.insert(invoice_side_ + invoice_partner_id_ + " " + invoice_account_);
      invoice_side_.clear();
    }
  }

  void text(const std::string& value) {
    if (path_.empty()) return;
    const std::string& name = path_.back();
    const std::string& parent = path_.size() > 1 ? path_[path_.size() - 2] : std::string();
    // Entry lines and purchase invoice lines carry their tax in the same elements, so one method
    // fills line_block_ for both.
    if (in_line_ || in_invoice_) tax_text(name, parent, value);
    if (in_invoice_line_ && name == "AccountID" && parent == "InvoiceLine") invoice_accounts_.insert(value);
    if (!invoice_side_.empty()) {
      if ((name == "CustomerID" && parent == "CustomerInfo") || (name == "SupplierID" && parent == "SupplierInfo"))
        invoice_partner_id_ = value;
      if (name == "AccountID" && parent == "Invoice") invoice_account_ = value;
    }
    if (in_partner_) {
      if ((name == "CustomerID" || name == "SupplierID") && (parent == "Customer" || parent == "Supplier"))
        partner_id_ = value;
      if (name == "AccountID") partner_.account = value;
      // Debit counts as positive and credit as negative, here and in the accounts: an opening
      // debit of 100.00 and credit of 30.00 give 70.00.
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
      // The id "0" is taken as no partner on that side, so such a line adds nothing to
      // partner_moves_.
      if (name == "CustomerID" && parent == "TransactionLine" && value != "0") line_customer_ = value;
      if (name == "SupplierID" && parent == "TransactionLine" && value != "0") line_supplier_ = value;
      if (name == "SourceDocumentID" && parent == "TransactionLine") line_document_ = value;
      // Only the two ledger amounts count here; an Amount under TaxAmount belongs to the tax block
      // and goes through tax_text.
      if (name == "Amount" && (parent == "DebitAmount" || parent == "CreditAmount")) {
        int64_t v = amount(value);
        if (parent == "DebitAmount") {
          out_.debit += v;
          line_amount_ += v;
        } else {
          out_.credit += v;
          line_amount_ -= v;
        }
      }
    } else if (in_entries_ && parent == "GeneralLedgerEntries") {
      // Kept as text and judged in check_header, since the lines they must agree with come later
      // in the file.
      if (name == "NumberOfEntries") entries_ = value;
      if (name == "TotalDebit") total_debit_ = value;
      if (name == "TotalCredit") total_credit_ = value;
    }
  }

  // The open elements from the root down; read_back pushes and pops them around the calls above.
  std::vector<std::string> path_;

  // Runs once, after the whole file has been read, because an account or invoice may be compared
  // with lines from any place in it.
  void finish() {
    check_header();
    // Each entry account's movement is its very Account's.
    for (const auto& [id, movement] : movements_)
      if (!accounts_.count(id)) error("AccountID '" + id + "' of GeneralLedgerEntries is no Account of the file");
    for (const std::string& id : invoice_accounts_)
      if (!accounts_.count(id)) error("AccountID '" + id + "' of an invoice line is no Account of the file");
    int64_t openings = 0, closings = 0;
    bool balanced = false;
    for (const auto& [id, a] : accounts_) {
      // An account lacking either balance is left out of the arithmetic and of the two sums below.
      if (!a.opening || !a.closing) continue;
      balanced = true;
      openings += *a.opening;
      closings += *a.closing;
      auto it = movements_.find(id);
      // An account no entry line touches has moved by 0, so its closing must equal its opening.
      int64_t m = it == movements_.end() ? 0 : it->second;
      // For example, opening 100.00 and movements of -30.00 require a closing of 70.00.
      if (*a.opening + m != *a.closing)
        error("Account " + id + ": opening " + lei(*a.opening) + " + movements " + lei(m) + " = " +
              lei(*a.opening + m) + ", closing " + lei(*a.closing) + " (debit balances positive)");
    }
    // In double entry debits equal credits, so with debit positive the balances of all accounts
    // cancel out.
    if (balanced && openings != 0)
      error("the opening balances of the accounts add up to " + lei(openings) + ", not 0.00");
    if (balanced && closings != 0)
      error("the closing balances of the accounts add up to " + lei(closings) + ", not 0.00");
    check_foreign_lines();
    check_partners();
  }

 private:
  void error(const std::string& text) { out_.errors.push_back(text); }

  // An unreadable amount is reported here and then counts as 0, so reading goes on, and the sums
  // it belongs to may bring further errors.
  int64_t amount(const std::string& value) {
    std::optional<int64_t> v = bani(value);
    if (!v) error("amount '" + value + "' is no amount");
    return v.value_or(0);
  }

  void add(std::optional<int64_t>& to, const std::string& value, int sign) {
    // Any balance element, even one of 0.00, turns the optional into a value; that is how the
    // checks know it was present.
    to = to.value_or(0) + sign * amount(value);
  }

  // A tax element of an entry line or an invoice line.
  void tax_text(const std::string& name, const std::string& parent, const std::string& value) {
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
      if (it == invoice_blocks_.end()) {
        error("document " + l.document + " of supplier " + l.supplier +
              " has entry lines with a tax block and no Invoice in PurchaseInvoices");
        continue;
      }
      bool found = false;
      std::string blocks;
      for (const TaxBlock& b : it->second) {
        // The loop does not stop at a match, because the error message lists all the blocks of the
        // invoice.
        found = found || b == l.block;
        blocks += (blocks.empty() ? "" : ", ") + b.text();
      }
      // Counts the lines whose invoice was found, whether or not the block agrees.
      ++out_.foreign_purchase_lines;
      if (!found)
        error("entry line of document " + l.document + " of supplier " + l.supplier + ": tax block " +
              l.block.text() + ", the invoice's " + blocks + " (code/rate/base/tax)");
    }
  }

  // Each partner's lines on its account move its balance as its master
  // data says; the partners under an account add up to it at either end;
  // every invoice's partner is listed on the invoice's account.
  void check_partners() {
    std::map<std::string, Account> by_account;  // "C account", "S account": the partners' sums
    for (const auto& [key, p] : partners_) {
      // Counted before the balance test, so partners with incomplete data are included in the
      // number but not in the sums by account.
      ++out_.partners;
      if (!p.balances.opening || !p.balances.closing) {
        error(key + ": no opening or closing balance in the master data");
        continue;
      }
      // The first two characters of the key are the side, so customers and suppliers on the same
      // account are summed apart.
      Account& sum = by_account[key.substr(0, 2) + p.account];
      sum.opening = sum.opening.value_or(0) + *p.balances.opening;
      sum.closing = sum.closing.value_or(0) + *p.balances.closing;
      auto it = partner_moves_.find(key);
      const int64_t m = it == partner_moves_.end() ? 0 : it->second;
      const int64_t want = *p.balances.closing - *p.balances.opening;
      // The message cuts the id out of the key: "C 123 4111" has 10 characters, less 3 for the
      // side and the two spaces and less 4 for the account, which leaves the 3 of "123".
      if (m != want)
        error((key[0] == 'C' ? "Customer " : "Supplier ") + key.substr(2, key.size() - 3 - p.account.size()) +
              " on account " + p.account + ": its entry lines move " + lei(m) + ", its master data " + lei(want) +
              " (debit positive)");
    }
    for (const auto& [key, sum] : by_account) {
      const std::string id = key.substr(2);
      const char* who = key[0] == 'C' ? "customers" : "suppliers";
      auto it = accounts_.find(id);
      if (it == accounts_.end()) {
        error(std::string("the ") + who + " on account " + id + ": no such Account in the file");
        continue;
      }
      // Without both balances on the account there is nothing to compare the partners' sums with.
      if (!it->second.opening || !it->second.closing) continue;
      // Both optionals of a sum are set in the same step above, so they hold values for every
      // entry of by_account.
      if (*sum.opening != *it->second.opening)
        error(std::string("the ") + who + " on account " + id + " open at " + lei(*sum.opening) + ", the account at " +
              lei(*it->second.opening) + " (debit positive)");
      if (*sum.closing != *it->second.closing)
        error(std::string("the ") + who + " on account " + id + " close at " + lei(*sum.closing) +
              ", the account at " + lei(*it->second.closing) + " (debit positive)");
    }
    for (const std::string& k : invoice_partners_)
      if (!partners_.count(k))
        error(std::string(k[0] == 'C' ? "a sales" : "a purchase") + " invoice of " + k.substr(2) +
              " (partner, account): no such partner on that account in the master data");
  }

  void check_header() {
    char count[24];
    std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(out_.transactions));
    std::optional<int64_t> n = bani(entries_);
    // bani scales by 100, so "12" reads as 1200 and is compared with 12 transactions times 100.
    if (!n || *n != static_cast<int64_t>(out_.transactions) * 100)
      error("NumberOfEntries '" + entries_ + "', the file holds " + count + " Transaction elements");
    // A missing or unreadable total gives nullopt, which equals no number, so it is reported as
    // well.
    if (bani(total_debit_) != out_.debit)
      error("TotalDebit '" + total_debit_ + "', the debit lines add up to " + lei(out_.debit));
    if (bani(total_credit_) != out_.credit)
      error("TotalCredit '" + total_credit_ + "', the credit lines add up to " + lei(out_.credit));
  }

  // The caller's result, filled during reading; it must outlive this object.
  D406Readback& out_;
  bool in_account_ = false, in_entries_ = false, in_line_ = false, in_partner_ = false, in_invoice_ = false;
  bool in_invoice_line_ = false;  // an InvoiceLine of either invoice section
  std::set<std::string> invoice_accounts_;  // the invoice lines' AccountIDs
  // The entry line or invoice line in hand.
  std::string line_customer_, line_supplier_, line_document_;
  TaxBlock line_block_;
  bool line_has_base_ = false;
  std::vector<ForeignLine> foreign_lines_;
  std::map<std::string, int64_t> partner_moves_;  // "C id account", "S id account": debit less credit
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
  // A list for each invoice, because every line brings its own block and an entry line may match
  // any of them.
  std::map<std::string, std::vector<TaxBlock>> invoice_blocks_;  // by "supplier number"
  std::string account_id_;
  Account account_;
  std::map<std::string, Account> accounts_;
  std::string line_account_;
  int64_t line_amount_ = 0;
  std::map<std::string, int64_t> movements_;  // by the entry lines' AccountID, debit less credit
  std::string entries_, total_debit_, total_credit_;
};

}  // namespace

namespace {

// No network access, and libxml2's own messages are kept off the error output, since failures are
// reported through the result. XML_PARSE_HUGE lifts the parser's built-in size limits, which a
// large declaration could reach.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

// Streams the document through the checks; takes the reader over.
D406Readback read_back(xmlTextReaderPtr r) {
  D406Readback out;
  // The creating functions return null when they cannot set up a reader, for instance for a file
  // that cannot be opened.
  if (!r) {
    out.errors.push_back("not read");
    return out;
  }
  Reader reader(out);
  int status;
  // 1 means a node was read, 0 the regular end and a negative value an error, so the last status
  // tells how the loop ended.
  while ((status = xmlTextReaderRead(r)) == 1) {
    int type = xmlTextReaderNodeType(r);
    if (type == XML_READER_TYPE_ELEMENT) {
      // The local name leaves out any namespace prefix, so the comparisons work with either form
      // of the file.
      std::string name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
      reader.element_start(name);
      // The reader gives no end node for an element written as <X/>, so its text and end are
      // supplied here. An empty Amount in this form thus reaches bani as "" and is reported.
      if (xmlTextReaderIsEmptyElement(r)) {
        reader.path_.push_back(name);
        reader.text("");
        reader.path_.pop_back();
        reader.element_end(name);
      } else {
        reader.path_.push_back(name);
      }
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      std::string name = reader.path_.empty() ? std::string() : reader.path_.back();
      // Popped before the call, because element_end expects the path without the element.
      if (!reader.path_.empty()) reader.path_.pop_back();
      reader.element_end(name);
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
      const xmlChar* v = xmlTextReaderConstValue(r);
      reader.text(v ? reinterpret_cast<const char*>(v) : "");
    }
  }
  // Freed before both returns below; what was kept from the nodes are copies.
  xmlFreeTextReader(r);
  // A file that breaks off gives partial sums, so finish() is skipped and its checks cannot add
  // misleading errors.
  if (status != 0) {
    out.errors.push_back("not well formed");
    return out;
  }
  reader.finish();
  return out;
}

}  // namespace

D406Readback read_d406_back(const std::string& xml) {
  // The reader takes an int length: a larger text is read from a file.
  if (xml.size() > static_cast<size_t>(INT32_MAX)) return D406Readback{{"not read: larger than 2 GB"}};
  return read_back(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), "d406.xml", nullptr, kParseOptions));
}

D406Readback read_d406_file_back(const std::string& path) {
  return read_back(xmlReaderForFile(path.c_str(), nullptr, kParseOptions));
}

// ---- documents to their postings ----

namespace {

// One pass gathers the postings and the documents' references; the references are resolved after
// the loop, so the order of the sections does not matter for them.
std::vector<std::string> transaction_id_faults(xmlTextReaderPtr r) {
  if (!r) return {"not read"};
  // The journal's TransactionIDs, each with the Period of its first
  // Transaction: an ID stands for one posting, so it has one Period.
  std::unordered_map<std::string, std::string> posted;
  // Remembers the IDs already reported, so one spread over many Transactions gives a single fault.
  std::unordered_set<std::string> in_two_periods;
  std::string transaction;  // the TransactionID of the Transaction being read
  std::vector<std::string> faults;
  struct Reference {
    std::string what, id;
  };
  std::vector<Reference> references;  // the documents', in file order
  // Each invoice's document (section, partner, type, number) by its
  // TransactionID: an ID stands for one document.
  std::unordered_map<std::string, std::string> document_of;
  std::string invoice_partner, invoice_type, invoice_id, invoice_no, section;
  std::vector<std::string> path;
  std::string document;  // the InvoiceNo or PaymentRefNo of the document being read
  bool in_entries = false;
  int status;
  while ((status = xmlTextReaderRead(r)) == 1) {
    const int type = xmlTextReaderNodeType(r);
    if (type == XML_READER_TYPE_ELEMENT) {
      std::string name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
      if (name == "GeneralLedgerEntries") in_entries = true;
      // A provisional name for the messages, used if a TransactionID comes before the document's
      // number.
      if (name == "Invoice" || name == "Payment") document = name + " ?";
      if (name == "SalesInvoices" || name == "PurchaseInvoices") section = name;
      if (name == "Invoice") invoice_partner.clear(), invoice_type.clear(), invoice_id.clear(), invoice_no.clear();
      // Empty elements are not pushed because no end node would pop them. The name is moved away
      // here, so this must stay its last use.
      if (!xmlTextReaderIsEmptyElement(r)) path.push_back(std::move(name));
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      if (!path.empty() && path.back() == "GeneralLedgerEntries") in_entries = false;
      // Judged at the end tag, when all the invoice's fields have been read, and before the pop,
      // while path still names the element.
      if (!path.empty() && path.back() == "Invoice" && !invoice_id.empty()) {
        const std::string doc = section + " " + invoice_partner + " type " + invoice_type + " no " + invoice_no;
        // try_emplace keeps the first document under an ID; the same document appearing again is
        // accepted, a different one is a fault.
        auto [at, first] = document_of.try_emplace(invoice_id, doc);
        if (!first && at->second != doc)
          faults.push_back("TransactionID '" + invoice_id + "' stands for " + at->second + " and for " + doc);
      }
      if (!path.empty()) path.pop_back();
    } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) && path.size() >= 2) {
      const xmlChar* v = xmlTextReaderConstValue(r);
      const std::string value = v ? reinterpret_cast<const char*>(v) : "";
      const std::string& name = path.back();
      const std::string& parent = path[path.size() - 2];
      if (name == "InvoiceNo" && parent == "Invoice") document = "Invoice " + value, invoice_no = value;
      if (name == "InvoiceType" && parent == "Invoice") invoice_type = value;
      if ((name == "CustomerID" && parent == "CustomerInfo") || (name == "SupplierID" && parent == "SupplierInfo"))
        invoice_partner = value;
      if (name == "TransactionID" && parent == "Invoice") invoice_id = value;
      if (name == "PaymentRefNo" && parent == "Payment") document = "Payment " + value;
      if (in_entries && parent == "Transaction" && name == "Period") {
        // An ID enters `posted` together with its Period, under the TransactionID read last, so
        // within a Transaction the ID has to precede the Period.
        auto [at, first] = posted.try_emplace(transaction, value);
        if (!first && at->second != value && in_two_periods.insert(transaction).second)
          faults.push_back("Transaction " + transaction + ": in Period " + at->second + " and in Period " + value);
      }
      if (name != "TransactionID") continue;
      if (in_entries && parent == "Transaction")
        transaction = value;
      else if (parent == "Invoice" || parent == "Payment")
        references.push_back({document, value});
    }
  }
  xmlFreeTextReader(r);
  // Faults gathered from a broken file are dropped in favour of this one message.
  if (status != 0) return {"not well formed"};
  // Reported in file order and once for each reference, so several documents with the same unknown
  // ID each get a line.
  for (const Reference& ref : references)
    if (!posted.count(ref.id))
      faults.push_back(ref.what + ": TransactionID '" + ref.id + "' is no Transaction of GeneralLedgerEntries");
  return faults;
}

}  // namespace

std::vector<std::string> d406_transaction_id_faults(const std::string& xml) {
  if (xml.size() > static_cast<size_t>(INT32_MAX)) return {"not read: larger than 2 GB"};
  return transaction_id_faults(
      xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), "d406.xml", nullptr, kParseOptions));
}

// The path form has no int length to respect, so it also serves files beyond the limit of the
// function above.
std::vector<std::string> d406_file_transaction_id_faults(const std::string& path) {
  return transaction_id_faults(xmlReaderForFile(path.c_str(), nullptr, kParseOptions));
}

}  // namespace harness
