// The terminal's character set: the locale's codeset and iconv's tables.
#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/cp852.h"

namespace plat {
namespace {

// Both spellings match in any letter case. The cast to unsigned char keeps toupper defined for
// bytes from 0x80, which may be negative as plain char.
bool names_utf8(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "UTF-8" || name == "UTF8";
}

// Box and block characters as ASCII: lines '-', '=' and '|', corners and
// junctions '+', blocks '#'.
char plain_frame(char32_t c) {
  if (c == 0x2500 || c == 0x2501) return '-';
  if (c == 0x2550) return '=';
  if (c == 0x2502 || c == 0x2503 || c == 0x2551) return '|';
  // The single and double lines must be tested first: 0x2550 also lies in this range and would
  // come out as '+' instead of '='.
  if (c > 0x2500 && c < 0x2580) return '+';
  if (c >= 0x2580 && c <= 0x25A0) return '#';
  return 0;
}

// One conversion through iconv; false when the set has no such character.
bool convert(iconv_t cd, const char* in, size_t in_len, char* out, size_t* out_len) {
  // The descriptor is reused for many characters, so this call puts it back in its initial state;
  // a failed conversion cannot affect the next one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(in);
  char* op = out;
  size_t left = *out_len;
  // On entry *out_len is the room in out; on success it becomes the bytes written, and on failure
  // it is left alone.
  if (iconv(cd, &ip, &in_len, &op, &left) == static_cast<size_t>(-1) || in_len != 0) return false;
  *out_len = *out_len - left;
  return true;
}

// A character as UTF-32LE, which is what iconv is given and gives.
void to_le(char32_t c, char out[4]) {
  // Lowest byte first: 0x2500 becomes 00 25 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
}
char32_t from_le(const char in[4]) {
  char32_t c = 0;
  for (int i = 3; i >= 0; --i) c = c << 8 | static_cast<uint8_t>(in[i]);
  return c;
}

}  // namespace

std::string locale_codeset() {
  const char* before = setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string the pointer refers to.
  std::string saved = before ? before : "C";
  std::string name = "UTF-8";
  if (setlocale(LC_CTYPE, "")) {
    const char* set = nl_langinfo(CODESET);
    std::string s = set ? set : "";
    if (!s.empty() && s != "ANSI_X3.4-1968" && s != "ASCII") name = s;
  }
  setlocale(LC_CTYPE, saved.c_str());
  return name;
}

TerminalCharset make_terminal_charset(const std::string& codeset, bool plain_frames) {
  TerminalCharset set;
  set.name = codeset;
  set.utf8 = names_utf8(codeset);
  // The value -1 is also what iconv_open returns on failure, so UTF-8 and an unknown name both
  // skip the conversions below.
  iconv_t from = set.utf8 ? reinterpret_cast<iconv_t>(-1) : iconv_open("UTF-32LE", codeset.c_str());
  iconv_t to = set.utf8 ? reinterpret_cast<iconv_t>(-1) : iconv_open(codeset.c_str(), "UTF-32LE");
  const iconv_t none = reinterpret_cast<iconv_t>(-1);
  if (from != none) {
    for (int b = 0x80; b < 0x100; ++b) {
      char in = static_cast<char>(b);
      char out[8];
      size_t n = sizeof out;
      // Four bytes out means exactly one character. A byte that is invalid or incomplete alone
      // fails here and its entry stays 0.
      if (convert(from, &in, 1, out, &n) && n == 4) {
        const char32_t c = from_le(out);
        // C1 controls are no characters a key types.
        if (c >= 0xA0) set.high[b - 0x80] = c;
      }
    }
  }
  // Frames drawn as ASCII where the set cannot show the box characters.
  bool boxes = !plain_frames && set.utf8;
  // One horizontal line stands for all the frames: if the set can encode it, no frame is replaced
  // by ASCII, and any other one it lacks becomes '?'.
  if (!plain_frames && to != none) {
    char line[4], out[8];
    to_le(0x2500, line);
    size_t n = sizeof out;
    boxes = convert(to, line, 4, out, &n);
  }
  for (int b = 0; b < 256; ++b) {
    const char32_t c = cp852_to_unicode(static_cast<uint8_t>(b));
    std::string& shown = set.shown[b];
    if (c < 0x80) {
      shown.assign(1, static_cast<char>(c));
    } else if (char p = plain_frame(c); p && !boxes) {
      shown.assign(1, p);
    } else if (set.utf8) {
      append_code_point(shown, c);
    } else {
      char in[4], out[8];
      to_le(c, in);
      size_t n = sizeof out;
      if (to != none && convert(to, in, 4, out, &n))
        shown.assign(out, n);
      else
        shown.assign(1, '?');
    }
  }
  if (from != none) iconv_close(from);
  if (to != none) iconv_close(to);
  return set;
}

std::string terminal_bytes_to_utf8(const TerminalCharset& set, std::string_view bytes) {
  if (set.utf8) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    // Bytes below 0x80 pass unchanged, so high is indexed from 0: byte 0xA0 reads high[32].
    if (b < 0x80)
      out.push_back(ch);
    else if (char32_t c = set.high[b - 0x80])
      append_code_point(out, c);
    else
      out.push_back(static_cast<char>(kUnmappedByte));
  }
  return out;
}

std::string argument_to_cp852(std::string_view arg) {
  const bool high = std::any_of(arg.begin(), arg.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  // The locale is looked up last, so plain ASCII and invalid UTF-8 return without switching it.
  if (!high || !is_utf8(arg) || !names_utf8(locale_codeset())) return std::string(arg);
  char32_t dropped = 0;
  std::string page = utf8_to_cp852(arg, &dropped);
  // One character without a place in the page rejects the whole conversion, so the result is never
  // partly converted.
  return dropped == 0 ? page : std::string(arg);
}

}  // namespace plat
