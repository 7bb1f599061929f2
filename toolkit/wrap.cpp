// Captions broken between words.
#include "toolkit/wrap.h"

std::vector<std::string_view> wrap_caption(std::string_view text, size_t width) {
  std::vector<std::string_view> out;
  if (width == 0) return out;
  std::string_view rest = text;
  for (;;) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) break;
    if (rest.size() <= width) {
      while (rest.back() == ' ') rest.remove_suffix(1);
      out.push_back(rest);
      break;
    }
    // The last blank that leaves at most `width` characters before it; a
    // word wider than a line is cut at the width.
    size_t cut = rest.find_last_of(' ', width);
    if (cut == std::string_view::npos) cut = width;
    std::string_view line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    out.push_back(line);
    rest.remove_prefix(cut);
  }
  return out;
}
