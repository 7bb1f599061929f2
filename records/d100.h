// The D100's own obligation table and rules, shared by the declarations
// hub that writes the D100 and the payment-order program that pays it: the
// budget account (`cod_bug`), the due date and the evidence number of each
// obligation, which obligations a month's D100 declares, and the gathering
// of quarterly and half-yearly amounts into their period's last month.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/declaration.h"

struct DueDate {
  unsigned day, month, year;
};

// The account of obligation 620 by the editions' years: the one place
// where the editions' D100 tables differ.
inline constexpr char kAccount620From2026[] = "20A031800X";
inline constexpr char kAccount620Before2026[] = "20030118XX";

// The budget account the D100 declares for an obligation (`cod_bug`, first
// row that matches; 620 takes the edition's account; else "5503XXXXXX" for
// 628 and "20470101XX", the single account's, for the others).
std::string d100_budget_account(uint16_t code, const char* account_620);

// The due date of a D100 obligation of month M of year Y (four digits).
DueDate d100_due(uint16_t code, unsigned month, unsigned year);

// The 23-digit evidence number: the seven digits of the prefix, the month
// and the year (two digits each), the due day, month and year (two digits
// each), "0000" and the sum of the first 21 digits' values in two digits.
std::string evidence_number(std::string_view prefix7, unsigned month, unsigned year, const DueDate& due);
// A D100 obligation's: "10", the code, "01".
std::string d100_evidence(uint16_t code, unsigned month, unsigned year);

// The `impo` rows declared in the month's D100: flagged in the month's
// block, quarterly rows only in months 3, 6, 9 and 12, half-yearly rows
// only in 6 and 12.
std::vector<size_t> declared_obligations(const DeclarationRecord& r, unsigned month);

// Obligations of quarterly ('T') and half-yearly ('S') rows gathered into
// the last month of the current month's quarter and half-year. False when
// a gathered amount would not fit its 32-bit field (nothing is changed).
bool gather_obligations(DeclarationRecord& artdl, unsigned month);
