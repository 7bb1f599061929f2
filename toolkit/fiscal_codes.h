// Checks of the company code and the personal numeric code.
#pragma once
#include <cstdint>

// Check weights of the company code (7, 5, 3, 2, 1, 7, 5, 3, 2 times 10,
// modulo 11).
extern const uint8_t ponderi[9];

// Personal numeric code check: 0 when valid, else the failed tests: 1 the
// first digit is 0, 2 the control digit, 4 the month, 8 the day.
uint8_t val_CNP(double code);

// The check digit of a company code: the code as ten digits with leading
// zeros, the first nine weighted by ponderi, the sum modulo 11 (10 taken as
// 0) equal to the tenth. False for anything but a whole number below 1e10.
bool company_check_digit_ok(double code);
// The same check on the code's ten digits (leading zeros included), for a
// caller that has taken them from the code's text already.
bool company_check_digit_ok(const uint8_t (&digits)[10]);

// 0 when the code is a valid company code (up to ten digits) or personal
// numeric code (thirteen digits), 1 otherwise.
int val_CF(double code);
