// Sizes and offsets of every record, as the file layouts give them, and as
// the other subsystems' readers expect to find them.
#include <gtest/gtest.h>

#include <cstddef>

#include "records/account_archive.h"
#include "records/customer_ledger.h"
#include "records/declaration.h"
#include "records/journal.h"
#include "records/payroll_staff.h"
#include "records/supplier_ledger.h"
#include "records/unit_header.h"
#include "records/vat_on_collection.h"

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
      {"unread from 66", offsetof(unit_header, unread_66), 66},
      {"explanations flag", offsetof(unit_header, explanations_kept), 116},
      {"chart index", offsetof(unit_header, chart_index), 117},
      {"unread 118", offsetof(unit_header, unread_118), 118},
      {"street", offsetof(unit_header, street), 119},
      {"street number", offsetof(unit_header, street_number), 143},
      {"unread from 148", offsetof(unit_header, unread_148), 148},
      {"locality", offsetof(unit_header, locality), 163},
      {"county", offsetof(unit_header, county), 183},
      {"manager first part", offsetof(unit_header, manager_first), 198},
      {"manager second part", offsetof(unit_header, manager_second), 213},
      {"manager function", offsetof(unit_header, manager_function), 228},
      {"postal code", offsetof(unit_header, postal_code), 243},
      {"ledger generations", offsetof(unit_header, ledger_generations), 247},
      {"unread 248", offsetof(unit_header, unread_248), 248},
      {"entity kind", offsetof(unit_header, entity_kind), 249},
      {"unread from 250", offsetof(unit_header, unread_250), 250},
      {"balance-sheet variant", offsetof(unit_header, balance_variant), 256},
      {"payroll_unit_record size", sizeof(payroll_unit_record), 434},
      {"payroll unread from 0", offsetof(payroll_unit_record, unread_0), 0},
      {"payroll fiscal code", offsetof(payroll_unit_record, fiscal_code), 129},
      {"payroll fiscal code width", sizeof(payroll_unit_record::fiscal_code), 13},
      {"payroll unread from 142", offsetof(payroll_unit_record, unread_142), 142},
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
      {"unread from 29", offsetof(journal_entry, unread_29), 29},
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

