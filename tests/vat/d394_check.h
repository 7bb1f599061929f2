// Checks of the D394 files through libxml2: what the published schema (v5)
// finds wrong with a file, and the attributes of its elements by name.
#pragma once
#include <libxml/parser.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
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

// What a declaration's summaries get wrong against its own `op1` lines,
// one text each; empty when they agree. Every (partner type, rate,
// operation type) of the lines must stand in a `rezumat1` with the lines'
// invoice count, base and VAT (no VAT for V, LS, AS); every rate but 0 in
// a `rezumat2`, types A and C in its A column, L in its L column, AI in
// its AI column; `totalPlata_A` is the partner counts plus those bases.
inline std::vector<std::string> summary_mismatches(const harness::fs::path& file) {
  auto num = [](const Attributes& a, const std::string& k) {
    auto it = a.find(k);
    return it == a.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
  };
  struct Sums {
    double count = 0, base = 0, vat = 0;
  };
  std::map<std::tuple<std::string, std::string, std::string>, Sums> by_type;  // partner type, rate, op type
  std::map<std::pair<std::string, std::string>, Sums> by_rate;                // rate, rezumat2 column
  for (const Attributes& o : elements(file, "op1")) {
    const std::string tip = o.at("tip"), cota = o.at("cota");
    Sums& t = by_type[{o.at("tip_partener"), cota, tip}];
    t.count += num(o, "nrFact");
    t.base += num(o, "baza");
    t.vat += num(o, "tva");
    std::string column = tip == "C" ? "A" : tip;
    if (cota != "0" && (column == "A" || column == "L" || column == "AI")) {
      Sums& r = by_rate[{cota, column}];
      r.count += num(o, "nrFact");
      r.base += num(o, "baza");
      r.vat += num(o, "tva");
    }
  }
  std::vector<std::string> wrong;
  auto differ = [&](const std::string& where, const std::string& what, double got, double want) {
    if (got != want)
      wrong.push_back(where + " " + what + "=" + std::to_string(got) + ", lines give " + std::to_string(want));
  };
  std::vector<Attributes> r1 = elements(file, "rezumat1"), r2 = elements(file, "rezumat2");
  for (const auto& [key, sums] : by_type) {
    const auto& [partner, cota, tip] = key;
    std::string where = "rezumat1 tip_partener=" + partner + " cota=" + cota;
    const Attributes* found = nullptr;
    for (const Attributes& a : r1)
      if (a.at("tip_partener") == partner && a.at("cota") == cota) found = &a;
    if (!found || !found->count("facturi" + tip)) {
      wrong.push_back(where + " does not hold type " + tip);
      continue;
    }
    differ(where, "facturi" + tip, num(*found, "facturi" + tip), sums.count);
    differ(where, "baza" + tip, num(*found, "baza" + tip), sums.base);
    if (tip != "V" && tip != "LS" && tip != "AS") differ(where, "tva" + tip, num(*found, "tva" + tip), sums.vat);
  }
  double total = 0;
  for (const Attributes& a : r2)
    for (const char* c : {"A", "L", "AI"}) {
      Sums want;
      auto it = by_rate.find({a.at("cota"), c});
      if (it != by_rate.end()) want = it->second;
      std::string where = "rezumat2 cota=" + a.at("cota");
      differ(where, std::string("nrFacturi") + c, num(a, std::string("nrFacturi") + c), want.count);
      differ(where, std::string("baza") + c, num(a, std::string("baza") + c), want.base);
      differ(where, std::string("tva") + c, num(a, std::string("tva") + c), want.vat);
      total += num(a, std::string("baza") + c);
    }
  for (const auto& [key, sums] : by_rate) {
    bool found = false;
    for (const Attributes& a : r2) found = found || a.at("cota") == key.first;
    if (!found) wrong.push_back("no rezumat2 for cota=" + key.first);
  }
  std::vector<Attributes> info = elements(file, "informatii"), root = elements(file, "declaratie394");
  if (info.empty() || root.empty()) {
    wrong.push_back("no informatii or root");
    return wrong;
  }
  for (const char* n : {"nrCui1", "nrCui2", "nrCui3", "nrCui4"}) total += num(info[0], n);
  differ("declaratie394", "totalPlata_A", num(root[0], "totalPlata_A"), total);
  return wrong;
}

}  // namespace vat_test
