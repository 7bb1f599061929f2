// The sales invoices: the Invoice element of an invoice line (types 380 and
// 751), its TaxCodes, identifiers and addresses, the one rule of which lines
// become invoices, and the section's count and totals taken by that rule.
// Expected lines are worked out from what an invoice must hold.
#include "auditfile/customers/sales_invoices.h"

#include <gtest/gtest.h>

#include "tests/auditfile_customers/sales_ledger.h"

namespace {

using namespace customers;
using namespace customers_test;
using builders::CustomerValues;
using builders::LineValues;

// Element depths in blanks. The writer's indentation is part of what is compared, so these must
// match its output exactly.
const std::string P12(12, ' '), P16(16, ' '), P20(20, ' '), P24(24, ' '), P28(28, ' ');
// The Country line is indented with 17 blanks and two tabs, unlike its neighbours, which use
// blanks alone. An editor that turns tabs into blanks would make each comparison of that line
// fail.
const std::string kCountryPrefix = std::string(17, ' ') + "\t\t";

// Customer 5 and destination 1 are the values element() expects by default, so changing either
// here means changing the defaults of Expected too. The flags are the ledger's own: 0x08 moves a
// rate to another tax code, for example 19 % from 310309 to 310335.
TestLedger sample_ledger(uint8_t flags = 0) {
  return TestLedger({{.code = 5, .name = "Client Unu SRL", .county = "Cluj", .locality = "Cluj-Napoca",
                      .fiscal_code = "RO20000005", .category = 1, .account = 4111}},
                    {{.code = 1, .text = "Marfuri", .account = "707"}}, flags);
}

// Captures the lines written for a single invoice line. Each call makes a new writer, so nothing
// can carry over from an earlier invoice; the tests about carry-over build one writer themselves
// and call write() several times.
std::vector<std::string> invoice_of(InvoiceFile file, const TestLedger& l, unsigned month,
                                    const customer_invoice& line, Reports reports = {}) {
  return written([&] {
    SalesInvoiceWriter w(file, *l, month, 2026, reports);
    w.write(line, l.customer(line.customer_code));
  });
}

// The element of an invoice line of customer 5; the values that differ are given.
struct Expected {
  // These are texts as they must appear in the file, not amounts to be formatted. The net serves
  // as both UnitPrice and TaxBase, while amount and vat go through ron() for the InvoiceLineAmount
  // and TaxAmount blocks.
  std::string number, type, date, period, line_number, tax_code, rate, net, amount, vat;
  std::string document_type = "1";  // of the TransactionID
  // A whole line with its indentation, so that a test can replace the identifier without touching
  // the rest. The value is 00 followed by the fiscal code without RO: RO20000005 gives 0020000005.
  std::string customer_id_line = P20 + "<CustomerID>0020000005</CustomerID>";
  std::string region_line = P24 + "<Region>RO-CJ</Region>";
  // A list and not two strings, because the number of lines varies: a line with no destination has
  // only the empty AccountID, and a destination the ledger lacks adds an empty ProductDescription.
  std::vector<std::string> destination = {P20 + "<AccountID>707</AccountID>",
                                          P20 + "<ProductDescription>Marfuri</ProductDescription>"};
  // Kept apart from the destination lines because the Description element is written even when
  // there is no destination, and is then empty.
  std::string description = "Marfuri";
};

// Builds the full expected Invoice from the fixed values of customer 5, year 2026 and account
// 4111, with the varying ones taken from e. The order of the lines is relied on elsewhere:
// EachInvoiceOfARunIsWhole replaces entries 5 (City) and 18 (TransactionID) by index, so a line
// added or removed before them shifts those replacements.
std::vector<std::string> element(const Expected& e) {
  return std::vector<std::string>{
             P12 + "<Invoice>",
             P16 + "<InvoiceNo>" + e.number + "</InvoiceNo>",
             P16 + "<CustomerInfo>",
             e.customer_id_line,
             P20 + "<BillingAddress>",
             P24 + "<City>Cluj-Napoca</City>",
             e.region_line,
             kCountryPrefix + "<Country>RO</Country>",
             P24 + "<AddressType>PostalAddress</AddressType>",
             P20 + "</BillingAddress>",
             P16 + "</CustomerInfo>",
             P16 + "<AccountID>4111</AccountID>",
             P16 + "<Period>" + e.period + "</Period>",
             P16 + "<PeriodYear>2026</PeriodYear>",
             P16 + "<InvoiceDate>" + e.date + "</InvoiceDate>",
             P16 + "<InvoiceType>" + e.type + "</InvoiceType>",
             P16 + "<SelfBillingIndicator>0</SelfBillingIndicator>",
             P16 + "<BatchID>915</BatchID>",
             P16 + "<TransactionID>915_5_" + e.document_type + "_" + e.number + "</TransactionID>",
             P16 + "<InvoiceLine>",
             P20 + "<LineNumber>" + e.line_number + "</LineNumber>",
         } +
         e.destination +
         std::vector<std::string>{
             P20 + "<Quantity>1.000</Quantity>",
             P20 + "<UnitPrice>" + e.net + "</UnitPrice>",
             P20 + "<TaxPointDate>" + e.date + "</TaxPointDate>",
             P20 + "<Description>" + e.description + "</Description>",
             P20 + "<InvoiceLineAmount>",
         } +
         ron(P24, e.amount) +
         std::vector<std::string>{
             P20 + "</InvoiceLineAmount>",
             P20 + "<DebitCreditIndicator>C</DebitCreditIndicator>",
             P20 + "<TaxInformation>",
             P24 + "<TaxType>300</TaxType>",
             P24 + "<TaxCode>" + e.tax_code + "</TaxCode>",
             P24 + "<TaxPercentage>" + e.rate + "</TaxPercentage>",
             P24 + "<TaxBase>" + e.net + "</TaxBase>",
             P24 + "<TaxAmount>",
         } +
         ron(P28, e.vat) +
         std::vector<std::string>{
             P24 + "</TaxAmount>",
             P24 + "<TaxDeclarationPeriod>" + e.date + "</TaxDeclarationPeriod>",
             P20 + "</TaxInformation>",
             P16 + "</InvoiceLine>",
             P12 + "</Invoice>",
         };
}

TEST(SalesInvoices, InvoiceLineGivesAnInvoiceOfType380) {
  TestLedger l = sample_ledger();
  // Amounts are in hundredths and the value includes the VAT: 11900 - 1900 = 10000, written as
  // 100.00, with 19.00 of VAT. With ledger flags 0, the 19 % rate gives 310309.
  auto line = builders::invoice_line({.partner = 5, .type = 1, .number = 123, .day = 15, .value_with_vat = 11900,
                                      .vat_amount = 1900, .vat_rate = 19, .destination = 1, .line = 2});
  expect_lines(invoice_of(InvoiceFile::invoices, l, 1, line),
               element({.number = "123", .type = "380", .date = "2026-01-15", .period = "01", .line_number = "2",
                        .tax_code = "310309", .rate = "19", .net = "100.00", .amount = "100.00", .vat = "19.00"}));
}

// An invoice with fiscal receipt: type 751; the customer by its one
// identifier (a code that begins with 0 is a code, as everywhere in the
// file); a reverse-charge mark changes neither the code nor the amount.
TEST(SalesInvoices, FiscalReceiptLineGivesAnInvoiceOfType751) {
  // Satu-Mare with a hyphen is the spelling the fiscal receipts recognise; invoices know the
  // county as Satu Mare. The leading zero of the fiscal code stays, so 00 and 0123456 give
  // 000123456. The flag 0x08 is what makes the 19 % code 310335.
  TestLedger l({{.code = 5, .name = "Client", .county = "Satu-Mare", .locality = "Cluj-Napoca",
                 .fiscal_code = "0123456", .category = 1, .account = 4111}},
               {{.code = 1, .text = "Marfuri", .account = "707"}}, 0x08);
  // The reverse-charge mark is set on purpose. On an invoice it would give 310312 with rate 0 and
  // no VAT, while here the line keeps its rate of 19, its net of 2380 - 380 = 2000 and its VAT of
  // 3.80.
  auto line = builders::invoice_line({.partner = 5, .type = 1, .number = 44, .day = 3, .value_with_vat = 2380,
                                      .vat_amount = 380, .vat_rate = 19, .destination = 1, .line = 1,
                                      .reverse_charge = 1});
  expect_lines(invoice_of(InvoiceFile::fiscal_receipts, l, 3, line),
               element({.number = "44", .type = "751", .date = "2026-03-03", .period = "03", .line_number = "1",
                        .tax_code = "310335", .rate = "19", .net = "20.00", .amount = "20.00", .vat = "3.80",
                        .customer_id_line = P20 + "<CustomerID>000123456</CustomerID>",
                        .region_line = P24 + "<Region>RO-SM</Region>"}));
}

// Reverse charge on an invoice: the net as the line's amount and 310312.
// The VAT of a reverse charge is the customer's: the line carries the
// net, no rate and no VAT, as its code 310312 (listed at 0 %) says.
TEST(SalesInvoices, ReverseChargeInvoiceCarriesTheNet) {
  TestLedger l = sample_ledger();
  // The record still holds a rate of 21 and a VAT of 21000, so the expected zeros show that the
  // writer drops them and does not copy them. The net is 100000 - 21000 = 79000, that is 790.00.
  auto line = builders::invoice_line({.partner = 5, .number = 9, .day = 30, .value_with_vat = 100000,
                                      .vat_amount = 21000, .vat_rate = 21, .destination = 1, .line = 1,
                                      .reverse_charge = 1});
  expect_lines(invoice_of(InvoiceFile::invoices, l, 6, line),
               element({.number = "9", .type = "380", .date = "2026-06-30", .period = "06", .line_number = "1",
                        .tax_code = "310312", .rate = "0", .net = "790.00", .amount = "790.00", .vat = "0.00"}));
  // The same net checked on the function alone, in hundredths, so a failure here points to the
  // amount and not to the way it is written.
  EXPECT_EQ(invoice_line_amount(line), 79000);
}

TEST(SalesInvoices, TaxCodeByReverseChargeCategoryAndRate) {
  // The cases show which condition wins. On an invoice, reverse charge comes before the category
  // and the destination's flag. Then categories 2, 4, 5 and 7 without VAT take a code of their
  // own, whatever the rate: category 5 at 19 % with no VAT gives 310301. The rest go by rate and
  // ledger flag, and a rate with no code of its own, such as 0, 20 or 24, falls to 310314. On a
  // fiscal receipt the reverse-charge mark has no effect.
  struct Case {
    InvoiceFile file;
    uint8_t category, flag, rate, reverse, ledger_flags;
    const char* code;
    // Matters for the foreign categories: category 2 with VAT charged takes the code of its rate,
    // and without VAT the code of its category. Category 1 goes by the rate even when this is left
    // at 0, as the 9 % and 5 % cases show.
    double vat = 0;  // hundredths
  } cases[] = {
      {InvoiceFile::invoices, 1, 0, 19, 1, 0, "310312"},
      {InvoiceFile::invoices, 4, 1, 0, 1, 0, "310312"},
      {InvoiceFile::invoices, 2, 1, 0, 0, 0, "310306"},
      {InvoiceFile::invoices, 2, 0, 0, 0, 0, "310301"},
      {InvoiceFile::invoices, 5, 0, 19, 0, 0, "310301"},
      {InvoiceFile::invoices, 4, 1, 0, 0, 0, "310305"},
      {InvoiceFile::invoices, 4, 0, 0, 0, 0, "310313"},
      {InvoiceFile::invoices, 7, 0, 0, 0, 0, "310301"},
      // A foreign customer charged VAT: the code of its rate.
      {InvoiceFile::invoices, 2, 1, 21, 0, 0, "310344", 21},
      {InvoiceFile::invoices, 4, 0, 19, 0, 0x08, "310335", 19},
      {InvoiceFile::invoices, 0, 0, 9, 0, 0, "310310"},
      {InvoiceFile::invoices, 1, 0, 9, 0, 0x08, "310336"},
      {InvoiceFile::invoices, 1, 0, 5, 0, 0, "310311"},
      {InvoiceFile::invoices, 1, 0, 21, 0, 0, "310344"},
      {InvoiceFile::invoices, 1, 0, 11, 0, 0x08, "310354"},
      {InvoiceFile::invoices, 1, 0, 0, 0, 0, "310314"},
      {InvoiceFile::invoices, 1, 0, 20, 0, 0, "310314"},
      {InvoiceFile::invoices, 1, 0, 24, 0, 0x08, "310314"},
      {InvoiceFile::fiscal_receipts, 1, 1, 21, 1, 0x08, "310350"},
      {InvoiceFile::fiscal_receipts, 1, 0, 24, 0, 0, "310314"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.category)) + "/" + std::to_string(c.flag) + "/" + std::to_string(c.rate) +
                 "/" + std::to_string(c.reverse));
    // The foreign tax flag belongs to the destination and not to the line, so the line below has
    // to name destination 1 for the flag to count.
    TestLedger l({{.code = 1, .name = "C", .county = "Cluj", .fiscal_code = "RO20000005", .category = c.category}},
                 {{.code = 1, .text = "D", .account = "7", .foreign_tax_flag = c.flag}}, c.ledger_flags);
    // The VAT is added on top of 100, so the net stays 1.00 in each case and only the conditions
    // under test differ.
    auto line = builders::invoice_line({.partner = 1, .number = 1, .value_with_vat = 100 + c.vat,
                                        .vat_amount = c.vat, .vat_rate = c.rate, .destination = 1,
                                        .reverse_charge = c.reverse});
    // Comparing the whole list also proves that the invoice holds exactly one TaxCode.
    EXPECT_EQ(lines_with(invoice_of(c.file, l, 1, line), "<TaxCode>"),
              std::vector<std::string>{P24 + "<TaxCode>" + c.code + "</TaxCode>"});
  }
}

