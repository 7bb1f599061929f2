// Captions and messages broken between words, or after a path separator.
#include "toolkit/wrap.h"

std::vector<std::string_view> wrap_caption(std::string_view text, size_t width) {
  return wrap_text(text, width, width);
}

std::vector<std::string_view> wrap_text(std::string_view text, size_t first_width, size_t width) {
  std::vector<std::string_view> out;
  if (width == 0) return out;
  std::string_view rest = text;
  size_t room = first_width < width ? first_width : width;
  for (;;) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) break;
    if (rest.size() <= room) {
      while (rest.back() == ' ') rest.remove_suffix(1);
      out.push_back(rest);
      break;
    }
    // The last blank that leaves at most `room` characters before it.
    size_t cut = room > 0 ? rest.find_last_of(' ', room) : std::string_view::npos;
    if (cut == std::string_view::npos) {
      size_t word = rest.find(' ');
      if (word == std::string_view::npos) word = rest.size();
      size_t sep = rest.substr(0, room).find_last_of("\\/");
      if (room < width && (word <= width || sep == std::string_view::npos)) {
        // The word goes whole, or at a better place, on a line of its own.
        out.emplace_back();
        room = width;
        continue;
      }
      cut = sep != std::string_view::npos ? sep + 1 : room;
    }
    std::string_view line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    out.push_back(line);
    rest.remove_prefix(cut);
    room = width;
  }
  return out;
}
