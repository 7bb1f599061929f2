// VWR: shows a text file (code page 852, box characters included) on the
// console, 24 rows at a time with a status line, and ends on Esc. Started
// as "VWR <viewer mode> <file>"; mode 4 shows the box characters as '-'
// and '|'. Keys: PgUp, PgDn, Up, Down, Left, Right, Home, End, Esc.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"

namespace {

constexpr int kTextRows = plat::kRows - 1;
constexpr int kSideStep = 8;
constexpr uint8_t kTextAttr = 0x07, kStatusAttr = 0x70;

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

  size_t last_top() const { return lines.size() > kTextRows ? lines.size() - kTextRows : 0; }
  size_t last_left() const { return widest > plat::kCols ? widest - plat::kCols : 0; }

  void draw() {
    plat::ScreenBuffer& s = plat::screen();
    for (int r = 0; r < kTextRows; ++r) {
      size_t i = top + static_cast<size_t>(r);
      for (int c = 0; c < plat::kCols; ++c) {
        uint8_t ch = ' ';
        if (i < lines.size() && left + static_cast<size_t>(c) < lines[i].length)
          ch = static_cast<uint8_t>(text[lines[i].start + left + static_cast<size_t>(c)]);
        s.cells[r][c] = plat::Cell{ch, kTextAttr};
      }
    }
    // The keys always show; a name too long for the rest of the line
    // loses its beginning ("..." in its place).
    char where[plat::kCols + 1];
    int used = std::snprintf(where, sizeof where, "  Linia %zu/%zu  Coloana %zu  PgUp PgDn Home End Esc=iesire",
                             std::min(top + 1, lines.size()), lines.size(), left + 1);
    size_t room = plat::kCols - 1 - static_cast<size_t>(std::min(used, plat::kCols - 1));
    std::string shown = name;
    if (shown.size() > room) shown = room > 3 ? "..." + shown.substr(shown.size() - (room - 3)) : "";
    const std::string status = " " + shown + where;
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
    if (k != 0 && k != 0xE0) return true;
    switch (plat::read_key_byte()) {
      case 72: if (top > 0) --top; break;                                  // Up
      case 80: top = std::min(top + 1, last_top()); break;                // Down
      case 73: top = top > kTextRows ? top - kTextRows : 0; break;        // PgUp
      case 81: top = std::min(top + kTextRows, last_top()); break;        // PgDn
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
  if (argc != 3) fail_fast("\nINTRATI CORECT.\n");
  Viewer v;
  v.name = argv[2];
  int h = OPEN(argv[2], kModeRead);
  int64_t n = file_length(h);
  v.text.resize(static_cast<size_t>(n > 0 ? n : 0));
  read_all(h, v.text.data(), v.text.size());
  CLOSE(h);
  if (std::atoi(argv[1]) == 4) plain_frames(v.text.data(), v.text.size());
  v.split();
  do v.draw();
  while (v.key());
  plat::exit_program(0);
}
