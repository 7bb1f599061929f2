// The terminal's character set, as the locale names it (LC_ALL, LC_CTYPE,
// LANG): what the keyboard's bytes mean and how the screen's characters are
// sent. UTF-8, or a set of one byte a character (ISO-8859-2, CP1250 ...).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

struct TerminalCharset {
  std::string name = "UTF-8";  // the locale's codeset
  bool utf8 = true;
  // Sets of one byte a character: the character of each byte from 0x80
  // (0: the set has none there).
  char32_t high[128] = {};
  // Each code page 852 byte as it is sent to the terminal: frames as plain
  // ASCII where the set has no box characters or the terminal shows none,
  // a character the set lacks as '?'.
  std::string shown[256];
};

// The codeset of the user's locale. The locale is read and set back: the
// programs' own character tests stay those of the C locale, whose bytes
// are code page 852. A locale that names no set of its own (C, POSIX) is
// taken as UTF-8, what a terminal today sends.
std::string locale_codeset();
// The set of that name; `plain_frames` draws box characters as ASCII
// (TERM=dumb). An unknown name, or a set of several bytes a character
// other than UTF-8, keeps only ASCII: every byte above is refused.
TerminalCharset make_terminal_charset(const std::string& codeset, bool plain_frames);
// A byte that no character of the set is sent as this byte, which is no
// UTF-8 either, so the key decoder refuses it.
constexpr uint8_t kUnmappedByte = 0xFF;
// What a terminal of the set sent, as UTF-8.
std::string terminal_bytes_to_utf8(const TerminalCharset& set, std::string_view bytes);

// A text given on the command line (a unit folder's name in the parameter
// string) as code page 852, the system's own: typed at a terminal whose
// locale is UTF-8, it is UTF-8, read so when every character of it has a
// place in the page; else (the suite's own programs hand the page's bytes
// on, and a locale of one byte a character) it is taken as the page's
// bytes, as it stands.
std::string argument_to_cp852(std::string_view arg);

}  // namespace plat
