/*
 * Checks the invoice totals of a D406 text by loading it whole into a libxml2 tree and adding up
 * the invoice lines of each section. The small helpers accept a null node and hand back null, an
 * empty string or zero, so lookups chain without tests in between. The tree must outlive each node
 * pointer taken from it, which is why the document's owner stays in scope for the entire check.
 */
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

// The options silence libxml2's own messages, so malformed text shows only as a null document,
// which the caller must test for.
Doc parse(const std::string& xml) {
  return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "d406.xml", nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE),
             &xmlFreeDoc);
}

// libxml2 keeps a declared namespace prefix apart from the name, so an element matches whatever
// its prefix.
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

// xmlNodeGetContent allocates a copy, which has to be released here after it is copied into the
// string.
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

}  // namespace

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
        // A line without a TaxBase is not compared, though its amount already counts in the sum.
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
    // The comparison is of text, so "02" is a fault for two invoices.
    if (text(count) != std::to_string(invoices.size()))
      faults.push_back(std::string(s.name) + " NumberOfEntries " + text(count) + ", invoices " +
                       std::to_string(invoices.size()));
    // Lines of 100.00 and 50.50 need a total of 150.50; a missing total reads as 0 and fails
    // against them.
    if (!same_amount(amount(child(section, s.total)), sum))
      faults.push_back(std::string(s.name) + " " + s.total + " " + text(child(section, s.total)) + ", lines " +
                       show(sum));
    if (!same_amount(amount(child(section, s.other)), 0))
      faults.push_back(std::string(s.name) + " " + s.other + " " + text(child(section, s.other)));
  }
  return faults;
}

}  // namespace harness
