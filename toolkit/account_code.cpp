// Account symbols packed into base-11 numbers (`packed_account_code`), the
// form every ledger file keys its accounts by.
#include "toolkit/account_code.h"

#include <cstddef>
#include <cstring>

uint32_t impachetez_cont(const char* symbol) {
  size_t len = std::strlen(symbol);
  uint32_t code = 0;
  for (size_t i = 0; i < 9; ++i) {
    code *= 11;
    // A character above '9' adds more than ten and spills into the next
    // digit, as the ledgers' own packing does; symbols are made of digits.
    if (i < len && static_cast<uint8_t>(symbol[i]) > '/') code += static_cast<uint8_t>(symbol[i]) - 47u;
  }
  return code;
}

void despachetez_cont(uint32_t code, char* out) {
  for (int i = 0; i < 9; ++i) {
    uint32_t digit = code % 11;
    out[8 - i] = digit > 0 ? static_cast<char>(digit + 47) : ' ';
    code /= 11;
  }
  out[9] = '\0';
}
