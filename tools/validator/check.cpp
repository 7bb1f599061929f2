// Well-formedness and schema checks through libxml2.
#include "tools/validator/check.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "auditfile/readback/d406_readback.h"
#include "declarations/editor_tables.h"
#include "tools/validator/forms.h"
#include "tools/validator/pdf.h"

namespace validator {

bool CheckResult::valid() const {
  if (spilled != 0) return false;  // only schema errors are spilled
  for (const Finding& f : findings)
    if (f.level != Level::warning) return false;
  return true;
}

std::string block_text(const Finding& f) {
  std::string out(1, f.level == Level::warning ? 'A' : f.level == Level::error ? 'E' : 'F');
  out += ": " + f.location + "\n ";
  if (!f.note.empty()) out += f.note + "\n ";
  out += f.level == Level::warning ? "atentionare" : "eroare";
  if (!f.kind.empty()) out += " " + f.kind;
  out += ": " + f.details + "\n";
  return out;
}

std::string result_text(const std::vector<Finding>& findings, bool pdf_made) {
  std::string out;
  for (const Finding& f : findings) out += block_text(f);
  if (findings.empty() || pdf_made) out += "ok";
  return out;
}

namespace {

constexpr const char kGlobal[] = "validari globale";

const char* text_of(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

bool named(const xmlNode* n, const char* local) {
  return n && n->type == XML_ELEMENT_NODE && std::strcmp(text_of(n->name), local) == 0;
}

xmlNode* child(xmlNode* n, const char* local) {
  for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (named(c, local)) return c;
  return nullptr;
}

std::string content(xmlNode* n) {
  if (!n) return {};
  xmlChar* t = xmlNodeGetContent(n);
  std::string s = t ? text_of(t) : "";
  xmlFree(t);
  return s;
}

std::string attribute(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string s = v ? text_of(v) : "";
  xmlFree(v);
  return s;
}

bool has_attribute(xmlNode* n, const char* name) { return xmlHasProp(n, reinterpret_cast<const xmlChar*>(name)); }

// The facts the PDF names: the root's attributes of the tax authority's
// forms, or the D406 header's company and selection.
DeclarationFacts facts_of(xmlNode* root) {
  DeclarationFacts f;
  for (const char* a : {"cui", "cif", "cod_fiscal"})
    if (f.fiscal_code.empty()) f.fiscal_code = attribute(root, a);
  for (const char* a : {"den", "denumire"})
    if (f.name.empty()) f.name = attribute(root, a);
  std::string luna = attribute(root, "luna"), an = attribute(root, "an");
  if (!an.empty()) f.period = luna.empty() ? an : luna + "/" + an;
  xmlNode* header = child(root, "Header");
  if (!header) return f;
  if (xmlNode* company = child(header, "Company")) {
    f.fiscal_code = content(child(company, "RegistrationNumber"));
    f.name = content(child(company, "Name"));
  }
  if (xmlNode* sel = child(header, "SelectionCriteria")) {
    if (xmlNode* start = child(sel, "SelectionStartDate"))
      f.period = content(start) + " - " + content(child(sel, "SelectionEndDate"));
    else
      f.period = content(child(sel, "PeriodStart")) + "/" + content(child(sel, "PeriodStartYear")) + " - " +
                 content(child(sel, "PeriodEnd")) + "/" + content(child(sel, "PeriodEndYear"));
  }
  return f;
}

// Every declaration of namespace `from` in the tree now names `to`.
void swap_namespace(xmlNode* n, const char* from, const char* to) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    for (xmlNs* ns = n->nsDef; ns; ns = ns->next) {
      if (ns->href && std::strcmp(text_of(ns->href), from) == 0) {
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(reinterpret_cast<const xmlChar*>(to));
      }
    }
    swap_namespace(n->children, from, to);
  }
}

// A D406 whose SourceDocuments holds only MovementOfGoods is accepted by
// the authority's validator; the schema wants the empty sales, purchase
// and payment sections before it, which are added here for the check.
void complete_source_documents(xmlNode* root) {
  xmlNode* docs = child(root, "SourceDocuments");
  if (!docs) return;
  xmlNode* only = nullptr;
  for (xmlNode* c = docs->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (only) return;
    only = c;
  }
  if (!named(only, "MovementOfGoods")) return;
  for (const char* section : {"SalesInvoices", "PurchaseInvoices", "Payments"}) {
    xmlNode* e = xmlNewNode(only->ns, reinterpret_cast<const xmlChar*>(section));
    e->line = only->line;
    xmlAddPrevSibling(only, e);
  }
}

// A libxml2 message as the result file shows it: names without their
// namespace, one line.
std::string cleaned(const char* message) {
  std::string m = message ? message : "";
  std::string out;
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '{') {
      size_t close = m.find('}', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += m[i] == '\n' ? ' ' : m[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The element a finding is about as the authority's result file names it:
// its name and its occurrence among its parent's elements of that name
// ("obligatie (2)").
std::string occurrence(const xmlNode* node) {
  unsigned n = 1;
  for (const xmlNode* p = node->prev; p; p = p->prev)
    if (p->type == XML_ELEMENT_NODE && xmlStrEqual(p->name, node->name)) ++n;
  return std::string(text_of(node->name)) + " (" + std::to_string(n) + ")";
}

// The quoted name after `lead` in the message, or empty.
std::string quoted_after(const std::string& message, const char* lead, size_t* end_at = nullptr) {
  size_t at = message.find(lead);
  if (at == std::string::npos) return {};
  at += std::strlen(lead);
  size_t end = message.find('\'', at);
  if (end == std::string::npos) return {};
  if (end_at) *end_at = end;
  return message.substr(at, end - at);
}

// What the authority's validator says before an attribute its schema lacks.
constexpr char kNamespaceNote[] =
    "va rugam sa verificati daca folositi versiunea corecta de PDF inteligent sau daca XML-ul creat contine "
    "namespace-ul conform schemei XSD (pentru perioada de raportare)";

// A schema message about an attribute, as the authority's validator words
// it: the attribute's name first, then what is wrong with it (and the
// free-text line it puts before an unknown attribute). `attribute` is left
// empty when the message is about no attribute.
std::string attribute_details(const std::string& message, const xmlNode* element, std::string& attribute,
                              std::string& note) {
  size_t end = 0;
  attribute = quoted_after(message, ", attribute '", &end);
  if (attribute.empty()) {
    attribute = quoted_after(message, "The attribute '");
    if (attribute.empty() || message.find("is required but missing") == std::string::npos) {
      attribute.clear();
      return message;
    }
    return attribute + ": atributul trebuie sa existe";
  }
  std::string what = message.substr(std::min(message.size(), end + 3));  // after "': "
  if (what.rfind("[facet '", 0) == 0 && what.find("] ") != std::string::npos) what.erase(0, what.find("] ") + 2);
  if (what.find("is not allowed") != std::string::npos) {
    note = kNamespaceNote;
    std::string ns = element && element->ns && element->ns->href ? text_of(element->ns->href) : "";
    return attribute + ": atribut necunoscut ('" + attribute + "') in namespace='" + ns + "'";
  }
  if (what.find("is not an element of the set") != std::string::npos)
    return attribute + ": valoare nepermisa ('" + quoted_after(what, "The value '") + "')";
  return attribute + ": " + what;
}

struct Collector {
  const FormSchema* form;
  xmlNode* root;
  std::vector<Finding>* findings;
};

void collect(void* sink, const xmlError* e) {
  auto* c = static_cast<Collector*>(sink);
  auto* node = static_cast<xmlNode*>(e->node);
  if (node && node->type == XML_ATTRIBUTE_NODE) node = node->parent;
  if (node && node->type != XML_ELEMENT_NODE) node = nullptr;
  Finding f{Level::error, kGlobal, "structura", ""};
  if (node && node != c->root) f.location = occurrence(node);
  std::string attr, message = cleaned(e->message);
  f.details = attribute_details(message, node, attr, f.note);
  if (!attr.empty()) {
    f.kind = "atribut";
    // A value the old schema's list lacks (a newer code) is a warning.
    bool unlisted = message.find("is not an element of the set") != std::string::npos;
    for (const char* old : c->form->old_schema_attributes) {
      if (old && attr == old && unlisted) {
        f.level = Level::warning;
        f.details += std::string(" (schema din ") + c->form->old_schema_date + ")";
      }
    }
  }
  c->findings->push_back(f);
}

// The libxml2 callback's error argument is const from 2.12 on: take both.
template <class Error>
void collect_any(void* sink, Error* e) {
  collect(sink, e);
}

std::string read_text(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text of the schema's simple type `name`, from its declaration to
// its end tag, as offsets; false when the schema has no such type.
bool simple_type(const std::string& schema, const char* name, size_t& begin, size_t& end) {
  begin = schema.find(std::string("<xs:simpleType name=\"") + name + "\"");
  if (begin == std::string::npos) return false;
  end = schema.find("</xs:simpleType>", begin);
  return end != std::string::npos;
}

// Adds to the CAEN type the revision 3 classes it lacks.
void add_caen_rev3(std::string& schema, const char* type) {
  size_t begin, end;
  if (!simple_type(schema, type, begin, end)) return;
  size_t close = schema.rfind("</xs:restriction>", end);
  if (close == std::string::npos || close < begin) return;
  std::string listed = schema.substr(begin, end - begin), added;
  for (size_t i = 0; i < editor::kCaenRev3.count; ++i) {
    char value[48];
    std::snprintf(value, sizeof value, "<xs:enumeration value=\"%04u\"/>", editor::kCaenRev3.rows[i].code % 10000u);
    if (listed.find(value) == std::string::npos) added += value;
  }
  schema.insert(close, added);
}

// A declaration older than the schema's first year: the type's lower
// bound becomes its year. True when moved.
bool move_year_bound(std::string& schema, const YearBound& bound, unsigned year) {
  if (!bound.type || year < bound.oldest || year >= bound.first) return false;
  size_t begin, end;
  if (!simple_type(schema, bound.type, begin, end)) return false;
  std::string facet = "<xs:minInclusive value=\"" + std::to_string(bound.first) + "\"/>";
  size_t at = schema.find(facet, begin);
  if (at == std::string::npos || at > end) return false;
  schema.replace(at, facet.size(), "<xs:minInclusive value=\"" + std::to_string(year) + "\"/>");
  return true;
}

// Validates the document against the form's schema; findings appended.
void validate(const FormSchema& form, xmlDoc* doc, xmlNode* root, std::vector<Finding>& findings) {
  const unsigned year = static_cast<unsigned>(std::strtoul(attribute(root, "an").c_str(), nullptr, 10));
  // Another year's schema would report the year's own forms as errors.
  if (year != 0 && year < form.first_year) {
    findings.push_back({Level::warning, kGlobal, "",
                        "validatorul local nu are schema formularului " + std::string(form.form) + " pentru anul " +
                            std::to_string(year) + " (schema " + form.file + " este din " +
                            std::to_string(form.first_year) + "): s-a verificat doar ca fisierul este XML bine format"});
    return;
  }
  std::string schema_path = schema_folder() + "/" + form.file;
  bool ok = false;
  std::string text = read_text(schema_path, ok);
  if (!ok) {
    findings.push_back({Level::warning, kGlobal, "",
                        "schema " + schema_path + " lipseste: s-a verificat doar ca fisierul este XML bine format"});
    return;
  }
  for (const SchemaPatch& p : form.patches) {
    if (!p.find) continue;
    size_t at = text.find(p.find);
    if (at != std::string::npos) text.replace(at, std::strlen(p.find), p.replace);
  }
  if (form.caen_type) add_caen_rev3(text, form.caen_type);
  if (move_year_bound(text, form.year, year))
    findings.push_back({Level::warning, kGlobal, "",
                        "declaratia din " + std::to_string(year) + " s-a verificat cu schema " + form.file +
                            ", cu primul an al schemei (" + std::to_string(form.year.first) + ") luat " +
                            std::to_string(year)});
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
  xmlSchemaSetParserStructuredErrors(pctx, [](void*, auto) {}, nullptr);
  xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
  if (!schema) {
    findings.push_back({Level::warning, kGlobal, "",
                        "schema " + schema_path + " nu se poate citi: s-a verificat doar ca fisierul este XML bine format"});
  } else {
    Collector c{&form, root, &findings};
    size_t before = findings.size();
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vctx, collect_any, &c);
    if (xmlSchemaValidateDoc(vctx, doc) != 0 && findings.size() == before)
      findings.push_back({Level::error, kGlobal, "structura", "declaratia nu respecta schema"});
    xmlSchemaFreeValidCtxt(vctx);
    xmlSchemaFree(schema);
  }
  if (pctx) xmlSchemaFreeParserCtxt(pctx);
}

// Whether the root element is the form's: the schema's root for the forms
// the stand-in has a schema for, "declaratie" and the number for the other
// numbered forms ("declaratie301" for D301); any root for the rest.
bool form_root(const FormSchema* form, const std::string& form_code, const std::string& root) {
  if (form) return root == form->root;
  std::string number = form_number(form_code);
  return number.empty() || root == "declaratie" + number;
}

}  // namespace

CheckResult check_declaration(const std::string& form_code, const std::string& xml_text, const std::string& xml_name) {
  CheckResult r;
  // The first complaint of the parser is the one that tells what broke.
  struct FirstError {
    bool seen = false;
    int line = 0, column = 0;
    std::string message;
  } first;
  xmlSetStructuredErrorFunc(&first, [](void* sink, auto e) {
    auto* f = static_cast<FirstError*>(sink);
    if (f->seen || e->level < XML_ERR_ERROR) return;
    *f = {true, e->line, e->int2, e->message ? e->message : ""};
  });
  xmlDoc* doc = xmlReadMemory(xml_text.data(), static_cast<int>(xml_text.size()), xml_name.c_str(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc || !xmlDocGetRootElement(doc)) {
    char where[64] = "";
    if (first.seen) std::snprintf(where, sizeof where, "lineNumber: %d; columnNumber: %d; ", first.line, first.column);
    r.findings.push_back({Level::fatal, kGlobal, "",
                          "Eroare fatala de parsare: 'systemId: file://" + xml_name + "; " + where +
                              cleaned(first.seen ? first.message.c_str() : "document vid") + "'"});
    if (doc) xmlFreeDoc(doc);
    return r;
  }
  xmlNode* root = xmlDocGetRootElement(doc);
  r.facts = facts_of(root);

  const FormSchema* form = form_schema(form_code);
  std::string ns = root->ns && root->ns->href ? text_of(root->ns->href) : "";
  if (!form_root(form, form_code, text_of(root->name))) {
    r.findings.push_back({Level::fatal, kGlobal, "structura",
                          std::string("sectiune necunoscuta ('") + text_of(root->name) + "')"});
  } else if (!form) {
    r.findings.push_back({Level::warning, kGlobal, "",
                          "validatorul local nu are schema formularului " + form_code +
                              ": s-a verificat doar ca fisierul este XML bine format"});
  } else if (ns != form->doc_ns[0] && !(form->doc_ns[1] && ns == form->doc_ns[1])) {
    std::string code = lower(form->form);
    if (code.back() == 't') code.pop_back();
    if (ns.find(":" + code + ":") == std::string::npos) {
      r.findings.push_back({Level::error, kGlobal, "structura",
                            "namespace '" + ns + "' nu este al formularului " + form->form});
    } else {
      r.findings.push_back({Level::warning, kGlobal, "",
                            "validatorul local nu are schema pentru namespace '" + ns +
                                "': s-a verificat doar ca fisierul este XML bine format"});
    }
  } else {
    if (ns != form->schema_ns) {
      swap_namespace(root, ns.c_str(), form->schema_ns);
      if (form->warn_on_swap)
        r.findings.push_back({Level::warning, kGlobal, "",
                              "declaratia are namespace '" + ns + "', schema publicata '" + form->schema_ns +
                                  "': continutul s-a verificat cu schema"});
    }
    if (std::strncmp(form->form, "D406", 4) == 0) complete_source_documents(root);
    validate(*form, doc, root, r.findings);
    // The authority's validator wants the successor's code only from a
    // successor's declaration.
    if (std::strcmp(form->form, "D205") == 0 && has_attribute(root, "cifSS") && attribute(root, "d_succ") != "1")
      r.findings.push_back({Level::error, kGlobal, "regula", "cifSS trebuie sa lipseasca atunci cand d_succ nu este 1"});
    // It refuses ',' and '#' in the D300's bank name (its rule R15).
    if (std::strcmp(form->form, "D300") == 0) {
      const std::string bank = attribute(root, "banca");
      if (bank.find_first_of(",#") != std::string::npos)
        r.findings.push_back({Level::error, kGlobal, "regula",
                              "R15: banca (" + bank + ") nu poate contine caracterele ',' si '#'"});
    }
  }
  xmlFreeDoc(doc);
  return r;
}

}  // namespace validator

// ---- a D406 too large to hold as a tree ----

namespace validator {

namespace {

// The file fed to the stream reader, its lines counted and the first of
// them kept for the PDF as they pass.
struct Feed {
  std::FILE* file = nullptr;
  std::string* head = nullptr;
  size_t lines = 0;
  bool last_newline = true;
};

int feed_read(void* context, char* buffer, int len) {
  auto* f = static_cast<Feed*>(context);
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(len), f->file);
  if (n == 0) return std::ferror(f->file) ? -1 : 0;
  for (const char *p = buffer, *end = buffer + n; p < end;) {
    const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* to = stop ? stop + 1 : end;
    if (f->lines < kPdfMaxLines) f->head->append(p, to);
    if (stop) ++f->lines;
    p = to;
  }
  f->last_newline = buffer[n - 1] == '\n';
  return static_cast<int>(n);
}

int feed_close(void*) { return 0; }

// Whether the file's last byte is a line feed.
bool ends_with_newline(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const bool yes = f && std::fseek(f, -1, SEEK_END) == 0 && std::fgetc(f) == '\n';
  if (f) std::fclose(f);
  return yes;
}

// The root element's namespace, from the first element of the file.
std::string root_namespace(const std::string& path) {
  xmlTextReaderPtr r = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                   XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  std::string ns;
  while (r && xmlTextReaderRead(r) == 1)
    if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT) {
      const xmlChar* uri = xmlTextReaderConstNamespaceUri(r);
      ns = uri ? text_of(uri) : "";
      break;
    }
  if (r) xmlFreeTextReader(r);
  return ns;
}

struct StreamSink {
  std::vector<Finding>* findings;
  std::FILE* spill = nullptr;
  size_t spilled = 0;
  bool fatal_seen = false;
  std::string fatal;
  // The finding kept, or past the first kKeptFindings written to the spill.
  void add(Finding f) {
    if (!spill || findings->size() < kKeptFindings) {
      findings->push_back(std::move(f));
      return;
    }
    const std::string block = block_text(f);
    std::fwrite(block.data(), 1, block.size(), spill);
    ++spilled;
  }
};

// A finding of the stream reader: the parser's first error is fatal, as a
// tree's; the schema's name the element and its line.
template <class Error>
void stream_finding(void* sink, Error* e) {
  auto* s = static_cast<StreamSink*>(sink);
  if (e->domain == XML_FROM_SCHEMASV) {
    const auto* node = static_cast<const xmlNode*>(e->node);
    if (node && node->type == XML_ATTRIBUTE_NODE) node = node->parent;
    const std::string message = cleaned(e->message);
    std::string element = node && node->type == XML_ELEMENT_NODE ? text_of(node->name) : "";
    if (element.empty()) element = quoted_after(message, "Element '");
    const std::string line = "linia " + std::to_string(e->line);
    if (element.empty())
      s->add({Level::error, kGlobal, "structura", line + ": " + message});
    else
      s->add({Level::error, element + " (" + line + ")", "structura", message});
    return;
  }
  if (s->fatal_seen || e->level < XML_ERR_ERROR) return;
  s->fatal_seen = true;
  s->fatal = "Eroare fatala de parsare: 'systemId: file://" + std::string(e->file ? e->file : "") +
             "; lineNumber: " + std::to_string(e->line) + "; columnNumber: " + std::to_string(e->int2) + "; " +
             cleaned(e->message) + "'";
}

}  // namespace

std::string stream_form(const std::string& form, const std::string& path) {
  const FormSchema* f = form_schema(form);
  if (!form.empty() && (!f || std::strncmp(f->form, "D406", 4) != 0)) return {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  const bool large = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > kWholeDocument;
  std::fclose(file);
  if (!large) return {};
  if (f) return f->form;
  // No form named: the one whose namespace the root carries.
  const std::string ns = root_namespace(path);
  for (const char* code : {"D406", "D406T"})
    if (ns == form_schema(code)->doc_ns[0]) return code;
  return {};
}

CheckResult check_declaration_stream(const std::string& form_code, const std::string& path, std::string& head,
                                     size_t& lines, std::FILE* spill) {
  CheckResult r;
  const FormSchema& form = *form_schema(form_code);
  // The schema, its namespace the declaration's when the form allows it.
  const std::string ns = root_namespace(path);
  const bool own_namespace = ns == form.doc_ns[0] || (form.doc_ns[1] && ns == form.doc_ns[1]);
  // A file the D406 chain's own reader, made for the published schema,
  // finds valid in parts (as the chain's read-back reads its file) is
  // valid: libxml2 then only reads its header and first lines, for the PDF.
  // Any other is validated by libxml2, which decides and words the findings.
  uint64_t newlines = 0;
  const bool sound = own_namespace && readback::d406_schema_sound(path, schema_folder() + "/" + form.file, &newlines);
  xmlSchemaPtr schema = nullptr;
  if (own_namespace && !sound) {
    bool ok = false;
    std::string text = read_text(schema_folder() + "/" + form.file, ok);
    if (ok) {
      for (size_t at = text.find(form.schema_ns); at != std::string::npos; at = text.find(form.schema_ns, at + ns.size()))
        text.replace(at, std::strlen(form.schema_ns), ns);
      xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
      if (pctx) {
        xmlSchemaSetParserStructuredErrors(pctx, [](void*, auto) {}, nullptr);
        schema = xmlSchemaParse(pctx);
        xmlSchemaFreeParserCtxt(pctx);
      }
    }
    if (!schema)
      r.findings.push_back({Level::warning, kGlobal, "",
                            "schema " + schema_folder() + "/" + form.file +
                                " nu se poate citi: s-a verificat doar ca fisierul este XML bine format"});
  } else if (!own_namespace && !ns.empty()) {
    r.findings.push_back({Level::error, kGlobal, "structura", "namespace '" + ns + "' nu este al formularului " +
                                                                  std::string(form.form)});
  }
  Feed feed;
  feed.file = std::fopen(path.c_str(), "rb");
  feed.head = &head;
  StreamSink sink;
  sink.findings = &r.findings;
  sink.spill = spill;
  xmlTextReaderPtr reader =
      feed.file ? xmlReaderForIO(feed_read, feed_close, &feed, path.c_str(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_HUGE)
                : nullptr;
  if (!reader) {
    if (feed.file) std::fclose(feed.file);
    if (schema) xmlSchemaFree(schema);
    r.findings.push_back({Level::fatal, kGlobal, "", "fisierul " + path + " nu poate fi citit"});
    return r;
  }
  xmlTextReaderSetStructuredErrorHandler(reader, [](void* s, auto e) { stream_finding(s, e); }, &sink);
  xmlSchemaValidCtxtPtr vctx = schema ? xmlSchemaNewValidCtxt(schema) : nullptr;
  if (vctx) {
    xmlSchemaSetValidStructuredErrors(vctx, [](void* s, auto e) { stream_finding(s, e); }, &sink);
    xmlTextReaderSchemaValidateCtxt(reader, vctx, 0);
  }
  // The facts the PDF names, from the header.
  std::vector<std::string> open;
  int status;
  size_t findings_before = r.findings.size();
  bool root_seen = false, header_read = false;
  while ((status = xmlTextReaderRead(reader)) == 1) {
    if (sound && header_read && feed.lines >= kPdfMaxLines) break;
    const int type = xmlTextReaderNodeType(reader);
    if (type == XML_READER_TYPE_ELEMENT) {
      const std::string name = text_of(xmlTextReaderConstLocalName(reader));
      if (!root_seen && name != form.root)
        sink.add({Level::fatal, kGlobal, "structura", "sectiune necunoscuta ('" + name + "')"});
      root_seen = true;
      if (!xmlTextReaderIsEmptyElement(reader)) open.push_back(name);
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      if (open.size() == 2 && open[1] == "Header") header_read = true;
      if (!open.empty()) open.pop_back();
    } else if (type == XML_READER_TYPE_TEXT && open.size() >= 3 && open[1] == "Header") {
      const std::string value = text_of(xmlTextReaderConstValue(reader));
      const std::string& name = open.back();
      const std::string& parent = open[open.size() - 2];
      if (parent == "Company" && name == "RegistrationNumber") r.facts.fiscal_code = value;
      if (parent == "Company" && name == "Name") r.facts.name = value;
      if (parent == "SelectionCriteria") {
        if (name == "SelectionStartDate" || name == "PeriodStart") r.facts.period = value;
        if (name == "PeriodStartYear") r.facts.period += "/" + value;
        if (name == "SelectionEndDate" || name == "PeriodEnd") r.facts.period += " - " + value;
        if (name == "PeriodEndYear") r.facts.period += "/" + value;
      }
    }
  }
  const bool invalid = vctx && xmlTextReaderIsValid(reader) != 1;
  xmlFreeTextReader(reader);
  std::fclose(feed.file);
  if (vctx) xmlSchemaFreeValidCtxt(vctx);
  if (schema) xmlSchemaFree(schema);
  lines = feed.lines + (feed.last_newline ? 0 : 1);
  if (sound) {
    lines = static_cast<size_t>(newlines) + (ends_with_newline(path) ? 0 : 1);
    return r;
  }
  if (status != 0 || sink.fatal_seen) {
    // The parser's fatal error alone, as for a tree: what the schema found
    // before it is dropped, the spill's blocks with it.
    r.findings.resize(findings_before);
    r.findings.push_back({Level::fatal, kGlobal, "",
                          sink.fatal_seen ? sink.fatal : "Eroare fatala de parsare: 'systemId: file://" + path + "'"});
    return r;
  }
  r.spilled = sink.spilled;
  if (invalid && r.findings.size() == findings_before)
    r.findings.push_back({Level::error, kGlobal, "structura", "declaratia nu respecta schema"});
  return r;
}

}  // namespace validator
