// Account symbols packed into base-11 numbers (`packed_account_code`), the
// form every ledger file keys its accounts by.
#pragma once
#include <cstdint>

// An account symbol of up to nine characters as nine base-11 digits, most
// significant first, left-aligned: '0'..'9' are 1..10, a blank, anything up
// to '/' or a place past the end is 0, so packed codes sort like the
// symbols (401 < 4011 < 402). Nine '9's give 11^9 - 1.
uint32_t impachetez_cont(const char* symbol);
// out (10 bytes): the nine characters of the code, a zero digit as a blank,
// then NUL.
void despachetez_cont(uint32_t code, char* out);
