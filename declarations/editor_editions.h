// The totals of the VAT return in each edition of the declaration record:
// which rows of its own `tva` the row screen fills, and from which.
#pragma once
#include "declarations/editor.h"

namespace editor {

// 2026: 53 rows; rates 21, 11, 9 %.
inline constexpr VatTotals kTotals2026{
    .collected = {21, 16, {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 13, 14, 17, 18, 19, 20}},
    .copy_count = 9,
    .copies = {{22, 5}, {23, 6}, {24, 7}, {25, 8}, {26, 9}, {27, 10}, {30, 14}, {31, 15}, {32, 16}},
    .deductible = {37, 9, {22, 24, 25, 27, 28, 29, 30, 33, 34}},
    .subtotal = 38,
    .deducted = {42, 4, {38, 39, 40, 41}},
    .period_negative = 43,
    .period_payable = 44,
    .cumulated_payable = {47, 3, {44, 45, 46}},
    .cumulated_negative = {50, 3, {43, 48, 49}},
    .final_payable = 51,
    .final_negative = 52,
};

// August to December 2025: 63 rows; rates 21, 19, 11, 9, 5 %.
inline constexpr VatTotals kTotalsAugDec2025{
    .collected = {27, 23, {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
    .copy_count = 12,
    .copies = {{28, 5}, {29, 6}, {30, 7}, {31, 8}, {32, 9}, {33, 10},
               {39, 17}, {40, 18}, {41, 19}, {42, 20}, {43, 21}, {44, 22}},
    .deductible = {47, 10, {28, 30, 31, 33, 34, 35, 36, 37, 38, 39}},
    .subtotal = 48,
    .deducted = {52, 4, {48, 49, 50, 51}},
    .period_negative = 53,
    .period_payable = 54,
    .cumulated_payable = {57, 3, {54, 55, 56}},
    .cumulated_negative = {60, 3, {53, 58, 59}},
    .final_payable = 61,
    .final_negative = 62,
};

// 2024 to July 2025: 54 rows; rates 19, 9, 5 %.
inline constexpr VatTotals kTotals2024Jul2025{
    .collected = {22, 16, {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 13, 14, 18, 19, 20, 21}},
    .copy_count = 10,
    .copies = {{23, 5}, {24, 6}, {25, 7}, {26, 8}, {27, 9}, {28, 10}, {32, 14}, {33, 15}, {34, 16}, {35, 17}},
    .deductible = {38, 8, {23, 25, 26, 28, 29, 30, 31, 32}},
    .subtotal = 39,
    .deducted = {43, 4, {39, 40, 41, 42}},
    .period_negative = 44,
    .period_payable = 45,
    .cumulated_payable = {48, 3, {45, 46, 47}},
    .cumulated_negative = {51, 3, {44, 49, 50}},
    .final_payable = 52,
    .final_negative = 53,
};

}  // namespace editor
