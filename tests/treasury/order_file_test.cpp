#include "treasury/order_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/declaration_files.h"

using namespace treasury;

namespace {

template <size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::strlen(text));
}

}  // namespace

TEST(OrderHeader, AddressLineFromTheDeclaration) {
  struct Case {
    const char *block, *staircase, *apartment;
    uint8_t sector;
    std::string want;
  } cases[] = {
      {"A1", "B", "", 0, "CLUJ,str:Horea,nr:3,bl:A1,sc:B"},
      {"", "", "", 3, "CLUJ,str:Horea,nr:3,sector:3"},
      {"", "", "12", 0, "CLUJ,str:Horea,nr:3,apt:12"},
      {"BLOCUL1", "SCARA", "12345", 6, "CLUJ,str:Horea,nr:3,bl:BLOCU,sc:SCARA,ap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    declaration_identification id;
    std::memset(&id, ' ', sizeof id);
    put(id.locality, "CLUJ");
    put(id.street, "Horea");
    put(id.street_number, "3");
    put(id.block, c.block);
    put(id.staircase, c.staircase);
    put(id.apartment, c.apartment);
    id.sector = c.sector;
    EXPECT_EQ(address_line(id), c.want);
  }
}

// A slot with something in it but no IBAN beginning with R is named for
// the user to mend; blank and valid slots are not, and nothing moves.
TEST(OrderHeader, BadSlotsAreNamedAndLeftInPlace) {
  payment_order_header h;
  std::memset(&h, ' ', sizeof h);
  put(h.bank_slots[0].iban, "RO49AAAA1B31007593840000");
  put(h.bank_slots[1].iban, "XX");
  put(h.bank_slots[1].bank_name, "GONE");
  put(h.bank_slots[2].iban, "RO61TREZ70674181050XXXXX");
  put(h.bank_slots[4].bank_name, "NO IBAN");
  const payment_order_header before = h;
  EXPECT_EQ(bad_slots(h), (std::vector<unsigned>{2, 5}));
  EXPECT_EQ(std::memcmp(&h, &before, sizeof h), 0);
}
