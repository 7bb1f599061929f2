// The payment-order program's reference tables: the payable taxes with
// their budget accounts and obligation codes, the banks and treasuries that
// hold the accounts, and the short code tables of an order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace treasury {

// `impo_op`: one payable tax as the published list gives it.
struct TaxSource {
  uint8_t code;
  const char* budget_account;  // 10 characters; 'X' marks what the treasury completes
  const char* obligation;      // three digits, or "XXX": none
  const char* name;
};
constexpr size_t kTaxSources = 178;
extern const TaxSource impo_op[kTaxSources];

#pragma pack(push, 1)
// `payable_tax_row` (85 bytes): a row of the tax list.
struct payable_tax_row {
  uint8_t tax_code;          // 0  the code an order stores
  char budget_account[10];   // 1
  uint16_t obligation_code;  // 11 0 = none
  char name[72];             // 13 blank-padded
};
#pragma pack(pop)
static_assert(sizeof(payable_tax_row) == 85);
static_assert(offsetof(payable_tax_row, budget_account) == 1);
static_assert(offsetof(payable_tax_row, obligation_code) == 11);
static_assert(offsetof(payable_tax_row, name) == 13);

// Codes of the fixed rows after the list.
constexpr uint8_t kTaxVatMonthly = 199;
constexpr uint8_t kTaxVatQuarterly = 200;
constexpr uint8_t kTaxConsolidated = 202;
constexpr uint8_t kTaxEnvironment = 205;
constexpr uint8_t kTaxBalanceTransfer = 206;

// The tax list (`nart4` rows): the 178 rows in order, then a row from 179 on
// for each obligation the D100 declares and an order of its own pays that
// the 178 lack, then the five fixed rows. A row of such an obligation has
// the budget account the D100 declares for it (620's is the edition's).
std::vector<payable_tax_row> build_tax_list(const char* account_620);
// The first row with the code, or null.
const payable_tax_row* find_tax(const std::vector<payable_tax_row>& list, unsigned code);

// The environment fund, beneficiary of the rows 205 and 206 (`com`, `dem`, `cfm`).
inline constexpr char kFundIban[] = "RO61TREZ70674181050XXXXX";
inline constexpr char kFundName[] = "ADMINISTRATIA FONDULUI PENTRU MEDIU     ";
inline constexpr char kFundFiscalCode[] = "14715650     ";
inline constexpr char kTreasuryBic[] = "TREZROBU";
inline constexpr unsigned kFundTreasury = 706;

// A bank of `banci_op`: its BIC (the first four characters are the code an
// IBAN carries in positions 5 to 8) and its name.
struct Bank {
  const char* bic;
  const char* name;
};
constexpr size_t kBanks = 42;
extern const Bank banks[kBanks];
// The first bank whose code equals the four characters, or null.
const Bank* find_bank(const char* code4);

// A treasury of `banci_op`: its three-digit code, its town and its county
// (ISO 3166-2:RO code, "B" for Bucharest and its sectors). The table holds
// the treasuries that the public list names (see data/PROVENANCE.md), in
// ascending code; each county's treasuries follow one another, its seat's
// first.
struct Treasury {
  uint16_t code;
  const char* town;
  const char* county = "";
  const char* also = nullptr;  // the town's key as the localities' table spells it, where the table does not
};
extern const Treasury treasuries[];
extern const size_t kTreasuries;
const Treasury* find_treasury(unsigned code);

// A row of the budget classifications of budget-funded units: the
// functional `a1` (chapter, subchapter, paragraph) and the economic `a2`
// (title, article, paragraph). A row whose second number is 0 is a heading
// and cannot be chosen. The public table the rows come from stops above the
// paragraphs: every paragraph here is 0 and the order form asks for it.
struct BudgetClass {
  uint8_t first, second, paragraph;
  const char* name;
};
extern const BudgetClass a1[];
extern const size_t kA1Rows;
extern const BudgetClass a2[];
extern const size_t kA2Rows;

// A code table of the order form: its lines ("10=Declaratie ...") and codes.
struct CodeTable {
  const char* const* lines;
  const uint8_t* codes;
  size_t count;
  // The line's text after the code and '=', or null when the code is not in it.
  const char* text_of(unsigned code) const;
  bool has(unsigned code) const { return text_of(code) != nullptr; }
};
extern const CodeTable TIPI;  // order kinds 0-3 (line i is code i)
extern const CodeTable CODD;  // fiscal documents (`coddocf`)
extern const CodeTable CATF;  // fiscal categories (`codcatf`)
extern const CodeTable PER;   // periodicities (`codper`)

}  // namespace treasury
