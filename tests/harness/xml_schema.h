// What a published schema finds wrong with an XML text, through libxml2:
// the one schema check of the tests (header-only; the test links libxml2).
#pragma once
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace harness {

// The schema's complaints about the text, one "line N: message" each;
// empty when it validates. A text that does not parse gives one
// complaint, and so does a schema that cannot be read.
inline std::vector<std::string> schema_errors_of(const std::string& text, const fs::path& schema, const fs::path& file) {
  std::vector<std::string> errors;
  // Generic, so that it fits the callback of every libxml2 (the error is
  // const from 2.12 on).
  xmlStructuredErrorFunc collect = [](void* sink, auto e) {
    std::string m = e->message ? e->message : "";
    while (!m.empty() && m.back() == '\n') m.pop_back();
    static_cast<std::vector<std::string>*>(sink)->push_back("line " + std::to_string(e->line) + ": " + m);
  };
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(schema.c_str());
  xmlSchemaPtr parsed = pctx ? xmlSchemaParse(pctx) : nullptr;
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!parsed) {
    errors.push_back("schema " + schema.string() + " not read");
  } else if (!doc) {
    errors.push_back("not well formed");
  } else {
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(parsed);
    xmlSchemaSetValidStructuredErrors(vctx, collect, &errors);
    if (xmlSchemaValidateDoc(vctx, doc) != 0 && errors.empty()) errors.push_back("invalid");
    xmlSchemaFreeValidCtxt(vctx);
  }
  if (doc) xmlFreeDoc(doc);
  if (parsed) xmlSchemaFree(parsed);
  if (pctx) xmlSchemaFreeParserCtxt(pctx);
  return errors;
}

}  // namespace harness
