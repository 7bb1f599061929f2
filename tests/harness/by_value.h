// A field of a packed record taken by value. GoogleTest's comparisons bind
// their arguments to references, and a reference to a misaligned field
// (most fields of the records after their first) is undefined behaviour:
// compare by_value(r.field) instead.
#pragma once

namespace harness {

template <class T>
constexpr T by_value(T field) {
  return field;
}

}  // namespace harness
