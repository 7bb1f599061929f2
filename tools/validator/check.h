// What the validator stand-in finds in a declaration: whether it is well
// formed XML, what the published schema of its form finds wrong with it,
// and the few facts its PDF shows. The findings are written as the tax
// authority's validator writes its result file.
#pragma once
#include <string>
#include <vector>

namespace validator {

// The result file's block letters: A warning, E error, F fatal.
enum class Level { warning, error, fatal };

struct Finding {
  Level level;
  std::string location;  // "validari globale", or the element and its occurrence
  std::string kind;      // "atribut", "structura", "regula", or empty
  std::string details;
  std::string note{};    // a free-text line before the finding, or empty
};

// What the PDF names.
struct DeclarationFacts {
  std::string fiscal_code;
  std::string name;
  std::string period;
};

struct CheckResult {
  std::vector<Finding> findings;
  DeclarationFacts facts;
  // No error and no fatal finding: the declaration is valid.
  bool valid() const;
};

// Checks the XML text as a declaration of the form code.
CheckResult check_declaration(const std::string& form, const std::string& xml_text, const std::string& xml_name);

// The result file: a block per finding ("<letter>: <location>", then the
// indented finding), and "ok" without a line break when there is no
// finding, or after the findings (warnings only) once the PDF is made.
std::string result_text(const std::vector<Finding>& findings, bool pdf_made = false);

}  // namespace validator
