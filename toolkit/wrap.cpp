// Captions broken between words.
#include "toolkit/wrap.h"

std::vector<std::string_view> wrap_caption(std::string_view text, size_t width, size_t lines) {
  std::vector<std::string_view> out;
  std::string_view rest = text;
  while (!rest.empty() && out.size() < lines) {
    if (rest.size() <= width) {
      out.push_back(rest);
      rest = {};
      break;
    }
    // The last blank that leaves at most `width` characters before it.
    size_t cut = rest.find_last_of(' ', width);
    if (cut == std::string_view::npos || cut == 0) break;  // a word wider than a line
    std::string_view line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    out.push_back(line);
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  if (rest.empty()) return out;
  out.clear();
  for (size_t at = 0; at < text.size() && out.size() < lines; at += width) out.push_back(text.substr(at, width));
  return out;
}
