// The PDF through libharu: its base-14 fonts need no font files and take
// the Romanian letters in ISO 8859-2.
#include "tools/validator/pdf.h"

#include <hpdf.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fileio.h"

namespace validator {

std::string pdf_text(const std::string& utf8) {
  // Comma-below letters are not in ISO 8859-2; their cedilla forms are.
  std::string s;
  s.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC8 && i + 1 < utf8.size()) {
      unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
      const char* repl = d == 0x98 ? "\xC5\x9E" : d == 0x99 ? "\xC5\x9F" : d == 0x9A ? "\xC5\xA2" : d == 0x9B ? "\xC5\xA3" : nullptr;
      if (repl) {
        s += repl;
        ++i;
        continue;
      }
    }
    s += static_cast<char>(c == '\t' ? ' ' : c);
  }
  std::string out;
  iconv_t cd = iconv_open("ISO-8859-2", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return s;
  char* in = s.data();
  size_t in_left = s.size();
  char buf[4096];
  while (in_left > 0) {
    char* o = buf;
    size_t o_left = sizeof buf;
    size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(buf, sizeof buf - o_left);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // A character the page lacks, or bytes that are no UTF-8: one '?'
      // for the whole sequence.
      out += '?';
      ++in;
      --in_left;
      while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --in_left;
      }
    }
  }
  iconv_close(cd);
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  return out;
}

namespace {

void on_error(HPDF_STATUS, HPDF_STATUS, void* failed) { *static_cast<bool*>(failed) = true; }

constexpr float kMargin = 40;
constexpr int kWrap = 118;  // Courier 7 pt over the A4 page between the margins

// Writes lines top-down over as many pages as they need.
class Writer {
 public:
  Writer(HPDF_Doc pdf, HPDF_Font regular, HPDF_Font bold, HPDF_Font mono)
      : pdf_(pdf), regular_(regular), bold_(bold), mono_(mono) {}
  void line(const std::string& text, HPDF_Font font, float size) {
    if (!page_ || y_ - size < kMargin) new_page();
    y_ -= size + 3;
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, font, size);
    HPDF_Page_TextOut(page_, kMargin, y_, pdf_text(text).c_str());
    HPDF_Page_EndText(page_);
  }
  void title(const std::string& t) { line(t, bold_, 14); }
  void text(const std::string& t) { line(t, regular_, 10); }
  void strong(const std::string& t) { line(t, bold_, 10); }
  void gap() { y_ -= 6; }
  void code(const std::string& t) {
    // Long lines go on over the next lines; a UTF-8 letter is never cut.
    size_t i = 0;
    do {
      size_t end = i, count = 0;
      while (end < t.size() && count < static_cast<size_t>(kWrap)) {
        ++end;
        while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) ++end;
        ++count;
      }
      line(t.substr(i, end - i), mono_, 7);
      i = end;
    } while (i < t.size());
  }

 private:
  void new_page() {
    page_ = HPDF_AddPage(pdf_);
    HPDF_Page_SetSize(page_, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    y_ = HPDF_Page_GetHeight(page_) - kMargin;
  }
  HPDF_Doc pdf_;
  HPDF_Font regular_, bold_, mono_;
  HPDF_Page page_ = nullptr;
  float y_ = 0;
};

}  // namespace

bool write_pdf(const std::string& path, const PdfContent& c) {
  bool failed = false;
  HPDF_Doc pdf = HPDF_New(on_error, &failed);
  if (!pdf) return false;
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, pdf_text("Declaratia " + c.form).c_str());
  HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "validator (inlocuitor local)");
  Writer w(pdf, HPDF_GetFont(pdf, "Helvetica", "ISO8859-2"), HPDF_GetFont(pdf, "Helvetica-Bold", "ISO8859-2"),
           HPDF_GetFont(pdf, "Courier", "ISO8859-2"));

  w.title("Declaratia " + c.form);
  w.text("Cod fiscal: " + c.facts.fiscal_code);
  w.text("Denumire: " + c.facts.name);
  w.text("Perioada: " + c.facts.period);
  w.gap();
  w.text("Validata de inlocuitorul local al validatorului: XML bine format, conform schemei publicate.");
  if (c.signing) {
    w.gap();
    w.strong("NESEMNAT: acest PDF nu este semnat cu token (not signed by a token).");
    w.strong("Inlocuitorul local nu semneaza; semnati declaratia cu validatorul ANAF si tokenul " + c.driver + ".");
  }
  if (!c.warnings.empty()) {
    w.gap();
    w.strong("Atentionari:");
    for (const Finding& f : c.warnings) w.text(f.location + ": " + f.details);
  }
  w.gap();
  const std::string& xml = *c.xml;
  size_t lines = 0, shown = 0;
  for (char ch : xml) lines += ch == '\n';
  if (!xml.empty() && xml.back() != '\n') ++lines;
  if (c.xml_lines > lines) lines = c.xml_lines;
  w.strong("Continutul XML (" + std::to_string(lines) + " linii):");
  for (size_t i = 0; i < xml.size() && shown < kPdfMaxLines; ++shown) {
    size_t end = xml.find('\n', i);
    if (end == std::string::npos) end = xml.size();
    std::string l = xml.substr(i, end - i);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    w.code(l);
    i = end + 1;
  }
  if (shown < lines) w.strong("... inca " + std::to_string(lines - shown) + " linii, neafisate.");

  // Made in memory, then written as the whole file through the file
  // layer's output: under a name of its own, never through a link planted
  // beside the file, and put in place only whole.
  std::string bytes;
  bool ok = !failed && HPDF_SaveToStream(pdf) == HPDF_OK && !failed;
  if (ok) {
    bytes.resize(HPDF_GetStreamSize(pdf));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    const HPDF_STATUS read = HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    ok = (read == HPDF_OK || read == HPDF_STREAM_EOF) && size == bytes.size();
  }
  HPDF_Free(pdf);
  if (!ok) return false;
  const int h = plat::open_output(path.c_str(), false);
  if (h < 0) return false;
  if (plat::write_fully(h, bytes.data(), bytes.size()) != bytes.size()) {
    plat::discard_output(h);
    return false;
  }
  return plat::close_output(h) == 0;
}

}  // namespace validator
