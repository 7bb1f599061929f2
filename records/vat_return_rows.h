// `tva`: the rows of the VAT return (D300) of each edition, in the order in
// which a month block of the declaration record stores their {base, VAT}
// pairs. The declaration data editor shows and computes the rows from it;
// the declarations hub of the same year writes the D300 attributes from
// their codes.
//
// The programs keep each row as a 310-byte entry (312 in the August to
// December 2025 edition, which has five rate marks instead of three):
//   0        rate row mark
//   1        base mark
//   2..      one mark per rate of the edition
//   then     computed mark, the code in 4 places blank-padded, and the
//            caption: the printed row number right-aligned in 6 places, '.',
//            the title, NUL-terminated within the entry.
// Here a row is held by its values; the captions are checked to fit.
#pragma once
#include <cstddef>
#include <cstdint>

struct VatReturnRow {
  const char* code;      // row code without its trailing blanks (at most 4 characters)
  const char* form_row;  // the form's row number as printed
  uint8_t rate_row;      // 1: the VAT is the base times the row's rate
  uint8_t base;          // 1: the row has a base; 0: its base is always 0, shown as ten X
  uint8_t rates;         // bit i: mark of the edition's rate i; any mark = the row has a VAT value
  uint8_t computed;      // 1: filled by the totals, never typed
  const char* title;
};

// One edition's table.
struct VatReturnTable {
  const VatReturnRow* rows;
  uint8_t count;         // N, the rows of every month block
  uint16_t row_size;     // size of the programs' own entry
  uint8_t rate_count;
  uint8_t rates[5];      // the edition's rates in percent, in the order of the marks
};

extern const VatReturnTable tva_2026;           // 53 rows; 21, 11, 9 %
extern const VatReturnTable tva_aug_dec_2025;   // 63 rows; 21, 19, 11, 9, 5 %
extern const VatReturnTable tva_2024_jul_2025;  // 54 rows; 19, 9, 5 %

// The row a return declares a settlement under VAT on collection in when
// the document's rate is not among the edition's (issued before the rates
// changed, settled after): the edition's adjustments of VAT collected
// ("Regularizari taxa colectata", a sale) or of VAT deducted
// ("Regularizari taxa dedusa", a purchase), base and VAT; every edition
// has both.
const VatReturnRow* tva_earlier_rate_row(const VatReturnTable& table, bool sale);

// Places of a row's code and of its caption.
constexpr size_t kVatCodeWidth = 4;
constexpr size_t kVatFormRowWidth = 6;

// The caption as the programs store and show it: "%6s.%s" of the printed
// row number and the title. Returns the length written (out holds `size`).
size_t tva_caption(const VatReturnRow& row, char* out, size_t size);

// The index of the row whose code, blank-padded to 4 places, equals the
// 4-character key (so "12  " finds the row coded 12, not 12_1); -1 when none.
int tva_row_index(const VatReturnTable& table, const char key[4]);
