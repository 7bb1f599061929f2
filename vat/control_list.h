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

// The listing's 72 columns: 0-7 the record's identity, 8 + 2 s and 9 + 2 s
// rate slot s, 20 + 2 p and 21 + 2 p product p.
constexpr int kColumns = 72;

struct ControlTable {
  uint8_t side = kPurchase;
  std::vector<const vat_transaction_record*> rows;  // in listing order
  const SlotRates* rates = nullptr;
  // Column widths (0 = not printed) and decimals.
  uint16_t cif[kColumns]{};
  uint8_t zec[kColumns]{};
  bool ro_mark = false;
  // Sums per pair (6 slots, 26 products), per bit 0 of doc_kind.
  double total_base[2][32]{}, total_vat[2][32]{};
  uint32_t row_length = 0;
};

// Sizes the columns over the rows and their totals.
void size_columns(ControlTable& t);
// The listing's text rows (without line ends): the page header (7 rows),
// a record's row, the separator, the total rows and the borders.
std::vector<std::string> page_header(const ControlTable& t, const declaration_identification& decl, unsigned page);
std::string record_row(const ControlTable& t, uint32_t running, const vat_transaction_record& r);
std::string rule_row(const ControlTable& t, const char* left, const char* mid, const char* right);
std::string total_row(const ControlTable& t, int bit);

// main of the control list.
[[noreturn]] void run_control_list(const ControlEdition& edition, int argc, char** argv);

}  // namespace vat