TEST(Layout, SupplierLedger) {
  const Case cases[] = {
      {"supplier_ledger_header size", sizeof(supplier_ledger_header), 151},
      {"unit name", offsetof(supplier_ledger_header, unit_name), 0},
      {"unit name width", sizeof(supplier_ledger_header::unit_name), 30},
      {"header fiscal code", offsetof(supplier_ledger_header, fiscal_code), 113},
      {"header fiscal code width", sizeof(supplier_ledger_header::fiscal_code), 13},
      {"currencies used", offsetof(supplier_ledger_header, currencies_used), 143},
      {"no register", offsetof(supplier_ledger_header, no_register), 146},
      {"pairing flags a", offsetof(supplier_ledger_header, pairing_flags_a), 147},
      {"standard VAT rate", offsetof(supplier_ledger_header, standard_vat_rate), 149},
      {"pairing flags b", offsetof(supplier_ledger_header, pairing_flags_b), 150},

      {"supplier_record size", sizeof(supplier_record), 75},
      {"code", offsetof(supplier_record, code), 0},
      {"name", offsetof(supplier_record, name), 2},
      {"name width", sizeof(supplier_record::name), 30},
      {"locality", offsetof(supplier_record, locality), 32},
      {"locality width", sizeof(supplier_record::locality), 22},
      {"fiscal code", offsetof(supplier_record, fiscal_code), 54},
      {"fiscal code width", sizeof(supplier_record::fiscal_code), 13},
      {"category", offsetof(supplier_record, category), 67},
      {"ordinal", offsetof(supplier_record, ordinal), 69},
      {"account", offsetof(supplier_record, account), 71},

      {"supplier_document size", sizeof(supplier_document), 80},
      {"supplier code", offsetof(supplier_document, supplier_code), 0},
      {"document type", offsetof(supplier_document, document_type), 2},
      {"document number", offsetof(supplier_document, document_number), 3},
      {"day", offsetof(supplier_document, day), 7},
      {"value with VAT", offsetof(supplier_document, value_with_vat), 12},
      {"VAT amount", offsetof(supplier_document, vat_amount), 20},
      {"retail value", offsetof(supplier_document, retail_value), 28},
      {"retail VAT rate", offsetof(supplier_document, retail_vat_rate), 36},
      {"destination", offsetof(supplier_document, destination_code), 37},
      {"VAT rate", offsetof(supplier_document, vat_rate), 38},
      {"reverse charge", offsetof(supplier_document, reverse_charge), 39},
      {"line number", offsetof(supplier_document, line_number), 40},
      {"line number width", sizeof(supplier_document::line_number), 2},
      {"external VAT code", offsetof(supplier_document, external_vat_code), 64},
      {"VAT on collection", offsetof(supplier_document, vat_on_collection), 65},
      {"half deductible", offsetof(supplier_document, half_deductible), 70},

      {"supplier_open_item size", sizeof(supplier_open_item), 40},
      {"item supplier", offsetof(supplier_open_item, supplier), 0},
      {"item kind", offsetof(supplier_open_item, kind), 2},
      {"item type", offsetof(supplier_open_item, type), 3},
      {"item number", offsetof(supplier_open_item, number), 4},
      {"item day", offsetof(supplier_open_item, day), 8},
      {"item month", offsetof(supplier_open_item, month), 9},
      {"item year", offsetof(supplier_open_item, year), 10},
      {"item amount", offsetof(supplier_open_item, amount), 11},

      {"supplier_payment base", sizeof(supplier_payment), 28},
      {"payment code", offsetof(supplier_payment, code), 0},
      {"payment amount", offsetof(supplier_payment, amount), 8},

      {"expense_destination size", sizeof(expense_destination), 64},
      {"destination code", offsetof(expense_destination, code), 0},
      {"destination code width", sizeof(expense_destination::code), 2},
      {"destination text", offsetof(expense_destination, text), 2},
      {"destination text width", sizeof(expense_destination::text), 27},
      {"retail markup", offsetof(expense_destination, retail_markup), 30},
      {"services", offsetof(expense_destination, services), 31},
      {"destination account", offsetof(expense_destination, account), 32},
      {"destination account width", sizeof(expense_destination::account), 13},

      {"vehicle_record size", sizeof(vehicle_record), 50},
      {"vehicle code", offsetof(vehicle_record, code), 0},
      {"valid from", offsetof(vehicle_record, valid_from), 13},
      {"valid to", offsetof(vehicle_record, valid_to), 15},
  };
  check(cases, std::size(cases));
}

