// The declaration's product and activity tables, one for the data entry
// and the writer alike: the 26 products the D394 itemises (`Cereale`) and
// the 14 activities of its lists by CAEN code (`activity_table`).
#pragma once
#include <cstdint>

namespace vat {

constexpr int kDeclarationProducts = 26;
constexpr int kActivities = 14;

struct DeclarationProduct {
  uint32_t code;
  uint8_t restriction;  // 1 VAT payers only, 2 non-payers only, 3 both
  uint8_t group;        // the declaration's product group, 21 to 35
  const char* name;
};
struct Activity {
  uint32_t caen;
  const char* name;
};

extern const DeclarationProduct Cereale[kDeclarationProducts];
extern const Activity activity_table[kActivities];

// The cells of the refund details (`detaliere`): 16 rows of 8 flags. A cell
// is a field of the declaration when it has a name here; the form offers
// only those and the declaration writes only those.
constexpr int kRefundRows = 16, kRefundColumns = 8;
extern const char* const TTZP[kRefundRows][kRefundColumns];
inline bool refund_cell_offered(int row, int column) {
  const char* name = TTZP[row][column];
  return name != nullptr && *name != '\0';
}

// The row of a product code in `Cereale`, or -1.
int product_row(uint32_t code);
// The group cell (0-14) of a product code; -1 when the code is not in the table.
int product_group(uint32_t code);

}  // namespace vat
