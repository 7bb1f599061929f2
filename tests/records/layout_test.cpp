// Where the declaration record's month blocks put their parts in each
// edition, as the other subsystems' readers expect to find them: offsets
// the record computes when it runs (every fixed size and offset of a
// record is checked by the static_asserts of its header).
#include <gtest/gtest.h>

#include <cstddef>

#include "records/declaration.h"

namespace {

TEST(Layout, DeclarationEditions) {
  struct Edition {
    const DeclarationEdition& e;
    unsigned rows, block, length, tail, last_but_one_vat;
  };
  // The VAT of the last but one row ("Sold TVA de plata ...") is where the
  // payment orders look for it: +1789, +1797, +1869 in the block.
  const Edition editions[] = {
      {decl_2026, 53, 1862, 22740, 1801, 1789},
      {decl_aug_dec_2025, 63, 1942, 23700, 1881, 1869},
      {decl_2024_jul_2025, 54, 1870, 22836, 1809, 1797},
  };
  for (const Edition& x : editions) {
    SCOPED_TRACE(x.e.period);
    EXPECT_EQ(x.e.tva_rows, x.rows);
    EXPECT_EQ(x.e.tva->count, x.rows);
    EXPECT_EQ(x.e.block_size(), x.block);
    EXPECT_EQ(x.e.length(), x.length);
    EXPECT_EQ(x.e.tail_offset(), x.tail);
    EXPECT_EQ(kMonthHeadSize + 8 * (x.rows - 2) + 4, x.last_but_one_vat);

    DeclarationRecord r(x.e);
    const uint8_t* base = r.data();
    for (unsigned m = 1; m <= 12; ++m) {
      SCOPED_TRACE(m);
      size_t block = 332 + (m - 1) * x.block;
      EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.head(m)) - base, block);
      EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.row(m, 0)) - base, block + 1377);
      EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.row(m, x.rows - 2).vat) - base, block + x.last_but_one_vat);
      EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.tail(m)) - base, block + x.tail);
      // The refund flag of month m, as the payment orders find it.
      EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.tail(m).refund) - base, 325 + x.block * m);
    }
  }
}

TEST(Layout, LastTailAndReservedBytesOf22740) {
  DeclarationRecord r(decl_2026);
  const uint8_t* base = r.data();
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.tail(12)) - base, 22615);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.tail(12).reverse_charge[3]) - base, 22675);
  EXPECT_EQ(r.size() - kDeclarationReservedSize, 22676u);
}

}  // namespace
