// The control list of the VAT transaction base: the summary of partner
// errors per side, then the records of one side whose error codes the user
// picks, in document-number order, as one boxed table whose columns exist
// only where the data has values and are as wide as their widest value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/declaration.h"
#include "vat/transaction.h"

namespace vat {

struct ControlEdition {
  const char* title;  // banner, "V C K L W A 2 6"
  const SlotRates* rates;
};

// Pairs of amount columns (taxable amount, VAT): one per declared rate,
// in the edition's order (its six slots, then the rates the declaration
// takes beyond them, whose lines the base keeps in slot 0 with their own
// rate), then one per reverse-charge product (row 0 never printed).
constexpr int kRatePairs = kDeclaredRates;
constexpr int kPairs = kRatePairs + kProducts;
// The listing's columns: 0-7 the record's identity, 8 + 2 p and 9 + 2 p
// pair p.
constexpr int kColumns = 8 + 2 * kPairs;

struct ControlTable {
  uint8_t side = kPurchase;
  std::vector<const vat_transaction_record*> rows;  // in listing order
  const SlotRates* rates = nullptr;
  // Column widths (0 = not printed) and decimals.
  uint16_t cif[kColumns]{};
  uint8_t zec[kColumns]{};
  bool ro_mark = false;
  // Sums per pair, per bit 0 of doc_kind, and the rows of each bit.
  double total_base[2][kPairs]{}, total_vat[2][kPairs]{};
  uint32_t bit_rows[2]{};
  uint32_t row_length = 0;
};

// Sizes the columns over the rows and their totals.
void size_columns(ControlTable& t);
// The listing's text rows (without line ends): the page header (7 rows),
// a record's row, the separator, the total rows and the borders.
std::vector<std::string> page_header(const ControlTable& t, const declaration_identification& decl, unsigned page);
std::string record_row(const ControlTable& t, uint32_t running, const vat_transaction_record& r);
std::string rule_row(const ControlTable& t, const char* left, const char* mid, const char* right);
// The total row of the records whose bit 0 of doc_kind is `bit`; no row
// (empty) when no listed record has it.
std::string total_row(const ControlTable& t, int bit);

// main of the control list.
[[noreturn]] void run_control_list(const ControlEdition& edition, int argc, char** argv);

}  // namespace vat
