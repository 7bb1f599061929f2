// Fixed-width, blank-padded text fields of the order file and its tables.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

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

// The field without its trailing blanks (a NUL ends it too).
template <size_t N>
std::string trimmed(const char (&field)[N]) {
  size_t n = strnlen(field, N);
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field, n);
}

}  // namespace treasury
