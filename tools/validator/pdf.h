// The PDF the validator stand-in leaves beside a valid declaration: its
// form code, the unit, the period, any warnings and the XML's lines.
#pragma once
#include <string>
#include <vector>

#include "tools/validator/check.h"

namespace validator {

struct PdfContent {
  std::string form;
  DeclarationFacts facts;
  std::vector<Finding> warnings;
  bool signing = false;        // the signing choice: the PDF says it is not signed
  std::string driver;          // the token driver named for signing
  const std::string* xml = nullptr;
  size_t xml_lines = 0;  // when `xml` holds only the first lines of a large file: its lines; else 0
};

// Lines of the XML shown at most; the PDF says how many more there are.
constexpr size_t kPdfMaxLines = 10000;

// Writes the PDF under path (through a temporary name, so that a failed
// run leaves none); false when it could not be written.
bool write_pdf(const std::string& path, const PdfContent& c);

// UTF-8 text as the PDF's base fonts take it (ISO 8859-2): Romanian
// letters with a comma below become their cedilla forms, characters the
// page lacks become '?'.
std::string pdf_text(const std::string& utf8);

}  // namespace validator
