// Fixed-width, blank-padded text fields of the order file and its tables.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "toolkit/shared.h"

namespace treasury {

template <size_t N>
void blank(char (&field)[N]) {
  std::memset(field, ' ', N);
}

// The text blank-padded, or cut, to the field.
template <size_t N>
void put_padded(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

using ::trimmed;

}  // namespace treasury
