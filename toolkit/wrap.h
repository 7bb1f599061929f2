// Captions laid into the lines of fixed width a screen gives them.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// `text` in lines of at most `width` characters, broken between words (the
// blanks at a break dropped); only a word wider than a line is cut, into
// pieces of `width`. Nothing is dropped: the caller lays out every line.
std::vector<std::string_view> wrap_caption(std::string_view text, size_t width);