// Foreign customers: the identifier four blanks less deep, the country of
// the code's first two characters, no Region.
TEST(SalesInvoices, ForeignCustomersAddress) {
  // The expected identifiers show the prefix changing with the category: 01 before the full code
  // for category 5, 02 for category 4. A code that is only the country, MD, is completed with the
  // customer's number in the ledger: 02MD17. For SE 1 in category 6 there is no CustomerID line at
  // all, though the country is still SE.
  struct Case {
    uint8_t category;
    const char* fiscal_code;
    std::vector<std::string> want;  // the lines from CustomerID to Country
  } cases[] = {
      {5, "HU12345678",
       {P16 + "<CustomerID>01HU12345678</CustomerID>", P20 + "<BillingAddress>", P24 + "<City>Budapest</City>",
        kCountryPrefix + "<Country>HU</Country>"}},
      {4, "MD",
       {P16 + "<CustomerID>02MD17</CustomerID>", P20 + "<BillingAddress>", P24 + "<City>Budapest</City>",
        kCountryPrefix + "<Country>MD</Country>"}},
      {6, "SE 1",
       {P20 + "<BillingAddress>", P24 + "<City>Budapest</City>", kCountryPrefix + "<Country>SE</Country>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fiscal_code);
    TestLedger l({{.code = 17, .name = "Ext", .county = "Cluj", .locality = "Budapest", .fiscal_code = c.fiscal_code,
                   .category = c.category}},
                 {});
    // No destination is named, which changes only the InvoiceLine part, after the address lines
    // compared here.
    auto line = builders::invoice_line({.partner = 17, .number = 1, .value_with_vat = 100});
    std::vector<std::string> got = invoice_of(InvoiceFile::invoices, l, 1, line);
    // The first three lines are Invoice, InvoiceNo and CustomerInfo, so the comparison starts
    // where CustomerID belongs. Where that line is not expected, BillingAddress must stand in its
    // place, which proves that it was left out and not just moved.
    std::vector<std::string> address(got.begin() + 3, got.begin() + 3 + static_cast<long>(c.want.size()));
    EXPECT_EQ(address, c.want);
    // The ledger gives these customers the county Cluj, which would yield RO-CJ for a domestic
    // customer, so it is the category that suppresses the Region.
    EXPECT_TRUE(lines_with(got, "<Region>").empty());
  }
}

TEST(SalesInvoices, RegionByEachEditionsCountyNames) {
  // The two files look the county up by different names, so one customer can have a Region in one
  // and none in the other: Satu Mare is known to invoices, Satu-Mare to fiscal receipts. Case does
  // not matter, but the rest of the name must match in full: Bistrita is found and Bistrita-Nasaud
  // is not.
  struct Case {
    const char* county;
    const char* invoices;  // the Region of an invoice; "" none
    const char* receipts;  // of an invoice with fiscal receipt
  } cases[] = {
      {"Cluj", "RO-CJ", "RO-CJ"},
      {"CLUJ", "RO-CJ", "RO-CJ"},
      {"Bistrita", "RO-BN", "RO-BN"},
      {"Bistrita-Nasaud", "", ""},
      {"Satu Mare", "RO-SM", ""},
      {"Satu-Mare", "", "RO-SM"},
      {"Bucuresti", "RO-B", "RO-B"},  // a one-letter code: no blank after it
      {"ALTE TARI", "RO-AT", "RO-AT"},
      {"alte tari", "RO-AT", "RO-AT"},
      {"  Cluj", "", ""},  // blanks before the name are not the name
      {"Caras-Severin", "RO-CS", "RO-CS"},
      {"Nicaieri", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.county);
    TestLedger l({{.code = 3, .county = c.county, .fiscal_code = "RO20000005", .category = 1}}, {});
    auto line = builders::invoice_line({.partner = 3, .number = 1, .value_with_vat = 100});
    for (InvoiceFile file : {InvoiceFile::invoices, InvoiceFile::fiscal_receipts}) {
      std::string want = file == InvoiceFile::invoices ? c.invoices : c.receipts;
      std::vector<std::string> notes;
      // The lambda collects the writer's reports, so each case checks the note together with the
      // Region: a county gives either a Region and no note, or no Region and exactly one note.
      std::vector<std::string> regions = lines_with(
          invoice_of(file, l, 1, line, {[&](const std::string& n) { notes.push_back(n); }}), "<Region>");
      if (want.empty()) {
        // Never the code of a customer read before: no Region, and a report.
        EXPECT_TRUE(regions.empty());
        // The report quotes the county as the ledger holds it, leading blanks included, so an
        // empty name shows as two quotes with nothing between them.
        EXPECT_EQ(notes, std::vector<std::string>{"Clientul 3: judetul '" + std::string(c.county) +
                                                  "' nu e in tabela judetelor"});
      } else {
        EXPECT_EQ(regions, std::vector<std::string>{P24 + "<Region>" + want + "</Region>"});
        EXPECT_TRUE(notes.empty());
      }
    }
  }
}

// The county found is the customer's own, not the one of the customer
// written before.
TEST(SalesInvoices, CountyIsNeverTakenFromTheCustomerBefore) {
  TestLedger l({{.code = 1, .county = "Cluj", .fiscal_code = "RO20000005", .category = 1},
                {.code = 2, .county = "Atlantida", .fiscal_code = "RO20000005", .category = 1}},
               {});
  // Both customers go through one writer, which is the point of the test: invoice_of() makes a new
  // writer for each line and could not show a county left over from the customer before.
  std::vector<std::string> got = written([&] {
    SalesInvoiceWriter w(InvoiceFile::invoices, *l, 1, 2026);
    for (uint16_t code : {1, 2}) w.write(builders::invoice_line({.partner = code, .number = 1}), l.customer(code));
  });
  // Two invoices are written and one Region is expected, that of customer 1. Atlantida is in
  // neither table, so customer 2 must have none; a leftover county would show as a second RO-CJ.
  EXPECT_EQ(lines_with(got, "<Region>"), std::vector<std::string>{P24 + "<Region>RO-CJ</Region>"});
}

// Without a destination the line's account is empty (the schema requires
// the element) and it has no product description; a destination the
// ledger lacks is the same, reported.
TEST(SalesInvoices, LineWithoutDestination) {
  TestLedger l = sample_ledger();
  // Destination code 0 means that the line names no destination. It is an ordinary case and
  // differs from a code that is not found in the ledger, tested below.
  auto line = builders::invoice_line({.partner = 5, .number = 7, .day = 1, .value_with_vat = 1000, .vat_amount = 0,
                                      .vat_rate = 0, .destination = 0, .line = 1});
  expect_lines(invoice_of(InvoiceFile::invoices, l, 1, line),
               element({.number = "7", .type = "380", .date = "2026-01-01", .period = "01", .line_number = "1",
                        .tax_code = "310314", .rate = "0", .net = "10.00", .amount = "10.00", .vat = "0.00",
                        .destination = {P20 + "<AccountID></AccountID>"},
                        .description = ""}));
  // The sample ledger holds only destination 1. Here the ProductDescription element is written,
  // but empty, whereas for code 0 it is left out altogether.
  line.destination_code = 4;
  std::vector<std::string> notes;
  expect_lines(invoice_of(InvoiceFile::invoices, l, 1, line, {[&](const std::string& n) { notes.push_back(n); }}),
               element({.number = "7", .type = "380", .date = "2026-01-01", .period = "01", .line_number = "1",
                        .tax_code = "310314", .rate = "0", .net = "10.00", .amount = "10.00", .vat = "0.00",
                        .destination = {P20 + "<AccountID></AccountID>", P20 + "<ProductDescription></ProductDescription>"},
                        .description = ""}));
  // The report names the document and the destination code, so that the line can be found in the
  // ledger.
  EXPECT_EQ(notes, std::vector<std::string>{"Doc 7: destinatia 4 lipseste din fisierul destinatiilor"});
}

TEST(SalesInvoices, TextsEscapedWhole) {
  // Between them the two texts hold all five characters that XML escapes. Escaping lengthens them,
  // and the expected lines show that nothing is cut off at the end.
  TestLedger l({{.code = 5, .county = "Cluj", .locality = "Sat <Nou> & Co", .fiscal_code = "RO20000005"}},
               {{.code = 1, .text = "Piese \"auto\" & 'moto'", .account = "707"}});
  auto line = builders::invoice_line({.partner = 5, .number = 1, .value_with_vat = 100, .destination = 1});
  std::vector<std::string> got = invoice_of(InvoiceFile::invoices, l, 1, line);
  EXPECT_EQ(lines_with(got, "<City>"), std::vector<std::string>{P24 + "<City>Sat &lt;Nou&gt; &amp; Co</City>"});
  EXPECT_EQ(lines_with(got, "<Description>"),
            std::vector<std::string>{P20 + "<Description>Piese &quot;auto&quot; &amp; &apos;moto&apos;</Description>"});
}

// One writer's invoices, each whole as it would be alone: the customer's
// lines for each of its invoices (also after another customer's), the
// destination's for each line that names it, the TransactionID of each
// document (two customers number their documents alike).
TEST(SalesInvoices, EachInvoiceOfARunIsWhole) {
  // The two customers differ in name, town, county and fiscal code, and the two destinations in
  // text and account, so a value kept from the previous invoice would show in the comparison.
  TestLedger l({{.code = 5, .name = "Client Unu SRL", .county = "Cluj", .locality = "Cluj-Napoca",
                 .fiscal_code = "RO20000005", .category = 1, .account = 4111},
                {.code = 6, .name = "Client Doi SRL", .county = "Brasov", .locality = "Brasov",
                 .fiscal_code = "RO20000006", .category = 1, .account = 4111}},
               {{.code = 1, .text = "Marfuri", .account = "707"}, {.code = 2, .text = "Servicii", .account = "704"}});
  // The order matters: customer 5, then 6, then 5 again, and destination 1, then 2, then 1.
  // Anything the writer remembers has to be replaced on each change and be right again on the
  // return. The first two lines belong to the same document 10, yet each gives an Invoice element
  // of its own.
  const std::vector<customer_invoice> lines = {
      builders::invoice_line({.partner = 5, .number = 10, .day = 5, .value_with_vat = 11900, .vat_amount = 1900,
                              .vat_rate = 19, .destination = 1, .line = 1}),
      builders::invoice_line({.partner = 5, .number = 10, .day = 5, .value_with_vat = 12100, .vat_amount = 2100,
                              .vat_rate = 21, .destination = 2, .line = 2}),
      builders::invoice_line({.partner = 6, .number = 10, .day = 6, .value_with_vat = 1000, .destination = 1}),
      builders::invoice_line({.partner = 5, .number = 11, .day = 7, .value_with_vat = 11900, .vat_amount = 1900,
                              .vat_rate = 19, .destination = 1, .line = 1}),
  };
  // The line of customer 6 gives no VAT, rate or line number, so the expected element has rate 0
  // with code 310314, a net equal to the full value of 10.00, and line number 1.
  std::vector<std::string> other = element({.number = "10", .type = "380", .date = "2026-01-06", .period = "01",
                                            .line_number = "1", .tax_code = "310314", .rate = "0", .net = "10.00",
                                            .amount = "10.00", .vat = "0.00",
                                            .customer_id_line = P20 + "<CustomerID>0020000006</CustomerID>",
                                            .region_line = P24 + "<Region>RO-BV</Region>"});
  // Expected has no field for the town or for the customer's number in the TransactionID, so these
  // two entries of element()'s list are replaced by position.
  other[5] = P24 + "<City>Brasov</City>";
  other[18] = P16 + "<TransactionID>915_6_1_10</TransactionID>";
  const std::vector<std::string> want =
      element({.number = "10", .type = "380", .date = "2026-01-05", .period = "01", .line_number = "1",
               .tax_code = "310309", .rate = "19", .net = "100.00", .amount = "100.00", .vat = "19.00"}) +
      element({.number = "10", .type = "380", .date = "2026-01-05", .period = "01", .line_number = "2",
               .tax_code = "310344", .rate = "21", .net = "100.00", .amount = "100.00", .vat = "21.00",
               .destination = {P20 + "<AccountID>704</AccountID>", P20 + "<ProductDescription>Servicii</ProductDescription>"},
               .description = "Servicii"}) +
      other +
      element({.number = "11", .type = "380", .date = "2026-01-07", .period = "01", .line_number = "1",
               .tax_code = "310309", .rate = "19", .net = "100.00", .amount = "100.00", .vat = "19.00"});
  expect_lines(written([&] {
                 SalesInvoiceWriter w(InvoiceFile::invoices, *l, 1, 2026);
                 for (const customer_invoice& line : lines) w.write(line, l.customer(line.customer_code));
               }),
               want);
}

// Which lines become invoices: the rule the writers and the header share.
TEST(SalesInvoices, WhichLinesBecomeInvoices) {
  // For invoices the document type decides: 1 and 7 are taken, 2, 3 and 9 are not. For fiscal
  // receipts the types listed are all taken. In both files a customer of category 3, or one the
  // ledger does not hold, gives no invoice.
  struct Case {
    InvoiceFile file;
    uint8_t type;
    int category;  // -1: a customer the ledger does not hold
    bool invoice;
  } cases[] = {
      {InvoiceFile::invoices, 1, 1, true},         {InvoiceFile::invoices, 1, 0, true},
      {InvoiceFile::invoices, 1, 2, true},         {InvoiceFile::invoices, 1, 6, true},
      {InvoiceFile::invoices, 1, 3, false},        {InvoiceFile::invoices, 2, 1, false},
      {InvoiceFile::invoices, 7, 1, true},         {InvoiceFile::invoices, 9, 1, false},
      {InvoiceFile::invoices, 7, 3, false},        {InvoiceFile::invoices, 3, 1, false},
      {InvoiceFile::invoices, 1, -1, false},       {InvoiceFile::fiscal_receipts, 1, 1, true},
      {InvoiceFile::fiscal_receipts, 2, 1, true},  {InvoiceFile::fiscal_receipts, 9, 1, true},
      {InvoiceFile::fiscal_receipts, 1, 0, true},  {InvoiceFile::fiscal_receipts, 7, 0, true},
      {InvoiceFile::fiscal_receipts, 1, 2, true},
      {InvoiceFile::fiscal_receipts, 1, 3, false}, {InvoiceFile::fiscal_receipts, 1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.file)) + " type " + std::to_string(c.type) + " category " +
                 std::to_string(c.category));
    // With category -1 the customer built here is not used: the call below passes a null pointer
    // in its place, which stands for a customer that was not found.
    auto customer = builders::make(CustomerValues{.code = 1, .category = static_cast<uint8_t>(c.category)});
    auto line = builders::invoice_line({.partner = 1, .type = c.type, .number = 1});
    EXPECT_EQ(becomes_invoice(c.file, line, c.category < 0 ? nullptr : &customer), c.invoice);
  }
  // A record emptied by the repair is never an invoice.
  auto customer = builders::make(CustomerValues{.code = 0, .category = 1});
  // The customer passed is present and of an ordinary category, and fiscal receipts do not select
  // by type in the cases above, so only the emptied line itself can be the reason for the refusal.
  EXPECT_FALSE(becomes_invoice(InvoiceFile::fiscal_receipts, builders::invoice_line({}), &customer));
}

