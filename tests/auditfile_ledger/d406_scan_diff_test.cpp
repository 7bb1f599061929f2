// The D406 reader against the general validator (libxml2 with the
// published schema) on files the suite writes and on a table of their
// mutations: every element of a spread sample deleted, doubled, moved
// after its next sibling or renamed to a sibling's name; every simple
// value made too long, empty, padded, and, by its type, a decimal, date,
// time or enumeration the schema may refuse; the XML itself damaged (bytes
// that are not UTF-8, references, markup where none may stand, a prolog
// or an epilog of another kind). The reader may refuse what the general
// validator accepts, never the reverse; it accepts every file as written.
// Read in parts at each Transaction, Invoice and Payment it ends as the one
// sequence does, with the same events.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/auditfile_ledger/d406_scan_judge.h"

namespace {

using d406_judge::scan::Status;

// ---- the schema's simple types, read from the schema itself ----

// What a simple type allows: its built-in base and its facets (0: none).
struct Kind {
  std::string base;  // "string", "decimal", "date", "time",
                     // "nonNegativeInteger", "anyURI" ...
  size_t max_length = 0, length = 0, total_digits = 0, fraction_digits = 0;
  std::vector<std::string> values;  // an enumeration's
  bool operator<(const Kind& o) const {
    return std::tie(base, max_length, length, total_digits, fraction_digits, values) <
           std::tie(o.base, o.max_length, o.length, o.total_digits, o.fraction_digits, o.values);
  }
};

std::string attribute(xmlNodePtr n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string s = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}

bool is(xmlNodePtr n, const char* name) {
  return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

std::string local(const std::string& qname) { return qname.substr(qname.find(':') + 1); }

// The schema read as a tree: the kinds of its simple elements, and
// documents it accepts that hold every element it declares.
class Schema {
 public:
  explicit Schema(const std::string& path)
      : doc_(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
    if (!doc_) return;
    schema_ = xmlDocGetRootElement(doc_);
    for (xmlNodePtr n = schema_->children; n; n = n->next) {
      if (is(n, "simpleType")) simple_[attribute(n, "name")] = n;
      if (is(n, "complexType")) complex_[attribute(n, "name")] = n;
    }
    walk(schema_);
  }
  ~Schema() { xmlFreeDoc(doc_); }
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  // The kinds an element of this name has somewhere in the schema (none
  // for a complex one).
  const std::set<Kind>& of(const std::string& element) const {
    static const std::set<Kind> none;
    auto it = by_element_.find(element);
    return it == by_element_.end() ? none : it->second;
  }
  size_t element_names() const { return by_element_.size(); }

  // A document in namespace `ns` holding each element the schema declares
  // once, optional ones included: of each choice its first alternative
  // (`last` false) or its last, of each enumeration its first value or its
  // last, every other value a plain one of its kind.
  std::string document(std::string_view ns, bool last) {
    for (xmlNodePtr n = schema_->children; n; n = n->next)
      if (is(n, "element")) {
        std::string out = "<?xml version='1.0' encoding='UTF-8'?>\n";
        element(n, last, out, std::string(" xmlns='") + std::string(ns) + "'");
        return out;
      }
    return {};
  }

 private:
  void walk(xmlNodePtr n) {
    for (xmlNodePtr c = n->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      Kind k;
      if (is(c, "element") && simple_kind(c, k)) by_element_[attribute(c, "name")].insert(k);
      walk(c);
    }
  }
  // An element's simple type: false for a complex one.
  bool simple_kind(xmlNodePtr element, Kind& k) {
    const std::string type = attribute(element, "type");
    if (!type.empty()) return resolve(type, k);
    for (xmlNodePtr t = element->children; t; t = t->next)
      if (is(t, "simpleType")) return restriction(t, k);
    return false;
  }
  // A type named `qname`: false for a complex one.
  bool resolve(const std::string& qname, Kind& k) {
    if (qname.starts_with("xs:")) {
      if (k.base.empty()) k.base = qname.substr(3);
      return true;
    }
    auto it = simple_.find(local(qname));
    return it != simple_.end() && restriction(it->second, k);
  }
  // A simpleType's restriction: its own facets over those of its base.
  bool restriction(xmlNodePtr simple_type, Kind& k) {
    for (xmlNodePtr r = simple_type->children; r; r = r->next) {
      if (!is(r, "restriction")) continue;
      for (xmlNodePtr f = r->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        const std::string v = attribute(f, "value");
        const std::string facet = reinterpret_cast<const char*>(f->name);
        auto set = [&](size_t& field) {
          if (!field) field = std::stoul(v);
        };
        if (facet == "maxLength") set(k.max_length);
        if (facet == "length") set(k.length);
        if (facet == "totalDigits") set(k.total_digits);
        if (facet == "fractionDigits") set(k.fraction_digits);
        if (facet == "enumeration") k.values.push_back(v);
      }
      return resolve(attribute(r, "base"), k);
    }
    return false;
  }

  static std::string plain_value(const Kind& k, bool last) {
    if (!k.values.empty()) return last ? k.values.back() : k.values.front();
    if (k.base == "date") return "2026-01-31";
    if (k.base == "time") return "12:30:00";
    if (k.base == "decimal") return k.fraction_digits == 0 && k.total_digits ? "7" : "1234.5";
    if (k.base == "nonNegativeInteger" || k.base == "integer") return "7";
    if (k.base == "anyURI") return "http://example.ro/" + std::string(k.length ? k.length - 18 : 4, 'a');
    if (k.length) return std::string(k.length, 'R');
    return last ? "Ai\xC8\x99 \xC8\x9B"
                  "a"
                : "T1";  // with a diacritic or two
  }

  void element(xmlNodePtr e, bool last, std::string& out, const std::string& attributes = {}) {
    const std::string name = attribute(e, "name");
    out += "<" + name + attributes + ">";
    Kind k;
    if (simple_kind(e, k)) {
      out += plain_value(k, last);
    } else {
      xmlNodePtr type = nullptr;
      if (auto it = complex_.find(local(attribute(e, "type"))); it != complex_.end()) type = it->second;
      for (xmlNodePtr t = e->children; t && !type; t = t->next)
        if (is(t, "complexType")) type = t;
      if (type) content(type, last, out);
    }
    out += "</" + name + ">\n";
  }
  // The particles of a complex type, a sequence or a choice.
  void content(xmlNodePtr n, bool last, std::string& out) {
    if (is(n, "choice")) {
      xmlNodePtr pick = nullptr;
      for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && !is(c, "annotation") && (!pick || last)) pick = c;
      if (pick) particle(pick, last, out);
      return;
    }
    for (xmlNodePtr c = n->children; c; c = c->next) {
      if (is(c, "complexContent")) {
        for (xmlNodePtr d = c->children; d; d = d->next) {
          if (is(d, "extension")) {
            if (auto it = complex_.find(local(attribute(d, "base"))); it != complex_.end())
              content(it->second, last, out);
            content(d, last, out);
          }
          if (is(d, "restriction")) content(d, last, out);
        }
        continue;
      }
      particle(c, last, out);
    }
  }
  void particle(xmlNodePtr c, bool last, std::string& out) {
    if (is(c, "element")) element(c, last, out);
    if (is(c, "sequence") || is(c, "choice")) content(c, last, out);
  }

  xmlDocPtr doc_;
  xmlNodePtr schema_ = nullptr;
  std::map<std::string, xmlNodePtr> simple_, complex_;
  std::map<std::string, std::set<Kind>> by_element_;
};

// ---- the elements of a text ----

struct Element {
  std::string name;  // as written (a prefix kept)
  size_t open;       // its start tag's '<'
  size_t open_end;   // past its start tag's '>'
  size_t close;      // its end tag's '<' (open_end for an empty-element tag)
  size_t close_end;  // past its end tag
  int parent;        // -1: the root
  bool leaf = true;  // no element inside
  int next = -1;     // its next sibling
};

// The elements of a well-formed text, in document order: markup other
// than tags (declarations, comments, PIs) skipped.
std::vector<Element> elements_of(const std::string& doc) {
  std::vector<Element> out;
  std::vector<int> open, last_child{-1};
  for (size_t at = doc.find('<'); at != std::string::npos; at = doc.find('<', at)) {
    if (doc.compare(at, 4, "<!--") == 0) {
      at = doc.find("-->", at) + 3;
      continue;
    }
    if (doc.compare(at, 2, "<?") == 0 || doc.compare(at, 2, "<!") == 0) {
      at = doc.find('>', at) + 1;
      continue;
    }
    const size_t gt = doc.find('>', at);
    if (doc[at + 1] == '/') {
      Element& e = out[open.back()];
      e.close = at;
      e.close_end = gt + 1;
      open.pop_back();
      last_child.pop_back();
    } else {
      Element e;
      e.name = doc.substr(at + 1, doc.find_first_of(" \t\r\n/>", at + 1) - at - 1);
      e.open = at;
      e.open_end = gt + 1;
      e.parent = open.empty() ? -1 : open.back();
      const int self = static_cast<int>(out.size());
      if (e.parent >= 0) out[e.parent].leaf = false;
      if (last_child.back() >= 0) out[last_child.back()].next = self;
      last_child.back() = self;
      const bool empty = doc[gt - 1] == '/';
      if (empty) e.close = e.close_end = gt + 1;
      out.push_back(e);
      if (!empty) {
        open.push_back(self);
        last_child.push_back(-1);
      }
    }
    at = gt + 1;
  }
  return out;
}

// The text with every run of more than four elements of one name cut to
// its first three and its last: each name, each kind of neighbour and
// each shape of a run kept, at a seventh of the month's size, so that the
// general validator takes a few milliseconds a mutation.
std::string trimmed(const std::string& doc) {
  const std::vector<Element> el = elements_of(doc);
  std::vector<std::pair<size_t, size_t>> cuts;  // [from, to)
  for (size_t p = 0; p < el.size(); ++p) {
    if (el[p].leaf) continue;
    std::vector<int> run;
    auto close_run = [&] {
      if (run.size() > 4) cuts.push_back({el[run[3]].open, el[run.back()].open});
      run.clear();
    };
    for (int c = static_cast<int>(p) + 1; c >= 0; c = el[c].next) {
      if (!run.empty() && el[run.back()].name != el[c].name) close_run();
      run.push_back(c);
    }
    close_run();
  }
  std::sort(cuts.begin(), cuts.end());
  std::string out;
  size_t at = 0;
  for (const auto& [from, to] : cuts) {
    out.append(doc, at, from - at);
    at = to;
  }
  return out.append(doc, at);
}

// ---- the mutations ----

// One change of a text: [at, at + length) replaced by `with`.
struct Mutation {
  std::string what;
  size_t at, length;
  std::string with;
};

std::string applied(const std::string& doc, const Mutation& m) {
  std::string out;
  out.reserve(doc.size() + m.with.size());
  out.append(doc, 0, m.at).append(m.with).append(doc, m.at + m.length);
  return out;
}

std::string renamed(const std::string& doc, const Element& e, const std::string& to) {
  std::string s = "<" + to + doc.substr(e.open + 1 + e.name.size(), e.open_end - e.open - 1 - e.name.size());
  if (e.close == e.open_end) return s;  // an empty-element tag
  return s + doc.substr(e.open_end, e.close - e.open_end) + "</" + to + ">";
}

// Elements spread over every name not `covered` yet: of each name its
// first occurrence and, `both_ends`, its last (the names then covered).
std::vector<int> sample(const std::vector<Element>& elements, std::set<std::string>& covered, bool both_ends) {
  std::map<std::string, std::vector<int>> by_name;
  for (size_t i = 0; i < elements.size(); ++i)
    if (!covered.count(elements[i].name)) by_name[elements[i].name].push_back(static_cast<int>(i));
  std::set<int> chosen;
  for (const auto& [name, all] : by_name) {
    chosen.insert(all.front());
    if (both_ends) chosen.insert(all.back());
    covered.insert(name);
  }
  return {chosen.begin(), chosen.end()};
}

void element_mutations(const std::string& doc, const std::vector<Element>& el, std::set<std::string>& covered,
                       bool both_ends, std::vector<Mutation>& out) {
  for (int i : sample(el, covered, both_ends)) {
    const Element& e = el[i];
    const std::string text = doc.substr(e.open, e.close_end - e.open);
    const std::string where = e.name + " at " + std::to_string(e.open);
    out.push_back({"delete " + where, e.open, e.close_end - e.open, ""});
    out.push_back({"duplicate " + where, e.close_end, 0, text});
    // A copy inside itself, after its first child; the rest after its first
    // child cut up to its next sibling: a start tag of its name where a
    // reader of its siblings' run reaches its limit mid-element.
    if (!e.leaf) {
      const Element& first = el[i + 1];
      out.push_back({"a copy nested after its first child " + where, first.close_end, 0, text});
      if (e.next >= 0)
        out.push_back({"cut after its first child up to its next sibling " + where, first.close_end,
                       el[e.next].open - first.close_end, ""});
    }
    if (e.next >= 0) {
      const Element& n = el[e.next];
      const std::string between = doc.substr(e.close_end, n.open - e.close_end);
      out.push_back({"move after its next sibling " + where, e.open, n.close_end - e.open,
                     doc.substr(n.open, n.close_end - n.open) + between + text});
    }
    // A sibling's name: the next one of another name, else the one before.
    std::string other;
    if (e.parent >= 0)
      for (int c = e.parent + 1; c >= 0; c = el[c].next)
        if (el[c].name != e.name && (other.empty() || c > i)) {
          other = el[c].name;
          if (c > i) break;
        }
    if (!other.empty())
      out.push_back({"rename to " + other + " " + where, e.open, e.close_end - e.open, renamed(doc, e, other)});
    // Names a reader matching on a prefix of a name would take.
    if (e.name.size() > 1 && (i == 0 || el[i - 1].name != e.name)) {
      out.push_back({"rename to a letter more " + where, e.open, e.close_end - e.open, renamed(doc, e, e.name + "s")});
      out.push_back({"rename to a letter less " + where, e.open, e.close_end - e.open,
                     renamed(doc, e, e.name.substr(0, e.name.size() - 1))});
    }
  }
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Values of a kind that stand on its edges, each with the name it is
// reported by; some are valid, most are not.
std::vector<std::pair<std::string, std::string>> edge_values(const Kind& k, const std::string& was) {
  std::vector<std::pair<std::string, std::string>> v = {
      {"empty", ""},
      {"blank before", " " + was},
      {"blank after", was + " "},
      {"line breaks around", "\n" + was + "\n"},
      {"tab inside", was.empty() ? "\t" : was.substr(0, 1) + "\t" + was.substr(1)},
      {"blanks only", "  "},
      {"two blanks inside", was.empty() ? "a  b" : was.substr(0, 1) + "  " + was.substr(1)},
      {"a blank by reference before", "&#32;" + was},
      {"a line break by reference after", was + "&#10;"},
      {"cut by a comment", was.empty() ? "<!---->" : was.substr(0, 1) + "<!--c-->" + was.substr(1)},
      {"a comment and a blank before", "<!--c--> " + was},
  };
  const std::string diacritic = "\xC8\x99";  // s with comma below, two bytes
  if (size_t n = k.max_length ? k.max_length : k.length) {
    v.push_back({"as long as allowed", repeat("A", n)});
    v.push_back({"one too long", repeat("A", n + 1)});
    v.push_back({"as long as allowed with a diacritic", diacritic + repeat("A", n - 1)});
    v.push_back({"one too long with a diacritic", diacritic + repeat("A", n)});
    v.push_back({"one too long, all diacritics", repeat(diacritic, n + 1)});
    v.push_back({"one too short", repeat("A", n - 1)});
    v.push_back({"as long as allowed and a blank after", repeat("A", n) + " "});
    v.push_back({"as long as allowed in references", repeat("&#x41;", n)});
    v.push_back({"one too long in references", repeat("&#x41;", n + 1)});
    v.push_back({"one too long, &amp; among", "&amp;" + repeat("A", n)});
    v.push_back({"as long as allowed with a four-byte character", "\xF0\x9F\x98\x80" + repeat("A", n - 1)});
    v.push_back({"one too long with a four-byte character", "\xF0\x9F\x98\x80" + repeat("A", n)});
    v.push_back({"as long as allowed, cut by a comment", repeat("A", n / 2) + "<!--c-->" + repeat("A", n - n / 2)});
    v.push_back({"one too long, cut by a comment", repeat("A", n / 2) + "<!--c-->" + repeat("A", n + 1 - n / 2)});
    v.push_back({"one too long, cut by a PI", repeat("A", n / 2) + "<?p?>" + repeat("A", n + 1 - n / 2)});
  }
  for (const std::string& e : k.values) {
    std::string lower = e, upper = e;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    v.push_back({"enumeration value " + e, e});
    if (lower != e) v.push_back({"enumeration value in lower case " + lower, lower});
    if (upper != e) v.push_back({"enumeration value in upper case " + upper, upper});
    v.push_back({"enumeration value and a letter " + e, e + "X"});
  }
  if (k.base == "decimal" || k.base == "nonNegativeInteger" || k.base == "integer") {
    const size_t frac = k.fraction_digits;
    const size_t total = k.total_digits ? k.total_digits : 18;
    const size_t whole = total - frac;
    const std::string point = frac ? "." + repeat("5", frac) : "";
    v.insert(v.end(), {
                          {"one fraction digit more", "1." + repeat("5", frac + 1)},
                          {"all digits", repeat("9", whole) + point},
                          {"one total digit more", repeat("9", whole + 1) + point},
                          {"one total digit more, no fraction", repeat("9", total + 1)},
                          {"leading zeros", "000000000000000000001" + point},
                          {"trailing zeros", "1." + repeat("0", frac + 3)},
                          {"leading plus", "+5"},
                          {"leading minus", "-5"},
                          {"minus zero", "-0"},
                          {"point first", ".5"},
                          {"point last", "5."},
                          {"point alone", "."},
                          {"exponent", "1E2"},
                          {"small exponent", "1e2"},
                          {"comma", "1,5"},
                          {"two points", "1.2.3"},
                          {"sign alone", "-"},
                          {"sign and blank", "- 5"},
                          {"NaN", "NaN"},
                          {"INF", "INF"},
                          {"hexadecimal", "0x10"},
                          {"integer", "7"},
                          {"one fraction digit", "7.5"},
                          {"minus and fraction", "-12.34"},
                      });
  }
  if (k.base == "date") {
    v.insert(v.end(), {
                          {"29 February 2026", "2026-02-29"},
                          {"29 February 2024", "2024-02-29"},
                          {"29 February 1900", "1900-02-29"},
                          {"29 February 2000", "2000-02-29"},
                          {"31 April", "2026-04-31"},
                          {"month 13", "2026-13-01"},
                          {"month 0", "2026-00-10"},
                          {"day 32", "2026-01-32"},
                          {"day 0", "2026-01-00"},
                          {"one-digit month", "2026-1-01"},
                          {"one-digit day", "2026-01-1"},
                          {"year 0", "0000-01-01"},
                          {"five-digit year", "12026-01-01"},
                          {"negative year", "-2026-01-01"},
                          {"zone Z", "2026-01-01Z"},
                          {"zone +02:00", "2026-01-01+02:00"},
                          {"zone +14:01", "2026-01-01+14:01"},
                          {"zone -14:00", "2026-01-01-14:00"},
                          {"a date and time", "2026-01-01T00:00:00"},
                          {"a time", "12:00:00"},
                          {"slashes", "2026/01/01"},
                          {"day first", "01-01-2026"},
                      });
  }
  if (k.base == "anyURI") {
    // What a URI parser may refuse: escapes, brackets, blanks, letters
    // outside ASCII.
    for (const char* u : {"a b",
                          "%zz",
                          "%",
                          "%4",
                          "http://x/%41",
                          "http://[",
                          "http://[::1]/",
                          "#a#b",
                          "a\\b",
                          "<",
                          "a|b",
                          "a^b",
                          "a`b",
                          "{}",
                          "mailto:a@b.ro",
                          "://",
                          "http:",
                          "\xC8\x99",
                          "http://x/\xC8\x99",
                          "http://ex ample.ro",
                          "a\tb",
                          "http://x:y:z/",
                          "?",
                          "//",
                          "http://x/&amp;",
                          "a&#32;b"})
      v.push_back({std::string("a URI ") + u, u});
    v.push_back({"a long URI", "http://example.ro/" + repeat("a", 300)});
  }
  if (k.base == "time") {
    v.insert(v.end(), {
                          {"a time", "12:00:00"},
                          {"midnight as 24", "24:00:00"},
                          {"hour 25", "25:00:00"},
                          {"minute 60", "12:60:00"},
                          {"second 60", "12:00:60"},
                          {"no seconds", "12:00"},
                          {"zone Z", "12:00:00Z"},
                          {"fraction of a second", "12:00:00.5"},
                          {"a date", "2026-01-01"},
                      });
  }
  return v;
}

// Every simple element name's first occurrence made too long, empty or
// padded; the whole table of a kind's edge values on the first two names
// of each kind. Names `covered` are left out (and those done added).
struct ValuesCovered {
  std::set<std::string> names;
  std::map<Kind, int> names_of_kind;
};

void value_mutations(const std::string& doc, const std::vector<Element>& el, const Schema& kinds,
                     ValuesCovered& covered, std::vector<Mutation>& out) {
  static const std::set<std::string> kEveryName = {"empty", "blank before", "one too long",
                                                   "one too long with a diacritic"};
  for (const Element& e : el) {
    if (!e.leaf || !covered.names.insert(e.name).second) continue;
    const std::string was = doc.substr(e.open_end, e.close - e.open_end);
    for (const Kind& k : kinds.of(e.name)) {
      const bool whole_table = ++covered.names_of_kind[k] <= 2;
      for (const auto& [what, value] : edge_values(k, was))
        if (whole_table || kEveryName.count(what))
          out.push_back({e.name + " " + k.base + ": " + what, e.open_end, e.close - e.open_end, value});
    }
  }
}

// The XML itself: bytes, references and markup at a text's middle, between
// elements, in the prolog and after the root.
void xml_mutations(const std::string& doc, const std::vector<Element>& el, std::vector<Mutation>& out) {
  auto first = [&](const char* name) -> const Element& {
    for (const Element& e : el)
      if (e.name == name) return e;
    return el.front();
  };
  const Element& name = first("Name");  // a text of up to 256 characters
  const Element& amount = first("Amount");
  const Element& header = first("Header");
  const Element& root = el.front();
  const size_t in_text = name.open_end + 3, in_amount = amount.open_end + 1;
  const size_t between = header.open_end, prolog = root.open, epilog = doc.size();
  const size_t declaration_end = doc.find("?>") + 2;
  struct Place {
    const char* what;
    size_t at;
  };
  const Place text_places[] = {{"in a text", in_text}, {"in an amount", in_amount}};
  const Place all_places[] = {{"in a text", in_text},
                              {"in an amount", in_amount},
                              {"between elements", between},
                              {"before the root", prolog},
                              {"after the root", epilog}};
  const std::pair<const char*, std::string> in_texts[] = {
      {"a bad UTF-8 byte", "\xFF"},
      {"a lone continuation byte", "\x80"},
      {"a cut sequence", "\xE2\x82"},
      {"a lead byte and ASCII", "\xC3("},
      {"an overlong slash", "\xC0\xAF"},
      {"an overlong three-byte", "\xE0\x80\xAF"},
      {"an overlong four-byte", "\xF0\x80\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"U+FFFE", "\xEF\xBF\xBE"},
      {"a valid two-byte", "\xC4\x83"},
      {"a valid four-byte", "\xF0\x9F\x98\x80"},
      {"control character 01", "\x01"},
      {"control character 0B", "\x0B"},
      {"control character 1F", "\x1F"},
      {"DEL", "\x7F"},
      {"NUL", std::string(1, '\0')},
      {"carriage return", "\r"},
      {"&amp;", "&amp;"},
      {"&lt;", "&lt;"},
      {"&quot; and &apos;", "&quot;&apos;"},
      {"&#x41;", "&#x41;"},
      {"&#65;", "&#65;"},
      {"&#0;", "&#0;"},
      {"&#x1;", "&#x1;"},
      {"&#xD;", "&#xD;"},
      {"&#9;", "&#9;"},
      {"&#xD800;", "&#xD800;"},
      {"&#x110000;", "&#x110000;"},
      {"&#xFFFE;", "&#xFFFE;"},
      {"&#x;", "&#x;"},
      {"&#65 without ;", "&#65"},
      {"&amp without ;", "&amp"},
      {"&foo;", "&foo;"},
      {"a stray &", "&"},
      {"a stray <", "<"},
      {"a >", ">"},
      {"]]>", "]]>"},
      {"a comment", "<!-- c -->"},
      {"a comment with --", "<!-- a -- b -->"},
      {"a comment ending --->", "<!-- a --->"},
      {"a PI", "<?pi data?>"},
      {"a PI named xml", "<?xml version='1.0'?>"},
      {"CDATA", "<![CDATA[x]]>"},
      {"empty CDATA", "<![CDATA[]]>"},
      {"CDATA with markup", "<![CDATA[<a>&amp;]]>"},
      {"an element", "<Name>x</Name>"},
      {"a BOM", "\xEF\xBB\xBF"},
      {"U+FFFF", "\xEF\xBF\xBF"},
      {"&#xFFFF;", "&#xFFFF;"},
      {"a no-break space", "\xC2\xA0"},
      {"a form feed", "\x0C"},
      {"a bad byte in a comment", "<!-- \xFF -->"},
      {"a control character in a comment", "<!-- \x01 -->"},
      {"an overlong byte in a comment", "<!-- \xC0\xAF -->"},
      {"a bad byte in a PI", "<?pi \xFF?>"},
      {"a control character in a PI", "<?pi \x02?>"},
      {"a PI without a target", "<? x?>"},
      {"a PI named XmL", "<?XmL x?>"},
      {"a PI target with a colon", "<?a:b x?>"},
      {"a PI not closed", "<?pi x>"},
      {"a comment <!-->", "<!-->"},
      {"a comment <!--->", "<!--->"},
      {"a comment not closed", "<!-- x ->"},
  };
  for (const Place& p : all_places)
    for (const auto& [what, bytes] : in_texts) out.push_back({std::string(what) + " " + p.what, p.at, 0, bytes});
  for (const Place& p : text_places) {
    out.push_back({std::string("a text's end tag mismatched ") + p.what, p.at, 0, "</X><X>"});
  }
  const std::pair<const char*, std::string> between_elements[] = {
      {"a letter", "x"},
      {"&#32;", "&#32;"},
      {"&#xA0;", "&#xA0;"},
      {"blank CDATA", "<![CDATA[ ]]>"},
      {"an unknown element", "<Unknown/>"},
      {"a DOCTYPE", "<!DOCTYPE AuditFile>"},
      {"a no-break space", "\xC2\xA0"},
      {"a form feed", "\x0C"},
      {"a vertical tab", "\x0B"},
      {"a bad byte", "\xFF"},
      {"U+3000, an ideographic space", "\xE3\x80\x80"},
  };
  // Blanks and texts of every length up to two reads of 16 bytes, with a
  // byte to refuse (or a sure one) at their end: a reader going 16 bytes
  // at a time must see it wherever it falls.
  for (size_t k = 0; k <= 34; ++k) {
    const std::string run = repeat(k % 3 ? " " : "\t", k);
    out.push_back({"blanks and a letter, " + std::to_string(k), between, 0, run + "x"});
    out.push_back({"blanks and a vertical tab, " + std::to_string(k), between, 0, run + "\x0B"});
    out.push_back({"blanks and a no-break space after the root, " + std::to_string(k), epilog, 0, run + "\xC2\xA0"});
  }
  for (size_t k = 0; k <= 20; ++k)
    for (const char* odd : {"\x01", "\xFF", "&", "]]>", "\r", "\x7F", "]"}) {
      const std::string value = repeat("A", k) + odd + "AA";
      out.push_back({"a text of " + std::to_string(k) + " letters and a byte " + std::to_string(odd[0] & 0xFF),
                     name.open_end, name.close - name.open_end, value});
    }
  for (const auto& [what, bytes] : between_elements)
    out.push_back({std::string(what) + " between elements", between, 0, bytes});

  // Tags.
  auto tag = [&](const char* what, const Element& e, const std::string& open_tag) {
    out.push_back({std::string(what) + " on " + e.name, e.open, e.open_end - e.open, open_tag});
  };
  for (const Element* e : {&name, &header}) {
    const std::string n = e->name;
    tag("an attribute", *e, "<" + n + " a='1'>");
    tag("xsi:nil", *e, "<" + n + " xsi:nil='true'>");
    tag("an xsi:type", *e, "<" + n + " xsi:type='xs:string'>");
    tag("the same default namespace redeclared", *e,
        "<" + n + " xmlns='" + std::string(d406_judge::namespace_of(doc)) + "'>");
    tag("another default namespace", *e, "<" + n + " xmlns='urn:other'>");
    tag("the empty default namespace", *e, "<" + n + " xmlns=''>");
    tag("a prefix declared", *e, "<" + n + " xmlns:p='urn:other'>");
    tag("blanks in the start tag", *e, "<" + n + " \n\t>");
    tag("a duplicate attribute", *e, "<" + n + " a='1' a='2'>");
    out.push_back({"blanks in the end tag of " + n, e->close, e->close_end - e->close, "</" + n + " \n>"});
    out.push_back({"a blank after </ of " + n, e->close, e->close_end - e->close, "</ " + n + ">"});
    out.push_back({"the end tag of another case, " + n, e->close, e->close_end - e->close, "</" + n + "X>"});
    const std::string ns(d406_judge::namespace_of(doc));
    // The element with its name written `qname`, `declared` added to its
    // start tag.
    auto written = [&](const std::string& qname, const std::string& declared) {
      return "<" + qname + declared + doc.substr(e->open + 1 + n.size(), e->close - e->open - 1 - n.size()) + "</" +
             qname + ">";
    };
    auto prefixed = [&](const std::string& prefix, const std::string& declared) {
      return written(prefix + ":" + n, declared);
    };
    out.push_back({"a prefix bound to the namespace on " + n, e->open, e->close_end - e->open,
                   prefixed("p", " xmlns:p='" + ns + "'")});
    out.push_back({"a prefix bound to another namespace on " + n, e->open, e->close_end - e->open,
                   prefixed("p", " xmlns:p='urn:other'")});
    out.push_back({"an undeclared prefix on " + n, e->open, e->close_end - e->open, prefixed("q", "")});
    out.push_back({"the prefix xsi on " + n, e->open, e->close_end - e->open, prefixed("xsi", "")});
    out.push_back({"an empty prefix on " + n, e->open, e->close_end - e->open, prefixed("", "")});
    out.push_back({"two colons in the name of " + n, e->open, e->close_end - e->open,
                   written("p:p:" + n, " xmlns:p='" + ns + "'")});
    out.push_back({"a colon last in the name of " + n, e->open, e->close_end - e->open, written(n + ":", "")});
  }
  // A simple element written as an empty-element tag, where its text is empty.
  out.push_back(
      {"an empty-element tag for " + name.name, name.open, name.close_end - name.open, "<" + name.name + "/>"});
  out.push_back({"an empty-element tag for " + header.name, header.open, header.close_end - header.open,
                 "<" + header.name + "/>"});

  // The root and the prolog.
  const std::string root_tag = doc.substr(root.open, root.open_end - root.open);
  auto root_is = [&](const char* what, const std::string& from, const std::string& to) {
    std::string t = root_tag;
    const size_t at = t.find(from);
    if (at == std::string::npos) return;
    out.push_back({what, root.open, root.open_end - root.open, t.replace(at, from.size(), to)});
  };
  root_is("the root in the test namespace", d406_judge::kProductionNamespace, d406_judge::kTestNamespace);
  root_is("the root in another namespace", d406_judge::kProductionNamespace, "urn:other");
  root_is("the root's namespace declared twice", "xmlns=", "xmlns='urn:x' xmlns=");
  root_is("the root without a namespace", "xmlns=", "xmlns:none=");
  root_is("the root with another attribute", "xmlns=", "a='1' xmlns=");
  root_is("the root with a prefix bound to the namespace",
          "xmlns=", "xmlns:p='" + std::string(d406_judge::kProductionNamespace) + "' xmlns=");
  root_is("the root with double quotes", "'", "\"");
  root_is("the root's namespace with a blank after", "declaratie:v1'", "declaratie:v1 '");
  root_is("the root's namespace with a reference to a blank after", "declaratie:v1'", "declaratie:v1&#32;'");
  root_is("the root's namespace with a line break", "dgti:d406:", "dgti:\nd406:");
  root_is("the root's namespace with a letter by reference", "declaratie:v1'", "declaratie:v&#x31;'");
  root_is("the root's namespace in upper case", "mfp:anaf", "MFP:anaf");
  root_is("blanks around the root's =", "xmlns=", "xmlns = ");
  root_is("an xsi:type on the root", "xmlns=", "xsi:type='AuditFile' xmlns=");
  root_is("an xsi:nil on the root", "xmlns=", "xsi:nil='true' xmlns=");
  root_is("an xsi:nil false on the root", "xmlns=", "xsi:nil='false' xmlns=");
  root_is("another xsi attribute on the root", "xmlns=", "xsi:other='1' xmlns=");
  root_is("an xsi:noNamespaceSchemaLocation on the root", "xmlns=", "xsi:noNamespaceSchemaLocation='x.xsd' xmlns=");
  root_is("an xml:lang on the root", "xmlns=", "xml:lang='ro' xmlns=");
  root_is("an attribute of another namespace on the root", "xmlns=", "xmlns:p='urn:x' p:a='1' xmlns=");
  root_is("an attribute of an undeclared prefix on the root", "xmlns=", "p:a='1' xmlns=");
  root_is("xsi bound elsewhere", "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'", "xmlns:xsi='urn:x'");
  root_is("an attribute without quotes on the root", "xmlns=", "a=1 xmlns=");
  root_is("an attribute without a value on the root", "xmlns=", "a xmlns=");
  root_is("the xsi declaration twice", "xmlns=", "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns=");
  root_is("line breaks in the root's tag", " xmlns=", "\n\t xmlns=");
  root_is("no blank between the root's attributes", "' xmlns=", "'xmlns=");
  const std::pair<const char*, const char*> locations[] = {
      {"one word", "x.xsd"},
      {"three words", "urn:a a.xsd urn:b"},
      {"nothing", ""},
      {"blanks", "   "},
      {"the file's namespace first", "mfp:anaf:dgti:d406:declaratie:v1 x.xsd"},
      {"another namespace first", "urn:StandardAuditFile-Taxation-Financial:RO x.xsd"},
      {"line breaks between", "urn:a\n\na.xsd"},
      {"a URI with a blank escaped", "urn:a a%20b.xsd"},
      {"a bad escape", "urn:a %zz"},
      {"a bracket", "urn:a http://["},
  };
  for (const auto& [what, value] : locations) {
    const size_t at = root_tag.find("xsi:schemaLocation='");
    if (at == std::string::npos) break;
    const size_t from = at + 20, to = root_tag.find('\'', from);
    std::string t = root_tag;
    out.push_back({std::string("xsi:schemaLocation of ") + what, root.open, root.open_end - root.open,
                   t.replace(from, to - from, value)});
  }
  const std::pair<const char*, const char*> in_attribute[] = {
      {"a bad byte", "\xFF"},
      {"an overlong byte", "\xC0\xAF"},
      {"a control character", "\x01"},
      {"a '<'", "<"},
      {"a stray &", "&"},
      {"&foo;", "&foo;"},
      {"&#0;", "&#0;"},
      {"&lt;", "&lt;"},
      {"a diacritic", "\xC8\x99"},
      {"a double quote", "\""},
      {"a single quote", "&apos;"},
      {"&#xFFFE;", "&#xFFFE;"},
      {"U+FFFF", "\xEF\xBF\xBF"},
      {"a carriage return", "\r"},
      {"a tab", "\t"},
  };
  for (const auto& [what, bytes] : in_attribute)
    root_is((std::string(what) + " in the root's xsi:schemaLocation").c_str(), "declaratie:v1 ",
            std::string("declaratie:v1 ") + bytes);
  {
    // The root prefixed, its children unprefixed: they stand in no
    // namespace unless the default one is declared too.
    const std::string ns = d406_judge::kProductionNamespace;
    std::string t = root_tag;
    t.replace(0, 10, "<p:AuditFile");
    const std::string body = doc.substr(root.open_end, root.close - root.open_end) + "</p:AuditFile>";
    out.push_back({"the root prefixed, its namespace the default too", root.open, doc.size() - root.open,
                   std::string(t).insert(t.size() - 1, " xmlns:p='" + ns + "'") + body});
    std::string only = t;
    only.replace(only.find("xmlns='"), 6, "xmlns:p=");
    out.push_back({"the root prefixed, no default namespace", root.open, doc.size() - root.open, only + body});
    std::string empty_prefix = root_tag;
    empty_prefix.replace(0, 10, "<:AuditFile");
    out.push_back({"the root of an empty prefix", root.open, doc.size() - root.open,
                   empty_prefix + doc.substr(root.open_end, root.close - root.open_end) + "</:AuditFile>"});
  }
  out.push_back({"a BOM first", 0, 0, "\xEF\xBB\xBF"});
  out.push_back({"a UTF-16 BOM first", 0, 0, "\xFF\xFE"});
  out.push_back({"a bad byte in the prolog's comment", declaration_end + 8, 0, "\xFF"});
  out.push_back({"a control character in the prolog's comment", declaration_end + 8, 0, "\x01"});
  out.push_back({"a letter before the root", root.open, 0, "x"});
  out.push_back({"a no-break space before the root", root.open, 0, "\xC2\xA0"});
  out.push_back({"two BOMs first", 0, 0, "\xEF\xBB\xBF\xEF\xBB\xBF"});
  out.push_back({"a blank before the declaration", 0, 0, " "});
  out.push_back({"no declaration", 0, declaration_end, ""});
  const std::pair<const char*, const char*> declarations[] = {
      {"encoding ISO-8859-2", "<?xml version='1.0' encoding='ISO-8859-2'?>"},
      {"encoding UTF-8", "<?xml version='1.0' encoding='UTF-8'?>"},
      {"encoding utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
      {"encoding UTF-16", "<?xml version='1.0' encoding='UTF-16'?>"},
      {"encoding US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?>"},
      {"standalone", "<?xml version='1.0' standalone='yes'?>"},
      {"version 1.1", "<?xml version='1.1'?>"},
      {"version 2.0", "<?xml version='2.0'?>"},
      {"no version", "<?xml encoding='UTF-8'?>"},
      {"upper case XML", "<?XML version='1.0'?>"},
      {"encoding UTF8", "<?xml version='1.0' encoding='UTF8'?>"},
      {"encoding with a blank", "<?xml version='1.0' encoding='UTF-8 '?>"},
      {"a blank before ?>", "<?xml version='1.0' ?>"},
      {"two blanks after xml", "<?xml  version='1.0'?>"},
      {"standalone no", "<?xml version='1.0' encoding='UTF-8' standalone='no'?>"},
      {"standalone maybe", "<?xml version='1.0' standalone='maybe'?>"},
      {"no blank between attributes", "<?xml version='1.0'encoding='UTF-8'?>"},
      {"the version twice", "<?xml version='1.0' version='1.0'?>"},
      {"the encoding before the version", "<?xml encoding='UTF-8' version='1.0'?>"},
      {"standalone before the encoding", "<?xml version='1.0' standalone='yes' encoding='UTF-8'?>"},
      {"another attribute", "<?xml version='1.0' a='1'?>"},
      {"mixed quotes", "<?xml version='1.0\"?>"},
      {"version 1.0 and a letter", "<?xml version='1.0a'?>"},
      {"a bad byte", "<?xml version='1.0' \xFF?>"},
      {"not closed", "<?xml version='1.0'>"},
  };
  for (const auto& [what, d] : declarations)
    out.push_back({std::string("a declaration with ") + what, 0, declaration_end, d});
  out.push_back({"a DOCTYPE", declaration_end, 0, "<!DOCTYPE AuditFile>"});
  out.push_back({"a DOCTYPE with an entity", declaration_end, 0, "<!DOCTYPE AuditFile [<!ENTITY e 'x'>]>"});
  out.push_back({"a DOCTYPE with a default attribute", declaration_end, 0,
                 "<!DOCTYPE AuditFile [<!ATTLIST Header a CDATA 'x'>]>"});
  out.push_back(
      {"a DOCTYPE declaring an entity used in a text", declaration_end, in_text - declaration_end,
       "<!DOCTYPE AuditFile [<!ENTITY e 'x'>]>" + doc.substr(declaration_end, in_text - declaration_end) + "&e;"});
  out.push_back({"an undeclared entity", in_text, 0, "&e;"});
  out.push_back({"trailing text", epilog, 0, "x"});
  out.push_back({"a second root", epilog, 0, root_tag + "</AuditFile>"});
  out.push_back({"the root's end tag cut", root.close, doc.size() - root.close, "</AuditFile"});
  out.push_back({"no end tag of the root", root.close, doc.size() - root.close, ""});
  out.push_back({"the text cut in half", doc.size() / 2, doc.size() - doc.size() / 2, ""});
}

struct Tally {
  size_t cases = 0, general = 0, reader = 0, parts_agree = 0, parts_taken = 0, parts_read_again = 0;
  std::vector<std::string> unsound;            // the reader accepts, the general validator refuses
  std::vector<std::string> parts;              // read in parts, another end or other events
  std::vector<std::string> validators_differ;  // the schema read once, the read-back's own: other verdicts
};

// Both verdicts on `doc`, the reader's read whole and in parts. The
// general validator's is the read-back's own wherever the reader accepts
// (what the soundness rests on), the one of the schema read once
// elsewhere, and the two compared where both are taken.
void judge(const std::string& what, const std::string& doc, const d406_judge::GeneralValidator& fast, Tally& t) {
  ++t.cases;
  d406_judge::Recorder whole;
  std::string fault;
  const bool reader = d406_judge::read_sequentially(doc, &whole, &fault) == Status::kDone;
  bool general = fast.accepts(doc);
  if (reader) {
    const bool reference = d406_judge::general_accepts(doc);
    if (reference != general) t.validators_differ.push_back(what);
    general = reference;
  }
  t.general += general;
  t.reader += reader;
  if (reader && !general) t.unsound.push_back(what);
  std::string events, part_fault;
  d406_judge::PartCounts counts;
  const Status parts = d406_judge::read_in_parts(doc, events, &part_fault, &counts);
  t.parts_taken += counts.taken;
  t.parts_read_again += counts.read_again;
  // A part's reader refusing a part of a text the whole reader accepts
  // (where the open elements it was given are right) is an error too.
  if ((parts == Status::kDone) != reader || (reader && (events != whole.events || counts.read_again)))
    t.parts.push_back(what + " (in parts: " + (parts == Status::kDone ? "done" : part_fault) + ", " +
                      std::to_string(counts.read_again) + " parts read again; whole: " + (reader ? "done" : fault) +
                      ")");
  else
    ++t.parts_agree;
}

struct Files {
  std::string month, quarter, month_trimmed;
};

const Files& files() {
  static const Files f = [] {
    Files f{d406_judge::sample_month(), d406_judge::sample_quarter(), {}};
    f.month_trimmed = trimmed(f.month);
    return f;
  }();
  return f;
}

TEST(D406ScanDiff, BothAcceptTheFilesTheSuiteWrites) {
  for (const std::string* doc : {&files().month, &files().quarter, &files().month_trimmed}) {
    ASSERT_FALSE(doc->empty());
    EXPECT_TRUE(d406_judge::general_accepts(*doc));
    std::string fault;
    EXPECT_TRUE(d406_judge::reader_accepts(*doc, &fault)) << fault;
  }
}

// Documents made from the schema, holding every element it declares:
// both accept them, in either namespace.
TEST(D406ScanDiff, BothAcceptDocumentsHoldingEveryElementTheSchemaDeclares) {
  Schema schema(d406_judge::schema_path());
  for (const char* ns : {d406_judge::kProductionNamespace, d406_judge::kTestNamespace})
    for (bool last : {false, true}) {
      const std::string doc = schema.document(ns, last);
      SCOPED_TRACE(std::string(ns) + (last ? ", last choices" : ", first choices"));
      EXPECT_TRUE(d406_judge::general_accepts(doc));
      std::string fault;
      EXPECT_TRUE(d406_judge::reader_accepts(doc, &fault)) << fault;
    }
}

// Every mutation judged by both; the reader read in one sequence and in
// parts. One line of counts; each unsound case named.
TEST(D406ScanDiff, TheReaderAcceptsNoMutationTheSchemaRefuses) {
  Schema schema(d406_judge::schema_path());
  ASSERT_GT(schema.element_names(), 100u);
  // The month, then the documents made from the schema for the names the
  // month lacks; the XML's own mutations on the month.
  const std::string made[] = {schema.document(d406_judge::kProductionNamespace, false),
                              schema.document(d406_judge::kProductionNamespace, true)};
  const std::string* docs[] = {&files().month_trimmed, &made[0], &made[1]};
  const d406_judge::GeneralValidator fast;
  Tally t;
  size_t element_cases = 0, value_cases = 0;
  std::set<std::string> elements_covered;
  ValuesCovered values_covered;
  for (const std::string* doc : docs) {
    ASSERT_FALSE(doc->empty());
    const std::vector<Element> el = elements_of(*doc);
    std::vector<Mutation> table;
    element_mutations(*doc, el, elements_covered, doc == docs[0], table);
    element_cases += table.size();
    const size_t before = table.size();
    value_mutations(*doc, el, schema, values_covered, table);
    value_cases += table.size() - before;
    if (doc == docs[0]) xml_mutations(*doc, el, table);
    for (const Mutation& m : table) judge(m.what, applied(*doc, m), fast, t);
  }
  std::printf(
      "d406 scan diff: %zu mutations (%zu of elements of %zu names, %zu of values of %zu names, %zu of the XML) of "
      "the %zu-byte month cut to %zu bytes and of two documents made from the schema: libxml2 accepts %zu, the "
      "reader %zu, unsound %zu; read in parts (%zu parts taken, %zu read again) agrees on %zu\n",
      t.cases, element_cases, elements_covered.size(), value_cases, values_covered.names.size(),
      t.cases - element_cases - value_cases, files().month.size(), files().month_trimmed.size(), t.general, t.reader,
      t.unsound.size(), t.parts_taken, t.parts_read_again, t.parts_agree);
  for (const std::string& u : t.unsound) ADD_FAILURE() << "the reader accepts what the schema refuses: " << u;
  for (const std::string& p : t.parts) ADD_FAILURE() << "read in parts, another end or other events: " << p;
  for (const std::string& v : t.validators_differ)
    ADD_FAILURE() << "the schema read once and the read-back's own check differ: " << v;
}

// Names written with an empty prefix (":Name"): no QName to a namespace-
// aware parser, which libxml2 reports and its validator then finds no
// declaration for. The reader takes the empty prefix for none. Each case
// is the sample's month with one name changed; the reader must refuse it.
TEST(D406ScanDiff, TheReaderRefusesANameOfAnEmptyPrefix) {
  struct Case {
    const char* what;
    std::string from, to;
  };
  const Case cases[] = {
      {"a simple element", "<AuditFileVersion>2.0</AuditFileVersion>", "<:AuditFileVersion>2.0</:AuditFileVersion>"},
      {"a complex element", "<Header>", "<:Header>"},
      {"the root", "<AuditFile ", "<:AuditFile "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string doc = files().month;
    ASSERT_FALSE(doc.empty());
    const size_t at = doc.find(c.from);
    ASSERT_NE(at, std::string::npos);
    doc.replace(at, c.from.size(), c.to);
    if (c.from == "<Header>") doc.replace(doc.find("</Header>"), 9, "</:Header>");
    if (c.from == "<AuditFile ") doc.replace(doc.rfind("</AuditFile>"), 12, "</:AuditFile>");
    EXPECT_FALSE(d406_judge::general_accepts(doc));
    std::string fault;
    EXPECT_FALSE(d406_judge::reader_accepts(doc, &fault)) << "the reader accepts it";
  }
}

// The files as written, read in parts at every Transaction, Invoice and
// Payment: done, with the events of the one sequence.
TEST(D406ScanDiff, ReadInPartsTheFilesGiveTheEventsOfOneSequence) {
  for (const std::string* doc : {&files().month, &files().quarter}) {
    ASSERT_FALSE(doc->empty());
    EXPECT_GT(d406_judge::parts_of(*doc).size(), 20u);
    d406_judge::Recorder whole;
    ASSERT_EQ(d406_judge::read_sequentially(*doc, &whole), Status::kDone);
    std::string events, fault;
    d406_judge::PartCounts counts;
    EXPECT_EQ(d406_judge::read_in_parts(*doc, events, &fault, &counts), Status::kDone) << fault;
    EXPECT_EQ(counts.taken, d406_judge::parts_of(*doc).size());
    EXPECT_EQ(events.size(), whole.events.size());
    EXPECT_TRUE(events == whole.events);
  }
}

}  // namespace
