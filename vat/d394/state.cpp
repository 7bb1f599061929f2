// The run's state and the screen helpers the editors share.
#include "vat/d394/state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/shared.h"
#include "vat/d394/messages.h"
#include "vat/frame.h"

namespace d394 {

void EntryState::save() const { write_d394_work(start.pathd, nume_now_file, work); }

// The new list is built aside and replaces `work` only when complete. Positions shift, so a record
// number obtained from form_record before this call must be looked up again.
void EntryState::rewrite_sections(std::initializer_list<const char*> codes,
                                  const std::vector<d394_work_record>& entries) {
  D394WorkFile kept;
  kept.reserve(work.size() + entries.size());
  for (const d394_work_record& r : work) {
    if (is_free(r)) continue;
    bool replaced = false;
    for (const char* c : codes) replaced = replaced || has_code(r, c);
    if (!replaced) kept.push_back(r);
  }
  kept.insert(kept.end(), entries.begin(), entries.end());
  work = std::move(kept);
  save();
}

// Returns a record number, not a reference, because a later push_back may move the records in
// memory. The file is saved only when a record had to be added.
uint32_t EntryState::form_record(const char* code) {
  for (uint32_t i = 0; i < work.size(); ++i)
    if (has_code(work[i], code)) return i;
  work.push_back(record_of(blank<d394_work_record>(code)));
  save();
  return static_cast<uint32_t>(work.size() - 1);
}

std::string EntryState::period_caption() const {
  char t[64];
  std::snprintf(t, sizeof t, "%s %u/%04u", Trim, trim, static_cast<unsigned>(start.IANUL));
  return t;
}

// The box is not taken down afterwards; the caller has to repaint the screen, as plaje_alocate
// does on its next pass.
bool stergi() {
  box_at(1, 1, {std::string(33, ' ')});
  gotoxy(2, 2);
  return vat::ask_da_nu(kSure);
}

// The text goes through "%s" so that a % in it is printed as it stands. The attribute returns to
// 0x1F after each write, so a highlighted cell does not colour what is written next.
void put_at(int x, int y, const char* text, uint8_t attr) {
  gotoxy(x, y);
  textattr(attr);
  cprintf("%s", text);
  textattr(0x1F);
}

void put_field(int x, int y, const char* text, int width, uint8_t attr) {
  char cell[96];
  // `width` is both minimum and precision: "AB" in 10 places gets 8 blanks, and a longer text is
  // cut at 10.
  std::snprintf(cell, sizeof cell, "%-*.*s", width, width, text);
  put_at(x, y, cell, attr);
}

namespace {

// Code page 852's single-line frame characters.
constexpr char kH = '\xC4', kV = '\xB3', kTL = '\xDA', kTR = '\xBF', kBL = '\xC0', kBR = '\xD9', kTeeL = '\xC3',
               kTeeR = '\xB4', kTeeT = '\xC2', kTeeB = '\xC1', kCross = '\xC5';
constexpr int kInside = 78;  // columns 2 to 79

// The rows of the current screen drawn as separators, for the column rules.
std::vector<int> g_rules;

}  // namespace

void box_at(int x, int y, const std::vector<std::string>& rows) {
  size_t width = 0;
  for (const std::string& r : rows) width = std::max(width, r.size());
  put_at(x, y, (std::string(1, kTL) + std::string(width, kH) + kTR).c_str());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string line = kV + rows[i] + std::string(width - rows[i].size(), ' ') + kV;
    put_at(x, y + 1 + static_cast<int>(i), line.c_str());
  }
  put_at(x, y + 1 + static_cast<int>(rows.size()), (std::string(1, kBL) + std::string(width, kH) + kBR).c_str());
}

void frame_screen(std::initializer_list<int> rules) {
  clrscr();
  // Kept for column_rule, which needs the separators of the screen now shown.
  g_rules.assign(rules.begin(), rules.end());
  // Put whole as cells: text written up to the last cell would scroll.
  static uint8_t cells[25][80][2];
  for (int y = 1; y <= 25; ++y) {
    bool rule = std::find(g_rules.begin(), g_rules.end(), y) != g_rules.end();
    char left = y == 1 ? kTL : y == 25 ? kBL : rule ? kTeeL : kV;
    char right = y == 1 ? kTR : y == 25 ? kBR : rule ? kTeeR : kV;
    char fill = y == 1 || y == 25 || rule ? kH : ' ';
    for (int x = 1; x <= 80; ++x) {
      cells[y - 1][x - 1][0] = static_cast<uint8_t>(x == 1 ? left : x == 80 ? right : fill);
      cells[y - 1][x - 1][1] = 0x1F;
    }
  }
  puttext(1, 1, 80, 25, cells);
  textattr(0x1F);
}

