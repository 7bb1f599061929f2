// Validating a finished declaration file, and viewing the error file and
// the newest XML.
#include "declarations/hub_options.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/paths.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"

namespace hub {

namespace {

constexpr DeclarationFileOption kFileOptions[] = {
    {'3', "390_", false, "", "D390", false},
    {'4', "394_", false, "", "D394", true},
    {'C', "392_", true, "", "D392", false},
    {'L', "205_", true, "", "D205", false},
    {'P', "406_", false, "", "D406", false},
    {'Q', "406_", false, "_Mijloace_Fixe", "D406", false},
};

// The bytes of a file, or nothing when it cannot be read.
std::string read_whole(const std::string& sys_path) {
  std::string text;
  // Through the file layer: a FIFO or a device there is refused, never
  // waited on.
  if (!try_read_file_whole(sys_path.c_str(), text)) text.clear();
  return text;
}

// Each line of the file at a path of the system's form, its line break
// kept, read in blocks of 64 KB: a file of any length is read in the same
// memory (the result file of a large D406's validation lists every element
// the schema refuses). A line is cut after 64 KB. False when the file
// cannot be opened.
template <class Take>
bool for_each_line(const std::string& sys_path, Take take) {
  const int h = plat::open_file(sys_path.c_str(), plat::kReadOnly | plat::kBinary);
  if (h < 0) return false;
  constexpr size_t kBlock = 1 << 16;
  std::vector<char> block(kBlock);
  std::string line;
  size_t n;
  while ((n = plat::read_fully(h, block.data(), kBlock)) != 0) {
    for (const char* p = block.data(), *end = p + n; p < end;) {
      const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* to = stop ? stop + 1 : end;
      line.append(p, std::min(static_cast<size_t>(to - p), kBlock - std::min(kBlock, line.size())));
      p = to;
      if (stop) {
        take(std::string_view(line));
        line.clear();
      }
    }
    if (n < kBlock) break;
  }
  if (!line.empty()) take(std::string_view(line));
  ::close(h);
  return true;
}

// A line of the file as the console shows it: UTF-8 in code page 852, any
// other bytes as they are; no line break.
std::string shown(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return plat::is_utf8(text) ? plat::utf8_to_cp852(text) : text;
}

// Option 4's look at the D394 file: every character above 127 is shown in
// its line, a key after each. Lines are read as text of at most 1,023
// characters.
void show_high_characters(const std::string& xml) {
  std::string text = read_whole(xml);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    end = end == std::string::npos ? text.size() : end + 1;
    end = std::min(end, i + 1023);
    std::string line = text.substr(i, end - i);
    for (size_t at : high_characters(line)) {
      cprintf("\n%s", shown(line).c_str());
      cprintf("\n%s", shown(line.substr(at)).c_str());
      MYgetch();
    }
    i = end;
  }
}

}  // namespace

std::vector<size_t> high_characters(const std::string& line) {
  std::vector<size_t> at;
  for (size_t i = 0; i < line.size();) {
    uint8_t b = static_cast<uint8_t>(line[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    at.push_back(i);
    // A whole UTF-8 sequence is one character; any other byte is one.
    int n = plat::utf8_continuation_count(b);
    int k = 1;
    while (k <= n && i + static_cast<size_t>(k) < line.size() &&
           (static_cast<uint8_t>(line[i + static_cast<size_t>(k)]) & 0xC0) == 0x80)
      ++k;
    i += k > n ? static_cast<size_t>(n) + 1 : 1;
  }
  return at;
}

const DeclarationFileOption* declaration_file_option(char key) {
  for (const DeclarationFileOption& o : kFileOptions)
    if (o.key == key) return &o;
  return nullptr;
}

std::string declaration_folder(const HubState& s) {
  return std::string(1, s.disk_sistem) + ":\\XML\\" + s.cod_fiscal;
}

std::string declaration_file(const HubState& s, const DeclarationFileOption& o, unsigned month, unsigned year) {
  char period[8];
  if (o.yearly)
    std::snprintf(period, sizeof period, "%04u", year % 10000);
  else
    std::snprintf(period, sizeof period, "%02u%02u", month % 100, year % 100);
  return declaration_folder(s) + "\\" + o.prefix + period + o.suffix + ".xml";
}

namespace {


}  // namespace

char read_letter(const std::function<bool(char)>& accept, bool esc_ends) {
  return read_letter_why([&accept](char c) { return std::string(accept(c) ? "" : kNotAnOption); }, esc_ends);
}

char read_letter_why(const std::function<std::string(char)>& refusal, bool esc_ends) {
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    _putch(' ');
    gotoxy(x, y);
    char answer[4] = "";
    int r = read_choice(1, answer);
    if (r == 79 && esc_ends) return '\x1b';
    std::string why = kNotAnOption;
    if (r == 0) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
      why = refusal(c);
      if (why.empty()) return c;
    }
    note.refuse(why.c_str());
  }
}

