// The sales journal's transactions: the four shapes, their TaxCodes and
// identifiers, and which invoice lines become transactions. Expected lines
// are worked out from what a transaction must hold.
#include "auditfile/customers/sales_journal.h"

#include <gtest/gtest.h>

#include "tests/auditfile_customers/sales_ledger.h"

namespace {

using namespace customers;
using namespace customers_test;
using builders::CustomerValues;
using builders::LineValues;
using builders::RevenueDestinationValues;

// The expected lines are compared with their leading blanks, so each nesting depth has its own
// prefix, and one tab more or less fails a test. P16t is built from P16 and must stay defined
// after it: namespace-scope strings in one file are initialised in the order of their definitions.
const std::string P12(12, ' '), P16(16, ' '), P20(20, ' '), P24(24, ' '), P28(28, ' ');
const std::string P16t = P16 + "\t";

// Customer 5, a VAT payer of category 1; destination 1, goods sold on 707.
TestLedger sample_ledger(uint8_t flags = 0) {
  // The flags go to the ledger unchanged; the rate test sets 0x08 in them to get the second column
  // of tax codes. The customer's fiscal code RO20000005 comes out as the identifier 0020000005 in
  // the expected transactions.
  return TestLedger({{.code = 5, .name = "Client Unu SRL", .fiscal_code = "RO20000005", .category = 1,
                      .account = 4111}},
                    {{.code = 1, .text = "Marfuri", .account = "707"}}, flags);
}

// A transaction line of the full tax block; side "Debit" or "Credit".
std::vector<std::string> full_line(int record, const std::string& account, const std::string& document,
                                   const std::string& customer_id, const std::string& supplier_prefix,
                                   const std::string& description, const std::string& side, const std::string& amount,
                                   const std::string& tax_code, const std::string& rate, const std::string& vat,
                                   const std::string& period) {
  // The amount is used twice, as the posted sum and as the TaxBase, so this helper only fits lines
  // where the two are equal. The indentation of SupplierID is a parameter because it differs
  // between the shapes: P16t, P20, or P16t and a blank. The vector type is spelled out around the
  // lists because a bare braced list cannot be an operand of +.
  return std::vector<std::string>{
             P16 + "<TransactionLine>",
             P16t + "<RecordID>" + std::to_string(record) + "</RecordID>",
             P16t + "<AccountID>" + account + "</AccountID>",
             P16t + "<SourceDocumentID>" + document + "</SourceDocumentID>",
             P20 + "<CustomerID>" + customer_id + "</CustomerID>",
             supplier_prefix + "<SupplierID>0</SupplierID>",
             P16t + "<Description>" + description + "</Description>",
             P16t + "<" + side + "Amount>",
         } +
         ron(P24, amount) +
         std::vector<std::string>{
             P16t + "</" + side + "Amount>",
             P16t + "<TaxInformation>",
             P24 + "<TaxType>300</TaxType>",
             P24 + "<TaxCode>" + tax_code + "</TaxCode>",
             P24 + "<TaxPercentage>" + rate + "</TaxPercentage>",
             P24 + "<TaxBase>" + amount + "</TaxBase>",
             P24 + "<TaxAmount>",
         } +
         ron(P28, vat) +
         std::vector<std::string>{
             P24 + "</TaxAmount>",
             P24 + "<TaxDeclarationPeriod>" + period + "</TaxDeclarationPeriod>",
             P16t + "</TaxInformation>",
             P16 + "</TransactionLine>",
         };
}

// A transaction line of the VAT-line block.
std::vector<std::string> vat_line(int record, const std::string& account, const std::string& document,
                                  const std::string& customer_id, const std::string& description,
                                  const std::string& side, const std::string& amount, const std::string& period) {
  // Here the VAT itself is the posted amount, so the tax block carries the neutral type and code
  // and a TaxAmount of 0.00. It has neither TaxPercentage nor TaxBase, and tests that search for
  // TaxPercentage therefore find the full lines only.
  return std::vector<std::string>{
             P16 + "<TransactionLine>",
             P16t + "<RecordID>" + std::to_string(record) + "</RecordID>",
             P16t + "<AccountID>" + account + "</AccountID>",
             P16t + "<SourceDocumentID>" + document + "</SourceDocumentID>",
             P20 + "<CustomerID>" + customer_id + "</CustomerID>",
             P16t + "<SupplierID>0</SupplierID>",
             P16t + "<Description>" + description + "</Description>",
             P16t + "<" + side + "Amount>",
         } +
         ron(P24, amount) +
         std::vector<std::string>{
             P16t + "</" + side + "Amount>",
             P16t + "<TaxInformation>",
             P24 + "<TaxType>000</TaxType>",
             P24 + "<TaxCode>000000</TaxCode>",
             P24 + "<TaxAmount>",
         } +
         ron(P28, "0.00") +
         std::vector<std::string>{
             P24 + "</TaxAmount>",
             P24 + "<TaxDeclarationPeriod>" + period + "</TaxDeclarationPeriod>",
             P16t + "</TaxInformation>",
             P16 + "</TransactionLine>",
         };
}

// `document`: "<customer>_<type>_<number>".
std::vector<std::string> transaction_head(const std::string& document, const std::string& period,
                                          const std::string& date, const std::string& description,
                                          const std::string& customer_id) {
  // The description sits at index 5, which the tests reading got[5] rely on. It must be passed
  // already escaped, as nothing is escaped here. The year matches the 2026 that journal_of gives
  // the writer. The closing Transaction tag is left to the caller, since the transaction lines
  // come in between.
  return {
      P12 + "<Transaction>",
      P16 + "<TransactionID>915_" + document + "</TransactionID>",
      P16 + "<Period>" + period + "</Period>",
      P16 + "<PeriodYear>2026</PeriodYear>",
      P16 + "<TransactionDate>" + date + "</TransactionDate>",
      P16 + "<Description>" + description + "</Description>",
      P16 + "<SystemEntryDate>" + date + "</SystemEntryDate>",
      P16 + "<GLPostingDate>" + date + "</GLPostingDate>",
      P16 + "<CustomerID>" + customer_id + "</CustomerID>",
      P16 + "<SupplierID>0</SupplierID>",
      P16 + "<SystemID>915_" + document + "</SystemID>",
  };
}

// Runs one invoice line through a new writer and returns the written lines, so RecordID starts at
// 1 in each call. The line is passed to write directly, without asking journal_takes, which has a
// test of its own.
std::vector<std::string> journal_of(const TestLedger& l, unsigned month, const customer_invoice& line,
                                    Reports reports = {}) {
  // The invoice line gives only a day; month and year come from the writer. Day 2 with month 4
  // thus becomes 2026-04-02 and period 04.
  return written([&] {
    SalesJournalWriter w(*l, month, 2026, reports);
    w.write(line, l.customer(line.customer_code));
  });
}

// 119.00 with 19.00 VAT at 19 %: the net on the customer and the revenue
// account, the VAT on the customer and 44282.
TEST(SalesJournal, RatedLineGivesFourLinesOfNetAndVat) {
  // Amounts are held in hundredths: 11900 - 1900 = 10000, written as 100.00. Both sides add up to
  // the gross: 100.00 + 19.00 debited to 4111, and 100.00 credited to 707 with 19.00 to 44282.
  TestLedger l = sample_ledger();
  auto line = builders::invoice_line(
      {.partner = 5, .type = 1, .number = 123, .day = 15, .value_with_vat = 11900, .vat_amount = 1900,
       .vat_rate = 19, .destination = 1});
  expect_lines(journal_of(l, 1, line),
               transaction_head("5_1_123", "01", "2026-01-15", "Contare factura nr 123 catre Client Unu SRL",
                                "0020000005") +
                   full_line(1, "4111", "123", "0020000005", P16t, "Marfuri", "Debit", "100.00", "310309", "19",
                             "19.00", "01") +
                   full_line(2, "707", "123", "0020000005", P16t, "Marfuri", "Credit", "100.00", "310309", "19",
                             "19.00", "01") +
                   vat_line(3, "4111", "123", "0020000005", "TVA Marfuri", "Debit", "19.00", "01") +
                   vat_line(4, "44282", "123", "0020000005", "TVA Marfuri", "Credit", "19.00", "01") +
                   std::vector<std::string>{P12 + "</Transaction>"});
}

// The TaxCode depends on two inputs, the line's rate and bit 0x08 of the ledger's flags. Rate 19
// gives 310309 without the bit and 310335 with it. The last two cases use rates without a code,
// one for each column.
TEST(SalesJournal, RateCodeByRateAndTheLedgersSecondColumn) {
  struct Case {
    uint8_t rate;
    uint8_t flags;
    const char* code;  // of lines 1 and 2; empty: no code in the table
  } cases[] = {
      {19, 0, "310309"}, {19, 0x08, "310335"}, {9, 0, "310310"},  {9, 0x08, "310336"},
      {5, 0, "310311"},  {5, 0x08, "310337"},  {21, 0, "310344"}, {21, 0x08, "310350"},
      {11, 0, "310351"}, {11, 0x08, "310354"}, {24, 0, ""},       {20, 0x08, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " flags " + std::to_string(c.flags));
    TestLedger l = sample_ledger(c.flags);
    // The amounts stay the same for every case, although 2400 on a net of 10000 is 24 %. The code
    // and the percentage must therefore come from vat_rate and not be worked out from the amounts.
    auto line = builders::invoice_line({.partner = 5, .number = 1, .value_with_vat = 12400, .vat_amount = 2400,
                                        .vat_rate = c.rate, .destination = 1});
    std::vector<std::string> got = journal_of(l, 1, line);
    // The schema requires a TaxCode: a rate the table lacks gets it empty.
    std::vector<std::string> codes = lines_with(got, "<TaxCode>");
    // Four codes mean the transaction has its two full lines and its two VAT lines, also when the
    // rate has no code. The check is an ASSERT because the indexing below would read past the end
    // of a shorter vector.
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(codes[0], P24 + "<TaxCode>" + c.code + "</TaxCode>");
    EXPECT_EQ(codes[1], codes[0]);
    EXPECT_EQ(codes[2], P24 + "<TaxCode>000000</TaxCode>");
    // The first match is enough to look at the rate: it belongs to the first full line. For a rate
    // without a code the percentage is still written, for example 24 beside an empty TaxCode.
    EXPECT_EQ(lines_with(got, "<TaxPercentage>").front(), P24 + "<TaxPercentage>" + std::to_string(c.rate) + "</TaxPercentage>");
  }
}

// A foreign customer: two lines of the net, the VAT in the tax blocks
// only; the SupplierID of the first line 20 blanks deep.
TEST(SalesJournal, ForeignCustomerGivesTwoLinesWithItsForeignCode) {
  // Category 2 puts 01 before the fiscal code, which keeps its country letters. With
  // foreign_tax_flag set on the destination the code is 310306; the category and flag test below
  // covers the other combinations.
  TestLedger l({{.code = 7, .name = "Kunde GmbH", .fiscal_code = "DE123456789", .category = 2, .account = 4111}},
               {{.code = 3, .text = "Servicii", .account = "704", .foreign_tax_flag = 1}});
  // Type 3 is chosen on purpose to differ from the domestic case: for this customer the
  // description remains "Contare factura", while a domestic customer's line of type 3 is described
  // as a Z report.
  auto line = builders::invoice_line({.partner = 7, .type = 3, .number = 88, .day = 2, .value_with_vat = 50000,
                                      .vat_amount = 0, .vat_rate = 0, .destination = 3});
  expect_lines(journal_of(l, 4, line),
               transaction_head("7_3_88", "04", "2026-04-02", "Contare factura nr 88 catre Kunde GmbH", "01DE123456789") +
                   full_line(1, "4111", "88", "01DE123456789", P20, "Servicii", "Debit", "500.00", "310306", "0",
                             "0.00", "04") +
                   full_line(2, "704", "88", "01DE123456789", P16t, "Servicii", "Credit", "500.00", "310306", "0",
                             "0.00", "04") +
                   std::vector<std::string>{P12 + "</Transaction>"});
}

// A foreign customer charged VAT (the goods stay in the country: 100.00
// and 21.00): posted as a domestic line is, the gross on the customer, the
// net on the revenue, the VAT on 44282, under the code of 21 %.
TEST(SalesJournal, AForeignCustomerChargedVatIsPostedWithItsVatLine) {
  // Customer and flag are those that gave 310306 in the test before. With VAT on the line the rate
  // decides instead, so the code is 310344, the one a domestic line of 21 % gets.
  TestLedger l({{.code = 7, .name = "Kunde GmbH", .fiscal_code = "DE123456789", .category = 2, .account = 4111}},
               {{.code = 1, .text = "Marfuri", .account = "707", .foreign_tax_flag = 1}});
  // No type is set, and the expected document 7_1_90 shows that the builder's default is 1. The
  // net is 12100 - 2100 = 10000.
  auto line = builders::invoice_line({.partner = 7, .number = 90, .day = 3, .value_with_vat = 12100,
                                      .vat_amount = 2100, .vat_rate = 21, .destination = 1});
  const char* id = "01DE123456789";
  expect_lines(journal_of(l, 2, line),
               transaction_head("7_1_90", "02", "2026-02-03", "Contare factura nr 90 catre Kunde GmbH", id) +
                   full_line(1, "4111", "90", id, P16t, "Marfuri", "Debit", "100.00", "310344", "21", "21.00", "02") +
                   full_line(2, "707", "90", id, P16t, "Marfuri", "Credit", "100.00", "310344", "21", "21.00", "02") +
                   vat_line(3, "4111", "90", id, "TVA Marfuri", "Debit", "21.00", "02") +
                   vat_line(4, "44282", "90", id, "TVA Marfuri", "Credit", "21.00", "02") +
                   std::vector<std::string>{P12 + "</Transaction>"});
  // The tally is computed from the line and the customer without writing anything, and must agree
  // with the four lines above. Each side is 10000 + 2100 = 12100, in hundredths.
  const ledger::EntryTally t = transaction_tally(line, l.customer(7));
  EXPECT_EQ(t.debit, 12100);
  EXPECT_EQ(t.credit, 12100);
}

// The category chooses the identifier's prefix, 01 for 2 and 5 and 02 for 4, and together with the
// destination's flag it chooses the TaxCode. In category 4 the flag moves the code from 310313 to
// 310305, in category 2 from 310301 to 310306. The flag leaves the identifier alone.
TEST(SalesJournal, ForeignCodeAndIdentifierByCategoryAndFlag) {
  struct Case {
    uint8_t category;
    uint8_t flag;
    const char* fiscal_code;
    const char* code;
    const char* id;  // of the header's CustomerID
  } cases[] = {
      {2, 1, "FR12345", "310306", "01FR12345"},
      {2, 0, "FR12345", "310301", "01FR12345"},
      {5, 0, "HU999", "310301", "01HU999"},
      {4, 1, "US77", "310305", "02US77"},
      {4, 0, "MD", "310313", "02MD9"},  // a bare country: the customer's code follows
      // Categories 6 and above have no identifier; the schema requires the
      // element, written empty.
      {6, 0, "XX1", "310301", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fiscal_code);
    // Customer code 9 matters for the bare country case: "MD" has nothing after the letters, so
    // the identifier becomes 02, MD and 9.
    TestLedger l({{.code = 9, .name = "Strain", .fiscal_code = c.fiscal_code, .category = c.category}},
                 {{.code = 1, .text = "Export", .account = "7015", .foreign_tax_flag = c.flag}});
    auto line = builders::invoice_line({.partner = 9, .number = 4, .value_with_vat = 100, .destination = 1});
    std::vector<std::string> got = journal_of(l, 1, line);
    std::vector<std::string> codes = lines_with(got, "<TaxCode>");
    // Two codes confirm the shape without VAT lines, which a foreign customer's line has when it
    // carries no VAT.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], P24 + "<TaxCode>" + c.code + "</TaxCode>");
    EXPECT_EQ(codes[1], codes[0]);
    std::vector<std::string> ids = lines_with(got, "<CustomerID>");
    // The identifier occurs three times: in the transaction's header, 16 blanks deep, and then in
    // each of the two lines, 20 blanks deep. For category 6 the count still holds, because the
    // element is written with nothing in it.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], P16 + "<CustomerID>" + c.id + "</CustomerID>");
    EXPECT_EQ(ids[1], P20 + "<CustomerID>" + c.id + "</CustomerID>");
  }
}

// Reverse charge: 00 and the code's digits whatever its first character;
// the SupplierID of the second line after a tab and a blank; no rate, as
// its code 310312 (listed at 0 %) says.
TEST(SalesJournal, ReverseChargeLine) {
  // The data cover several conversions at once. The name has characters that must be escaped, the
  // account 701.01 loses its dot and is written 70101, and the code X1234567 ends in the same
  // identifier that an empty code gets in the zero-rate test.
  TestLedger l({{.code = 2, .name = "A & B <Cereale>", .fiscal_code = "X1234567", .category = 0, .account = 4111}},
               {{.code = 1, .text = "Cereale", .account = "701.01"}});
  // The line has a rate of 21 but is expected with TaxPercentage 0 and code 310312: reverse_charge
  // takes precedence over the rate. It also changes the description, which gains "cu TAXARE
  // INVERSA".
  auto line = builders::invoice_line({.partner = 2, .number = 9, .day = 30, .value_with_vat = 100000,
                                      .vat_amount = 0, .vat_rate = 21, .destination = 1, .reverse_charge = 1});
  expect_lines(journal_of(l, 6, line),
               transaction_head("2_1_9", "06", "2026-06-30",
                                "Contare factura cu TAXARE INVERSA nr 9 catre A &amp; B &lt;Cereale&gt;",
                                "080000000000000") +
                   full_line(1, "4111", "9", "080000000000000", P20, "Cereale", "Debit", "1000.00", "310312", "0",
                             "0.00", "06") +
                   full_line(2, "70101", "9", "080000000000000", P16t + " ", "Cereale", "Credit", "1000.00", "310312",
                             "0", "0.00", "06") +
                   std::vector<std::string>{P12 + "</Transaction>"});
}

// A reverse-charge transaction names its customer as the master data do:
// a personal code keeps its kind 03, a company's code its kind 00.
TEST(SalesJournal, ReverseChargeNamesTheCustomersOneIdentifier) {
  // Both codes get the identifiers that the zero-rate test expects for them, so the reverse charge
  // must not alter how a customer is named. The company's code loses its RO, the personal code is
  // kept whole behind 03.
  struct Case {
    const char* fiscal_code;
    const char* id;
  } cases[] = {
      {"1800101123456", "031800101123456"},
      {"RO20000005", "0020000005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fiscal_code);
    TestLedger l({{.code = 2, .name = "Ion", .fiscal_code = c.fiscal_code, .category = 0, .account = 4111}},
                 {{.code = 1, .text = "Cereale", .account = "701"}});
    auto line = builders::invoice_line({.partner = 2, .number = 9, .day = 30, .value_with_vat = 100000,
                                        .vat_amount = 0, .vat_rate = 21, .destination = 1, .reverse_charge = 1});
    const std::vector<std::string> lines = journal_of(l, 6, line);
    // The transaction's and both lines'.
    EXPECT_EQ(lines_with(lines, "<CustomerID>").size(), 3u);
    // Searching for the whole element and again finding three shows that no occurrence differs.
    // The count before it, of the bare tag, rules out further CustomerID elements with another
    // value.
    EXPECT_EQ(lines_with(lines, "<CustomerID>" + std::string(c.id) + "</CustomerID>").size(), 3u);
  }
}

// A domestic line at rate 0 without reverse charge has two lines only and the code 310314, not the
// 310312 of a reverse charge. SupplierID keeps the usual P16t in both lines. The three customers
// differ in fiscal code alone, so the identifier is all that changes.
TEST(SalesJournal, ZeroRateLineAndItsIdentifiers) {
  struct Case {
    const char* fiscal_code;
    const char* id;
  } cases[] = {
      {"1800101123456", "031800101123456"},  // a personal code
      {"", "080000000000000"},               // no code
      {"RO20000005", "0020000005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fiscal_code);
    TestLedger l({{.code = 5, .name = "Ion", .fiscal_code = c.fiscal_code, .category = 0, .account = 4111}},
                 {{.code = 1, .text = "Marfuri", .account = "707"}});
    auto line = builders::invoice_line({.partner = 5, .number = 3, .day = 1, .value_with_vat = 5000,
                                        .vat_amount = 0, .vat_rate = 0, .destination = 1});
    expect_lines(journal_of(l, 2, line),
                 transaction_head("5_1_3", "02", "2026-02-01", "Contare factura nr 3 catre Ion", c.id) +
                     full_line(1, "4111", "3", c.id, P16t, "Marfuri", "Debit", "50.00", "310314", "0", "0.00", "02") +
                     full_line(2, "707", "3", c.id, P16t, "Marfuri", "Credit", "50.00", "310314", "0", "0.00", "02") +
                     std::vector<std::string>{P12 + "</Transaction>"});
  }
}

// Types 3 and 7 both count as receipts here. The description names the number but no customer,
// unlike that of an invoice; it is read at index 5 of the transaction's head.
TEST(SalesJournal, FiscalReceiptOfADomesticCustomerIsAZReport) {
  TestLedger l = sample_ledger();
  for (uint8_t type : {3, 7}) {
    auto line = builders::invoice_line({.partner = 5, .type = type, .number = 77, .value_with_vat = 11900,
                                        .vat_amount = 1900, .vat_rate = 19, .destination = 1});
    EXPECT_EQ(journal_of(l, 1, line)[5], P16 + "<Description>Contare Raport Z nr 77</Description>");
  }
}

// Without a destination: no account on the revenue line (the element,
// which the schema requires, empty) and no text, "TVA" alone on the VAT
// lines. A destination the ledger lacks is the same, and reported.
TEST(SalesJournal, LineWithoutDestination) {
  // 0 means that the line has no destination, while 9 is a code the sample ledger lacks, as it
  // holds only destination 1. Both must give the same lines and differ only in the report.
  for (uint8_t destination : {0, 9}) {
    SCOPED_TRACE(destination);
    TestLedger l = sample_ledger();
    auto line = builders::invoice_line({.partner = 5, .number = 5, .value_with_vat = 11900, .vat_amount = 1900,
                                        .vat_rate = 19, .destination = destination});
    std::vector<std::string> notes;
    // The callback gathers the reports in notes, so that the test can compare their number as well
    // as their text.
    std::vector<std::string> got = journal_of(l, 1, line, {[&](const std::string& n) { notes.push_back(n); }});
    std::vector<std::string> accounts = lines_with(got, "<AccountID>");
    // The VAT lines are written even without a destination, since the line still has a rate and
    // VAT. Index 1 is the revenue line, whose account would have come from the destination.
    ASSERT_EQ(accounts.size(), 4u);
    EXPECT_EQ(accounts[1], P16t + "<AccountID></AccountID>");
    // The tab in the search text leaves out the transaction's own Description, which follows 16
    // blanks with no tab. What remains is one description per transaction line, in order.
    std::vector<std::string> descriptions = lines_with(got, "\t<Description>");
    ASSERT_EQ(descriptions.size(), 4u);
    EXPECT_EQ(descriptions[0], P16t + "<Description></Description>");
    EXPECT_EQ(descriptions[1], P16t + "<Description></Description>");
    EXPECT_EQ(descriptions[2], P16t + "<Description>TVA</Description>");
    EXPECT_EQ(descriptions[3], P16t + "<Description>TVA</Description>");
    // A missing destination is no error and stays silent. An unknown one must be reported exactly
    // once for the transaction, not once for each line that would have used it; comparing whole
    // vectors checks that.
    if (destination == 0)
      EXPECT_TRUE(notes.empty());
    else
      EXPECT_EQ(notes, std::vector<std::string>{"Doc 5: destinatia 9 lipseste din fisierul destinatiilor"});
  }
}

// A negative invoice is posted with negative amounts instead of being turned positive. The net is
// -11900 + 1900 = -10000, so -100.00 stands where an invoice would have 100.00.
TEST(SalesJournal, CreditNoteKeepsItsMinusSigns) {
  TestLedger l = sample_ledger();
  auto line = builders::invoice_line({.partner = 5, .number = 6, .value_with_vat = -11900, .vat_amount = -1900,
                                      .vat_rate = 19, .destination = 1});
  // The search finds only the inner Amount elements, because in DebitAmount, CreditAmount and
  // TaxAmount the bracket does not come right before "Amount". Each line gives two matches, the
  // posted sum and then its tax, hence eight for four lines.
  std::vector<std::string> amounts = lines_with(journal_of(l, 1, line), "<Amount>");
  EXPECT_EQ(amounts, (std::vector<std::string>{
                         P24 + "<Amount>-100.00</Amount>", P28 + "<Amount>-19.00</Amount>",
                         P24 + "<Amount>-100.00</Amount>", P28 + "<Amount>-19.00</Amount>",
                         P24 + "<Amount>-19.00</Amount>", P28 + "<Amount>0.00</Amount>",
                         P24 + "<Amount>-19.00</Amount>", P28 + "<Amount>0.00</Amount>"}));
}

// A destination text with blanks around it and a character to escape.
TEST(SalesJournal, DestinationTextTrimmedAndEscaped) {
  // The customer's name has blanks on both ends and the destination's text has one in front, so
  // both sources of text are checked for trimming.
  TestLedger l({{.code = 5, .name = "  Client  ", .fiscal_code = "RO20000005"}},
               {{.code = 1, .text = " Marfuri & ambalaje", .account = "707"}});
  auto line = builders::invoice_line(
      {.partner = 5, .number = 1, .value_with_vat = 11900, .vat_amount = 1900, .vat_rate = 19, .destination = 1});
  std::vector<std::string> got = journal_of(l, 1, line);
  EXPECT_EQ(got[5], P16 + "<Description>Contare factura nr 1 catre Client</Description>");
  EXPECT_EQ(lines_with(got, "\t<Description>")[0], P16t + "<Description>Marfuri &amp; ambalaje</Description>");
  // The text must be trimmed before "TVA " is put in front of it; otherwise its leading blank
  // would remain as a second blank in the middle. Index 2 is the first VAT line.
  EXPECT_EQ(lines_with(got, "\t<Description>")[2], P16t + "<Description>TVA Marfuri &amp; ambalaje</Description>");
}

// journal_takes decides from the line's type and the customer's category. Types 1, 3 and 7 pass
// for category 1, while category 3 is refused whatever the type.
TEST(SalesJournal, WhichLinesBecomeTransactions) {
  auto c1 = builders::make(CustomerValues{.code = 1, .category = 1});
  auto c3 = builders::make(CustomerValues{.code = 1, .category = 3});
  // Going through 0 to 9 also checks the types next to the accepted ones, such as 2 and 6. A null
  // customer must give false for each type, so journal_takes has to test the pointer before it
  // reads the category.
  for (int type = 0; type <= 9; ++type) {
    SCOPED_TRACE(type);
    auto line = builders::invoice_line({.partner = 1, .type = static_cast<uint8_t>(type), .number = 1});
    bool journal = type == 1 || type == 3 || type == 7;
    EXPECT_EQ(journal_takes(line, &c1), journal);
    EXPECT_FALSE(journal_takes(line, &c3));
    EXPECT_FALSE(journal_takes(line, nullptr));
  }
}

}  // namespace