// Call it after frame_screen, which sets g_rules. With separators at 3 and 10, a line from 3 to 25
// gets a tee at 3, a cross at 10 and a tee at 25. Rows 1 and 25 are decided last because they
// belong to the frame and need tees even when g_rules lacks them.
void column_rule(int x, int from, int to) {
  for (int y = from; y <= to; ++y) {
    bool rule = std::find(g_rules.begin(), g_rules.end(), y) != g_rules.end();
    char c = rule ? (y == from ? kTeeT : y == to ? kTeeB : kCross) : kV;
    if (y == 1) c = kTeeT;
    if (y == 25) c = kTeeB;
    put_at(x, y, std::string(1, c).c_str());
  }
}

void spread_at(int y, const std::string& text) {
  char t[kInside + 1] = "";
  std::snprintf(t, sizeof t, "%s", text.c_str());
  expand(t, kInside);
  put_at(2, y, t);
}

void centre_at(int y, const std::string& text) {
  char t[kInside + 1] = "";
  std::snprintf(t, sizeof t, "%s", text.c_str());
  expand1(t, kInside);
  put_at(2, y, t);
}

void put_right(int x_end, int y, const std::string& text, uint8_t attr) {
  // "De la nr", 8 characters ending at column 31, starts at 31 - 8 + 1 = 24.
  put_at(x_end - static_cast<int>(text.size()) + 1, y, text.c_str(), attr);
}

namespace {

// What a number editor handed back: digits, a point, and a trailing sign.
double typed_value(const char* buf) {
  size_t n = std::strlen(buf);
  // strtod stops at a trailing minus, so the sign is applied by hand: "12-" reads as 12 and
  // becomes -12.
  bool negative = n > 0 && buf[n - 1] == '-';
  double v = std::strtod(buf, nullptr);
  return negative ? -std::fabs(v) : v;
}

}  // namespace

int read_number(int x, int y, int digits, int sign, double& value) {
  char buf[40];
  gotoxy(x, y);
  int k = citire_numar(static_cast<uint8_t>(digits), 0, static_cast<int8_t>(sign), buf);
  if (k == kAccepted) value = typed_value(buf);
  return k;
}

int read_amount(int x, int y, int digits, int sign, double& value) {
  char buf[40];
  gotoxy(x, y);
  const AmountField field{static_cast<uint8_t>(digits), 0, static_cast<int8_t>(sign > 0 ? 1 : 0)};
  int k = citire_suma(field, buf);
  if (k == kAccepted) value = typed_value(buf);
  return k;
}

// An accepted text has a fixed width: "AB" with len 10 becomes AB and 8 blanks, which the 10-byte
// comparisons of series rely on. `len` has to stay below the 128 bytes of `buf`.
int read_text(int x, int y, int len, char* out) {
  char buf[128] = "";
  gotoxy(x, y);
  int k = citire_text(static_cast<uint8_t>(len), buf);
  if (k != kAccepted) return k;
  size_t n = std::strlen(buf);
  std::memset(out, ' ', static_cast<size_t>(len));
  std::memcpy(out, buf, std::min(n, static_cast<size_t>(len)));
  out[len] = '\0';
  return kAccepted;
}

bool fits_u32(double v) { return v >= 0 && v <= 4294967295.0; }
bool fits_u16(double v) { return v >= 0 && v <= 65535.0; }

bool company_code_ok(double code) { return company_check_digit_ok(code); }

bool personal_code_ok(double code) {
  static const uint8_t Ponderi[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
  // Leaves only whole numbers of at most 13 digits, so the zero-padded text below has exactly 13
  // characters and digits[12] is the check digit.
  if (!(code >= 0 && code < 1e13) || std::floor(code) != code) return false;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%013.0f", code);
  unsigned sum = 0;
  for (int i = 0; i < 12; ++i) sum += static_cast<unsigned>(digits[i] - '0') * Ponderi[i];
  // The weighted sum modulo 11 is the check digit, with 10 replaced by 1. For 5000000000001 the
  // sum is 5 * 2 = 10, which becomes 1 and matches the last digit.
  unsigned c = sum % 11;
  if (c == 10) c = 1;
  return c == static_cast<unsigned>(digits[12] - '0');
}

}  // namespace d394