bool start_outside(const std::string& system_name, const std::vector<std::string>& args) {
  std::string why = missing_outside(system_name);
  if (!why.empty()) {
    cprintf_laid("\n%s", why.c_str());
    return false;
  }
  sh(system_name, args);
  return true;
}

const char* pdf_reader(uint8_t mask_adobe) { return mask_adobe == 2 ? "Acrobat" : "Acrord32"; }

bool open_pdf_reader(uint8_t mask_adobe, const std::string& pdf) {
  if (mask_adobe == 0) {
    cprintf_laid("\nNu s-a gasit un program pentru PDF: %s", missing_outside(pdf_reader(mask_adobe)).c_str());
    return false;
  }
  sh(pdf_reader(mask_adobe), plat::resolve_path(pdf));
  return true;
}

bool offer_pdf_reader(uint8_t mask_adobe, const std::string& pdf) {
  // Asked whatever is installed, so that the same keys answer it on every
  // machine; without a reader the answer DA says so.
  cprintf("\nLansati Adobe, pentru vizualizare si listare (Da,Nu):");
  return read_da_nu() && open_pdf_reader(mask_adobe, pdf);
}

void copy_whole(const std::string& from, const std::string& to) {
  int16_t in = OPEN(from.c_str(), kModeRead);
  int64_t n = file_length(in);
  std::vector<uint8_t> bytes(static_cast<size_t>(n > 0 ? n : 0));
  read_all(in, bytes.data(), bytes.size());
  CLOSE(in);
  int16_t out = open_declaration(to.c_str(), kModeCreate);
  write_all(out, bytes.data(), bytes.size());
  CLOSE(out);
}

bool plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string shown_name(std::string_view name) {
  std::string t(name);
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return t;
}

bool exists(const std::string& sys_path) { return plat::access_file(sys_path.c_str()) == 0; }

void make_folder(const std::string& sys_path) {
  if (!exists(sys_path)) plat::make_dir(sys_path.c_str());
}

void validate_declaration_file(const HubState& s, const DeclarationFileOption& o) {
  std::string xml = declaration_file(s, o, start.ILUNA, start.IANUL);
  // The unsigned PDF of an earlier run goes first; a signed one stays
  // until a new signed run replaces it.
  std::string old_pdf = pdf_path(xml, kValidatePdf);
  if (plat::access_file(old_pdf.c_str()) == 0) plat::unlink_file(old_pdf.c_str());
  // A file a chain stopped by force left set aside is put back, named.
  const std::vector<plat::Leftover> put_back = plat::restore_set_aside(xml.c_str());
  say_leftovers(xml.substr(0, xml.find_last_of("\\/") + 1), put_back);
  if (plat::access_file(xml.c_str()) != 0) {
    // A link at a folder of its path is named, not taken for no file.
    const std::string refused = file_refusal(xml.c_str());
    if (!refused.empty())
      cprintf_laid("%s", refused.c_str());
    else
      cprintf_laid("\nNu exista fisierul %s", xml.c_str());
    MYgetch();
    return;
  }
  if (o.scan_high_bytes) show_high_characters(xml);
  if (find_validator(s.disk_sistem).empty()) return;
  int choice = validation_step(s, o.form_code, xml);
  if (choice != kValidatePdf && choice != kValidatePdfSign) return;
  std::string pdf = pdf_path(xml, choice);
  if (announce_pdf(pdf, plat::access_file(pdf.c_str()) == 0)) offer_pdf_reader(s, pdf);
}

namespace {

std::string menu_note;

}  // namespace

void leave_menu_note(std::string note) { menu_note = std::move(note); }

std::string take_menu_note() { return std::exchange(menu_note, {}); }

