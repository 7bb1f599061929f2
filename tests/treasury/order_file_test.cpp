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
    const char* locality = "CLUJ";
    const char* street = "Horea";
    const char* number = "3";
  } cases[] = {
      {"A1", "B", "", 0, "CLUJ,str:Horea,nr:3,bl:A1,sc:B"},
      {"", "", "", 3, "CLUJ,str:Horea,nr:3,sector:3"},
      {"", "", "12", 0, "CLUJ,str:Horea,nr:3,apt:12"},
      {"BLOCUL1", "SCARA", "12345", 0, "CLUJ,str:Horea,nr:3,bl:BLOCU,sc:SCARA,ap"},
      // A line with a sector keeps it: shorter labels first ("...nr:10,sect"
      // was all the spelt-out line kept) ...
      {"", "", "", 1, "BUCURESTI,Calea Victoriei,nr:10,sect:1", "BUCURESTI", "Calea Victoriei", "10"},
      // ... then the street shortened ...
      {"", "", "4", 2, "BUCURESTI,Soseaua Stef,nr:10,ap:4,sect:2", "BUCURESTI", "Soseaua Stefan cel Mare", "10"},
      // ... then, where the street would be cut too short, the apartment,
      // the staircase and the block left out whole, never a label without
      // its value ...
      {"BLOCUL1", "SCARA", "12345", 6, "CLUJ,Horea,nr:3,bl:BLOCU,sc:SCARA,sect:6"},
      {"M12", "B", "105", 3, "BUCURESTI,STR. DOCTOR LOU,nr:123A,sect:3", "BUCURESTI", "STR. DOCTOR LOUIS PASTEUR",
       "123A"},
      {"M12", "B", "5", 3, "BUCURESTI,STR. DOCTOR LOUIS,nr:1,sect:3", "BUCURESTI", "STR. DOCTOR LOUIS PASTEUR",
       "1"},
      // ... as far as the street needs: a short street keeps the block.
      {"M12", "B", "105", 1, "BUCURESTI,BD. EROILOR,nr:1,bl:M12,sect:1", "BUCURESTI", "BD. EROILOR", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    declaration_identification id;
    std::memset(&id, ' ', sizeof id);
    put(id.locality, c.locality);
    put(id.street, c.street);
    put(id.street_number, c.number);
    put(id.block, c.block);
    put(id.staircase, c.staircase);
    put(id.apartment, c.apartment);
    id.sector = c.sector;
    const std::string line = address_line(id);
    EXPECT_EQ(line, c.want);
    EXPECT_LE(line.size(), 40u);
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
