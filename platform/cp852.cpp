// Code page 852 tables.
#include "platform/cp852.h"

#include <algorithm>

#include <array>

namespace plat {
namespace {

// Generated with python3: [ord(c) for c in bytes(range(256)).decode('cp852')]
constexpr char32_t kCp852[256] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// The comma-below letters of Romanian (what a modern keyboard types) and
// the cedilla forms code page 852 has for them.
struct Fold {
  char32_t from, to;
};
constexpr Fold kCommaBelow[] = {
    {0x0218, 0x015E},  // Ș as Ş
    {0x0219, 0x015F},  // ș as ş
    {0x021A, 0x0162},  // Ț as Ţ
    {0x021B, 0x0163},  // ț as ţ
};

// The nearest the page has for characters a desktop text often holds.
struct Nearest {
  char32_t from;
  // ASCII text of one or more bytes: "..." and "EUR" make the result longer than the character
  // count suggests.
  const char* to;
};
constexpr Nearest kNearest[] = {
    {0x2010, "-"},  {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"}, {0x2015, "-"},
    {0x2212, "-"},  {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"}, {0x2032, "'"},
    {0x201C, "\""}, {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2033, "\""},
    {0x2007, " "},  {0x2009, " "},   {0x200A, " "},   {0x202F, " "},   {0x2026, "..."},
    {0x20AC, "EUR"},
};

// The table turned round as (character, byte) pairs in byte order, unsorted by character, so a
// lookup has to scan it from the start.
struct Reverse {
  std::array<std::pair<char32_t, uint8_t>, 256> pairs{};
  Reverse() {
    for (int b = 0; b < 256; ++b) pairs[b] = {kCp852[b], static_cast<uint8_t>(b)};
  }
};

}  // namespace

char32_t cp852_to_unicode(uint8_t b) { return kCp852[b]; }

// Three bytes are enough because each value in the table is below 0x10000.
size_t cp852_to_utf8(uint8_t b, char out[3]) { return code_point_to_utf8(kCp852[b], out); }

// The caller keeps c below 0x10000, since there is no four-byte form here. U+0142 gives 0xC0|5 and
// 0x80|2, that is C5 82; U+2500 gives E2 94 80. No terminating zero is written, so the returned
// length must be used.
size_t code_point_to_utf8(char32_t c, char out[3]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

void append_code_point(std::string& out, char32_t c) {
  char u[3];
  // The inner call fills u before append runs, as arguments are evaluated first; append then
  // copies just the returned length.
  out.append(u, code_point_to_utf8(c, u));
}

void append_utf8(std::string& out, uint8_t b) {
  char u[3];
  out.append(u, cp852_to_utf8(b, u));
}

std::string cp852_to_utf8(std::string_view text) {
  std::string out;
  // A guess with a quarter to spare: letters above ASCII take two bytes and box characters three,
  // so a text full of frames still makes the string grow.
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) append_utf8(out, static_cast<uint8_t>(ch));
  return out;
}

uint8_t unicode_to_cp852(char32_t cp) {
  // No cedilla form is itself in the `from` column, so going on with the loop after a match cannot
  // fold twice.
  for (const Fold& f : kCommaBelow)
    if (f.from == cp) cp = f.to;
  // Built once, at the first call, and only read afterwards.
  static const Reverse rev;
  for (const auto& [u, b] : rev.pairs)
    if (u == cp) return b;
  // U+0000 gives 0 as well, so a caller cannot tell it from a character the page lacks.
  return 0;
}

// The view points at string literals, so it stays valid after the call.
std::string_view cp852_nearest(char32_t cp) {
  for (const Nearest& n : kNearest)
    if (n.from == cp) return n.to;
  return {};
}

namespace {

// Walks a UTF-8 text: `ascii` for each byte below 0x80, `other` for each
// whole character above; stray and cut-short bytes are passed over.
template <typename Ascii, typename Other>
void walk_utf8(std::string_view text, Ascii ascii, Other other) {
  size_t i = 0;
  while (i < text.size()) {
    // Through uint8_t, because a plain char may be signed and the comparisons below would then
    // fail for bytes from 0x80 up.
    auto c = static_cast<uint8_t>(text[i++]);
    if (c < 0x80) {
      ascii(c);
      continue;
    }
    // Continuation bytes wanted: 3 for F0 to F7, 2 for E0 to EF, 1 for C0 to DF, -1 for 80 to BF.
    // F8 and above also come out as 2 here, which is why the next line tests for them separately.
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) continue;  // a stray continuation byte
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3
    // further bytes. C5 82 starts as 5 and becomes (5 << 6) | 2 = 0x142.
    char32_t cp = c & (0x3F >> extra);
    int k = 0;
    // Stops in front of the first byte that is no continuation and leaves it for the next round:
    // in C5 41 the C5 is lost but the "A" is kept.
    for (; k < extra && i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80; ++k, ++i)
      cp = (cp << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
    if (k < extra) continue;  // cut short
    other(cp);
  }
}

// A character the page has above ASCII: its byte, else 0.
uint8_t high_byte(char32_t cp) {
  // A result below 0x80 counts as none: a sequence such as C1 81, which decodes to 0x41, must not
  // turn into a plain "A".
  uint8_t b = unicode_to_cp852(cp);
  return b >= 0x80 ? b : 0;
}

}  // namespace

std::string utf8_to_cp852(std::string_view text) { return utf8_to_cp852(text, nullptr); }

// The caller sets *first_dropped to 0 beforehand: it is written only while it is 0 and never reset
// here, so one variable can serve several calls and keep the first character of them all.
// Malformed bytes are skipped without being reported.
std::string utf8_to_cp852(std::string_view text, char32_t* first_dropped) {
  std::string out;
  out.reserve(text.size());
  walk_utf8(
      text, [&](uint8_t c) { out.push_back(static_cast<char>(c)); },
      [&](char32_t cp) {
        if (uint8_t b = high_byte(cp))
          out.push_back(static_cast<char>(b));
        else if (first_dropped && *first_dropped == 0)
          *first_dropped = cp;
      });
  return out;
}

int utf8_continuation_count(uint8_t b) {
  // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so none of them
  // counts as a lead byte. walk_utf8 is looser and does not use this function.
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return 0;
}

bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const auto n = static_cast<size_t>(utf8_continuation_count(b));
    // i + n is the index of the last continuation byte, so it must lie inside the text; a
    // character cut off at the end makes the whole text fail.
    if (n == 0 || i + n >= text.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

namespace {

// A UTF-8 text in the page, a character it lacks as its nearest:
// `ascii(c)` sees each byte below 0x80 as it is appended, `lacking(cp)`
// each character with no nearest (left out).
template <typename Ascii, typename Lacking>
std::string nearest_in_page(std::string_view text, Ascii ascii, Lacking lacking) {
  std::string out;
  out.reserve(text.size());
  walk_utf8(
      text,
      [&](uint8_t c) {
        out.push_back(static_cast<char>(c));
        ascii(c);
      },
      [&](char32_t cp) {
        // The order matters: the page's own byte wins, then the nearest text, and only a character
        // with neither reaches `lacking`.
        if (uint8_t b = high_byte(cp))
          out.push_back(static_cast<char>(b));
        else if (std::string_view n = cp852_nearest(cp); !n.empty())
          out.append(n);
        else
          lacking(cp);
      });
  return out;
}

}  // namespace

// Unlike first_dropped above, *refused is overwritten on every call, with 0 when nothing was
// refused. The text is returned even then, without the refused characters, so the caller must look
// at `refused` before using it.
std::string utf8_paste_to_cp852(std::string_view text, char32_t* refused) {
  char32_t first = 0;
  std::string out = nearest_in_page(
      text, [](uint8_t) {}, [&](char32_t cp) {
        if (first == 0) first = cp;
      });
  if (refused) *refused = first;
  return out;
}

std::string imported_text_to_cp852(std::string_view bytes, char32_t* refused, unsigned* line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  constexpr char kNoBreakBlank = static_cast<char>(0xFF);  // U+00A0 in the page
  char32_t first = 0;
  unsigned at_line = 1, first_line = 0;
  std::string out;
  // Decided for the text as a whole: a single byte that breaks UTF-8 makes all of it count as page
  // bytes, and then nothing is refused and both results are 0.
  if (is_utf8(bytes)) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    out = nearest_in_page(
        bytes, [&](uint8_t c) { at_line += c == '\n'; },
        [&](char32_t cp) {
          if (first != 0) return;
          first = cp;
          first_line = at_line;
        });
  } else {
    out.assign(bytes);
  }
  // Done on the finished page bytes so that it covers both branches: U+00A0 has become 0xFF by
  // now, and text taken as page bytes already holds it so.
  std::replace(out.begin(), out.end(), kNoBreakBlank, ' ');
  if (refused) *refused = first;
  if (line) *line = first_line;
  return out;
}

}  // namespace plat
