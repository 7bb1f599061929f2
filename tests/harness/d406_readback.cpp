// The D406 read-back: one streaming pass over the file with libxml2's
// reader, the accounts and the entry lines' movements gathered by account,
// then the checks.
#include "tests/harness/d406_readback.h"

#include <libxml/xmlreader.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_set>

namespace harness {

namespace {

// "-1234.56" as bani; nullopt for anything else.
std::optional<int64_t> bani(const std::string& text) {
  size_t i = 0;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) whole = whole * 10 + (text[i] - '0');
  int64_t cents = 0;
  size_t decimals = 0;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals)
      if (decimals < 2) cents = cents * 10 + (text[i] - '0');
  if (digits == 0 || i != text.size() || decimals > 2) return std::nullopt;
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

struct Account {
  std::optional<int64_t> opening, closing;  // debit less credit
};

class Reader {
 public:
  explicit Reader(D406Readback& out) : out_(out) {}

  void element_start(const std::string& name) {
    const std::string& parent = path_.empty() ? std::string() : path_.back();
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
    }
  }

  void element_end(const std::string& name) {
    if (name == "Account" && in_account_) {
      in_account_ = false;
      ++out_.accounts;
      if (!accounts_.emplace(account_id_, account_).second) error("Account " + account_id_ + " twice");
    } else if (name == "GeneralLedgerEntries") {
      in_entries_ = false;
    } else if (name == "TransactionLine" && in_line_) {
      in_line_ = false;
      movements_[line_account_] += line_amount_;
    }
  }

  void text(const std::string& value) {
    if (path_.empty()) return;
    const std::string& name = path_.back();
    const std::string& parent = path_.size() > 1 ? path_[path_.size() - 2] : std::string();
    if (in_account_) {
      if (name == "AccountID") account_id_ = value;
      if (name == "OpeningDebitBalance") add(account_.opening, value, 1);
      if (name == "OpeningCreditBalance") add(account_.opening, value, -1);
      if (name == "ClosingDebitBalance") add(account_.closing, value, 1);
      if (name == "ClosingCreditBalance") add(account_.closing, value, -1);
    } else if (in_line_) {
      if (name == "AccountID" && parent == "TransactionLine") line_account_ = value;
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
      if (name == "NumberOfEntries") entries_ = value;
      if (name == "TotalDebit") total_debit_ = value;
      if (name == "TotalCredit") total_credit_ = value;
    }
  }

  std::vector<std::string> path_;

  void finish() {
    check_header();
    // Each entry account's movement joins the Account it belongs to.
    std::map<std::string, int64_t> moved;
    for (const auto& [id, movement] : movements_) {
      const std::string* owner = nullptr;
      for (size_t len = id.size(); len > 0 && !owner; --len) {
        auto it = accounts_.find(id.substr(0, len));
        if (it != accounts_.end()) owner = &it->first;
      }
      if (!owner) {
        error("AccountID '" + id + "' of GeneralLedgerEntries is no Account of the file");
        continue;
      }
      moved[*owner] += movement;
    }
    for (const auto& [id, a] : accounts_) {
      if (!a.opening || !a.closing) continue;
      int64_t m = moved.count(id) ? moved[id] : 0;
      if (*a.opening + m != *a.closing)
        error("Account " + id + ": opening " + lei(*a.opening) + " + movements " + lei(m) + " = " +
              lei(*a.opening + m) + ", closing " + lei(*a.closing) + " (debit balances positive)");
    }
  }

 private:
  void error(const std::string& text) { out_.errors.push_back(text); }

  int64_t amount(const std::string& value) {
    std::optional<int64_t> v = bani(value);
    if (!v) error("amount '" + value + "' is no amount");
    return v.value_or(0);
  }

  void add(std::optional<int64_t>& to, const std::string& value, int sign) {
    to = to.value_or(0) + sign * amount(value);
  }

  void check_header() {
    char count[24];
    std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(out_.transactions));
    std::optional<int64_t> n = bani(entries_);
    if (!n || *n != static_cast<int64_t>(out_.transactions) * 100)
      error("NumberOfEntries '" + entries_ + "', the file holds " + count + " Transaction elements");
    if (bani(total_debit_) != out_.debit)
      error("TotalDebit '" + total_debit_ + "', the debit lines add up to " + lei(out_.debit));
    if (bani(total_credit_) != out_.credit)
      error("TotalCredit '" + total_credit_ + "', the credit lines add up to " + lei(out_.credit));
  }

  D406Readback& out_;
  bool in_account_ = false, in_entries_ = false, in_line_ = false;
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

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

// Streams the document through the checks; takes the reader over.
D406Readback read_back(xmlTextReaderPtr r) {
  D406Readback out;
  if (!r) {
    out.errors.push_back("not read");
    return out;
  }
  Reader reader(out);
  int status;
  while ((status = xmlTextReaderRead(r)) == 1) {
    int type = xmlTextReaderNodeType(r);
    if (type == XML_READER_TYPE_ELEMENT) {
      std::string name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
      reader.element_start(name);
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
      if (!reader.path_.empty()) reader.path_.pop_back();
      reader.element_end(name);
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
      const xmlChar* v = xmlTextReaderConstValue(r);
      reader.text(v ? reinterpret_cast<const char*>(v) : "");
    }
  }
  xmlFreeTextReader(r);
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

std::vector<std::string> transaction_id_faults(xmlTextReaderPtr r) {
  if (!r) return {"not read"};
  std::unordered_set<std::string> posted;  // the journal's TransactionIDs
  struct Reference {
    std::string what, id;
  };
  std::vector<Reference> references;  // the documents', in file order
  std::vector<std::string> path;
  std::string document;  // the InvoiceNo or PaymentRefNo of the document being read
  bool in_entries = false;
  int status;
  while ((status = xmlTextReaderRead(r)) == 1) {
    const int type = xmlTextReaderNodeType(r);
    if (type == XML_READER_TYPE_ELEMENT) {
      std::string name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
      if (name == "GeneralLedgerEntries") in_entries = true;
      if (name == "Invoice" || name == "Payment") document = name + " ?";
      if (!xmlTextReaderIsEmptyElement(r)) path.push_back(std::move(name));
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      if (!path.empty() && path.back() == "GeneralLedgerEntries") in_entries = false;
      if (!path.empty()) path.pop_back();
    } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) && path.size() >= 2) {
      const xmlChar* v = xmlTextReaderConstValue(r);
      const std::string value = v ? reinterpret_cast<const char*>(v) : "";
      const std::string& name = path.back();
      const std::string& parent = path[path.size() - 2];
      if (name == "InvoiceNo" && parent == "Invoice") document = "Invoice " + value;
      if (name == "PaymentRefNo" && parent == "Payment") document = "Payment " + value;
      if (name != "TransactionID") continue;
      if (in_entries && parent == "Transaction")
        posted.insert(value);
      else if (parent == "Invoice" || parent == "Payment")
        references.push_back({document, value});
    }
  }
  xmlFreeTextReader(r);
  if (status != 0) return {"not well formed"};
  std::vector<std::string> faults;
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

std::vector<std::string> d406_file_transaction_id_faults(const std::string& path) {
  return transaction_id_faults(xmlReaderForFile(path.c_str(), nullptr, kParseOptions));
}

}  // namespace harness
