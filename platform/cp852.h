// Code page 852: the byte encoding of every text the suite stores and shows.
// One table maps a byte to its Unicode character; the reverse is derived.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Unicode code point of a code page 852 byte.
char32_t cp852_to_unicode(uint8_t b);
// The UTF-8 form of a code page 852 byte (1 to 3 bytes) into out; returns
// its length.
size_t cp852_to_utf8(uint8_t b, char out[3]);
// The UTF-8 form of a character of the first plane (1 to 3 bytes).
size_t code_point_to_utf8(char32_t c, char out[3]);
void append_code_point(std::string& out, char32_t c);
// Appends the UTF-8 form of a code page 852 byte.
void append_utf8(std::string& out, uint8_t b);
// Whole text from code page 852 to UTF-8.
std::string cp852_to_utf8(std::string_view text);
// Code page 852 byte of a code point, or 0 when the page has none. The
// comma-below letters a Romanian keyboard types (U+0218 to U+021B: Ș ș Ț
// ț) give the page's cedilla forms Ş ş Ţ ţ.
uint8_t unicode_to_cp852(char32_t cp);
// Whole text from UTF-8 to code page 852; characters the page lacks and
// bytes that are no UTF-8 are left out. The second form tells the first
// character left out (0 when none), for the caller to name it.
std::string utf8_to_cp852(std::string_view text);
std::string utf8_to_cp852(std::string_view text, char32_t* first_dropped);
// What the page writes for a character it lacks: the nearest it has (a
// dash as "-", typographic quotes as '"' and "'", the euro sign as "EUR",
// an ellipsis as "..."); empty when it has none.
std::string_view cp852_nearest(char32_t cp);
// A pasted text from UTF-8: a character the page lacks is written as its
// nearest; `refused` gets the first that has none (0 when none), for the
// caller to refuse the paste whole and name it.
std::string utf8_paste_to_cp852(std::string_view text, char32_t* refused);
// How many continuation bytes a UTF-8 lead byte announces; 0 for a byte
// that leads nothing.
int utf8_continuation_count(uint8_t b);
// True when the text is UTF-8 throughout (plain ASCII included).
bool is_utf8(std::string_view text);
// A text file a person gives a program to import, as the page's bytes:
// read as UTF-8 when it is UTF-8 (a byte-order mark at its start dropped),
// else taken as the page's bytes. A character the page lacks is written as
// its nearest (as in a paste) and a no-break blank as a blank. `refused`
// gets the first character with no place in the page (0 when none) and
// `line` the line it stands on (from 1), for the caller to refuse the text
// naming both; either may be null.
std::string imported_text_to_cp852(std::string_view bytes, char32_t* refused, unsigned* line);

}  // namespace plat
