// The clipboard as the programs use it: a short text put there, taken off
// again when the program ends.
#include "toolkit/clipboard.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/clipboard.h"

namespace {

// The text clipb put on the clipboard last. The programs put the signing
// token's password there: it is taken off when the program ends.
std::string& placed_on_clipboard() {
  static std::string text;
  return text;
}

void take_off_clipboard() { plat::clipboard_clear(placed_on_clipboard()); }

}  // namespace

int clipb(const char* text) {
  // The text is made before the hook, so that it outlives the hook's run.
  static const bool at_end = (placed_on_clipboard(), std::atexit(take_off_clipboard) == 0);
  (void)at_end;
  std::string_view t(text, strnlen(text, 99));
  placed_on_clipboard().assign(t);
  plat::clipboard_write(t);
  return 0;
}
