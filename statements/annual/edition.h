// What differs between the six editions of the annual statements program:
// the entity class and year (which choose the form-row table, the formula
// table and the totals), the record layout, the banner and the declaration
// record's length. programs/fs??2025.cpp hand one of these to run_annual.
#pragma once
#include <cstdint>

#include "records/balance_sheet.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/record_head.h"

namespace annual {

struct AnnualEdition {
  const char* program;     // deliverable name
  const char* title;       // banner title
  const char* subtitle;    // banner subtitle
  EntityClass entity;
  int year;                // the statements' year the tables are those of
  uint8_t tip_entitate;    // 3 medium or large, 1 small, 0 micro
  const BalanceSheetLayout* layout;  // RCSB = layout->size()
  uint32_t declaration_length;       // declaration_record length read
  uint16_t caen_classes;             // 648 (revision 3) or 615 (revision 2)
  uint16_t summary_block;            // lines per block of the summary (four blocks hold every row)

  const FormRowTable& rows() const { return form_rows(entity, year); }
  uint32_t RCSB() const { return layout->size(); }
};

inline constexpr AnnualEdition kFsgy2025{"fsgy2025", "F S G Y 2 0 2 5", "Bilant AN 2025", EntityClass::large, 2025, 3,
                                         &kLayoutLarge2025, 22740, 648, 109};
inline constexpr AnnualEdition kFsgy2024{"fsgy2024", "F S G Y 2 0 2 4", "Bilant AN 2024", EntityClass::large, 2024, 3,
                                         &kLayoutLarge2024, 22836, 615, 110};
inline constexpr AnnualEdition kFssy2025{"fssy2025", "F S S Y 2 0 2 5", "Bilant AN 2025", EntityClass::small, 2025, 1,
                                         &kLayoutSmall2025, 22740, 648, 96};
inline constexpr AnnualEdition kFssy2024{"fssy2024", "F S S Y 2 0 2 4", "Bilant AN 2024", EntityClass::small, 2024, 1,
                                         &kLayoutSmall2024, 22836, 615, 96};
inline constexpr AnnualEdition kFsmy2025{"fsmy2025", "F S M Y 2 0 2 5", "Bilant AN 2025 - microentitati",
                                         EntityClass::micro, 2025, 0, &kLayoutMicro2025, 22740, 648, 96};
inline constexpr AnnualEdition kFsmy2024{"fsmy2024", "F S M Y 2 0 2 4", "Bilant AN 2024 - microentitati",
                                         EntityClass::micro, 2024, 0, &kLayoutMicro2024, 22836, 615, 97};

inline constexpr const AnnualEdition* kAnnualEditions[6] = {&kFsgy2025, &kFsgy2024, &kFssy2025,
                                                            &kFssy2024, &kFsmy2025, &kFsmy2024};

}  // namespace annual
