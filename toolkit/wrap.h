// Captions and messages laid into the lines of fixed width a screen gives
// them.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// `text` in lines of at most `width` characters, broken between words (the
// blanks at a break dropped); a word wider than a line (a long path) is
// broken after a path separator ('\' or '/'), and only one without such a
// place is cut, into pieces of `width`. Nothing is dropped: the caller lays
// out every line.
std::vector<std::string_view> wrap_caption(std::string_view text, size_t width);
// The same, with room for only `first_width` characters on the first line
// (text that continues a line): a first word that does not fit there but
// fits a whole line starts the second line, the first left empty.
std::vector<std::string_view> wrap_text(std::string_view text, size_t first_width, size_t width);
