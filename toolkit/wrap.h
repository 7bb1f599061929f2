// Captions laid into the few lines of fixed width a screen gives them.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// `text` in at most `lines` lines of at most `width` characters: broken
// between words (the blanks at a break dropped) when the whole text fits
// so; otherwise cut every `width` characters, what does not fit dropped.
std::vector<std::string_view> wrap_caption(std::string_view text, size_t width, size_t lines);
