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

// The schema's complaints about the file, one "line N: message" each;
// empty when it validates. A document that does not parse gives one
// complaint.
inline std::vector<std::string> schema_errors(const harness::fs::path& file) {
  std::string text = harness::read_file(file);
  const std::string production = "mfp:anaf:dgti:d406:declaratie:v1";
  const std::string test_form = "mfp:anaf:dgti:d406t:declaratie:v1";
  for (size_t at = text.find(production); at != std::string::npos; at = text.find(production, at))
    text.replace(at, production.size(), test_form);

  std::vector<std::string> errors;
  // Generic, so that it fits the callback of every libxml2 (the error is
  // const from 2.12 on).
  xmlStructuredErrorFunc collect = [](void* sink, auto e) {
    std::string m = e->message ? e->message : "";
    while (!m.empty() && m.back() == '\n') m.pop_back();
    static_cast<std::vector<std::string>*>(sink)->push_back("line " + std::to_string(e->line) + ": " + m);
  };
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(d406_schema().c_str());
  xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!schema) {
    errors.push_back("schema " + d406_schema().string() + " not read");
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

}  // namespace ledger_test
