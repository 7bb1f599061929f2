// The payment-order program's state: what its start-up reads and builds,
// shared by the menu's operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/declaration.h"
#include "records/unit_header.h"
#include "treasury/edition.h"
#include "treasury/order_file.h"
#include "treasury/places.h"
#include "treasury/tables.h"

namespace treasury {

struct TreasuryState {
  explicit TreasuryState(const TreasuryEdition& e) : edition(&e), artdl(*e.declaration) {}
  const TreasuryEdition* edition;
  unit_header antet{};                  // the unit's header
  DeclarationRecord artdl;              // the declaration record, changed in memory only
  std::vector<payable_tax_row> taxes;   // the tax list (q4, nart4)
  OrderFile orders;                     // the order file and its index
  uint8_t mask_adobe = 0;               // 1 Reader, 2 Acrobat
  std::string Nume;                     // the unit's declaration folder, with its separator
  // Pick-list positions, shared by the order form and the header editor.
  uint32_t poz = 0, pozt = 0;
  uint32_t poz1 = 0, poz2 = 0;  // the budget classifications, kept for the run

  bool budget_funded() const { return antet.entity_kind == 3; }
};

// The treasury of the unit's place: the locality and county of the
// declaration record, each where blank taken from the unit header.
PlaceTreasury unit_treasury(const TreasuryState& s);
// Says on the screen which treasury the unit's place takes when the table
// does not name its locality, or when the header's treasury (the one the
// orders' accounts use) is another.
void say_treasury(const TreasuryState& s);
// Says the treasury of the unit's place beside the header's, and returns
// the header's; when it has none (a new file of a unit whose place names no
// treasury), asks for it and keeps it in the header. 0 when the user
// leaves with Esc.
unsigned header_treasury(TreasuryState& s);

// The quarterly sums of the D100 obligations of the declaration record in
// memory, for the month of the run. False when a sum would not fit its
// 32-bit field (nothing is changed then).
bool quarterly_sums(DeclarationRecord& artdl, unsigned month);

// What the month's D100 makes the import pay: an order of its own for each
// declared obligation so paid (its tax row is the first of its code whose
// account is the one the D100 declares), the sum paid into the single
// account, and the first obligation that no row pays (0: none).
struct D100Order {
  uint8_t tax_code;
  uint16_t obligation;
  int64_t lei;
};
struct D100Orders {
  std::vector<D100Order> own;
  int64_t single = 0;
  uint16_t missing_code = 0;
  int64_t missing_lei = 0;
};
D100Orders d100_orders(const DeclarationRecord& d, unsigned month, const std::vector<payable_tax_row>& taxes,
                       const char* account_620);

// The operations of the menu: the header editor, entry and change.
void date_soc(TreasuryState& s);
void adaugari(TreasuryState& s);
void modificari(TreasuryState& s);
// Deletion (S) and the list of orders (E).
void stergeri(TreasuryState& s);
void editare(TreasuryState& s);
// The statements of pay-in slips (F) and of payment orders (O).
void list_bord(TreasuryState& s);
void list_bord_op(TreasuryState& s);
// The import from the declarations and the payroll (I).
void Import(TreasuryState& s);
// The treasury's import text (X) and the F1129 XML (Z).
void export_text(TreasuryState& s);
void export_xml(TreasuryState& s);

// Start-up and the menu loop of one edition.
[[noreturn]] void run_budpay(const TreasuryEdition& edition, int argc, char** argv);

}  // namespace treasury
