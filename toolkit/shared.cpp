/*
 * Fills the global date record, lays text out in fixed-width fields, manages one global memory
 * block and handles bit sets. The layout functions work in place or in the caller's buffer and
 * write a closing NUL at the full width, so each buffer needs one byte more. The block is
 * described by three globals, O, GOL and _alloc, which ALLOC, arena_need and DEALLOC keep in step.
 */
#include "toolkit/shared.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "toolkit/files.h"

// Indexed from 0, so a month as d.month holds it (1-12) needs month - 1.
const char* const _LUNI_[12] = {"IANUARIE", "FEBRUARIE", "MARTIE",     "APRILIE",   "MAI",       "IUNIE",
                                "IULIE",    "AUGUST",    "SEPTEMBRIE", "OCTOMBRIE", "NOIEMBRIE", "DECEMBRIE"};

int fill_date(long long epoch_seconds) {
  time_t t = static_cast<time_t>(epoch_seconds);
  tm lt{};
  localtime_r(&t, &lt);
  d.year = static_cast<uint16_t>(lt.tm_year + 1900);
  d.month = static_cast<uint8_t>(lt.tm_mon + 1);
  d.day = static_cast<uint8_t>(lt.tm_mday);
  d.hour = static_cast<uint8_t>(lt.tm_hour);
  d.minute = static_cast<uint8_t>(lt.tm_min);
  d.second = static_cast<uint8_t>(lt.tm_sec);
  // The C library counts Sunday as 0; here the week runs from Monday 1 to Sunday 7.
  d.weekday = static_cast<uint8_t>(lt.tm_wday == 0 ? 7 : lt.tm_wday);
  d.yday = static_cast<uint16_t>(lt.tm_yday + 1);
  return d.yday;
}

int Getdate() { return fill_date(static_cast<long long>(std::time(nullptr))); }

namespace {

// Cuts the text to width or pads it with blanks to width; returns its
// length before padding, or -1 when nothing is left to lay out.
int cut_or_pad(char* text, uint16_t width) {
  int n = static_cast<int>(std::strlen(text));
  // A text that fills the width exactly also returns -1, as there is no blank left to share out.
  if (n >= width) {
    text[width] = '\0';
    return -1;
  }
  for (int i = n; i < width; ++i) text[i] = ' ';
  text[width] = '\0';
  return n == 0 ? -1 : n;
}

}  // namespace

void expand(char* text, uint16_t width) {
  if (width <= 1) {
    text[width] = '\0';
    return;
  }
  int n = cut_or_pad(text, width);
  if (n < 0) return;
  // For ABC in 9 places: step 2, spare 4, last 6, so the letters land at 6, 4 and 2, with two
  // blanks on each side.
  int step = (width - n) / (n + 1) + 1;
  int spare = width - step * (n - 1) - 1;
  int last = width - spare / 2 - 1;
  // Goes from the last letter back, since moving right from the front would overwrite letters not
  // yet moved.
  for (int k = n - 1; k >= 0; --k) {
    int to = last - (n - 1 - k) * step;
    if (to == k) break;
    text[to] = text[k];
    text[k] = ' ';
  }
}

void expand1(char* text, uint16_t width) {
  int n = cut_or_pad(text, width);
  if (n < 0) return;
  int shift = (width - n) / 2;
  // With one blank to spare the shift is 0, and the loop would blank each letter it had just
  // copied onto itself.
  if (shift == 0) return;
  for (int k = n - 1; k >= 0; --k) {
    text[k + shift] = text[k];
    text[k] = ' ';
  }
}

