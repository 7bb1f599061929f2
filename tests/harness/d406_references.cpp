#include "tests/harness/d406_references.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace harness {

namespace {

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

Doc parse(const std::string& xml) {
  return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "d406.xml", nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE),
             &xmlFreeDoc);
}

bool named(const xmlNode* n, const char* name) {
  return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

const xmlNode* child(const xmlNode* n, const char* name) {
  if (!n) return nullptr;
  for (const xmlNode* c = n->children; c; c = c->next)
    if (named(c, name)) return c;
  return nullptr;
}

std::vector<const xmlNode*> children(const xmlNode* n, const char* name) {
  std::vector<const xmlNode*> out;
  if (!n) return out;
  for (const xmlNode* c = n->children; c; c = c->next)
    if (named(c, name)) out.push_back(c);
  return out;
}

std::string text(const xmlNode* n) {
  if (!n) return {};
  xmlChar* t = xmlNodeGetContent(n);
  std::string s = t ? reinterpret_cast<const char*>(t) : "";
  xmlFree(t);
  return s;
}

// Every element of the tree below n, in document order.
template <class Visit>
void walk(const xmlNode* n, Visit visit) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    visit(c);
    walk(c, visit);
  }
}

double amount(const xmlNode* n) { return std::strtod(text(n).c_str(), nullptr); }
bool same_amount(double a, double b) { return std::fabs(a - b) < 0.005; }
std::string show(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// The partners and tax codes of a D406 read as a stream: the master data
// (which comes before the entries and documents) is gathered and checked
// as it is read, every identifier and tax code used elsewhere is checked
// against it at the end. Memory grows with the master data and the
// distinct references, not with the file.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::vector<std::string>& faults) : faults_(faults) {}

  void element_start(const std::string& name) {
    const std::string& parent = path_.empty() ? empty_ : path_.back();
    if ((name == "Customer" && parent == "Customers") || (name == "Supplier" && parent == "Suppliers")) {
      entry_ = Entry{};
      entry_.customer = name == "Customer";
    }
    if (name == "TaxCodeDetails") code_.clear(), has_rate_ = false;
    if ((name == "TaxPercentage" || name == "FlatTaxRate") && parent == "TaxCodeDetails") has_rate_ = true;
    path_.push_back(name);
    frames_.emplace_back();
  }

  void text(const std::string& value) {
    if (path_.size() < 2) return;
    const std::string& name = path_.back();
    const std::string& parent = path_[path_.size() - 2];
    const std::string& part = path_[1];
    if (part == "Header") {
      if (name == "RegistrationNumber" && parent == "Company") unit_ = "00" + value;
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

  void element_end() {
    if (path_.empty()) return;
    const std::string name = path_.back();
    const bool in_master = path_.size() >= 2 && path_[1] == "MasterFiles";
    const bool in_header = path_.size() >= 2 && path_[1] == "Header";
    Frame frame = std::move(frames_.back());
    path_.pop_back();
    frames_.pop_back();
    if (in_master) {
      if (name == "Customer" || name == "Supplier") master_entry();
      if (name == "TaxCodeDetails") {
        pairs_.emplace(type_, code_);
        if (!has_rate_) faults_.push_back("TaxTable " + type_ + "/" + code_ + " has no rate");
      }
      if (name == "TaxTableEntry") type_.clear();
      return;
    }
    if (in_header || path_.empty()) return;
    if (name == "CustomerID" || name == "SupplierID") used_.push_back({name == "CustomerID", frame.value, {}, {}});
    if (frame.type && frame.code) used_.push_back({std::nullopt, *frame.type + "/" + *frame.code, *frame.type,
                                                   *frame.code});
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
        if (!pairs_.count({u.type, u.code})) once("TaxType/TaxCode " + u.text + " not in the TaxTable");
        continue;
      }
      if (u.text == "0" || u.text == unit_) continue;
      const auto& side = *u.customer ? customers_ : suppliers_;
      if (!side.count(u.text))
        once(std::string(*u.customer ? "CustomerID " : "SupplierID ") + u.text + " not in the master data");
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
      faults_.push_back(std::string(entry) + " " + entry_.id + " listed twice" +
                        (entry_.account.empty() ? "" : " on account " + entry_.account));
    if (entry_.registration != entry_.id)
      faults_.push_back(std::string(entry) + " " + entry_.id + ": RegistrationNumber " + entry_.registration);
    auto [it, fresh] = id_of_name.emplace(entry_.name, entry_.id);
    if (!fresh && it->second != entry_.id)
      faults_.push_back(std::string(entry) + " " + entry_.name + " has two identifiers: " + it->second + " and " +
                        entry_.id);
  }

  std::vector<std::string>& faults_;
  const std::string empty_;
  std::vector<std::string> path_;
  std::vector<Frame> frames_;
  std::string unit_;
  Entry entry_;
  std::map<std::string, std::string> customers_, suppliers_, customer_of_name_, supplier_of_name_;
  std::set<std::string> listed_;  // "Customer id account", "Supplier id account"
  std::string type_, code_;
  bool has_rate_ = false;
  std::set<std::pair<std::string, std::string>> pairs_;
  std::vector<Use> used_;
};

constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

std::vector<std::string> reference_faults(xmlTextReaderPtr r) {
  if (!r) return {"not well formed"};
  std::vector<std::string> faults;
  ReferenceReader reader(faults);
  int status;
  while ((status = xmlTextReaderRead(r)) == 1) {
    const int type = xmlTextReaderNodeType(r);
    if (type == XML_READER_TYPE_ELEMENT) {
      reader.element_start(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r)));
      if (xmlTextReaderIsEmptyElement(r)) {
        reader.text("");
        reader.element_end();
      }
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      reader.element_end();
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
      const xmlChar* v = xmlTextReaderConstValue(r);
      reader.text(v ? reinterpret_cast<const char*>(v) : "");
    }
  }
  xmlFreeTextReader(r);
  if (status != 0) return {"not well formed"};
  reader.finish();
  return faults;
}

}  // namespace

