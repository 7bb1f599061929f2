// The operators register in memory: adding with reuse of deleted places,
// the duplicate checks of the entry fields, and the listing rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utilities/operators.h"

namespace {

using namespace utilities;

// Copies the texts without their nulls over a blank record, so the rest of each field stays as
// blank_operator left it. Nothing bounds the copies: the country needs two characters and the
// other texts must fit their fields.
operator_record op(uint16_t code, const char* country, const char* vat, const char* name, uint16_t supplier,
                   uint16_t customer) {
  operator_record r = blank_operator();
  r.code = code;
  std::memcpy(r.country, country, 2);
  std::memcpy(r.vat_number, vat, std::strlen(vat));
  std::memcpy(r.name, name, std::strlen(name));
  r.supplier = supplier;
  r.customer = customer;
  return r;
}

TEST(OperatorRegister, ANewRegisterOffersCodeOneAndAppends) {
  OperatorRegister reg({});
  EXPECT_EQ(reg.next_code(), 1);
  EXPECT_FALSE(reg.has_live());
  EXPECT_EQ(reg.add(op(1, "AT", "U12345678", "ALPEN GMBH", 5, 0)), 0u);
  EXPECT_EQ(reg.next_code(), 2);
  ASSERT_NE(reg.find(1), nullptr);
  EXPECT_EQ(reg.find(1)->supplier, 5);
}

TEST(OperatorRegister, ADeletedPlaceIsReusedAndTheFileDoesNotGrow) {
  OperatorRegister reg({op(1, "AT", "U12345678", "A", 5, 0), op(2, "DE", "123456789", "B", 6, 0)});
  // Removal hides the code from find but leaves the place in records, where the next add can
  // overwrite it.
  EXPECT_EQ(reg.remove(1), 0u);
  EXPECT_EQ(reg.find(1), nullptr);
  EXPECT_EQ(reg.records()[0].supplier, 5);  // other fields kept
  EXPECT_EQ(reg.add(op(3, "FR", "AB123456789", "C", 7, 0)), 0u);
  EXPECT_EQ(reg.records().size(), 2u);
  // Code 3 took over the first place in records yet comes last in the index, so the index does not
  // follow the file's order.
  EXPECT_EQ(reg.index().back().code, 3);
}

TEST(OperatorRegister, DuplicateVatNumbersAreRefusedUnderTheSameCountryOnly) {
  OperatorRegister reg({op(4, "DE", "123456789", "B", 6, 0), op(5, "AT", "            ", "X", 8, 0)});
  const char de[] = "123456789   ";
  EXPECT_EQ(check_vat_number(reg, "DE", de, 0), "Codul operator UE mai exista la cod kivo:4.");
  EXPECT_EQ(check_vat_number(reg, "DE", de, 4), "");  // the record being changed
  EXPECT_EQ(check_vat_number(reg, "EE", de, 0), "");
  EXPECT_EQ(check_vat_number(reg, "AT", "            ", 0), "");  // blank: no checks
  EXPECT_EQ(check_vat_number(reg, "DE", " 12345678   ", 0), "beep");
  EXPECT_EQ(check_vat_number(reg, "DE", "12345678    ", 0), "beep");
  EXPECT_EQ(reg.supplier_holder(6, 0), 4);
  EXPECT_EQ(reg.supplier_holder(6, 4), 0);
  // Customer 0 is looked up like another code: both operators hold it, and the answer is the
  // first, 4.
  EXPECT_EQ(reg.customer_holder(0, 0), 4);
}

TEST(OperatorRegister, ANameOf95CharactersIsListedOnFourRows) {
  std::string name(95, 'N');
  // At 30 characters a row, 95 make 30 + 30 + 30 + 5; this S, at position 30 counted from 0, must
  // open the second row.
  name[30] = 'S';
  auto rows = listing_rows(op(12, "DE", "123456789", name.c_str(), 0, 17));
  ASSERT_EQ(rows.size(), 4u);
  // The literal is split before DE because D and E are hexadecimal digits and would be read into
  // the \xB3 escape.
  EXPECT_EQ(rows[0], "\xB3  12\xB3" "DE123456789   \xB3" + std::string(30, 'N') + "\xB3     \xB3   17\xB3");
  EXPECT_EQ(rows[1], "\xB3    \xB3              \xB3S" + std::string(29, 'N') + "\xB3     \xB3     \xB3");
  // The name starts at 21, after three borders, the 4-character code and the 14-character VAT
  // column.
  EXPECT_EQ(rows[3].substr(21, 31), std::string(5, 'N').append(25, ' ').append("\xB3"));
}

}  // namespace
