// What the validator stand-in finds in a declaration: whether it is well
// formed XML, what the published schema of its form finds wrong with it,
// and the few facts its PDF shows. The findings are written as the tax
// authority's validator writes its result file.
#pragma once
#include <cstdio>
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
  // Of a file checked as a stream: the findings past the first
  // kKeptFindings, written to the spill file as they came (their blocks
  // follow those of `findings` in the result file).
  size_t spilled = 0;
  DeclarationFacts facts;
  // No error and no fatal finding: the declaration is valid.
  bool valid() const;
};

// Checks the XML text as a declaration of the form code.
CheckResult check_declaration(const std::string& form, const std::string& xml_text, const std::string& xml_name);

// A D406 past kWholeDocument bytes is checked as it is read (libxml2's
// stream reader validating against the schema), in memory that does not
// grow with it; `head` then receives its first kPdfMaxLines lines for the
// PDF and `lines` its count of lines. A finding names the element and its
// line ("Invoice (linia 120)"). The first kKeptFindings findings are kept;
// those after them go to `spill` in the result file's grammar (a file whose
// every element is wrong has as many findings as elements), or are kept
// too when there is no spill.
constexpr long long kWholeDocument = 16ll << 20;
constexpr size_t kKeptFindings = 100;
// The form the file at `path` is checked as a stream under, or empty when
// it is read whole: the D406 (or D406T) given, past kWholeDocument bytes;
// with no form given (the graphical mode), a file past kWholeDocument
// bytes whose root element is in the D406's or D406T's namespace.
std::string stream_form(const std::string& form, const std::string& path);
CheckResult check_declaration_stream(const std::string& form, const std::string& path, std::string& head,
                                     size_t& lines, std::FILE* spill = nullptr);

// The result file: a block per finding ("<letter>: <location>", then the
// indented finding), and "ok" without a line break when there is no
// finding, or after the findings (warnings only) once the PDF is made.
std::string result_text(const std::vector<Finding>& findings, bool pdf_made = false);
// One finding's block of the result file.
std::string block_text(const Finding& f);

}  // namespace validator