std::vector<std::string> d406_reference_faults(const std::string& xml) {
  if (xml.size() > static_cast<size_t>(INT32_MAX)) return {"not read: larger than 2 GB"};
  return reference_faults(
      xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), "d406.xml", nullptr, kReaderOptions));
}

std::vector<std::string> d406_file_reference_faults(const std::string& path) {
  return reference_faults(xmlReaderForFile(path.c_str(), nullptr, kReaderOptions));
}

std::vector<std::string> d406_invoice_total_faults(const std::string& xml) {
  std::vector<std::string> faults;
  Doc doc = parse(xml);
  if (!doc) return {"not well formed"};
  const xmlNode* documents = child(xmlDocGetRootElement(doc.get()), "SourceDocuments");
  struct Section {
    const char* name;
    const char* total;  // the side the invoices add up on
    const char* other;
  } sections[] = {{"SalesInvoices", "TotalCredit", "TotalDebit"}, {"PurchaseInvoices", "TotalDebit", "TotalCredit"}};
  for (const Section& s : sections) {
    const xmlNode* section = child(documents, s.name);
    if (!section) continue;
    std::vector<const xmlNode*> invoices = children(section, "Invoice");
    double sum = 0;
    for (const xmlNode* invoice : invoices) {
      for (const xmlNode* line : children(invoice, "InvoiceLine")) {
        double amount_net = amount(child(child(line, "InvoiceLineAmount"), "Amount"));
        sum += amount_net;
        const xmlNode* base = child(child(line, "TaxInformation"), "TaxBase");
        if (base && !same_amount(amount(base), amount_net))
          faults.push_back(std::string(s.name) + " invoice " + text(child(invoice, "InvoiceNo")) +
                           ": InvoiceLineAmount " + show(amount_net) + ", TaxBase " + text(base));
      }
    }
    const xmlNode* count = child(section, "NumberOfEntries");
    if (!count) {
      if (!invoices.empty()) faults.push_back(std::string(s.name) + " holds invoices but no totals");
      continue;
    }
    if (text(count) != std::to_string(invoices.size()))
      faults.push_back(std::string(s.name) + " NumberOfEntries " + text(count) + ", invoices " +
                       std::to_string(invoices.size()));
    if (!same_amount(amount(child(section, s.total)), sum))
      faults.push_back(std::string(s.name) + " " + s.total + " " + text(child(section, s.total)) + ", lines " +
                       show(sum));
    if (!same_amount(amount(child(section, s.other)), 0))
      faults.push_back(std::string(s.name) + " " + s.other + " " + text(child(section, s.other)));
  }
  return faults;
}

}  // namespace harness
