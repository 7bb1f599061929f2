// Text layout shared by the statements' listings: a text letter-spaced or
// centred over a width (the toolkit's expand and expand1 on a copy).
#pragma once
#include <cstddef>
#include <string>

namespace annual {

// The text letter-spaced over exactly `width` places (cut when longer).
std::string spaced(const std::string& text, int width);
// The text centred in exactly `width` places (cut when longer).
std::string centred(const std::string& text, int width);
// A cell of an HTML image table: "<td %s><img src='...' style='height:120px'></td>"
// with the cell's attributes and the record's image file (relative to the
// data folder, as the path of this machine, escaped for the attribute), or
// "<td %s> </td>" when the file is blank.
std::string image_cell(const char* attributes, const char* file, size_t width);

}  // namespace annual
