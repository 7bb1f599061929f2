// The order form every screen of one payment order draws (`ecr2`), and the
// 23-digit payment evidence code by which the treasury assigns a payment
// to an obligation.
#pragma once
#include <vector>

#include "treasury/order_file.h"
#include "treasury/tables.h"

namespace treasury {

// The evidence code of an order: 23 digits, or 23 blanks when the order
// has no document, no category, an occasional period or a tax without an
// obligation code.
void evidence_code(const payment_order& o, const std::vector<payable_tax_row>& taxes, char out[23]);

// `reafis`: fills the form from the order, stores the evidence code into
// it and draws the whole form. A title beginning with 'S' (deletion) asks
// "Stergeti (D,N): " on row 4.
void reafis(payment_order& o, const std::vector<payable_tax_row>& taxes, const char* title);

}  // namespace treasury
