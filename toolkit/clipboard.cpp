// The clipboard as the programs use it: a short text put there, taken off
// again when the program ends.
#include "toolkit/clipboard.h"

#include <cstring>
#include <string_view>

#include "platform/clipboard.h"

// The programs put the signing token's password there: it is taken off
// whenever the program ends, by a signal too.
int clipb(const char* text) {
  std::string_view t(text, strnlen(text, 99));
  plat::clipboard_write(t);
  plat::clipboard_clear_at_end(t);
  return 0;
}
