// The messages of the reference tables' readers, byte for byte as the users
// know them.
#pragma once

namespace reference::msg {

inline constexpr const char kReading[] = "\n%s citire:%lu/";
inline constexpr const char kSorting[] = "%lu Sortare";

}  // namespace reference::msg
