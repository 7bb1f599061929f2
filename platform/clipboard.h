// Text in and out of a clipboard: CLIPBOARD_FILE (kept at mode 0600) when
// set, holding the code page 852 bytes as they are; else wl-copy/wl-paste
// or xclip when present; else writing goes out as the terminal's clipboard
// escape and reading finds nothing. The desktop's clipboard and the
// terminal's hold UTF-8: the text is converted on the way.
#pragma once
#include <string>
#include <string_view>

namespace plat {

std::string clipboard_read();
// The same, as a paste: a character of the desktop's text that code page
// 852 lacks is written as the nearest it has (utf8_paste_to_cp852);
// `refused` gets the first that has none, 0 when none.
std::string clipboard_read(char32_t* refused);
void clipboard_write(std::string_view text);
// Empties the clipboard when it still holds text; the terminal's, which
// cannot be read back, is emptied whatever it holds.
void clipboard_clear(std::string_view text);
// Takes `text` off the clipboard whenever the program ends: at exit, and on
// Ctrl+C, SIGTERM, SIGHUP and SIGQUIT before the program ends by them (the
// handler that was there runs after). At exit it is taken off only while
// the clipboard still holds it; on a signal a clipboard file is checked
// likewise, the desktop's is emptied whatever it holds. Called once the
// console has started, whose own handlers then run after this one's.
void clipboard_clear_at_end(std::string_view text);

}  // namespace plat
