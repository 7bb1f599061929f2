// The transaction record, its check, the partner checks, the rate slots
// and the invoice counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "builders/partner_builders.h"
#include "vat/generator.h"
#include "vat/transaction.h"

namespace {

using namespace vat;

// Builds a record that record_fault accepts, as the base the tests change one field at a time.
// Zeroing all its bytes first leaves the amounts, error and product code at 0, which pass; the
// side has to be set after that, since 0 is refused as a side.
vat_transaction_record sound() {
  vat_transaction_record r;
  std::memset(&r, 0, sizeof r);
  r.side = kPurchase;
  r.operation = 1;
  r.fiscal_code = 20000005;
  return r;
}

// record_fault gives nullptr for an acceptable record, otherwise the name of the field at fault.
// The cases sit on both sides of the limits: error 7 passes and 8 does not; kMaxFiscalCode passes,
// while 1e13, with its 14 digits, does not. 9999999999998.5 is below 1e13 and a double holds it
// exactly, so it is refused for its fraction and not for its size.
TEST(TransactionRecord, RefusesCodesPastTheirTablesAndAmountsThatAreNoNumbers) {
  struct Case {
    const char* what;
    void (*damage)(vat_transaction_record&);
    const char* want;
  } const cases[] = {
      {"sound", [](vat_transaction_record&) {}, nullptr},
      {"sale", [](vat_transaction_record& r) { r.side = kSale; }, nullptr},
      {"side 0", [](vat_transaction_record& r) { r.side = 0; }, "side"},
      {"side 9", [](vat_transaction_record& r) { r.side = 9; }, "side"},
      {"error 7", [](vat_transaction_record& r) { r.error = 7; }, nullptr},
      {"error 8", [](vat_transaction_record& r) { r.error = 8; }, "error"},
      {"product 25", [](vat_transaction_record& r) { r.product_code = 25; }, nullptr},
      {"product 200", [](vat_transaction_record& r) { r.product_code = 200; }, "product_code"},
      {"NaN base", [](vat_transaction_record& r) { r.base[2] = std::nan(""); }, "amount"},
      {"infinite VAT", [](vat_transaction_record& r) { r.vat[5] = -std::numeric_limits<double>::infinity(); }, "amount"},
      {"substitute code", [](vat_transaction_record& r) { r.fiscal_code = kSubstituteCodeBase + 65535; }, nullptr},
      {"code of 14 digits", [](vat_transaction_record& r) { r.fiscal_code = 1e13; }, "fiscal_code"},
      {"negative code", [](vat_transaction_record& r) { r.fiscal_code = -1; }, "fiscal_code"},
      {"fractional code", [](vat_transaction_record& r) { r.fiscal_code = 2.5; }, "fiscal_code"},
      {"largest code", [](vat_transaction_record& r) { r.fiscal_code = kMaxFiscalCode; }, nullptr},
      {"fractional code near the largest", [](vat_transaction_record& r) { r.fiscal_code = 9999999999998.5; }, "fiscal_code"},
      {"largest amounts", [](vat_transaction_record& r) {
         // The largest finite doubles pass in both signs: an amount is refused for being NaN or
         // infinite, not for its size.
         r.base[0] = std::numeric_limits<double>::max();
         r.vat[0] = -std::numeric_limits<double>::max();
       }, nullptr},
      {"negative zero amounts", [](vat_transaction_record& r) { r.base[1] = r.vat[1] = -0.0; }, nullptr},
      {"infinite base beside sound ones", [](vat_transaction_record& r) {
         // The bad amount stands in slot 3 behind a good one in slot 0, so a check that looked at
         // the first slot alone would miss it.
         r.base[0] = 100;
         r.base[3] = std::numeric_limits<double>::infinity();
       }, "amount"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case keeps the damage of one from reaching the next.
    vat_transaction_record r = sound();
    c.damage(r);
    const char* got = record_fault(r);
    // EXPECT_STREQ counts a null pointer as different from a text, so a fault that goes unnoticed
    // fails its case without a crash.
    if (c.want)
      EXPECT_STREQ(got, c.want);
    else
      EXPECT_EQ(got, nullptr);
  }
}

// Rows are found by position, and position is not the order of the codes: row 16 has code 34 while
// row 25 has 31. Sorting the table or inserting a row in the middle would make stored product
// numbers point at other goods.
TEST(TransactionRecord, ProductTableHasTheRowsTheRecordsName) {
  EXPECT_STREQ(cereal[0].name, "Nimic");
  EXPECT_STREQ(cereal[1].name, "Grau si meslin");
  EXPECT_STREQ(cereal[16].name, "Alte bunuri");
  EXPECT_EQ(cereal[16].code, 34u);
  EXPECT_STREQ(cereal[25].name, "Console,tablete,laptopuri");
  EXPECT_EQ(cereal[25].code, 31u);
  EXPECT_EQ(cereal[8].code, 10086000u);
}

// The category byte carries two things: 1 | 8 is category 1 with the affiliated bit set. The check
// digit of 20000005, taken as 0020000005, comes from 2 x 8 = 16, 16 mod 11 = 5, so a final 5
// passes and a final 6 gives error 3. The digits are kept with errors 1, 3 and 4, but a code that
// is too long gives 0 with error 2.
TEST(PartnerChecks, Suppliers) {
  struct Case {
    std::string code;
    uint8_t category;
    double want_code;
    uint8_t want_error, want_affiliated;
  } const cases[] = {
      {"RO20000005", 1, 20000005, 0, 0},
      {"ro 2000.0005", 1, 20000005, 0, 0},  // lower case, blanks and dots between digits
      {"20000005", 1, 20000005, 1, 0},      // no RO: not a VAT payer, code kept
      {"RO20000006", 1, 20000006, 3, 0},    // wrong check digit
      {"", 1, 0, 7, 0},                     // blank text
      {"RO0000", 1, 0, 7, 0},               // only zeros
      {"1800101221144", 1, 0, 2, 0},        // personal code: no fiscal code
      {"RO20000005", 2, 20000005, 4, 0},    // another EU state
      {"RO20000005", 1 | 8, 20000005, 0, 1},  // affiliated
      // Short codes are checked as ten digits with leading zeros: 0000000019
      // sums 1 x 9 = 9, the check digit; 0000000060 sums 54, 54 mod 11 = 10
      // taken as 0.
      {"RO19", 1, 19, 0, 0},
      {"RO18", 1, 18, 3, 0},
      {"rO60", 1, 60, 0, 0},
      // Ten digits: 4+12+24+36+50+24+42+64+81 = 337, 337 mod 11 = 7.
      {"Ro1234567897", 1, 1234567897, 0, 0},
      {"RO12345678901", 1, 0, 2, 0},        // eleven digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " category " + std::to_string(c.category));
    supplier_record s = builders::make(builders::SupplierValues{.code = 7, .name = "X", .fiscal_code = c.code, .category = c.category});
    // The second argument is the record's position; it must come back unchanged in p.record, apart
    // from the partner's own code 7.
    PartnerCheck p = check_supplier(s, 3);
    EXPECT_EQ(p.code, 7);
    EXPECT_EQ(p.record, 3u);
    EXPECT_EQ(p.fiscal_code, c.want_code);
    EXPECT_EQ(p.error, c.want_error);
    EXPECT_EQ(p.affiliated, c.want_affiliated);
  }
}

// Customers differ from suppliers where the code is unusable. A blank one gives error 2 and a
// substitute, 1000000000000 + 123 for customer 123, where a supplier gets 0 and error 7. Codes of
// 11 or 13 digits keep their value with error 2, where a supplier's become 0.
TEST(PartnerChecks, Customers) {
  struct Case {
    std::string code;
    uint8_t type;
    double want_code;
    uint8_t want_error;
  } const cases[] = {
      {"RO20000005", 1, 20000005, 0},
      {"20000005", 1, 20000005, 1},
      {"RO20000006", 1, 20000006, 3},
      {"", 1, 1000000000123.0, 2},        // substitute: 1000000000000 plus the code
      {"1800101221144", 1, 1800101221144.0, 2},
      {"RO20000005", 2, 20000005, 4},
      {"ro19", 1, 19, 0},
      {"RO1234567897", 1, 1234567897, 0},
      {"RO1234567890", 1, 1234567890, 3},
      {"RO12345678901", 1, 12345678901.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    customer_record r = builders::make(builders::CustomerValues{.code = 123, .name = "C", .fiscal_code = c.code, .category = c.type});
    PartnerCheck p = check_customer(r, 0);
    EXPECT_EQ(p.fiscal_code, c.want_code);
    EXPECT_EQ(p.error, c.want_error);
  }
}

// The rates a month's sales bear: the law of each period, on both sides of
// the change of August 2025.
TEST(RatesInForce, EachMonthHasItsLawsRates) {
  const struct {
    int year, month;
    const char* rates;
  } cases[] = {{2024, 3, "0, 5, 9, 19"}, {2025, 7, "0, 5, 9, 19"}, {2025, 8, "0, 11, 21"},
               {2026, 1, "0, 11, 21"},   {2016, 6, "0, 5, 9, 20"}, {2015, 12, "0, 5, 9, 24"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    const RatesInForce r = rates_in_force(c.year, c.month);
    EXPECT_EQ(r.text(), c.rates);
    // Year times 100 plus month puts periods in calendar order as plain numbers: July 2025 is
    // 202507, below 202508, so it still has 19 and not yet 21.
    EXPECT_EQ(r.has(21), c.year * 100 + c.month >= 202508);
    EXPECT_EQ(r.has(19), c.year >= 2017 && c.year * 100 + c.month < 202508);
  }
}

// Amounts are in hundredths of a leu. In the table from August 2025 slot 1 is 21 %, 2 is 11 %, 3
// is 19 % and 0 takes the rest. VAT of 21000 on 100000 is 21 %, so it goes to slot 1 though
// recorded at 19; VAT of 80, under one leu, stays with its recorded rate. The slots depend on the
// edition: in the 2024 table 24 % is slot 1 and 20 % slot 2.
TEST(RateSlot, TakesTheRateThatFitsTheVatAboveOneLeu) {
  struct Case {
    const char* what;
    const SlotRates* rates;
    uint8_t rate;
    double taxable, vat;
    int want;
  } const cases[] = {
      {"21 % at 21", &cote_from_aug_2025, 21, 100000, 21000, 1},
      {"19 % at 19", &cote_from_aug_2025, 19, 10000, 1900, 3},
      {"21 % VAT recorded at 19", &cote_from_aug_2025, 19, 100000, 21000, 1},
      {"0.80 lei VAT at 19 stays", &cote_from_aug_2025, 19, 100000, 80, 3},
      {"credit note, 21 % at 19", &cote_from_aug_2025, 19, -100000, -21000, 1},
      {"24 % at 24 in 2026 stays in slot 0", &cote_from_aug_2025, 24, 100000, 24000, 0},
      {"21 % at rate 0", &cote_from_aug_2025, 0, 100000, 21000, 1},
      {"11 % at rate 0", &cote_from_aug_2025, 0, 100000, 11000, 2},
      {"19 % VAT recorded at 21", &cote_from_aug_2025, 21, 100000, 19000, 3},
      {"24 % in the 2024 edition", &cote_oct_2024_jul_2025, 24, 100000, 24000, 1},
      {"20 % in the 2024 edition", &cote_oct_2024_jul_2025, 20, 100000, 20000, 2},
      {"reverse charge: no VAT", &cote_from_aug_2025, 0, 100000, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rate_slot(*c.rates, c.rate, c.taxable, c.vat), c.want);
  }
}

// count returns 1 the first time it meets a document and 0 after that. A document is known by
// side, fiscal code, number and type together; a difference in one of them makes it another
// document.
TEST(InvoiceCounts, CountEachDocumentOncePerSide) {
  auto rec = [](uint8_t side, double code, uint32_t number, uint8_t type) {
    vat_transaction_record r = sound();
    r.side = side;
    r.fiscal_code = code;
    r.doc_number = number;
    // The type is stored above bit 0 of doc_kind, so type 3 becomes 6.
    r.doc_kind = static_cast<uint8_t>(type << 1);
    // A count already in the record must not influence the result, which has to be 0 or 1 and not
    // 7.
    r.invoice_count = 7;
    return r;
  };
  std::vector<vat_transaction_record> base = {
      rec(1, 20000005, 100, 1),  // first line of the invoice
      rec(1, 20000005, 100, 1),  // its second line
      rec(1, 12345674, 100, 1),  // the same number from another supplier
      rec(1, 20000005, 100, 3),  // another type
      rec(1, 0, 5, 1),           // partners missing: fiscal code 0 ...
      rec(1, 0, 5, 1),           // ... the same key
      rec(2, 20000005, 100, 1),  // the other side counts on its own
      rec(2, 20000005, 100, 1),
  };
  InvoiceCounter counter;
  std::vector<int> got;
  for (const auto& r : base) got.push_back(counter.count(r));
  EXPECT_EQ(got, (std::vector<int>{1, 0, 1, 1, 1, 0, 1, 0}));
}

// take_side opens a side before its records are counted. Sale 1 counts although purchase 1 was
// met, and naming the same side again must not clear what it knows: sale 3 gives 0 in the second
// pass, and the new 4 gives 1.
TEST(InvoiceCounts, ASideTakenAfterTheOtherCountsItsOwnDocumentsAsBefore) {
  // Purchases, then sales in two passes (invoices, then receipts): the
  // sales' documents are counted as they were beside the purchases'.
  auto rec = [](uint8_t side, uint32_t number) {
    vat_transaction_record r = sound();
    r.side = side;
    r.doc_number = number;
    r.doc_kind = 1 << 1;
    return r;
  };
  InvoiceCounter counter;
  std::vector<int> got;
  counter.take_side(kPurchase);
  for (uint32_t n : {1u, 2u, 1u}) got.push_back(counter.count(rec(kPurchase, n)));
  counter.take_side(kSale);
  for (uint32_t n : {1u, 3u, 1u}) got.push_back(counter.count(rec(kSale, n)));
  counter.take_side(kSale);  // the receipts: the invoices' documents stay known
  for (uint32_t n : {3u, 4u}) got.push_back(counter.count(rec(kSale, n)));
  EXPECT_EQ(got, (std::vector<int>{1, 1, 0, 1, 1, 0, 0, 1}));
}

// The number n alone makes the 50,000 documents distinct. The sides alternate and seven
// neighbouring numbers share a fiscal code, so the keys differ little from one another.
TEST(InvoiceCounts, DocumentsSeenStayKnownAsTheTableGrows) {
  // 50,000 documents, each met again after all of them: the table grows
  // while they come, or room is reserved before them (all, or too little,
  // or again once some are known).
  auto rec = [](uint32_t n) {
    vat_transaction_record r = sound();
    r.side = 1 + n % 2;
    r.fiscal_code = 20000005 + n / 7;
    r.doc_number = n;
    r.doc_kind = 1 << 1;
    return r;
  };
  struct Case {
    size_t reserve_first, reserve_midway;
  } const cases[] = {{0, 0}, {50000, 0}, {1000, 0}, {0, 40000}, {20000, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reserve_first) + " then " + std::to_string(c.reserve_midway));
    InvoiceCounter counter;
    counter.reserve(c.reserve_first);
    unsigned firsts = 0, again = 0;
    for (uint32_t n = 0; n < 50000; ++n) {
      // Half of the documents are known here, so making room must carry them over. In the cases
      // with 0 the call asks for less than is already held and must drop nothing.
      if (n == 25000) counter.reserve(c.reserve_midway);
      firsts += counter.count(rec(n));
    }
    // The second pass meets the same documents once the table has its final size; one lost while
    // it grew would count as new and make the sum more than 0.
    for (uint32_t n = 0; n < 50000; ++n) again += counter.count(rec(n));
    // A smaller sum would mean that two different documents were taken for the same one.
    EXPECT_EQ(firsts, 50000u);
    EXPECT_EQ(again, 0u);
  }
}

}  // namespace
