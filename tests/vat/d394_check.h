// Checks of the D394 files through libxml2: what the published schema (v5)
// finds wrong with a file, and the attributes of its elements by name.
#pragma once
#include <libxml/parser.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/xml_schema.h"

namespace vat_test {

inline harness::fs::path d394_schema() { return harness::source_dir() / "tests/data/anaf/d394_20250917.xml"; }

namespace detail {

inline xmlDocPtr parse_file(const harness::fs::path& file) {
  std::string text = harness::read_file(file);
  return xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

}  // namespace detail

// The schema's complaints, one "line N: message" each; empty when the file
// validates. A file that does not parse gives one complaint.
inline std::vector<std::string> d394_schema_errors(const harness::fs::path& file) {
  return harness::schema_errors_in(harness::read_file(file), d394_schema(), file);
}

using Attributes = std::map<std::string, std::string>;

// The attributes (UTF-8, as the parser gives them) of every element of that
// local name, in document order; the root is "declaratie394".
inline std::vector<Attributes> elements(const harness::fs::path& file, const std::string& name) {
  std::vector<Attributes> found;
  xmlDocPtr doc = detail::parse_file(file);
  if (!doc) return found;
  auto walk = [&](auto&& self, xmlNodePtr n) -> void {
    for (; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (name == reinterpret_cast<const char*>(n->name)) {
        Attributes a;
        for (xmlAttrPtr p = n->properties; p; p = p->next) {
          xmlChar* v = xmlNodeListGetString(doc, p->children, 1);
          a[reinterpret_cast<const char*>(p->name)] = v ? reinterpret_cast<const char*>(v) : "";
          xmlFree(v);
        }
        found.push_back(a);
      }
      self(self, n->children);
    }
  };
  walk(walk, xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return found;
}

}  // namespace vat_test
