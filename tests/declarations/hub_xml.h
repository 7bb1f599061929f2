// libxml2 checks of the XML the hub writes: well formed, valid against the
// tax authority's published schema, and the values of the root's
// attributes and of elements.
#pragma once
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/xml_schema.h"

namespace hub_test {

inline harness::fs::path anaf_schema(const std::string& name) {
  return harness::source_dir() / "tests/data/anaf" / name;
}

inline xmlDocPtr parse_xml(const std::string& text) {
  return xmlReadMemory(text.data(), static_cast<int>(text.size()), "doc.xml", nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

inline bool well_formed(const std::string& text) {
  xmlDocPtr doc = parse_xml(text);
  if (doc) xmlFreeDoc(doc);
  return doc != nullptr;
}

// The schema's complaints about the text, one a line; empty when valid.
inline std::vector<std::string> schema_errors(const std::string& text, const harness::fs::path& schema_file) {
  return harness::schema_errors_in(text, schema_file, "doc.xml");
}

// The attributes of the root element (as the parser gives them: UTF-8,
// entities resolved).
inline std::map<std::string, std::string> root_attributes(const std::string& text) {
  std::map<std::string, std::string> out;
  xmlDocPtr doc = parse_xml(text);
  if (!doc) return out;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  for (xmlAttrPtr a = root->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
    out[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
  }
  xmlFreeDoc(doc);
  return out;
}

// The root element's namespace.
inline std::string root_namespace(const std::string& text) {
  xmlDocPtr doc = parse_xml(text);
  if (!doc) return {};
  xmlNodePtr root = xmlDocGetRootElement(doc);
  std::string ns = root->ns && root->ns->href ? reinterpret_cast<const char*>(root->ns->href) : "";
  xmlFreeDoc(doc);
  return ns;
}

// The texts of every element of that name, in document order.
inline std::vector<std::string> element_texts(const std::string& text, const std::string& name) {
  std::vector<std::string> out;
  xmlDocPtr doc = parse_xml(text);
  if (!doc) return out;
  std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
  while (!stack.empty()) {
    xmlNodePtr n = stack.back();
    stack.pop_back();
    for (; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (name == reinterpret_cast<const char*>(n->name)) {
        xmlChar* c = xmlNodeGetContent(n);
        out.push_back(c ? reinterpret_cast<const char*>(c) : "");
        xmlFree(c);
      }
      if (n->children) {
        // Depth first, in document order: the rest of this level after
        // the children.
        if (n->next) stack.push_back(n->next);
        stack.push_back(n->children);
        break;
      }
    }
  }
  xmlFreeDoc(doc);
  return out;
}

}  // namespace hub_test
