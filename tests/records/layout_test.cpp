// Sizes and offsets of every record, as the file layouts give them, and as
// the other subsystems' readers expect to find them.
#include <gtest/gtest.h>

#include <cstddef>

#include "records/account_archive.h"
#include "records/declaration.h"
#include "records/journal.h"
#include "records/payroll_staff.h"
#include "records/unit_header.h"

namespace {

struct Case {
  const char* what;
  size_t got;
  size_t want;
};

void check(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(cases[i].got, cases[i].want);
  }
}

TEST(Layout, UnitHeaderAndPayrollUnitRecord) {
  const Case cases[] = {
      {"unit_header size", sizeof(unit_header), 257},
      {"name", offsetof(unit_header, name), 0},
      {"trade register", offsetof(unit_header, trade_register), 38},
      {"fiscal prefix", offsetof(unit_header, fiscal_prefix), 56},
      {"fiscal prefix width", sizeof(unit_header::fiscal_prefix), 2},
      {"fiscal code", offsetof(unit_header, fiscal_code), 58},
      {"explanations flag", offsetof(unit_header, explanations_kept), 116},
      {"chart index", offsetof(unit_header, chart_index), 117},
      {"street", offsetof(unit_header, street), 119},
      {"street number", offsetof(unit_header, street_number), 143},
      {"locality", offsetof(unit_header, locality), 163},
      {"county", offsetof(unit_header, county), 183},
      {"manager first part", offsetof(unit_header, manager_first), 198},
      {"manager second part", offsetof(unit_header, manager_second), 213},
      {"manager function", offsetof(unit_header, manager_function), 228},
      {"postal code", offsetof(unit_header, postal_code), 243},
      {"ledger generations", offsetof(unit_header, ledger_generations), 247},
      {"entity kind", offsetof(unit_header, entity_kind), 249},
      {"balance-sheet variant", offsetof(unit_header, balance_variant), 256},
      {"payroll_unit_record size", sizeof(payroll_unit_record), 434},
      {"payroll fiscal code", offsetof(payroll_unit_record, fiscal_code), 129},
      {"token type", offsetof(payroll_unit_record, token_type), 418},
      {"token password", offsetof(payroll_unit_record, token_password), 419},
      {"token password width", sizeof(payroll_unit_record::token_password), 15},
  };
  check(cases, std::size(cases));
}

TEST(Layout, ArchiveJournalAndStaffFiles) {
  const Case cases[] = {
      {"account_balance_record size", sizeof(account_balance_record), 212},
      {"archive header", kArchiveHeaderSize, 48},
      {"account", offsetof(account_balance_record, account), 0},
      {"debit amounts", offsetof(account_balance_record, debit), 4},
      {"credit amounts", offsetof(account_balance_record, credit), 108},
      {"journal_entry size", sizeof(journal_entry), 50},
      {"kind", offsetof(journal_entry, kind), 0},
      {"explanation", offsetof(journal_entry, explanation), 2},
      {"note number", offsetof(journal_entry, number), 4},
      {"debit account", offsetof(journal_entry, debit), 6},
      {"credit account", offsetof(journal_entry, credit), 10},
      {"amount", offsetof(journal_entry, amount), 14},
      {"day", offsetof(journal_entry, day), 22},
      {"month", offsetof(journal_entry, month), 23},
      {"year", offsetof(journal_entry, year), 24},
      {"partner", offsetof(journal_entry, partner), 25},
      {"staff header", sizeof(payroll_staff_header), 48},
      {"staff size field", offsetof(payroll_staff_header, record_size), 4},
      {"staff record read", sizeof(payroll_staff_record), 236},
      {"in use", offsetof(payroll_staff_record, in_use), 0},
      {"end date", offsetof(payroll_staff_record, end_date), 66},
      {"start date", offsetof(payroll_staff_record, start_date), 70},
      {"norm", offsetof(payroll_staff_record, norm), 207},
      {"hours in tenths", offsetof(payroll_staff_record, hours_tenths), 216},
      {"contract kind", offsetof(payroll_staff_record, kind), 235},
  };
  check(cases, std::size(cases));
}

TEST(Layout, DeclarationIdentificationAndMonthBlock) {
  const Case cases[] = {
      {"identification size", sizeof(declaration_identification), 332},
      {"fiscal code", offsetof(declaration_identification, fiscal_code), 0},
      {"name", offsetof(declaration_identification, name), 13},
      {"county", offsetof(declaration_identification, county), 51},
      {"locality", offsetof(declaration_identification, locality), 66},
      {"street", offsetof(declaration_identification, street), 86},
      {"number", offsetof(declaration_identification, street_number), 110},
      {"block", offsetof(declaration_identification, block), 115},
      {"staircase", offsetof(declaration_identification, staircase), 120},
      {"floor", offsetof(declaration_identification, floor), 125},
      {"postal code", offsetof(declaration_identification, postal_code), 130},
      {"apartment", offsetof(declaration_identification, apartment), 134},
      {"sector", offsetof(declaration_identification, sector), 139},
      {"manager", offsetof(declaration_identification, manager), 140},
      {"function", offsetof(declaration_identification, manager_function), 170},
      {"telephone", offsetof(declaration_identification, telephone), 200},
      {"bank", offsetof(declaration_identification, bank), 230},
      {"IBAN", offsetof(declaration_identification, iban), 254},
      {"e-mail", offsetof(declaration_identification, email), 278},
      {"VAT period", offsetof(declaration_identification, vat_period), 328},
      {"period flags", offsetof(declaration_identification, periods), 329},
      {"CAEN", offsetof(declaration_identification, caen), 330},
      {"declared flags", offsetof(declaration_month_head, declared), 0},
      {"reserved after the flags", offsetof(declaration_month_head, reserved_77), 77},
      {"D100 amounts", offsetof(declaration_month_head, d100), 81},
      {"D100 slot 2", offsetof(declaration_month_head, d100) + sizeof(d100_amounts), 97},
      {"payable in a slot", offsetof(d100_amounts, suma_plata), 8},
      {"reserved 64 of the block", offsetof(declaration_month_head, reserved_1313), 1313},
      {"VAT-return rows", sizeof(declaration_month_head), 1377},
      {"tail size", sizeof(vat_return_tail), 61},
      {"pro-rata", offsetof(vat_return_tail, pro_rata), 0},
      {"invoices issued", offsetof(vat_return_tail, issued_after_check), 2},
      {"invoices received", offsetof(vat_return_tail, received_after_check), 12},
      {"line A", offsetof(vat_return_tail, line_a), 22},
      {"line A.1", offsetof(vat_return_tail, line_a1), 30},
      {"line B", offsetof(vat_return_tail, line_b), 38},
      {"line B.1", offsetof(vat_return_tail, line_b1), 46},
      {"refund", offsetof(vat_return_tail, refund), 54},
      {"hub mark", offsetof(vat_return_tail, bifa_interne), 55},
      {"article 105", offsetof(vat_return_tail, temei_105), 56},
      {"reverse-charge supplies", offsetof(vat_return_tail, reverse_charge), 57},
  };
  check(cases, std::size(cases));
}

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
