// What a published schema finds wrong with an XML text, through libxml2:
// one "line N: message" per complaint, empty when the text validates. A
// text that does not parse gives one complaint; so does a schema that
// cannot be read. Users link libxml2.
#pragma once
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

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
