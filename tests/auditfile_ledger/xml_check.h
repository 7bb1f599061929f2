// Checks of the XML the D406 programs write, through libxml2: whether a
// document is well formed, and what the tax authority's D406 schema finds
// wrong with it. The schema declares the test form's namespace (d406t); a
// production file is checked, as the authority's validator does, with its
// namespace swapped to that one.
#pragma once
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/xml_schema.h"

namespace ledger_test {

// The D406 schema kept with the tests.
inline harness::fs::path d406_schema() {
  return harness::source_dir() / "tests/data/anaf/Ro_SAFT_Schema_v249_2025.xsd";
}

// Empty when the file is a well-formed document; else the parser's first
// complaint.
inline std::string not_well_formed(const harness::fs::path& file) {
  std::string text = harness::read_file(file);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc) {
    xmlFreeDoc(doc);
    return {};
  }
  auto e = xmlGetLastError();
  return e && e->message ? e->message : "not well formed";
}

namespace detail {

inline xmlDocPtr parse(const std::string& text, const harness::fs::path& file) {
  return xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A value that begins or ends with a blank. Blanks alone across a line
// break are the indentation of an empty element, no value.
inline bool blank_edged(const std::string& v) {
  bool all_blank = v.find_first_not_of(" \t\r\n") == std::string::npos;
  if (all_blank && v.find('\n') != std::string::npos) return false;
  return !v.empty() && (blank(v.front()) || blank(v.back()));
}

inline std::string text_of(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string t = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return t;
}

// Every element without child elements and every attribute, in document
// order, with its value.
template <class Visit>
void walk(xmlNodePtr n, Visit&& visit) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
      visit(std::string("@") + reinterpret_cast<const char*>(a->name), std::string(v ? reinterpret_cast<const char*>(v) : ""));
      xmlFree(v);
    }
    bool leaf = true;
    for (xmlNodePtr c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) leaf = false;
    if (leaf) visit(reinterpret_cast<const char*>(n->name), text_of(n));
    walk(n->children, visit);
  }
}

}  // namespace detail

// The values of the file that begin or end with a blank, each as
// "name='value'" (attributes as "@name"); empty when there is none or the
// file does not parse.
inline std::vector<std::string> blank_edged_values(const harness::fs::path& file) {
  std::string text = harness::read_file(file);
  std::vector<std::string> found;
  xmlDocPtr doc = detail::parse(text, file);
  if (!doc) return found;
  detail::walk(xmlDocGetRootElement(doc), [&](const std::string& name, const std::string& value) {
    if (detail::blank_edged(value)) found.push_back(name + "='" + value + "'");
  });
  xmlFreeDoc(doc);
  return found;
}

// The text of every element of that (local) name without child elements,
// in document order, as the parser gives it (UTF-8).
inline std::vector<std::string> element_texts(const harness::fs::path& file, const std::string& name) {
  std::string text = harness::read_file(file);
  std::vector<std::string> found;
  xmlDocPtr doc = detail::parse(text, file);
  if (!doc) return found;
  detail::walk(xmlDocGetRootElement(doc), [&](const std::string& n, const std::string& value) {
    if (n == name) found.push_back(value);
  });
  xmlFreeDoc(doc);
  return found;
}

// The schema's complaints about the file, one "line N: message" each;
// empty when it validates. A document that does not parse gives one
// complaint.
inline std::vector<std::string> schema_errors(const harness::fs::path& file) {
  std::string text = harness::read_file(file);
  const std::string production = "mfp:anaf:dgti:d406:declaratie:v1";
  const std::string test_form = "mfp:anaf:dgti:d406t:declaratie:v1";
  for (size_t at = text.find(production); at != std::string::npos; at = text.find(production, at))
    text.replace(at, production.size(), test_form);
  return harness::schema_errors_of(text, d406_schema(), file);
}

}  // namespace ledger_test