std::string show_validation_verdict(const std::string& err_file) {
  char verdict[160];
  if (plat::access_file(err_file.c_str()) != 0) {
    std::snprintf(verdict, sizeof verdict, kNoResultFile, err_file.c_str());
    cprintf_laid("\n%s", verdict);
    return verdict;
  }
  // The result file is a run of blocks: a line "<L>: <where>" (E error, F
  // fatal, A warning) and its lines indented by one blank, and the line
  // "ok" when nothing stops the declaration. The first error blocks are
  // shown whole, as far as the screen allows; with no error, the first
  // warnings.
  constexpr unsigned kShownBlocks = 3, kShownLines = 10;
  unsigned errors = 0, warnings = 0;
  bool ok = false;
  char block = 0;  // the kind of the block a line belongs to: E, A or none
  std::vector<std::string> error_lines, warning_lines;
  for_each_line(err_file, [&](std::string_view line) {
    if (line.size() >= 3 && line[1] == ':' && line[2] == ' ') {
      block = line[0] == 'F' ? 'E' : line[0];
      if (block == 'E') ++errors;
      if (block == 'A') ++warnings;
    } else if (line.empty() || line[0] != ' ') {
      block = 0;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
      if (line == "ok") ok = true;
    }
    if (block == 'E' && errors <= kShownBlocks && error_lines.size() < kShownLines)
      error_lines.push_back(shown(std::string(line)));
    if (block == 'A' && warnings <= kShownBlocks && warning_lines.size() < kShownLines)
      warning_lines.push_back(shown(std::string(line)));
  });
  // Each line whole, broken between words: the reason of an error often
  // comes at the end of a long line.
  if (errors != 0) {
    cprintf_laid("\nValidarea a gasit erori: %u (toate in fisierul %s)", errors, err_file.c_str());
    for (const std::string& l : error_lines) cprintf_laid("\n%s", l.c_str());
    cprintf("\nApasa o tasta...");
    MYgetch();
    return {};
  }
  // A warning does not stop the declaration: "ok" may follow or not.
  if (warnings != 0)
    std::snprintf(verdict, sizeof verdict, kPassedWithWarnings, warnings, err_file.c_str());
  else
    std::snprintf(verdict, sizeof verdict, ok ? kPassed : kNoVerdict, err_file.c_str());
  cprintf_laid("\n%s", verdict);
  for (const std::string& l : warning_lines) cprintf_laid("\n%s", l.c_str());
  return verdict;
}

void show_error_file(const HubState&) {
  // The viewer gets the file as this machine names it; a missing file or
  // viewer is said on the screen, not left to a viewer that ends at once.
  // This program's own last verdict: another run's is never shown.
  const std::string& err = last_error_file();
  std::string viewer = std::string(start.pathp) + "VWR";
  if (err.empty()) {
    cprintf_laid(kNoValidationRun);
    return;
  }
  if (!exists(err)) {
    cprintf_laid("\nNu exista fisierul %s", err.c_str());
    return;
  }
  if (std::string why = missing_outside(viewer); !why.empty()) {
    cprintf_laid("\n%s", why.c_str());
    return;
  }
  std::vector<uint8_t> cells(plat::kCols * plat::kRows * 2);
  Gettext(1, 1, plat::kCols, plat::kRows, cells.data());
  int x = wherex(), y = wherey();
  sh(viewer, {std::to_string(start.tip_prn), plat::resolve_path(err)});
  puttext(1, 1, plat::kCols, plat::kRows, cells.data());
  gotoxy(x, y);
}

void show_newest_xml(const HubState& s) {
  std::string folder = std::string(1, s.disk_sistem) + ":\\xml\\" + s.cod_fiscal;
  // Nothing is shown through a link: a linked folder or file would hand
  // the viewer a file from elsewhere.
  if (plat::is_link(folder.c_str())) {
    cprintf_laid("\nDirectorul %s este o legatura: nu afisez nimic din el.", folder.c_str());
    return;
  }
  // Listed in name order; on equal times the one listed later wins.
  std::vector<std::string> names = plat::list_dir(folder.c_str());
  std::sort(names.begin(), names.end());
  std::string newest;
  std::filesystem::file_time_type newest_time{};
  for (const std::string& n : names) {
    if (n.size() < 4 || strcasecmp(n.c_str() + n.size() - 4, ".xml") != 0) continue;
    if (!plain_name(n)) continue;  // it would name a file outside the folder
    std::string path = folder + "\\" + n;
    std::error_code ec;
    std::filesystem::path host = plat::local_path(path);
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(host, ec))) continue;
    auto t = std::filesystem::last_write_time(host, ec);
    if (ec) continue;
    if (newest.empty() || t >= newest_time) {
      newest = path;
      newest_time = t;
    }
  }
  if (newest.empty()) return;
  start_outside(std::string(start.pathp) + "VWR", {"1", plat::resolve_path(newest)});
}

}  // namespace hub
