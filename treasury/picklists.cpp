/*
 * Draws coloured lists on the text screen and moves the paged ones. The afis functions draw one
 * page from a position that the caller keeps, and the next functions change that position for a
 * page key, so the key shows on screen only when the caller draws again. Every row goes through
 * put_row, which pads or cuts it to its width.
 */
#include "treasury/picklists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/console.h"

namespace treasury {

namespace {

constexpr int kPgUp = 73, kPgDn = 81;

// One row of cells of `width` from text (blank-padded) in attr.
void put_row(int left, int y, int width, const char* text, uint8_t attr) {
  // Two bytes a column, the character and its colour, with room for 80 columns: width must not be
  // more.
  uint8_t cells[2 * 80];
  size_t n = std::strlen(text);
  for (int i = 0; i < width; ++i) {
    cells[2 * i] = static_cast<uint8_t>(static_cast<size_t>(i) < n ? text[i] : ' ');
    cells[2 * i + 1] = attr;
  }
  puttext(left, y, left + width - 1, y, cells);
}

// A boxed list of lines: border rows above and below, '|' sides.
void boxed(const std::vector<std::string>& lines, int left, int top, uint8_t attr) {
  size_t w = 0;
  for (const std::string& l : lines) w = std::max(w, l.size());
  int width = static_cast<int>(w) + 2;
  // A box that would pass column 80 is moved left until it ends there: 40 wide at 47 would end at
  // 86, so it starts at 41.
  if (left + width - 1 > 80) left = 80 - width + 1;
  std::string edge(static_cast<size_t>(width), static_cast<char>(0xC4));
  edge.front() = static_cast<char>(0xDA);
  edge.back() = static_cast<char>(0xBF);
  put_row(left, top, width, edge.c_str(), attr);
  int y = top + 1;
  for (const std::string& l : lines) {
    std::string row = static_cast<char>(0xB3) + l + std::string(w - l.size(), ' ') + static_cast<char>(0xB3);
    put_row(left, y++, width, row.c_str(), attr);
  }
  edge.front() = static_cast<char>(0xC0);
  edge.back() = static_cast<char>(0xD9);
  put_row(left, y, width, edge.c_str(), attr);
}

}  // namespace

void show_box(const CodeTable& t, int left, int top) {
  std::vector<std::string> lines(t.lines, t.lines + t.count);
  boxed(lines, left, top, 0x4F);
}

void show_box_kinds() { show_box(TIPI, 47, 2); }

void show_box_slots(const payment_order_header& h) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 15; ++k) {
    const char* i = h.bank_slots[k - 1].iban;
    char buf[48];
    // Each line is exactly 32 characters: 3 for the number, 24 of the IBAN and 5 blanks. The
    // precision in %4.4s also stops the last group at the field's end, as the IBAN need not have a
    // NUL.
    std::snprintf(buf, sizeof buf, "%2u.%4.4s %4.4s %4.4s %4.4s %4.4s %4.4s", static_cast<unsigned>(k), i, i + 4,
                  i + 8, i + 12, i + 16, i + 20);
    lines.emplace_back(buf, 32);
  }
  for (size_t r = 0; r < lines.size(); ++r) put_row(48, 2 + static_cast<int>(r), 32, lines[r].c_str(), 0x1F);
}

void afis_taxe(const std::vector<payable_tax_row>& taxes, uint32_t poz) {
  char buf[64];
  int y = 1;
  for (size_t i = poz; i < taxes.size() && i < poz + 12u; ++i) {
    std::snprintf(buf, sizeof buf, "%3u %36.36s", static_cast<unsigned>(taxes[i].tax_code), taxes[i].name);
    put_row(41, y++, 40, buf, 0x1F);
    std::snprintf(buf, sizeof buf, "%4s%36.36s", "", taxes[i].name + 36);
    put_row(41, y++, 40, buf, 0x6F);
  }
}

// A page is 12 taxes of two rows each. The test poz > 11 keeps the unsigned subtraction from
// wrapping; with 30 taxes the pages start at 0, 12 and 24, as 36 is past the end.
void next_taxe(int key, uint32_t& poz, size_t count) {
  if (key == kPgUp && poz > 11) poz -= 12;
  if (key == kPgDn && poz + 12 < count) poz += 12;
}

void afis_trez(uint32_t pozt) {
  char buf[64];
  int y = 1;
  for (size_t i = pozt; i < kTreasuries && i < pozt + 25u; ++i) {
    std::snprintf(buf, sizeof buf, "TREZ%03u %s", static_cast<unsigned>(treasuries[i].code), treasuries[i].town);
    // Columns 45 to 79: the form's right border in column 80 stays.
    char shown[40];
    std::snprintf(shown, sizeof shown, "%-35.35s", buf);
    put_row(45, y++, 35, shown, 0x1F);
  }
}

void next_trez(int key, uint32_t& pozt) {
  if (key == kPgUp && pozt > 24) pozt -= 25;
  if (key == kPgDn && pozt + 25 < kTreasuries) pozt += 25;
}

namespace {

void classification_page(const BudgetClass* rows, size_t count, uint32_t poz, uint8_t attr, bool headings) {
  char buf[160];
  // Blanks all 25 rows first, so that a short last page leaves nothing of the page before.
  for (int y = 1; y <= 25; ++y) put_row(21, y, 60, "", attr);
  int y = 1;
  for (size_t i = poz; i < count && i < poz + 25u; ++i, ++y) {
    const BudgetClass& r = rows[i];
    if (headings && r.second == 0) {
      std::snprintf(buf, sizeof buf, "    %02u       %-102.102s", r.first % 100u, r.name);
      // A heading is drawn in two colours: 13 characters with the code, then the name from offset
      // 13 at column 34, where the names of the other rows start too.
      put_row(21, y, 13, buf, attr);
      put_row(34, y, 47, buf + 13, 0x4F);
    } else {
      std::snprintf(buf, sizeof buf, "%03u %02u.%02u.%02u %-105.105s", static_cast<unsigned>(i + 1) % 1000u,
                    r.first % 100u, r.second % 100u, r.paragraph % 100u, r.name);
      put_row(21, y, 60, buf, attr);
    }
  }
}

}  // namespace

void afis_for1(uint32_t poz1) { classification_page(a1, kA1Rows, poz1, 0x1F, true); }
void afis_for2(uint32_t poz2) { classification_page(a2, kA2Rows, poz2, 0x2F, false); }

void next_for(int key, uint32_t& poz, size_t count) {
  // Below 26 the position goes to 0 instead of wrapping, so one that is no multiple of 25 also
  // works: 30 goes to 5, then to 0.
  if (key == kPgUp) poz = poz < 26 ? 0 : poz - 25;
  if (key == kPgDn && poz + 25 < count) poz += 25;
}

}  // namespace treasury
