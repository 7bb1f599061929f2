// What the D406 read-back's two readers share: amounts in bani, digests
// of keys, the tax block a line carries.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "auditfile/readback/d406_readback.h"

namespace readback::common {

using Amount = __int128;

// "-1234.56" as bani; nullopt for anything else (or past 30 digits).
inline std::optional<Amount> bani(std::string_view text) {
  size_t i = 0;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  Amount whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) whole = whole * 10 + (text[i] - '0');
  Amount cents = 0;
  size_t decimals = 0;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals)
      if (decimals < 2) cents = cents * 10 + (text[i] - '0');
  if (digits == 0 || digits > 30 || i != text.size() || decimals > 2) return std::nullopt;
  if (decimals == 1) cents *= 10;
  Amount v = whole * 100 + cents;
  return negative ? -v : v;
}

inline int64_t saturated(Amount v) {
  if (v > INT64_MAX) return INT64_MAX;
  if (v < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// A 64-bit digest of a text: keys of documents and postings are kept as
// digests, so that a month of a million postings costs a few bytes each.
inline uint64_t digest(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Whether an identifier of an entry, invoice or payment line names a
// partner: not empty, not the "0" of a line without one. The unit's own
// "00" code names the unit as its own partner (goods it took for its own
// use, invoiced to itself).
inline constexpr std::string_view kNoPartner = "0";
inline bool names_partner(std::string_view id) { return !id.empty() && id != kNoPartner; }

// A tax block as a line carries it.
struct TaxBlock {
  std::string code, rate;
  Amount base = 0, tax = 0;
  bool operator==(const TaxBlock&) const = default;
  std::string text() const { return code + "/" + rate + "/" + lei(base) + "/" + lei(tax); }
};

constexpr char kProductionNamespace[] = "mfp:anaf:dgti:d406:declaratie:v1";
constexpr char kTestNamespace[] = "mfp:anaf:dgti:d406t:declaratie:v1";

// Whether the file's opening bytes name the test form's namespace.
inline bool test_namespace(std::string_view head) {
  return head.substr(0, 4096).find(kTestNamespace) != std::string_view::npos;
}

}  // namespace readback::common
