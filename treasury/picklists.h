// The pop-up boxes and scrolling pick lists shown beside a field of the
// order form: order kinds, fiscal documents, categories, periodicities,
// the unit's bank slots, the tax list and the treasuries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "treasury/order_file.h"
#include "treasury/tables.h"

namespace treasury {

// A code table as a boxed pop-up from (left, top), attribute 0x4F.
void show_box(const CodeTable& t, int left, int top);
void show_box_kinds();                                // `Tipi`
void show_box_slots(const payment_order_header& h);   // `eb`

// `afis_taxe` / `next_taxe`: 12 taxes a page, two rows each.
void afis_taxe(const std::vector<payable_tax_row>& taxes, uint32_t poz);
void next_taxe(int key, uint32_t& poz, size_t count);
// `afis_trez` / `next_trez`: 25 treasuries a page.
void afis_trez(uint32_t pozt);
void next_trez(int key, uint32_t& pozt);

// `afis_for1` / `next_for1` and `afis_for2` / `next_for2`: the budget
// classifications, 25 rows a page in a 60 x 25 window.
void afis_for1(uint32_t poz1);
void afis_for2(uint32_t poz2);
void next_for(int key, uint32_t& poz, size_t count);

}  // namespace treasury
