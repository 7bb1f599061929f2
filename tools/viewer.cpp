// VWR: shows a text file (code page 852, box characters included, or
// UTF-8, as the declarations' XML is) on the console, 24 rows at a time
// with a status line, and ends on Esc. Started
// as "VWR <viewer mode> <file>"; mode 4 shows the box characters as '-'
// and '|'. Keys: PgUp, PgDn, Up, Down, Left, Right, Home, End, Esc.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp852.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/program_help.h"
#include "toolkit/wrap.h"

namespace {

constexpr int kTextRows = plat::kRows - 1;
constexpr int kSideStep = 8;
constexpr uint8_t kTextAttr = 0x07, kStatusAttr = 0x70;
constexpr char kKeys[] = "  Linia %zu/%zu  Coloana %zu  PgUp PgDn Home End Esc=iesire";

struct Line {
  size_t start, length;
};

struct Viewer {
  std::string name;
  std::string text;
  std::vector<Line> lines;
  size_t widest = 0;
  size_t top = 0;
  size_t left = 0;
  // A name too long for the status line beside the keys: its own rows
  // above the status line, whole, which the text gives up.
  std::vector<std::string_view> name_rows;
  int text_rows = kTextRows;

  // After split: the status line at its widest (the last line, the last
  // column) tells whether the name fits beside the keys.
  void place_name() {
    char widest_keys[plat::kCols + 1];
    int keys = std::snprintf(widest_keys, sizeof widest_keys, kKeys, lines.size(), lines.size(), last_left() + 1);
    if (name.size() + 1 + static_cast<size_t>(keys) <= plat::kCols - 1) return;
    name_rows = wrap_caption(name, plat::kCols - 1);
    text_rows = kTextRows - static_cast<int>(std::min<size_t>(name_rows.size(), kTextRows - 1));
  }

  // Lines end at LF; the CR before it and form feeds (page breaks) are not
  // shown.
  void split() {
    std::string kept;
    kept.reserve(text.size());
    size_t begin = 0;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back({begin, kept.size() - begin});
        begin = kept.size();
        continue;
      }
      if (c == '\r' || c == '\f') continue;
      kept.push_back(c);
    }
    if (kept.size() > begin || lines.empty()) lines.push_back({begin, kept.size() - begin});
    text.swap(kept);
    for (const Line& l : lines) widest = std::max(widest, l.length);
  }

  size_t rows() const { return static_cast<size_t>(text_rows); }
  size_t last_top() const { return lines.size() > rows() ? lines.size() - rows() : 0; }
  size_t last_left() const { return widest > plat::kCols ? widest - plat::kCols : 0; }

  void draw() {
    plat::ScreenBuffer& s = plat::screen();
    for (int r = 0; r < text_rows; ++r) {
      size_t i = top + static_cast<size_t>(r);
      for (int c = 0; c < plat::kCols; ++c) {
        uint8_t ch = ' ';
        if (i < lines.size() && left + static_cast<size_t>(c) < lines[i].length)
          ch = static_cast<uint8_t>(text[lines[i].start + left + static_cast<size_t>(c)]);
        s.cells[r][c] = plat::Cell{ch, kTextAttr};
      }
    }
    for (int r = text_rows; r < kTextRows; ++r) {
      const std::string_view l = name_rows[static_cast<size_t>(r - text_rows)];
      for (int c = 0; c < plat::kCols; ++c) {
        const size_t i = static_cast<size_t>(c);
        s.cells[r][c] = plat::Cell{static_cast<uint8_t>(c > 0 && i - 1 < l.size() ? l[i - 1] : ' '), kStatusAttr};
      }
    }
    // The keys always show, the name beside them when it fits.
    char where[plat::kCols + 1];
    std::snprintf(where, sizeof where, kKeys, std::min(top + 1, lines.size()), lines.size(), left + 1);
    std::string status(1, ' ');
    if (name_rows.empty()) status += name;
    status += where;
    for (int c = 0; c < plat::kCols; ++c) {
      const size_t i = static_cast<size_t>(c);
      s.cells[kTextRows][c] = plat::Cell{static_cast<uint8_t>(i < status.size() ? status[i] : ' '), kStatusAttr};
    }
    s.x = 0;
    s.y = kTextRows;
  }

  // Acts on one key; false on Esc.
  bool key() {
    int k = plat::read_key_byte();
    if (k == 27) return false;
    if (!plat::key_byte_extended()) return true;
    switch (plat::read_key_byte()) {
      case 72: if (top > 0) --top; break;                                  // Up
      case 80: top = std::min(top + 1, last_top()); break;                // Down
      case 73: top = top > rows() ? top - rows() : 0; break;              // PgUp
      case 81: top = std::min(top + rows(), last_top()); break;           // PgDn
      case 71: top = 0; left = 0; break;                                  // Home
      case 79: top = last_top(); break;                                   // End
      case 75: left = left > kSideStep ? left - kSideStep : 0; break;    // Left
      case 77: left = std::min(left + kSideStep, last_left()); break;     // Right
    }
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (help_asked(argc, argv))
    show_help(argv[0], "Linia de comanda: VWR <mod> <fisier>\n"
                       "  <mod>     o cifra: modul vizualizatorului din parametri (4: chenare ASCII)\n"
                       "  <fisier>  fisierul de aratat\n"
                       "Taste: PgUp, PgDn, sageti, Home, End; Esc iese.\n");
  if (argc != 3)
    refuse_command_line(argc < 3 ? "Se cer doua argumente: VWR <mod> <fisier> (mod: o cifra, 4 chenare ASCII)."
                                 : "Prea multe argumente: VWR <mod> <fisier> (mod: o cifra, 4 chenare ASCII).");
  if (argv[1][0] < '0' || argv[1][0] > '9' || argv[1][1] != '\0') {
    char why[160];
    std::snprintf(why, sizeof why, "Modul %.40s: se cere o cifra (4: chenare ASCII).", argv[1]);
    refuse_command_line(why);
  }
  Viewer v;
  v.name = argv[2];
  int h = OPEN(argv[2], kModeRead);
  int64_t n = file_length(h);
  v.text.resize(static_cast<size_t>(n > 0 ? n : 0));
  read_all(h, v.text.data(), v.text.size());
  CLOSE(h);
  // A file that is UTF-8 throughout (an XML, a page) shows its letters as
  // written: the console shows code page 852, the listings' own bytes.
  v.text = plat::imported_text_to_cp852(v.text, nullptr, nullptr);
  if (std::atoi(argv[1]) == 4) plain_frames(v.text.data(), v.text.size());
  v.split();
  v.place_name();
  do v.draw();
  while (v.key());
  plat::exit_program(0);
}
