// The fiscal-code and personal-code checks of the D394 programs, answering
// 0 for a valid code and 1 for an invalid one. Both rest on the toolkit's
// check digits (toolkit/fiscal_codes.h).
#pragma once

namespace vat {

enum class CuiCheck {
  writer,      // every code is checked
  conversion,  // a code above 1e10 (a personal code) passes unchecked
};

// A company code of up to ten digits, tested in its ten-digit zero-padded
// form; 0 passes. A value that is not a whole number, or a code of more
// than ten digits in the writer's check, is invalid.
int val_CUI(double code, CuiCheck variant = CuiCheck::writer);
// A personal numeric code: first digit not 0, the check digit, and, unless
// the first digit is 7, 8 or 9, a month 1-12 and a day within it.
int val_CNP(double code);

}  // namespace vat
