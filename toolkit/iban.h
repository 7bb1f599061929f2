// The ISO 7064 MOD 97-10 check of a 24-character Romanian IBAN (ISO 13616),
// shared by the declaration editor and the payment orders.
#pragma once

// The remainder modulo 97 of the IBAN rearranged for its check: the 20
// characters from position 5 on, then "RO00", each digit standing for
// itself and each capital A to Z for its value 10 to 35. -1 when one of
// those 20 characters is neither a digit nor a capital (lower case, a
// blank, a sign or the end of the text). The two check digits that make
// the account valid are 98 minus the remainder.
int iban_remainder(const char* iban);

// Why a 24-character Romanian IBAN (upper-cased, blank-padded) is refused,
// as the status line says it; nullptr when it passes the check.
const char* iban_refusal(const char* iban);