size_t field_length(const char* field, size_t width) {
  size_t n = strnlen(field, width);
  // The trailing blanks of a name padded to its width, eight at a time.
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  // ION padded to 20 places drops to 12, then 4, and the single-step loop below ends at 3. memcpy
  // reads the eight bytes at any alignment.
  for (uint64_t eight; n >= 8; n -= 8) {
    std::memcpy(&eight, field + n - 8, 8);
    if (eight != kEightBlanks) break;
  }
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

std::string trimmed(const char* field, size_t width) { return std::string(field, field_length(field, width)); }

void expand2(const char* left, uint16_t left_len, const char* right, uint16_t right_len, char* dst,
             uint16_t dst_len) {
  std::memset(dst, ' ', dst_len);
  dst[dst_len] = '\0';
  int r = static_cast<int>(field_length(right, right_len));
  // A text that is too long keeps its start and loses its end.
  if (r > dst_len) r = dst_len;
  std::memcpy(dst + dst_len - r, right, static_cast<size_t>(r));
  int l = static_cast<int>(field_length(left, left_len));
  if (l > dst_len) l = dst_len;
  // Copied after the right text, which is why left wins an overlap.
  std::memcpy(dst, left, static_cast<size_t>(l));
}

uint64_t arena_size_from(const char* v) {
  uint64_t k = 0;
  if (v) {
    const char* p = v;
    while (*p >= '0' && *p <= '9' && k < (1ULL << 40)) k = k * 10 + static_cast<uint64_t>(*p++ - '0');
    // 16M gives 16384 kilobytes. The digit loop stops once k reaches 2^40, so both factors of 1024
    // still fit in 64 bits.
    if (*p == 'M') k *= 1024;
  }
  if (k == 0) k = 16000;
  return k * 1024;
}

namespace {

// MEMORIE when it gives a size, else null (the default applies).
const char* memorie_setting() {
  const char* v = std::getenv("MEMORIE");
  return v && *v >= '1' && *v <= '9' ? v : nullptr;
}

[[noreturn]] void refuse_memory(uint64_t bytes) {
  if (const char* v = memorie_setting())
    fail_fast("\nNu pot sa aloc %lu baiti de memorie.\nMEMORIE=%.20s: mariti valoarea sau stergeti-o.",
              static_cast<unsigned long>(bytes), v);
  fail_fast("\nNu pot sa aloc %lu baiti de memorie.\nMEMORIE nu este data: memoria calculatorului nu ajunge.",
            static_cast<unsigned long>(bytes));
}

}  // namespace

void ALLOC() {
  uint64_t size = arena_size_from(std::getenv("MEMORIE"));
  // GOL is 32 bits: a larger request is refused, never wrapped.
  if (size > 0xFFFFFFFFULL) refuse_memory(size);
  GOL = static_cast<uint32_t>(size);
  O = static_cast<uint8_t*>(std::malloc(GOL));
  if (!O) refuse_memory(GOL);
  // Marks O as a malloc block, which arena_need may resize and DEALLOC may free.
  _alloc = 1;
}

void arena_need(uint64_t bytes) {
  if (bytes <= GOL) return;
  if (memorie_setting() || bytes > 0xFFFFFFFFULL) refuse_memory(bytes);
  // With 16384000 bytes held and 20000000 needed, doubling wins and gives 32768000; the cap keeps
  // the size within GOL's 32 bits.
  uint64_t size = std::min<uint64_t>(std::max<uint64_t>(bytes, 2ULL * GOL), 0xFFFFFFFFULL);
  // The block may move, so pointers into the old arena must be taken again from O.
  void* grown = std::realloc(_alloc ? O : nullptr, size);
  if (!grown) refuse_memory(bytes);
  O = static_cast<uint8_t*>(grown);
  GOL = static_cast<uint32_t>(size);
  _alloc = 1;
}

void DEALLOC() {
  // The flag is cleared below, so a second call frees nothing.
  if (_alloc == 1) std::free(O);
  O = nullptr;
  _alloc = 0;
}

int test_bit(const uint8_t* bytes, unsigned n) {
  n &= 0xFFFF;
  // Bit 10 is bit 2 of byte 1, counted from the lowest.
  return (bytes[n / 8] >> (n % 8)) & 1;
}

void set_bit(uint8_t* bytes, unsigned n, int on) {
  n &= 0xFFFF;
  uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
  bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] & ~mask);
  // Only the low byte of on counts: 256 leaves the bit cleared.
  if (on & 0xFF) bytes[n / 8] |= mask;
}
