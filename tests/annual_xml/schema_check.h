// Checks of the balance-sheet declaration through libxml2: well-formed,
// and what the tax authority's published schema of its form finds wrong.
// The micro form's schema declares v14 while the declaration of 2025
// carries v15: the text is checked with the schema's namespace, as the
// validator does.
#pragma once
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/xml_schema.h"

namespace annual_xml_test {

inline harness::fs::path schema_of(const std::string& form_code) {
  const char* file = form_code == "1002" ? "s1002_20260128.xsd" : form_code == "1003" ? "s1003_20260210.xsd"
                                                                                       : "s1005_20260312.xsd";
  return harness::source_dir() / "tests/data/anaf" / file;
}

// The schema's complaints, one "line N: message" each; empty when valid.
inline std::vector<std::string> schema_errors(std::string text, const std::string& form_code) {
  if (form_code == "1005") {
    const std::string v15 = "s1005:declaratie:v15", v14 = "s1005:declaratie:v14";
    for (size_t at = text.find(v15); at != std::string::npos; at = text.find(v15, at)) text.replace(at, v15.size(), v14);
  }
  return harness::schema_errors_in(text, schema_of(form_code), "B.XML");
}

// The lines of a file written with CR LF.
inline std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The cells of a declaration by their names: "F10_0132" -> 36500.
inline std::map<std::string, double> declared_cells(const std::string& text) {
  std::map<std::string, double> out;
  static const std::regex cell(" (F[0-9]{2}_[0-9]{4})='(-?[0-9]+)'");
  for (std::sregex_iterator i(text.begin(), text.end(), cell), end; i != end; ++i) out[(*i)[1]] = std::stod((*i)[2]);
  return out;
}

}  // namespace annual_xml_test