TEST(Layout, CustomerLedger) {
  const Case cases[] = {
      {"customer_ledger_header size", sizeof(customer_ledger_header), 148},
      {"header fiscal code", offsetof(customer_ledger_header, fiscal_code), 113},
      {"header fiscal code width", sizeof(customer_ledger_header::fiscal_code), 13},
      {"currencies used", offsetof(customer_ledger_header, currencies_used), 141},
      {"ledger flags", offsetof(customer_ledger_header, ledger_flags), 147},

      {"customer_record size", sizeof(customer_record), 367},
      {"code", offsetof(customer_record, code), 0},
      {"name", offsetof(customer_record, name), 2},
      {"name width", sizeof(customer_record::name), 40},
      {"county", offsetof(customer_record, county), 42},
      {"county width", sizeof(customer_record::county), 16},
      {"locality", offsetof(customer_record, locality), 58},
      {"locality width", sizeof(customer_record::locality), 30},
      {"street", offsetof(customer_record, street), 88},
      {"street width", sizeof(customer_record::street), 30},
      {"street number", offsetof(customer_record, street_number), 118},
      {"street number width", sizeof(customer_record::street_number), 5},
      {"block", offsetof(customer_record, block), 123},
      {"block width", sizeof(customer_record::block), 16},
      {"apartment", offsetof(customer_record, apartment), 139},
      {"apartment width", sizeof(customer_record::apartment), 31},
      {"partner flags", offsetof(customer_record, partner_flags), 176},
      {"fiscal code", offsetof(customer_record, fiscal_code), 182},
      {"fiscal code width", sizeof(customer_record::fiscal_code), 13},
      {"category", offsetof(customer_record, category), 351},
      {"account", offsetof(customer_record, account), 353},
      {"name rank", offsetof(customer_record, name_rank), 365},

      {"customer_invoice size", sizeof(customer_invoice), 60},
      {"customer code", offsetof(customer_invoice, customer_code), 0},
      {"document type", offsetof(customer_invoice, document_type), 2},
      {"document number", offsetof(customer_invoice, document_number), 3},
      {"day", offsetof(customer_invoice, day), 7},
      {"value with VAT", offsetof(customer_invoice, value_with_vat), 8},
      {"VAT amount", offsetof(customer_invoice, vat_amount), 16},
      {"VAT rate", offsetof(customer_invoice, vat_rate), 24},
      {"reverse charge", offsetof(customer_invoice, reverse_charge), 25},
      {"destination", offsetof(customer_invoice, destination_code), 26},
      {"line number", offsetof(customer_invoice, line_number), 27},
      {"line number width", sizeof(customer_invoice::line_number), 1},
      {"product code", offsetof(customer_invoice, product_code), 47},
      {"VAT on collection", offsetof(customer_invoice, vat_on_collection), 48},

      {"customer_open_item size", sizeof(customer_open_item), 40},
      {"item customer", offsetof(customer_open_item, customer_code), 0},
      {"item kind", offsetof(customer_open_item, item_kind), 2},
      {"item document type", offsetof(customer_open_item, document_type), 4},
      {"item document number", offsetof(customer_open_item, document_number), 5},
      {"item day", offsetof(customer_open_item, day), 9},
      {"item month", offsetof(customer_open_item, month), 10},
      {"item year", offsetof(customer_open_item, year), 11},
      {"item amount", offsetof(customer_open_item, amount), 12},

      {"customer_receipt base", sizeof(customer_receipt), 27},
      {"receipt customer", offsetof(customer_receipt, customer_code), 0},
      {"receipt amount", offsetof(customer_receipt, amount), 9},

      {"revenue_destination size", sizeof(revenue_destination), 64},
      {"destination code", offsetof(revenue_destination, code), 0},
      {"destination code width", sizeof(revenue_destination::code), 1},
      {"destination text", offsetof(revenue_destination, text), 1},
      {"destination text width", sizeof(revenue_destination::text), 28},
      {"foreign tax flag", offsetof(revenue_destination, foreign_tax_flag), 29},
      {"destination account", offsetof(revenue_destination, destination_account), 30},
      {"destination account width", sizeof(revenue_destination::destination_account), 13},

      {"agent_record size", sizeof(agent_record), 25},
      {"agent code", offsetof(agent_record, code), 0},
  };
  check(cases, std::size(cases));
}

TEST(Layout, CurrenciesRatesAndTheVatOnCollectionRegister) {
  const Case cases[] = {
      {"currency_record size", sizeof(currency_record), 28},
      {"currency code", offsetof(currency_record, code), 0},
      {"currency symbol", offsetof(currency_record, symbol), 25},
      {"currency symbol width", sizeof(currency_record::symbol), 3},
      {"exchange_rate_record size", sizeof(exchange_rate_record), 1491},
      {"rate currency code", offsetof(exchange_rate_record, code), 0},
      {"rate year", offsetof(exchange_rate_record, year), 1},
      {"rates", offsetof(exchange_rate_record, rates), 3},
      {"rate of 31 December", offsetof(exchange_rate_record, rates) + ((12 - 1) * 31 + 31 - 1) * 4, 1487},
      {"register entry size", sizeof(vat_register_entry), 10},
      {"entry fiscal code", offsetof(vat_register_entry, fiscal_code), 0},
      {"entry name offset", offsetof(vat_register_entry, name_offset), 4},
      {"entry name length", offsetof(vat_register_entry, name_length), 8},
      {"day bitmap", RCSTVAI, 837},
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
