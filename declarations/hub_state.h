// The declarations hub's edition and the state every option shares,
// computed once at start-up, with the pure steps of that start-up.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "declarations/micro_tax.h"
#include "records/d100.h"
#include "records/declaration.h"
#include "records/unit_header.h"

namespace hub {

// The D300's version from a period on: its namespace, which its schema
// location names too.
struct D300Version {
  unsigned from_year, from_month;  // 0, 0: from the start
  uint8_t ns;                      // mfp:anaf:dgti:d300:declaratie:v<ns>
};

// What varies between the hub's editions.
struct HubEdition {
  const char* title;                      // banner title, letter-spaced
  const DeclarationEdition* declaration;  // the declaration record it demands
  const char* updated_date;               // shown in the banner and on menu line N
  const char* updated_time;               // shown in the banner and on menu line O
  const D300Version* d300_versions;       // by period, earliest first; the last that applies holds
  uint8_t d300_version_count;
  const char* budget_account_620;         // `cod_bug` account of obligation 620
  uint8_t temei_set;                      // the value written for a set legal-ground mark
  const char* registration_page;          // the page of option 9, choice 1 (path on the main site)
};

// Signature status `semnatura`: why signing is or is not possible.
enum : uint8_t {
  kSignatureOk = 0,
  kNoPayrollRecord = 1,
  kNoPayrollFiscalCode = 2,
  kOtherPayrollFiscalCode = 3,
  kNoTokenType = 4,
  kBadTokenType = 5,
  kNoPassword = 6,
};

// The shared state of the hub (the system's globals of the hub).
struct HubState {
  explicit HubState(const HubEdition& e) : edition(&e), artdl(*e.declaration) {}

  const HubEdition* edition;
  char disk_sistem = 'C';          // the system drive
  std::string cod_fiscal;          // digits of the declaration record's fiscal code
  std::string Adresa;              // the unit's address in one line
  uint8_t semnatura = kNoPayrollRecord;
  char ert[7][46] = {};            // the status texts, indexed by semnatura
  uint8_t mask_adobe = 0;          // 0 no PDF reader, 1 Reader, 2 Acrobat
  uint8_t mask_browser = 0;        // 1 when the settings' browser was found
  uint8_t mask_java = 0;           // 1 when Java was found
  DeclarationRecord artdl;         // the declaration record, changed in memory only
  payroll_unit_record antety{};    // the payroll unit record, zero when not read
  micro_tax_record micro{};        // MIKRuuuu.BAL, zero when absent
  uint8_t optiune = 0;             // menu code: 0-9, A-Q = 10-26
  std::string parameter_string;    // the hub's own, handed on to the B900 program
};

// The signature status texts, the first with the unit code and the year.
void signature_texts(char ert[7][46], const char* unit_code, unsigned year);

// The digits of a fixed-width fiscal-code field, in order.
std::string fiscal_code_digits(const char* field, size_t width);

// The token password as the hub uses it: up to its first NUL, without its
// trailing blanks.
std::string token_password(const payroll_unit_record& r);

// Steps 11's checks: the status of a payroll record that was read.
uint8_t signature_status(const payroll_unit_record& r, const std::string& cod_fiscal);

// Obligations gathered into their period's last month, as the D100 and
// the payment orders take them.
using ::gather_obligations;

// NULs of the bank and IBAN become blanks; a field whose first character
// is '.' is blanked over its width.
void clean_identification(declaration_identification& id);

// The declarant's attributes of a declaration's head: " nume_declar='..'
// prenume_declar='..' functie_declar='..'", the manager's name as every
// declaration reads it (manager_name), every value escaped.
std::string declarant_attributes(const declaration_identification& id);

// `Adresa`: the sector or the county, then the locality, street, number,
// block, staircase, floor, apartment and postal code that are not blank;
// commas and '#' become blanks.
std::string unit_address(const declaration_identification& id);

// A text of the D300 head where the validator refuses ',' and '#' (the
// address, the bank): each becomes a blank, and the blanks on either side
// are dropped.
std::string without_separators(std::string_view text);

}  // namespace hub
