// What a published schema finds wrong with an XML text, through libxml2:
// one "line N: message" per complaint, empty when the text validates. A
// text that does not parse gives one complaint; so does a schema that
// cannot be read, and a root whose xsi:schemaLocation names another
// namespace than its own. Users link libxml2.
#pragma once
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

// What is wrong with the root's xsi:schemaLocation: empty when it has none,
// or when it is one pair, the root's own namespace and a schema file
// (".xsd", or ".xml" as some are published).
inline std::string schema_location_fault(xmlDocPtr doc) {
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (!root) return "no root";
  xmlChar* v = xmlGetNsProp(root, BAD_CAST "schemaLocation", BAD_CAST "http://www.w3.org/2001/XMLSchema-instance");
  if (!v) return {};
  std::istringstream words(reinterpret_cast<const char*>(v));
  xmlFree(v);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  const std::string ns = root->ns && root->ns->href ? reinterpret_cast<const char*>(root->ns->href) : "";
  const auto schema_file = [](const std::string& f) {
    return f.size() > 4 && (f.compare(f.size() - 4, 4, ".xsd") == 0 || f.compare(f.size() - 4, 4, ".xml") == 0);
  };
  if (w.size() != 2) return "xsi:schemaLocation is not one namespace and its schema file";
  if (w[0] != ns) return "xsi:schemaLocation names " + w[0] + " under a root of " + ns;
  if (!schema_file(w[1])) return "xsi:schemaLocation names no schema file: " + w[1];
  return {};
}

// The same of a text; "not well formed" when it does not parse.
inline std::string schema_location_fault(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "doc.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return "not well formed";
  std::string fault = schema_location_fault(doc);
  xmlFreeDoc(doc);
  return fault;
}

inline std::vector<std::string> schema_errors_in(const std::string& text, const std::filesystem::path& xsd,
                                                 const std::string& name) {
  std::vector<std::string> errors;
  // Generic, so that it fits the callback of every libxml2 (the error is
  // const from 2.12 on).
  xmlStructuredErrorFunc collect = [](void* sink, auto e) {
    std::string m = e->message ? e->message : "";
    while (!m.empty() && m.back() == '\n') m.pop_back();
    static_cast<std::vector<std::string>*>(sink)->push_back("line " + std::to_string(e->line) + ": " + m);
  };
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(xsd.c_str());
  xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), name.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!schema) {
    errors.push_back("schema " + xsd.string() + " not read");
  } else if (!doc) {
    errors.push_back("not well formed");
  } else {
    if (std::string fault = schema_location_fault(doc); !fault.empty()) errors.push_back(fault);
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vctx, collect, &errors);
    if (xmlSchemaValidateDoc(vctx, doc) != 0 && errors.empty()) errors.push_back("invalid");
    xmlSchemaFreeValidCtxt(vctx);
  }
  if (doc) xmlFreeDoc(doc);
  if (schema) xmlSchemaFree(schema);
  if (pctx) xmlSchemaFreeParserCtxt(pctx);
  return errors;
}

}  // namespace harness