TEST(SalesInvoices, TallyCountsWhatTheWritersWriteWithinTheRange) {
  // Customer 8 is left out on purpose, so that one of the lines below has no customer to be found.
  TestLedger l({{.code = 1, .category = 1}, {.code = 5, .category = 3}, {.code = 7, .category = 0}}, {});
  std::vector<customer_invoice> lines = {
      builders::invoice_line({.partner = 1, .type = 1, .number = 1, .value_with_vat = 11900}),
      builders::invoice_line({.partner = 1, .type = 3, .number = 2, .value_with_vat = 500}),  // not an invoice
      builders::invoice_line({.partner = 5, .type = 1, .number = 3, .value_with_vat = 700}),  // category 3
      builders::invoice_line({.partner = 7, .type = 1, .number = 4, .value_with_vat = 10000, .vat_amount = 1900,
                              .reverse_charge = 1}),                                           // its net
      builders::invoice_line({.partner = 8, .type = 1, .number = 5, .value_with_vat = 300}),  // no such customer
      builders::invoice_line({.partner = 7, .type = 1, .number = 6, .value_with_vat = -2000}),
      builders::invoice_line({}),                                                              // emptied
  };
  struct Case {
    InvoiceFile file;
    // Bounds on the customer code, both included: {1, 1} takes customer 1 alone. The empty range
    // takes every customer.
    partners::Range range;
    uint32_t count;
    double amount;
  } cases[] = {
      {InvoiceFile::invoices, {}, 3, 11900 + 8100 - 2000},
      {InvoiceFile::invoices, {1, 1}, 1, 11900},
      {InvoiceFile::invoices, {2, 7}, 2, 8100 - 2000},
      {InvoiceFile::invoices, {8, 65535}, 0, 0},
      {InvoiceFile::fiscal_receipts, {}, 4, 11900 + 500 + 8100 - 2000},
      {InvoiceFile::fiscal_receipts, {2, 65534}, 2, 8100 - 2000},
  };
  // Worked for invoices over the whole range: the lines numbered 1, 4 and 6 count, giving 11900 +
  // (10000 - 1900) - 2000 = 18000. Fiscal receipts also take the line of type 3, so they have 4
  // entries and 18500. A negative line counts as an entry and lowers the total.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.file)) + " " + std::to_string(c.range.from) + "-" + std::to_string(c.range.to));
    InvoiceTally t = tally_invoices(c.file, *l, lines, c.range);
    EXPECT_EQ(t.count, c.count);
    // Exact comparison of doubles holds here because the amounts are whole hundredths, which a
    // double represents exactly at this size.
    EXPECT_EQ(t.amount, c.amount);
  }
}

TEST(SalesInvoices, SectionStartTotalsAndEnd) {
  // The three calls must come in this order, as each writes its part straight to the output. The
  // end closes SalesInvoices but leaves SourceDocuments open for the sections that follow. The
  // total is given in hundredths: 19280 becomes 192.80.
  expect_lines(written([] {
                 write_sales_invoices_start();
                 write_sales_invoices_totals({3, 19280});
                 write_sales_invoices_end();
               }),
               {"    <SourceDocuments>", "        <SalesInvoices>", P12 + "<NumberOfEntries>3</NumberOfEntries>",
                P12 + "<TotalDebit>0.00</TotalDebit>", P12 + "<TotalCredit>192.80</TotalCredit>",
                "        </SalesInvoices>"});
  // A negative total stays in TotalCredit with its sign. Index 2 is the third line the totals
  // write, after NumberOfEntries and TotalDebit.
  EXPECT_EQ(written([] { write_sales_invoices_totals({2, -1050}); })[2], P12 + "<TotalCredit>-10.50</TotalCredit>");
}

}  // namespace
