// The run's state and the screen helpers the editors share.
#include "vat/d394/state.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "vat/d394/messages.h"
#include "vat/frame.h"

namespace d394 {

void EntryState::save() const { write_d394_work(start.pathd, nume_now_file, work); }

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

bool stergi() {
  box_at(1, 1, {std::string(33, ' ')});
  gotoxy(2, 2);
  return vat::ask_da_nu(kSure);
}

void put_at(int x, int y, const char* text, uint8_t attr) {
  gotoxy(x, y);
  textattr(attr);
  cprintf("%s", text);
  textattr(0x1F);
}

void box_at(int x, int y, const std::vector<std::string>& rows) {
  size_t width = 0;
  for (const std::string& r : rows) width = std::max(width, r.size());
  std::string edge = "+" + std::string(width, '-') + "+";
  put_at(x, y, edge.c_str());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string line = "|" + rows[i] + std::string(width - rows[i].size(), ' ') + "|";
    put_at(x, y + 1 + static_cast<int>(i), line.c_str());
  }
  put_at(x, y + 1 + static_cast<int>(rows.size()), edge.c_str());
}

int read_number(int x, int y, int digits, int sign, double& value) {
  char buf[40];
  gotoxy(x, y);
  int k = citire_numar(static_cast<uint8_t>(digits), 0, static_cast<int8_t>(sign), buf);
  if (k != kAccepted) return k;
  size_t n = std::strlen(buf);
  bool negative = n > 0 && buf[n - 1] == '-';
  double v = std::strtod(buf, nullptr);
  value = negative ? -std::fabs(v) : v;
  return kAccepted;
}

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
  if (!(code >= 0 && code < 1e13) || std::floor(code) != code) return false;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%013.0f", code);
  unsigned sum = 0;
  for (int i = 0; i < 12; ++i) sum += static_cast<unsigned>(digits[i] - '0') * Ponderi[i];
  unsigned c = sum % 11;
  if (c == 10) c = 1;
  return c == static_cast<unsigned>(digits[12] - '0');
}

}  // namespace d394
