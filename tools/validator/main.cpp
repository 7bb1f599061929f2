// validator: the suite's stand-in for the tax authority's validator, with
// its command line:
//
//   validator -v|-p|-s <form> <xml> <result file> 0 <annex> <pdf> [<password> <driver>]
//   validator <xml>
//
// The task letter asks for validation (v), validation and PDF (p), or
// validation, PDF and signing (s). The XML must be well formed and, where
// the schema folder holds its form's published schema, valid against it.
// The findings go to the result file in the authority's grammar ("ok"
// when there are none, or after warnings once the PDF is made). A valid declaration gets its PDF for p and s: at
// <pdf>, or with <pdf> "$" beside the XML under the XML's name with ".pdf"
// (p) or "-semnat.pdf" (s) for its last four characters. The stand-in
// signs nothing: the PDF of s says so. With the XML alone (the graphical
// mode) the findings go to standard output, whatever the form. The exit code is 0 whatever
// the verdict.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "tools/validator/check.h"
#include "tools/validator/forms.h"
#include "tools/validator/pdf.h"

namespace {

constexpr char kUsage[] =
    "usage: validator -v|-p|-s <form> <xml> <result file> 0 <annex> <pdf> [<password> <driver>]\n"
    "       validator <xml>\n";

// A command line the stand-in cannot take: what is wrong, then the usage,
// on standard error; code 1.
int usage(const std::string& why) {
  std::fprintf(stderr, "validator: %s\n%s", why.c_str(), kUsage);
  return 1;
}

int help() {
  std::printf("validator: the suite's stand-in for the tax authority's validator. It checks that a\n"
              "declaration is well formed and valid against its form's published schema (XSD_DIR,\n"
              "default anaf/ beside it), writes the findings to the result file in the authority's\n"
              "grammar (\"ok\" when clean), and for -p and -s a PDF of a valid declaration (<pdf> \"$\":\n"
              "beside the XML). -v validates, -p also makes the PDF, -s also \"signs\" (it signs\n"
              "nothing: the PDF says so, and takes <password> <driver>). <annex> is 0 or the annex.\n"
              "With the XML alone the findings go to standard output. Exit code 0 whatever the\n"
              "verdict; 1 for a command line it cannot take.\n%s",
              kUsage);
  return 0;
}

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// The XML's path without its four-character extension; a name without
// one (a copy of a cash-register file) is kept whole.
std::string pdf_stem(const std::string& xml) {
  size_t name_at = xml.find_last_of('/');
  name_at = name_at == std::string::npos ? 0 : name_at + 1;
  if (xml.size() >= name_at + 5 && xml[xml.size() - 4] == '.') return xml.substr(0, xml.size() - 4);
  return xml;
}

// The XML opened once, and the name every later read of it uses: its
// handle's, so that all of them read the file opened, whatever its name
// leads to meanwhile (never through a link at any of its folders, nor at
// itself). A file that cannot be opened keeps a name that reads nothing.
std::string opened_xml(const char* arg) {
  const int h = plat::open_file(arg, plat::kReadOnly | plat::kBinary);
  if (h < 0) return plat::local_path(arg);
  return "/proc/self/fd/" + std::to_string(h);
}

// The XML's name for the findings: the file a handle handed on stands
// for, else the argument as this machine names it.
std::string shown_xml(const char* arg) {
  if (std::strncmp(arg, "/proc/self/fd/", 14) == 0) {
    char target[4096];
    const ssize_t n = ::readlink(arg, target, sizeof target - 1);
    if (n > 0) return std::string(target, static_cast<size_t>(n));
  }
  return plat::resolve_path(arg);
}

validator::CheckResult check_file(const std::string& form, const std::string& xml, std::string& text, size_t& lines,
                                  std::FILE* spill, const std::string& shown) {
  // A D406 of any size (a large unit's month runs to gigabytes) is read as
  // a stream, its first lines kept for the PDF.
  const std::string stream_form = validator::stream_form(form, xml);
  if (!stream_form.empty()) {
    validator::CheckResult r = validator::check_declaration_stream(stream_form, xml, text, lines, spill);
    for (validator::Finding& f : r.findings)
      for (size_t at = f.details.find(xml); at != std::string::npos; at = f.details.find(xml, at + shown.size()))
        f.details.replace(at, xml.size(), shown);
    return r;
  }
  validator::CheckResult r;
  // The parser takes a document whole up to 2 GB: a larger one is refused
  // before it is read, not cut.
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(xml, ec);
  if (!ec && size > static_cast<uintmax_t>(std::numeric_limits<int>::max())) {
    r.findings.push_back({validator::Level::fatal, "validari globale", "",
                          "fisierul " + shown + " are " + std::to_string(size) +
                              " octeti, mai mult decat citeste intreg validatorul local (2 GB)"});
    return r;
  }
  if (!read_file(xml, text)) {
    r.findings.push_back({validator::Level::fatal, "validari globale", "", "fisierul " + shown + " nu poate fi citit"});
    return r;
  }
  // A signed cash-register file carries its declaration inside the
  // signature's envelope: the XML in it is what is checked.
  if (validator::signed_envelope(form)) text = validator::enveloped_xml(text);
  return validator::check_declaration(form, text, xml);
}

// The spill's bytes appended to the result file.
bool copy_spill(std::FILE* spill, std::FILE* to) {
  if (std::fflush(spill) != 0 || std::fseek(spill, 0, SEEK_SET) != 0) return false;
  char block[1 << 16];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, spill)) != 0)
    if (std::fwrite(block, 1, n, to) != n) return false;
  return !std::ferror(spill);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return help();
  if (argc == 1) return usage("no XML given");
  if (argc == 2 && argv[1][0] == '-') return usage(std::string("unknown option ") + argv[1]);
  // Where a file read as a stream puts its findings past the first
  // hundred: an unnamed file that goes when it is closed.
  std::FILE* spill = std::tmpfile();
  if (argc == 2) {
    std::string xml = opened_xml(argv[1]), text;
    size_t lines = 0;
    validator::CheckResult r = check_file("", xml, text, lines, spill, shown_xml(argv[1]));
    std::fputs(validator::result_text(r.findings).c_str(), stdout);
    if (r.spilled != 0) copy_spill(spill, stdout);
    std::fputs("\n", stdout);
    // There is no window: at a terminal the findings stay until Enter.
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
      std::fputs("Apasa Enter...", stdout);
      std::fflush(stdout);
      int c;
      while ((c = std::getchar()) != EOF && c != '\n') {
      }
    }
    return 0;
  }
  std::string task = argv[1];
  if (task != "-v" && task != "-p" && task != "-s")
    return usage("the task " + task + " is none of -v, -p, -s");
  bool signing = task == "-s";
  if (argc != (signing ? 10 : 8))
    return usage(std::to_string(argc - 1) + " arguments; " + task + " takes " + (signing ? "9" : "7"));
  std::string form = argv[2];
  std::string xml = opened_xml(argv[3]);
  std::string result_file = argv[4];
  std::string pdf_arg = argv[7];

  std::string text;
  size_t lines = 0;  // of a file read as a stream, its count of lines; `text` its first ones
  validator::CheckResult r = check_file(form, xml, text, lines, spill, shown_xml(argv[3]));
  // As the authority's validator does, "ok" follows warnings only once the
  // PDF is made.
  bool pdf_made = false;
  if (task != "-v" && r.valid()) {
    std::string pdf;
    if (pdf_arg == "$")
      pdf = pdf_stem(plat::local_path(argv[3])) + (signing ? "-semnat.pdf" : ".pdf");
    else
      pdf = pdf_arg;
    validator::PdfContent c;
    c.form = form;
    c.facts = r.facts;
    for (const validator::Finding& w : r.findings) c.warnings.push_back(w);
    c.signing = signing;
    if (signing) c.driver = argv[9];
    c.xml = &text;
    c.xml_lines = lines;
    pdf_made = validator::write_pdf(pdf, c);
    if (!pdf_made) std::fprintf(stderr, "validator: cannot write %s\n", pdf.c_str());
  }
  std::string result = validator::result_text(r.findings, pdf_made);
  // Written through no link, at any folder or at the file itself.
  const int h = plat::open_file(result_file.c_str(), plat::kWriteOnly | plat::kCreate | plat::kTruncate | plat::kBinary);
  FILE* f = h >= 0 ? ::fdopen(h, "wb") : nullptr;
  if (!f && h >= 0) ::close(h);
  bool written = f && std::fwrite(result.data(), 1, result.size(), f) == result.size();
  // The spilled findings follow the kept ones, in the order found.
  if (written && r.spilled != 0) written = copy_spill(spill, f);
  if (spill) std::fclose(spill);
  if (!f || std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "validator: cannot write %s\n", result_file.c_str());
    return 1;
  }
  return 0;
}
