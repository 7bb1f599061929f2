// Amounts as typed: the grammar of the suite's own amount texts, and the
// reason for every text refused.
#include "toolkit/typed_amount.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kTwoSigns[] = "Semnul se scrie o singura data, inainte sau dupa cifre.";
constexpr char kNoDigits[] = "Suma nu are cifre.";
constexpr char kWholeLei[] = "Suma se scrie in lei intregi, fara bani.";

bool digit(char c) { return c >= '0' && c <= '9'; }

// The reason is cut to fit out.why. The constant false lets a caller refuse and leave in one
// return; fields of out already filled in stay as they are.
bool refuse(TypedAmount& out, const char* why) {
  std::snprintf(out.why, sizeof out.why, "%s", why);
  return false;
}

// Mode 2 takes both signs, mode 1 only '-', and 0 or -1 neither.
bool sign_allowed(char s, const AmountField& f) { return s == '-' ? f.sign_mode >= 1 : f.sign_mode == 2; }

}  // namespace

bool thousands_grouped(std::string_view whole) {
  size_t first = whole.find('.');
  if (first == std::string_view::npos) return true;
  if (first == 0 || first > 3) return false;
  // p stands on a dot and steps over it and three digits: in 1.500.000 it goes 1, 5, 9 and ends.
  // 1.50 fails because fewer than three characters follow the dot, 15.00.000 because the next
  // three contain one.
  for (size_t p = first; p < whole.size(); p += 4)
    if (whole[p] != '.' || p + 4 > whole.size() || whole.substr(p + 1, 3).find('.') != std::string_view::npos)
      return false;
  return true;
}

// The steps go from outside in: blanks, sign, grouping, then digits and decimals. Each relies on
// the earlier ones, so the digit loops below meet no character but digits and dots.
bool parse_amount(std::string_view text, const AmountField& f, TypedAmount& out) {
  out = TypedAmount{};
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  auto is_sign = [](char c) { return c == '-' || c == '+'; };
  if (!text.empty() && is_sign(text.front())) {
    out.sign = text.front();
    text.remove_prefix(1);
  }
  if (!text.empty() && is_sign(text.back())) {
    if (out.sign) return refuse(out, kTwoSigns);
    out.sign = text.back();
    text.remove_suffix(1);
  }
  // A blank between the digits before the comma groups thousands as a dot
  // does (1 500,00), a pasted no-break blank too.
  std::string grouped(text);
  // Only a blank right after a digit becomes a dot. In a double blank the second follows the new
  // dot, stays a blank and is refused below; 1 50 becomes 1.50 and fails the grouping check.
  for (size_t i = 0; i < grouped.size() && grouped[i] != ','; ++i)
    if (group_blank(grouped[i]) && i > 0 && digit(grouped[i - 1])) grouped[i] = '.';
  // From here text, whole and dec all point into grouped, which must stay unchanged until the
  // return.
  text = grouped;
  for (char c : text)
    if (!digit(c) && c != '.' && c != ',') return refuse(out, is_sign(c) ? kTwoSigns : kAmountLetters);
  if (out.sign && !sign_allowed(out.sign, f)) return refuse(out, kAmountNoSign);

  size_t comma = text.find(',');
  std::string_view whole = text.substr(0, comma);
  std::string_view dec = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  if (dec.find_first_of(".,") != std::string_view::npos) return refuse(out, kAmountAmbiguous);
  if (!thousands_grouped(whole)) return refuse(out, kAmountAmbiguous);
  // One side may be empty: ,5 reads as 0,5 and 5, as 5.
  if (whole.empty() && dec.empty()) return refuse(out, kNoDigits);

  size_t n = 0;
  for (char c : whole) {
    // Zeros are dropped only until the first digit is stored, so 0.050 gives 50 and int_digits
    // counts significant digits only.
    if (c == '.' || (n == 0 && c == '0')) continue;
    if (n + 1 >= sizeof out.digits || n >= f.int_digits) {
      char why[80];
      std::snprintf(why, sizeof why, "Suma are prea multe cifre: cel mult %u inainte de virgula.",
                    static_cast<unsigned>(f.int_digits));
      return refuse(out, why);
    }
    out.digits[n++] = c;
  }
  if (n == 0) out.digits[n++] = '0';
  out.digits[n] = '\0';

  size_t keep = f.dec_digits < sizeof out.decimals ? f.dec_digits : sizeof out.decimals - 1;
  for (size_t i = 0; i < dec.size(); ++i)
    if (i >= keep && dec[i] != '0') {
      if (keep == 0) return refuse(out, kWholeLei);
      char why[80];
      std::snprintf(why, sizeof why, "Suma are prea multe zecimale: cel mult %zu.", keep);
      return refuse(out, why);
    }
  // Short decimals are padded with zeros: 1,5 in a field of two gives 50.
  for (size_t i = 0; i < keep; ++i) out.decimals[i] = i < dec.size() ? dec[i] : '0';
  out.decimals[keep] = '\0';
  return true;
}

double amount_value(const TypedAmount& a) {
  double v = 0;
  for (const char* p = a.digits; *p; ++p) v = v * 10 + (*p - '0');
  double scale = 1;
  double frac = 0;
  for (const char* p = a.decimals; *p; ++p) {
    frac = frac * 10 + (*p - '0');
    scale *= 10;
  }
  // The decimals are gathered as a whole number and divided once, 50 / 100, rather than adding up
  // inexact tenths and hundredths.
  v += frac / scale;
  return a.sign == '-' ? -v : v;
}

void amount_field_text(const TypedAmount& a, char* out) {
  size_t n = std::strlen(a.digits);
  std::memcpy(out, a.digits, n);
  // This tests for an empty text, not for zero: decimals 00 are still written, as in 1500.00.
  if (a.decimals[0]) {
    out[n++] = '.';
    size_t d = std::strlen(a.decimals);
    std::memcpy(out + n, a.decimals, d);
    n += d;
  }
  if (a.sign) out[n++] = a.sign;
  out[n] = '\0';
}
