// The tax table of the D406 file and the end of its master files.
//
// Two kinds of table:
// - the fixed table the journal steps write first, with the reference
//   tables after it and the end of MasterFiles (the master-files tail): it
//   holds no data of the unit;
// - a table of flat tax amounts, the credit balances of the unit's tax and
//   contribution accounts at the end of the month, taken from the account
//   archive: written by the tax-table program and by the complete monthly
//   file, each with its own accounts.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "records/account_archive.h"
#include "auditfile/ledger/ledger_piece.h"

namespace ledger {

// ---- master-files tail ----
// Lines 1 to 10 of the tail: the TaxTable, the reference tables, empty
// owners and assets, and " \t</MasterFiles>". The TaxTable holds the first
// `entries` fixed entries (11, or 12 with the 21% VAT-on-collection code),
// then every code of partner_tax_codes() not among them: the table names
// every code the file's sections can use.
void write_master_files_tail(int entries);

// A code of the partner sections' rate tables, with its rate (percent)
// and description.
struct TaxCodeRow {
  const char* type;
  const char* code;
  unsigned rate;
  char description[160];
};
std::vector<TaxCodeRow> partner_tax_codes();

// The rate (percent) at which the TaxTable lists `code`; none for a code
// it does not list. Every tax block writes its code's rate as its
// TaxPercentage, whatever rate the ledger's record keeps.
std::optional<unsigned> listed_rate(std::string_view code);

// A tax block's TaxPercentage: the rate the TaxTable lists its code at; a
// block without a code (a rate the table lacks) keeps `without_code`.
inline unsigned tax_percentage(const char* code, unsigned without_code = 0) {
  return code ? listed_rate(code).value_or(0) : without_code;
}

// Whether the TaxTable lists `code` at 0 %: a document line under such a
// code (a domestic reverse charge, an exempt, intra-community or export
// delivery) carries a TaxPercentage and a TaxAmount of 0, whatever rate and
// VAT its ledger record keeps for the partner's own accounting, as the
// journal posts no VAT for it.
bool listed_at_zero(std::string_view code);

inline constexpr int kFixedTaxEntries = 12;

// ---- flat tax amounts ----
// A tax account: its symbol, compared for equality with the archive's
// codes (analytic sub-accounts do not count), and its entry.
struct TaxAccount {
  const char* symbol;
  const char* tax_type;
  const char* description;
  bool always;  // written with 0.00 too; otherwise only when not zero
};

// The accounts of the tax-table program, in the order they are written.
extern const TaxAccount kTaxTableAccounts[7];
// The accounts of the complete monthly file: the description is the code.
extern const TaxAccount kCompleteMonthlyTaxAccounts[5];

// The credit balance at the end of month m (credit minus debit over the
// opening and months 1 to m, in hundredths) of each account, summed over
// the archive records whose code is exactly the account's. `name` is the
// archive's, for the damaged-file message a sum past any number gives.
std::vector<double> tax_balances(std::span<const account_balance_record> arh, const char* name, unsigned month,
                                 std::span<const TaxAccount> accounts);

// One TaxTableEntry of sixteen lines with the amount (hundredths) as its
// flat rate.
void write_flat_tax_entry(const char* tax_type, const char* description, double amount);

// ---- the tax-table program ----
// main of `audflal4`: appends a TaxTable of the tax accounts' balances to
// the D406 file of the month; MasterFiles stays open.
[[noreturn]] void run_tax_table_piece(const PieceEdition& edition, int argc, char** argv);

}  // namespace ledger
