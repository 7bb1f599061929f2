// The unit's header ANTEuuuu.BAL and the payroll module's unit record
// aaAYuuuu.FFF, which describe a unit to every program. Both are written by
// the suite's general-ledger and payroll programs; this system only reads
// them. Bytes marked unread belong to those programs and are written as
// zeros by the test writers.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// `unit_header`: exactly one record of 257 bytes in the data folder.
struct unit_header {
  char name[38];                // 0   unit name
  char trade_register[18];      // 38  J or C, county number, '/', serial, '/', year
  char fiscal_prefix[2];        // 56  letters before the fiscal code (57 the second); "RO" for a VAT payer
  double fiscal_code;           // 58  whole number; < 100 absent, > 1e10 a personal numeric code
  uint8_t unread_66[50];        // 66
  uint8_t explanations_kept;    // 116 1 = the journal's explanation texts file is kept
  uint8_t chart_index;          // 117 index into cifre: the rr of the chart files
  uint8_t unread_118;           // 118
  char street[24];              // 119
  char street_number[5];        // 143
  uint8_t unread_148[15];       // 148
  char locality[20];            // 163
  char county[15];              // 183 county name
  char manager_first[15];       // 198 manager's name, first part
  char manager_second[15];      // 213 manager's name, second part
  char manager_function[15];    // 228
  uint32_t postal_code;         // 243
  uint8_t ledger_generations;   // 247 high nibble customer ledger, low nibble supplier ledger; 5 = own folders
  uint8_t unread_248;           // 248
  uint8_t entity_kind;          // 249 2 non-profit, 3 budget-funded, else trading
  uint8_t unread_250[6];        // 250
  uint8_t balance_variant;      // 256 0 small, 2 micro, 3 medium or large
};

// `payroll_unit_record`: the first 434 bytes of aaAYuuuu.FFF in the payroll
// folder (the file may be longer). The password is the user's secret: it is
// only ever read from this file, never written into the system's own files.
struct payroll_unit_record {
  uint8_t unread_0[129];        // 0
  char fiscal_code[13];         // 129 digits, then blanks or other characters that are ignored
  uint8_t unread_142[276];      // 142
  uint8_t token_type;           // 418 0 none, 1-6 a row of tip_token, above 6 invalid
  char token_password[15];      // 419 padded with blanks (or NULs)
};

#pragma pack(pop)

constexpr uint32_t kUnitHeaderSize = 257;
constexpr uint32_t kPayrollUnitSize = 434;  // the bytes of aaAYuuuu.FFF that are read

static_assert(sizeof(unit_header) == kUnitHeaderSize);
static_assert(offsetof(unit_header, name) == 0);
static_assert(offsetof(unit_header, trade_register) == 38);
static_assert(offsetof(unit_header, fiscal_prefix) == 56);
static_assert(offsetof(unit_header, fiscal_code) == 58);
static_assert(offsetof(unit_header, unread_66) == 66);
static_assert(offsetof(unit_header, explanations_kept) == 116);
static_assert(offsetof(unit_header, chart_index) == 117);
static_assert(offsetof(unit_header, unread_118) == 118);
static_assert(offsetof(unit_header, street) == 119);
static_assert(offsetof(unit_header, street_number) == 143);
static_assert(offsetof(unit_header, unread_148) == 148);
static_assert(offsetof(unit_header, locality) == 163);
static_assert(offsetof(unit_header, county) == 183);
static_assert(offsetof(unit_header, manager_first) == 198);
static_assert(offsetof(unit_header, manager_second) == 213);
static_assert(offsetof(unit_header, manager_function) == 228);
static_assert(offsetof(unit_header, postal_code) == 243);
static_assert(offsetof(unit_header, ledger_generations) == 247);
static_assert(offsetof(unit_header, unread_248) == 248);
static_assert(offsetof(unit_header, entity_kind) == 249);
static_assert(offsetof(unit_header, unread_250) == 250);
static_assert(offsetof(unit_header, balance_variant) == 256);

static_assert(sizeof(payroll_unit_record) == kPayrollUnitSize);
static_assert(offsetof(payroll_unit_record, fiscal_code) == 129);
static_assert(offsetof(payroll_unit_record, unread_0) == 0);
static_assert(offsetof(payroll_unit_record, unread_142) == 142);
static_assert(offsetof(payroll_unit_record, token_type) == 418);
static_assert(offsetof(payroll_unit_record, token_password) == 419);

// `tip_token`: the signing-token drivers by token type; entry 0 (none) is
// never passed to the validator.
extern const char tip_token[7][13];

// Fiscal codes a file can hold: whole numbers from 0 to 13 digits (a
// personal numeric code has 13). NaN, an infinity, a fraction or 1e300
// only a damaged file holds; such a code would become a folder name and an
// XML value.
constexpr double kFiscalCodeLimit = 1e13;
bool fiscal_code_valid(double code);

// Ends the program with "\nFisier %s corupt." naming `name` when the header
// holds a value no real file holds (its fiscal code, see above).
void check_unit_header(const unit_header& h, const char* name);

// Reads ANTEuuuu.BAL from `folder`: a length other than 257, or a header
// check_unit_header refuses, ends the program with "\nFisier %s corupt."
// naming `name`; an absent file with the open's message.
unit_header read_unit_header(const char* folder, const char* name);
void write_unit_header(const char* folder, const char* name, const unit_header& h);

// Reads the first 434 bytes of the payroll unit record; a missing or
// shorter file gives a zeroed record (token type 0: no token), silently.
payroll_unit_record read_payroll_unit(const char* folder, const char* name);
void write_payroll_unit(const char* folder, const char* name, const payroll_unit_record& r);

// The manager's full name: the first part without its trailing blanks, one
// blank, then the second part as stored (NUL-terminated; callers cut it to
// their width).
void manager_name(const unit_header& h, char out[32]);

// The password's length: its 15 characters without the trailing padding;
// 0 when the token type is not 1 to 6.
unsigned token_password_length(const payroll_unit_record& r);
