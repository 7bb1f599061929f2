// The one-off D205 builds (`divlistx`, `divvarno`): a client's list of
// dividend payments, compiled into the build from a readable text file,
// turned into the dividend file aaDVuuuu.BAL and into a D205 file: the
// import XML of the authority's PDF form, or a `declaratie205`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace d205 {

// A `payout_row` of the list.
struct PayoutRow {
  double cnp;
  std::string name;  // upper case, at most 34 characters
  double amount;     // lei, may hold decimals
  double tax;        // amount / 10, filled by the program
};

// The client's values and list, as the build's text file gives them:
// "key=value" lines and "CNP;NAME;AMOUNT" lines; '#' starts a comment.
struct Client {
  std::string data_folder, xml_folder, xml_name;
  unsigned year = 0;
  std::string unit, cif, den, adresa, telefon, mail;
  std::string nume_declar, prenume_declar, functie_declar;
  double no_tax_cnp = 0;  // the person whose tax the dividend file holds as 0
  std::vector<PayoutRow> rows;
};

// Reads the build's text, UTF-8 or code page 852 as every imported text
// is; a line that is neither, a character the code page lacks, or a
// payment no D205 can hold (not finite, or more than 15 integer digits),
// is a fault of the build (std::invalid_argument naming it).
Client parse_client(const std::string& text);

enum class OneOffKind { pdf_form_import, declaration };

// Totals of the accepted rows (a non-zero amount and a valid code).
struct PayoutTotals {
  unsigned nrcr = 0;
  double baza = 0, impozit = 0;
};
// totalPlata_A: the count and the two sums.
double payout_control(const PayoutTotals& t);
// Whether every total the D205 writes fits its 15 digits.
bool payout_totals_fit(const PayoutTotals& t);

// The program: the dividend file, the listing of refused codes and the XML.
[[noreturn]] void run_oneoff(const char* list_text, OneOffKind kind, int argc, char** argv);

}  // namespace d205
