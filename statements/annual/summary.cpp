// The summary of a statements record (menu option 5 of the annual and the
// half-year programs), the signature block that closes a listing and the
// close-out of an HTML listing.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/outside.h"
#include "platform/paths.h"
#include "statements/annual/report_text.h"
#include "statements/annual/reports.h"
#include "statements/annual/tables.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/start_program.h"
#include "toolkit/xml_writer.h"

namespace annual {

namespace {

// CP852 single-line box characters.
constexpr char kH = static_cast<char>(196), kV = static_cast<char>(179);
constexpr char kTopLeft = static_cast<char>(218), kTopTee = static_cast<char>(194), kTopRight = static_cast<char>(191);
constexpr char kLeftTee = static_cast<char>(195), kCross = static_cast<char>(197), kRightTee = static_cast<char>(180);
constexpr char kBottomLeft = static_cast<char>(192), kBottomTee = static_cast<char>(193);
constexpr char kBottomRight = static_cast<char>(217);

constexpr int kMaxColumns = 5;

// `aa`: one summary entry; form 0 is an empty entry.
struct SummaryEntry {
  uint8_t form = 0;
  uint16_t row = 0;
  double amount[kMaxColumns] = {};
};

unsigned digits(unsigned v) {
  unsigned n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// `cif`: the widths of one block: form, row, five amount columns (0 absent).
struct BlockWidths {
  unsigned form = 0, row = 0;
  unsigned amount[kMaxColumns] = {};
};

BlockWidths widths_of(const SummaryEntry* e, unsigned n) {
  BlockWidths w;
  for (unsigned i = 0; i < n; ++i) {
    if (e[i].form == 0) continue;
    w.form = std::max(w.form, digits(e[i].form));
    if (e[i].row) w.row = std::max(w.row, digits(e[i].row));
    for (int c = 0; c < kMaxColumns; ++c) {
      if (e[i].amount[c] == 0) continue;
      uint8_t width = 0;
      Aflu0(e[i].amount[c], &width);
      w.amount[c] = std::max<unsigned>(w.amount[c], width);
    }
  }
  w.form = std::max(w.form, 3u);
  w.row = std::max(w.row, 3u);
  for (unsigned& a : w.amount)
    if (a != 0 && a < 2) a = 2;
  return w;
}

// One border line of a block: left corner, each column's bars then its
// joint, the last joint replaced by the right corner.
void border(std::string& out, const BlockWidths& w, char left, char joint, char right) {
  out += left;
  auto column = [&](unsigned width) {
    out.append(width, kH);
    out += joint;
  };
  column(w.form);
  column(w.row);
  for (unsigned a : w.amount)
    if (a) column(a);
  out.back() = right;
}

std::string spaces(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

// A trimmed head field.
template <size_t N>
std::string field(const char (&f)[N]) {
  return trimmed(f, N);
}

std::string absolute_listing_name() {
  std::string name = listing.nume_fisier;
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos) return name;
  char dir[4096];
  if (!::getcwd(dir, sizeof dir)) return name;
  return std::string(dir) + "/" + name;
}

}  // namespace

std::string spaced(const std::string& s, int width) {
  std::vector<char> buf(std::max<size_t>(static_cast<size_t>(width), s.size()) + 1, '\0');
  std::memcpy(buf.data(), s.data(), s.size());
  expand(buf.data(), static_cast<uint16_t>(width));
  return std::string(buf.data(), static_cast<size_t>(width));
}

std::string centred(const std::string& s, int width) {
  std::vector<char> buf(std::max<size_t>(static_cast<size_t>(width), s.size()) + 1, '\0');
  std::memcpy(buf.data(), s.data(), s.size());
  expand1(buf.data(), static_cast<uint16_t>(width));
  return std::string(buf.data(), static_cast<size_t>(width));
}

std::string image_cell(const char* attributes, const char* file, size_t width) {
  const std::string name = trimmed(file, width);
  if (name.empty()) return std::string("<td ") + attributes + "> </td>";
  // The browser opens the image by its name on this machine (a handle
  // path of this program's would lead nowhere in the browser).
  const std::string src = ghilimez_text(plat::resolve_path(std::string(start.pathd) + name));
  return std::string("<td ") + attributes + "><img src='" + src + "' style='height:120px'></td>";
}

std::vector<std::string> summary_lines(const balance_sheet_head& head, const CellReader& cell,
                                       const SummaryLayout& layout, unsigned year) {
  const unsigned L = layout.lines_per_block;
  std::vector<SummaryEntry> aa(4 * static_cast<size_t>(L));
  size_t n = 0;
  for (int f = 0; f < kForms; ++f)
    for (unsigned slot = 1; slot <= layout.rows[f] && n < aa.size(); ++slot, ++n) {
      aa[n].form = kFormNumber[f];
      aa[n].row = static_cast<uint16_t>(slot);
      for (unsigned c = 1; c <= kFormColumns[f]; ++c) aa[n].amount[c - 1] = cell(f, slot, c);
    }

  BlockWidths w[4];
  for (int b = 0; b < 4; ++b) w[b] = widths_of(aa.data() + b * L, L);
  unsigned total = 0;
  for (int b = 0; b < 4; ++b) {
    total += (b ? 2 : 1) + w[b].form + 1 + w[b].row + 1;
    for (unsigned a : w[b].amount)
      if (a) total += a + 1;
  }

  std::vector<std::string> out;
  char line[160];
  const double cf = head.fiscal_code;
  std::string name = trimmed(head.name, 50);
  std::snprintf(line, sizeof line, "%.0f - %s", cf, name.c_str());
  out.push_back(spaced(line, static_cast<int>(total)));
  std::snprintf(line, sizeof line, layout.title, year);
  out.push_back(spaced(line, static_cast<int>(total)));

  auto each_block = [&](auto&& piece) {
    std::string s;
    for (int b = 0; b < 4; ++b) {
      if (b) s += ' ';
      piece(s, b);
    }
    out.push_back(std::move(s));
  };
  each_block([&](std::string& s, int b) { border(s, w[b], kTopLeft, kTopTee, kTopRight); });
  each_block([&](std::string& s, int b) {
    s += kV;
    s += spaces(static_cast<int>(w[b].form) - 3) + "For" + kV;
    s += spaces(static_cast<int>(w[b].row) - 3) + "Rnd" + kV;
    for (int c = 0; c < kMaxColumns; ++c)
      if (w[b].amount[c]) s += spaces(static_cast<int>(w[b].amount[c]) - 2) + "C" + std::to_string(c + 1) + kV;
  });
  each_block([&](std::string& s, int b) { border(s, w[b], kLeftTee, kCross, kRightTee); });
  for (unsigned j = 0; j < L; ++j)
    each_block([&](std::string& s, int b) {
      const SummaryEntry& e = aa[b * L + j];
      char cellText[kNumberTextRoom + 32];
      s += kV;
      if (e.form)
        std::snprintf(cellText, sizeof cellText, "%*u", static_cast<int>(w[b].form), e.form);
      else
        std::snprintf(cellText, sizeof cellText, "%*s", static_cast<int>(w[b].form), "");
      s += cellText;
      s += kV;
      if (e.row)
        std::snprintf(cellText, sizeof cellText, "%*u", static_cast<int>(w[b].row), e.row);
      else
        std::snprintf(cellText, sizeof cellText, "%*s", static_cast<int>(w[b].row), "");
      s += cellText;
      s += kV;
      for (int c = 0; c < kMaxColumns; ++c) {
        const int width = static_cast<int>(w[b].amount[c]);
        if (!width) continue;
        char amount[kNumberTextRoom];
        Scr0(e.amount[c], amount);
        std::snprintf(cellText, sizeof cellText, "%*.*s", width, width, amount);
        s += cellText;
        s += kV;
      }
    });
  each_block([&](std::string& s, int b) { border(s, w[b], kBottomLeft, kBottomTee, kBottomRight); });
  return out;
}

void rezumat(const balance_sheet_head& head, const CellReader& cell, const SummaryLayout& layout, unsigned year) {
  std::string text;
  for (const std::string& l : summary_lines(head, cell, layout, year)) {
    text += l;
    text += "\r\n";
  }
  // A listing to the viewer keeps "L.LST" open for its next run; the
  // summary replaces that file, so the listing is closed and its next run
  // asks for a destination again rather than writing into the file the
  // summary has replaced.
  if (listing.tip_iesire == kViewerFile) reset_listing();
  write_file_whole("", "L.LST", text.data(), text.size());
  // The viewer always in mode 1: the summary keeps its box characters.
  sh(std::string(start.pathp) + "VWR", std::vector<std::string>{"1", "L.LST"});
}

std::vector<std::string> signature_lines(const balance_sheet_head& h, unsigned width) {
  const int W = static_cast<int>(width);
  std::vector<std::string> out;
  out.push_back("ADMINISTRATOR," + spaces(W - 23) + "INTOCMIT,");
  out.push_back("Numele si prenumele" + spaces(W - 38) + "Numele si prenumele");
  const std::string preparer = field(h.preparer);
  out.push_back(std::string(h.administrator, 30) + spaces(W - static_cast<int>(preparer.size()) - 30) + preparer);
  std::string quality;
  if (h.preparer_type >= 1 && h.preparer_type <= 5) quality = Tipp[h.preparer_type - 1] + 2;
  out.push_back("Semnatura," + spaces(W - static_cast<int>(quality.size()) - 21) + "Calitatea: " + quality);
  const std::string number = field(h.preparer_number);
  const std::string lead = "Nr.de inregistrare in organismul profesional: ";
  out.push_back(lead + spaces(W - static_cast<int>(lead.size() + number.size())) + number);
  out.push_back("Stampila unitatii," + spaces(W - 27) + "Semnatura");
  return out;
}

void end_lista(const balance_sheet_head& h, unsigned width) {
  const bool html = listing.tip_iesire == kHtmlFile;
  for (std::string l : signature_lines(h, width)) Scr(l.data());
  if (!html) {
    clrscr();
    inapoi();
    return;
  }
  listing_raw("\n</tt></pre>");
  if (trimmed(h.image1, 30).size() || trimmed(h.image2, 30).size()) {
    listing_raw("\n<table border=0 width=80% cellspacing=0 cellpadding=0 valign=top>");
    listing_raw("\n<tr>");
    listing_raw(image_cell("width=40% align=left", h.image1, sizeof h.image1).c_str());
    listing_raw(image_cell("width=40% align=center", h.image2, sizeof h.image2).c_str());
    listing_raw("</tr>");
    listing_raw("\n</table>");
  }
  listing_raw("\n</body></html>\n");
  end_listing_file();
  html_close_out();
}

// The answer DA to "Mai umblati pe fisierul" without an editor to start.
constexpr char kNoEditor[] = "\nNu gasesc editorul REWR (variabila REWR): pagina ramane nemodificata.";

void html_close_out() {
  // The page is whole and closed: without a browser the program says where
  // it is and ends, as after the browser.
  if (!start.mask_browser) end_html_unshown("");
  const std::string name = absolute_listing_name();
  cprintf("\nTe rog sa nu modifici randurile de control (primul si ultimele).");
  cprintf("\nMai umblati pe fisierul %s (Da,Nu):", name.c_str());
  const bool edit = read_da_nu();
  const std::string editor = std::string(start.pathp) + "REWR";
  if (edit && plat::outside_program_found(editor)) {
    sh(editor, std::vector<std::string>{name});
  } else if (edit) {
    // The suite's editor is not built: the variable REWR names one. The
    // page is shown unedited, once the person has read why.
    cprintf("%s", kNoEditor);
    cprintf("\nApasa o tasta...");
    typed_key();
  }
  GATA();
}

}  // namespace annual
