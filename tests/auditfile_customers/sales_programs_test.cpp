// The customer-section deliverables end to end: each appends its lines to
// the D406 file the earlier pieces left, for the month or quarter its
// edition reads; the sales-invoices header states the count and totals of
// the invoices the later pieces write; the finished file is read back, its
// totals checked against its invoices and the document against the schema.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "tests/auditfile_customers/customer_unit.h"
#include "tests/auditfile_customers/d406_document.h"
#include "tests/auditfile_customers/sales_ledger.h"
#include "tests/auditfile_ledger/xml_check.h"

namespace {

using namespace customers_test;
using harness::Sandbox;

const std::string P12(12, ' '), P16(16, ' '), P24(24, ' ');

// Customer 5, "RO20000005" of category 1, and destination 1 on 707.
CustomerUnit sample_unit() {
  CustomerUnit u;
  u.customers = {{.code = 5, .name = "Client Unu SRL", .county = "Cluj", .locality = "Cluj-Napoca",
                  .fiscal_code = "RO20000005", .category = 1, .account = 4111}};
  u.destinations = {{.code = 1, .text = "Marfuri", .account = "707"}};
  return u;
}

// What a run appended to the text the file held before it.
std::vector<std::string> appended(const fs::path& file, const std::string& before) {
  std::string text = harness::read_file(file);
  EXPECT_TRUE(text.starts_with(before)) << "the file's earlier lines changed";
  return partners_test::split_lines(text.substr(std::min(before.size(), text.size())));
}

void expect_ran(const harness::Run& r) {
  ASSERT_EQ(r.exit_code, 0) << r.last().text() << r.stderr_text;
}

// ---- sales journal ----

TEST(SalesPrograms, audfcsn2_AppendsTheRatedTransactionOfTheMonth) {
  for (uint8_t flags : {0, 0x08}) {
    SCOPED_TRACE(flags);
    Sandbox sb;
    CustomerUnit u = sample_unit();
    u.ledger_flags = flags;
    u.invoices[1] = {{.partner = 5, .type = 1, .number = 123, .day = 15, .value_with_vat = 11900,
                      .vat_amount = 1900, .vat_rate = 19, .destination = 1, .line = 1}};
    lay_customer_unit(sb, u);
    const std::string before = d406_before("audfcsn2", 1);
    fs::path file = start_d406(sb, 1, 2026, before);
    expect_ran(sb.run_deliverable("audfcsn2", {"C", params(1, 2026)}, kWholeRange + kListToViewer));
    std::vector<std::string> lines = appended(file, before);
    // No Journal is open before it: the piece opens it first.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"     \t<Journal>", "         \t<JournalID>1</JournalID>",
                                        "         \t<Description>Registru Jurnal</Description>",
                                        "         \t<Type>1</Type>", P12 + "<Transaction>"}));
    EXPECT_EQ(lines.back(), P12 + "</Transaction>");
    EXPECT_EQ(lines_with(lines, "<TransactionID>"), std::vector<std::string>{P16 + "<TransactionID>915_5_1_123</TransactionID>"});
    EXPECT_EQ(lines_with(lines, "<Period>"), std::vector<std::string>{P16 + "<Period>01</Period>"});
    const std::string code = flags ? "310335" : "310309";
    EXPECT_EQ(lines_with(lines, "<TaxCode>"),
              (std::vector<std::string>{P24 + "<TaxCode>" + code + "</TaxCode>", P24 + "<TaxCode>" + code + "</TaxCode>",
                                        P24 + "<TaxCode>000000</TaxCode>", P24 + "<TaxCode>000000</TaxCode>"}));
    EXPECT_EQ(lines_with(lines, "    <Amount>").size(), 8u);
    EXPECT_EQ(lines_with(lines, "<Amount>100.00</Amount>").size(), 2u);
    EXPECT_EQ(lines_with(lines, "<Amount>19.00</Amount>").size(), 4u);
    EXPECT_EQ(lines_with(lines, "<Amount>0.00</Amount>").size(), 2u);
    EXPECT_EQ(lines_with(lines, "<CustomerID>0020000005</CustomerID>").size(), 5u);

    // The journal closed by hand as the supplier journal would, the rest
    // of the document after it: the schema accepts the transaction.
    harness::write_file(file, harness::read_file(file) + d406_after_journal() +
                                  partners_test::crlf({"    <SourceDocuments>", "        <SalesInvoices>", "        </SalesInvoices>"}) +
                                  d406_after_sales());
    EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
  }
}

// The first month of the quarter run for June: April's file, period 04.
TEST(SalesPrograms, QuarterlyJournalPiecesReadTheirMonths) {
  struct Case {
    const char* program;
    int month;  // of the file read and the dates written
  } cases[] = {{"audfcs-2", 4}, {"audfcs-1", 5}, {"audfcs-0", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    CustomerUnit u = sample_unit();
    for (int m : {4, 5, 6})
      u.invoices[m] = {{.partner = 5, .type = 1, .number = static_cast<uint32_t>(100 + m), .day = 9,
                        .value_with_vat = 100, .destination = 1, .line = 1}};
    lay_customer_unit(sb, u);
    const std::string before = d406_before(c.program, 6);
    fs::path file = start_d406(sb, 6, 2026, before);
    expect_ran(sb.run_deliverable(c.program, {"C", params(6, 2026)}, kWholeRange + kListToViewer));
    std::vector<std::string> lines = appended(file, before);
    char want[64];
    // In a quarter's file a document's ID begins with its month.
    std::snprintf(want, sizeof want, "<TransactionID>%02d-915_5_1_%d</TransactionID>", c.month, 100 + c.month);
    EXPECT_EQ(lines_with(lines, "<TransactionID>").size(), 1u);
    EXPECT_EQ(lines_with(lines, want).size(), 1u);
    std::snprintf(want, sizeof want, "<Period>%02d</Period>", c.month);
    EXPECT_EQ(lines_with(lines, want).size(), 1u);
    std::snprintf(want, sizeof want, "<TransactionDate>2026-%02d-09</TransactionDate>", c.month);
    EXPECT_EQ(lines_with(lines, want).size(), 1u);
    EXPECT_EQ(lines_with(lines, "<PeriodYear>2026</PeriodYear>").size(), 1u);
  }
}

// A quarterly piece given a month that ends no quarter refuses before it
// reads or writes anything.
TEST(SalesPrograms, QuarterlyPiecesRefuseAMonthEndingNoQuarter) {
  for (const char* program : {"audfcs-2", "audfcs-1", "audfcs-0", "audfcs00", "audfcs_2", "audfcs_1", "audfcs_0",
                              "audfcs!2", "audfcs!1", "audfcs!0"}) {
    SCOPED_TRACE(program);
    Sandbox sb;
    CustomerUnit u = sample_unit();
    u.invoices[5] = {{.partner = 5, .type = 1, .number = 1, .value_with_vat = 100, .line = 1}};
    u.receipts[5] = u.invoices[5];
    lay_customer_unit(sb, u);
    const std::string before = d406_before(program, 5);
    fs::path file = start_d406(sb, 5, 2026, before);
    harness::Run r = sb.run_deliverable(program, {"C", params(5, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("Numai la trimestru"), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), before);
  }
}

// ---- sales invoices ----

// Values between <tag> and </tag> on the file's lines, in order.
std::vector<std::string> values_of(const std::vector<std::string>& lines, const std::string& tag) {
  std::vector<std::string> v;
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  for (const std::string& l : lines) {
    size_t a = l.find(open);
    if (a == std::string::npos) continue;
    size_t b = l.find(close, a);
    v.push_back(l.substr(a + open.size(), b - a - open.size()));
  }
  return v;
}

// Reads the finished SalesInvoices back: its NumberOfEntries and
// TotalCredit must be the count of its Invoice elements and the sum of
// their line amounts, TotalDebit 0.00.
void expect_totals_tell_the_truth(const std::vector<std::string>& lines) {
  std::vector<std::string> section;
  bool in = false;
  for (const std::string& l : lines) {
    if (l.find("<SalesInvoices>") != std::string::npos) in = true;
    if (in) section.push_back(l);
    if (l.find("</SalesInvoices>") != std::string::npos) in = false;
  }
  std::vector<std::string> count = values_of(section, "NumberOfEntries");
  ASSERT_EQ(count.size(), 1u);
  EXPECT_EQ(std::stoul(count[0]), lines_with(section, "<Invoice>").size());
  // Each InvoiceLineAmount's first Amount: the line after its opening tag.
  double sum = 0;
  for (size_t i = 0; i + 1 < section.size(); ++i)
    if (section[i].find("<InvoiceLineAmount>") != std::string::npos)
      sum += std::strtod(values_of({section[i + 1]}, "Amount").at(0).c_str(), nullptr);
  std::vector<std::string> credit = values_of(section, "TotalCredit");
  ASSERT_EQ(credit.size(), 1u);
  char want[64];
  std::snprintf(want, sizeof want, "%.2f", sum);
  EXPECT_EQ(credit[0], want);
  EXPECT_EQ(values_of(section, "TotalDebit"), std::vector<std::string>{"0.00"});
}

// The month's invoices with fiscal receipt are sales as well: each is posted
// once, under 915, after the month's invoices (a fiscal receipt as its
// Z report), also in a month whose invoice file holds no line.
TEST(SalesPrograms, audfcsn2_PostsTheInvoicesWithFiscalReceiptToo) {
  const builders::LineValues receipt{.partner = 5, .type = 7, .number = 501, .day = 20, .value_with_vat = 2380,
                                     .vat_amount = 380, .vat_rate = 19, .destination = 1, .line = 1};
  const builders::LineValues invoice{.partner = 5, .type = 1, .number = 123, .day = 15, .value_with_vat = 11900,
                                     .vat_amount = 1900, .vat_rate = 19, .destination = 1, .line = 1};
  struct Case {
    const char* what;
    std::vector<builders::LineValues> invoices;
    std::vector<std::string> ids, descriptions;
  } cases[] = {
      {"with invoices", {invoice}, {"915_5_1_123", "915_5_7_501"},
       {"Contare factura nr 123 catre Client Unu SRL", "Contare Raport Z nr 501"}},
      {"without", {}, {"915_5_7_501"}, {"Contare Raport Z nr 501"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    CustomerUnit u = sample_unit();
    u.invoices[1] = c.invoices;
    u.receipts[1] = {receipt};
    lay_customer_unit(sb, u);
    const std::string before = d406_before("audfcsn2", 1);
    fs::path file = start_d406(sb, 1, 2026, before);
    expect_ran(sb.run_deliverable("audfcsn2", {"C", params(1, 2026)}, kWholeRange + kListToViewer));
    std::vector<std::string> lines = appended(file, before);
    EXPECT_EQ(values_of(lines, "TransactionID"), c.ids);
    std::vector<std::string> descriptions;
    for (const std::string& d : values_of(lines, "Description"))
      if (d.starts_with("Contare")) descriptions.push_back(d);
    EXPECT_EQ(descriptions, c.descriptions);
    // The receipt's four lines: 23.80 to 4111, 20.00 to 707, 3.80 to 4111
    // and to 44282.
    EXPECT_EQ(lines_with(lines, "<Amount>3.80</Amount>").size(), 4u);
  }
}

// 119.00 at 19 % and 50.00 at 0 % of customer 5, a fiscal-receipt invoice
// of 23.80: the header counts three and 170.00 without VAT (100.00 + 50.00
// + 20.00), the invoice pieces write
// two of type 380 and one of 751, the last one closes the section.
TEST(SalesPrograms, MonthlyHeaderInvoicesAndReceipts) {
  Sandbox sb;
  CustomerUnit u = sample_unit();
  u.invoices[1] = {
      {.partner = 5, .type = 1, .number = 10, .day = 5, .value_with_vat = 11900, .vat_amount = 1900, .vat_rate = 19,
       .destination = 1, .line = 1},
      {.partner = 5, .type = 1, .number = 11, .day = 6, .value_with_vat = 5000, .vat_amount = 0, .vat_rate = 0,
       .destination = 1, .line = 1},
  };
  u.receipts[1] = {{.partner = 5, .type = 1, .number = 12, .day = 7, .value_with_vat = 2380, .vat_amount = 380,
                    .vat_rate = 19, .destination = 1, .line = 1}};
  lay_customer_unit(sb, u);
  // The journal's transaction, written by audfcsn2, makes the document
  // whole.
  const std::string before = d406_before("audfcsn2", 1);
  fs::path file = start_d406(sb, 1, 2026, before);
  expect_ran(sb.run_deliverable("audfcsn2", {"C", params(1, 2026)}, kWholeRange + kListToViewer));
  harness::write_file(file, harness::read_file(file) + d406_after_journal());
  const std::string upto_sales = harness::read_file(file);

  // The header: a range for the invoices and one for the receipts, each
  // listed.
  expect_ran(sb.run_deliverable("audfcsn0", {"C", params(1, 2026)},
                                kWholeRange + kListToViewer + kWholeRange));
  std::vector<std::string> header = appended(file, upto_sales);
  EXPECT_EQ(header, (std::vector<std::string>{"    <SourceDocuments>", "        <SalesInvoices>",
                                               P12 + "<NumberOfEntries>3</NumberOfEntries>",
                                               P12 + "<TotalDebit>0.00</TotalDebit>",
                                               P12 + "<TotalCredit>170.00</TotalCredit>"}));
  expect_ran(sb.run_deliverable("audfcsn1", {"C", params(1, 2026)}, kWholeRange + kListToViewer));
  expect_ran(sb.run_deliverable("audfcsn3", {"C", params(1, 2026)}, kWholeRange + kListToViewer));
  std::vector<std::string> sales = appended(file, upto_sales);
  EXPECT_EQ(values_of(sales, "InvoiceType"), (std::vector<std::string>{"380", "380", "751"}));
  EXPECT_EQ(values_of(sales, "InvoiceNo"), (std::vector<std::string>{"10", "11", "12"}));
  EXPECT_EQ(sales.back(), "        </SalesInvoices>");
  expect_totals_tell_the_truth(sales);

  harness::write_file(file, harness::read_file(file) + d406_after_sales());
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

// A quarter's pieces in the launcher's order. The header counts, by the
// invoice pieces' own rule, the invoices of the three months' invoice
// files and of their files with fiscal receipt: not the line of a customer
// kept out of the audit file (category 3), not a receipt line of the
// invoice files; every fiscal-receipt invoice, of a foreign customer too;
// each at its amount without VAT: 100.00 + 810.00 + 200.00 + 20.00 + 10.00
// + 5.00.
TEST(SalesPrograms, QuarterlyHeaderCountsWhatTheQuarterlyPiecesWrite) {
  Sandbox sb;
  CustomerUnit u = sample_unit();
  u.customers.push_back({.code = 3, .name = "Exclus", .fiscal_code = "RO20000005", .category = 3});
  u.customers.push_back({.code = 7, .name = "Kunde GmbH", .locality = "Wien", .fiscal_code = "DE123456789",
                         .category = 2});
  u.invoices[4] = {
      {.partner = 3, .type = 1, .number = 402, .day = 2, .value_with_vat = 5000, .destination = 1, .line = 1},
      {.partner = 5, .type = 1, .number = 401, .day = 1, .value_with_vat = 10000, .destination = 1, .line = 1},
      {.partner = 5, .type = 3, .number = 403, .day = 3, .value_with_vat = 700, .destination = 1, .line = 1},
  };
  u.invoices[5] = {{.partner = 5, .type = 1, .number = 501, .day = 4, .value_with_vat = 100000, .vat_amount = 19000,
                    .vat_rate = 19, .destination = 1, .line = 1, .reverse_charge = 1}};
  u.invoices[6] = {{.partner = 7, .type = 1, .number = 601, .day = 30, .value_with_vat = 20000, .destination = 1,
                    .line = 1}};
  u.receipts[4] = {
      {.partner = 5, .type = 1, .number = 404, .day = 5, .value_with_vat = 2380, .vat_amount = 380, .vat_rate = 19,
       .destination = 1, .line = 1},
      {.partner = 7, .type = 1, .number = 405, .day = 6, .value_with_vat = 1000, .destination = 1, .line = 1},
  };
  u.receipts[6] = {{.partner = 5, .type = 2, .number = 602, .day = 7, .value_with_vat = 500, .destination = 1,
                    .line = 1}};
  u.receipts[5] = {};
  lay_customer_unit(sb, u);
  const std::string before = d406_before("audfcs-0", 6);
  fs::path file = start_d406(sb, 6, 2026, before);
  const std::string range_and_list = kWholeRange + kListToViewer;
  expect_ran(sb.run_deliverable("audfcs-0", {"C", params(6, 2026)}, range_and_list));
  harness::write_file(file, harness::read_file(file) + d406_after_journal());
  const std::string upto_sales = harness::read_file(file);

  // June's invoices (listed), then a range for each other source: the
  // receipts of June, May (an empty file) and April, the invoices of May
  // and April.
  expect_ran(sb.run_deliverable("audfcs00", {"C", params(6, 2026)}, range_and_list + kWholeRange + kWholeRange +
                                                                        kWholeRange + kWholeRange + kWholeRange));
  EXPECT_EQ(appended(file, upto_sales),
            (std::vector<std::string>{"    <SourceDocuments>", "        <SalesInvoices>",
                                      P12 + "<NumberOfEntries>6</NumberOfEntries>", P12 + "<TotalDebit>0.00</TotalDebit>",
                                      P12 + "<TotalCredit>1145.00</TotalCredit>"}));
  for (const char* program : {"audfcs_2", "audfcs_1", "audfcs_0", "audfcs!2"})
    expect_ran(sb.run_deliverable(program, {"C", params(6, 2026)}, range_and_list));
  expect_ran(sb.run_deliverable("audfcs!1", {"C", params(6, 2026)}, kWholeRange));  // nothing to list
  expect_ran(sb.run_deliverable("audfcs!0", {"C", params(6, 2026)}, range_and_list));

  std::vector<std::string> sales = appended(file, upto_sales);
  EXPECT_EQ(values_of(sales, "InvoiceNo"), (std::vector<std::string>{"401", "501", "601", "404", "405", "602"}));
  EXPECT_EQ(values_of(sales, "InvoiceType"), (std::vector<std::string>{"380", "380", "380", "751", "751", "751"}));
  EXPECT_EQ(values_of(sales, "Period"), (std::vector<std::string>{"04", "05", "06", "04", "04", "06"}));
  EXPECT_EQ(sales.back(), "        </SalesInvoices>");
  expect_totals_tell_the_truth(sales);
  harness::write_file(file, harness::read_file(file) + d406_after_sales());
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

// The header reads every source before it opens the D406 file: a file of
// the quarter that is absent leaves the D406 file as it was.
TEST(SalesPrograms, HeaderWithASourceAbsentAppendsNothing) {
  Sandbox sb;
  CustomerUnit u = sample_unit();
  for (int m : {4, 5, 6}) u.invoices[m] = {{.partner = 5, .type = 1, .number = 1, .value_with_vat = 100, .line = 1}};
  lay_customer_unit(sb, u);
  fs::remove(partners_test::customers_dir(sb) / "26CGDEMO.F04");
  const std::string before = d406_before("audfcs00", 6);
  fs::path file = start_d406(sb, 6, 2026, before);
  harness::Run r = sb.run_deliverable("audfcs00", {"C", params(6, 2026)},
                                      kWholeRange + kListToViewer + kWholeRange + kWholeRange + "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("26CGDEMO.F04 absent"), std::string::npos) << r.last().text();
  EXPECT_EQ(harness::read_file(file), before);
}

TEST(SalesPrograms, WhenTheHeaderWritesItsTotals) {
  struct Case {
    const char* name;
    const char* program;
    int month;
    std::map<int, std::vector<builders::LineValues>> invoices, receipts;
    std::string keys;
    std::vector<std::string> totals;  // the lines after the two opening ones
  } cases[] = {
      {"a month without invoice lines, with fiscal receipts outside the range",
       "audfcsn0", 1, {{1, {}}}, {{1, {{.partner = 5, .type = 1, .number = 1, .value_with_vat = 100, .line = 1}}}},
       range_keys(6, 9),
       // Counted over a narrower range: room after each value, for the
       // closing piece to set any count or amount.
       {P12 + "<NumberOfEntries>0</NumberOfEntries>" + std::string(23, ' '),
        P12 + "<TotalDebit>0.00</TotalDebit>" + std::string(20, ' '),
        P12 + "<TotalCredit>0.00</TotalCredit>" + std::string(20, ' ')}},
      {"a month without any line", "audfcsn0", 1, {{1, {}}}, {{1, {}}}, kWholeRange, {}},
      {"a month whose invoices add up to 0", "audfcsn0", 1,
       {{1, {{.partner = 5, .type = 1, .number = 1, .value_with_vat = 100, .line = 1},
             {.partner = 5, .type = 1, .number = 2, .value_with_vat = -100, .line = 1}}}},
       {{1, {}}}, kWholeRange + kListToViewer + kWholeRange,
       {P12 + "<NumberOfEntries>2</NumberOfEntries>", P12 + "<TotalDebit>0.00</TotalDebit>",
        P12 + "<TotalCredit>0.00</TotalCredit>"}},
      {"a quarter whose invoices add up to 0", "audfcs00", 3,
       {{1, {}}, {2, {}}, {3, {{.partner = 5, .type = 1, .number = 1, .value_with_vat = 100, .line = 1},
                               {.partner = 5, .type = 1, .number = 2, .value_with_vat = -100, .line = 1}}}},
       {{1, {}}, {2, {}}, {3, {}}}, kWholeRange + kListToViewer + kWholeRange + kWholeRange + kWholeRange,
       {P12 + "<NumberOfEntries>2</NumberOfEntries>", P12 + "<TotalDebit>0.00</TotalDebit>",
        P12 + "<TotalCredit>0.00</TotalCredit>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    CustomerUnit u = sample_unit();
    u.invoices = c.invoices;
    u.receipts = c.receipts;
    lay_customer_unit(sb, u);
    const std::string before = d406_before(c.program, c.month);
    fs::path file = start_d406(sb, c.month, 2026, before);
    expect_ran(sb.run_deliverable(c.program, {"C", params(c.month, 2026)}, c.keys));
    EXPECT_EQ(appended(file, before), (std::vector<std::string>{"    <SourceDocuments>", "        <SalesInvoices>"} + c.totals));
  }
}

// Customers 5 and 9, each with an invoice and an invoice with fiscal
// receipt in January, laid out with the file the journal left.
fs::path lay_two_customers(Sandbox& sb) {
  CustomerUnit u = sample_unit();
  u.customers.push_back({.code = 9, .name = "Altul", .fiscal_code = "RO20000005", .category = 1});
  u.invoices[1] = {{.partner = 5, .type = 1, .number = 1, .value_with_vat = 100, .line = 1},
                   {.partner = 9, .type = 1, .number = 2, .value_with_vat = 1000, .line = 1}};
  u.receipts[1] = u.invoices[1];
  lay_customer_unit(sb, u);
  return start_d406(sb, 1, 2026, d406_before("audfcsn0", 1));
}

// Each source counts within the range asked for it, as its piece will.
TEST(SalesPrograms, EachSourceCountsWithinItsOwnRange) {
  Sandbox sb;
  fs::path file = lay_two_customers(sb);
  expect_ran(sb.run_deliverable("audfcsn0", {"C", params(1, 2026)},
                                range_keys(1, 5) + kListToViewer + range_keys(6, 65534)));
  std::vector<std::string> header = appended(file, d406_before("audfcsn0", 1));
  EXPECT_EQ(values_of(header, "NumberOfEntries"), std::vector<std::string>{"2"});
  EXPECT_EQ(values_of(header, "TotalCredit"), std::vector<std::string>{"11.00"});
  expect_ran(sb.run_deliverable("audfcsn1", {"C", params(1, 2026)}, range_keys(1, 5) + kListToViewer));
  expect_ran(sb.run_deliverable("audfcsn3", {"C", params(1, 2026)}, range_keys(6, 65534) + kListToViewer));
  expect_totals_tell_the_truth(appended(file, d406_before("audfcsn0", 1)));
}

// While the header piece waits for the second source's range, the first
// source's listing is in L.LST already: the file holds every row listed
// whenever the program waits for a key.
TEST(SalesPrograms, TheListingIsInItsFileWhileTheProgramWaitsForAKey) {
  Sandbox sb;
  lay_two_customers(sb);
  harness::Started header(sb, harness::bin_dir() / "audfcsn0", {"C", params(1, 2026)});
  header.send(kWholeRange + kListToViewer);
  header.wait_for_key(4);  // the first field of the second range
  const std::string rows = harness::read_file(sb.work_dir() / "L.LST");
  EXPECT_NE(rows.find("Client Unu SRL"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Altul"), std::string::npos) << rows;
  header.send(kWholeRange);
  EXPECT_EQ(header.finish().exit_code, 0);
}

// A range that lists nothing is never offered for paging, and leaves no
// listing file.
TEST(SalesPrograms, AnEmptyListingIsNotOfferedForPaging) {
  // Each piece on the file as the earlier pieces leave it: the journal
  // piece, which leaves every customer out, stops with 1 (the entries'
  // count the journal step wrote, 0 here, cannot be lowered by what it
  // leaves out); the others end their job.
  struct Case {
    const char* program;
    std::string keys;
    int exit_code;
  } cases[] = {{"audfcsn2", range_keys(60000, 60001) + "k", 1},
               {"audfcsn0", range_keys(60000, 60001) + range_keys(60000, 60001), 0},
               {"audfcsn1", range_keys(60000, 60001), 0},
               {"audfcsn3", range_keys(60000, 60001) + "k", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    const fs::path file = lay_two_customers(sb);
    harness::write_file(file, d406_before(c.program, 1));
    harness::Run r = sb.run_deliverable(c.program, {"C", params(1, 2026)}, c.keys);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.last().text();
    for (const harness::Screen& s : r.screens) EXPECT_EQ(s.text().find("Pag:1"), std::string::npos) << s.text();
    EXPECT_FALSE(fs::exists(sb.work_dir() / "L.LST"));
  }
}

// The header's ranges and the invoice pieces' ranges differ: the piece that
// closes the section makes the header what the section holds, lower or
// higher, and the screen says what the file leaves out.
TEST(SalesPrograms, TheClosingPieceMakesTheHeaderWhatTheSectionHolds) {
  struct Case {
    const char* name;
    std::string header_keys, invoice_keys;
    const char* invoice_screen;  // on the invoices piece's last screen
    const char* closing_screen;
  } cases[] = {
      {"invoices narrowed", kWholeRange + kListToViewer + kWholeRange, range_keys(1, 5) + kListToViewer,
       "Fisierul are doar documentele partenerilor 1-5.",
       "Nr. si totalurile facturilor catre clienti: corectate (3 scrise)."},
      {"header narrowed", range_keys(1, 5) + kListToViewer + range_keys(1, 5), kWholeRange + kListToViewer, "",
       "Nr. si totalurile facturilor catre clienti: corectate (4 scrise)."},
      // Counted over ranges that leave partners out, the header has its lines
      // even on 0, so that they can be set.
      {"header counting nothing", range_keys(60000, 60001) + range_keys(60000, 60001), kWholeRange + kListToViewer,
       "", "Nr. si totalurile facturilor catre clienti: corectate (4 scrise)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    fs::path file = lay_two_customers(sb);
    expect_ran(sb.run_deliverable("audfcsn0", {"C", params(1, 2026)}, c.header_keys));
    harness::Run invoices = sb.run_deliverable("audfcsn1", {"C", params(1, 2026)}, c.invoice_keys);
    expect_ran(invoices);
    if (*c.invoice_screen) {
      EXPECT_NE(invoices.last().text().find(c.invoice_screen), std::string::npos) << invoices.last().text();
    }
    harness::Run closing = sb.run_deliverable("audfcsn3", {"C", params(1, 2026)}, kWholeRange + kListToViewer);
    expect_ran(closing);
    EXPECT_NE(closing.last().text().find(c.closing_screen), std::string::npos) << closing.last().text();
    expect_totals_tell_the_truth(appended(file, d406_before("audfcsn0", 1)));
    // The mark a narrowed piece left beside the file goes with the recount.
    EXPECT_FALSE(fs::exists(file.string() + ".sales.part"));
  }
}

// A marked section whose header cannot be put right (an amount in it that
// is no number) stops the closing piece with code 1 before its part is
// final: the file is as it was, and the mark stays for the next run.
TEST(SalesPrograms, AHeaderThatCannotBePutRightStopsTheClosingPiece) {
  Sandbox sb;
  fs::path file = lay_two_customers(sb);
  const std::string before = d406_before("audfcsn3", 1) +
                            "            <NumberOfEntries>1</NumberOfEntries>\r\n"
                            "            <TotalDebit>0.00</TotalDebit>\r\n"
                            "            <TotalCredit>1.00</TotalCredit>\r\n"
                            "            <Invoice>\r\n                <InvoiceLineAmount>\r\n"
                            "                    <Amount>1,00</Amount>\r\n                </InvoiceLineAmount>\r\n"
                            "            </Invoice>\r\n";
  harness::write_file(file, before);
  const fs::path mark = file.string() + ".sales.part";
  harness::write_file(mark, "");
  harness::Run r = sb.run_deliverable("audfcsn3", {"C", params(1, 2026)}, kWholeRange + kListToViewer + "k");
  EXPECT_EQ(r.exit_code, 1) << r.last().text();
  EXPECT_NE(r.last().text().find("Nr. si totalurile facturilor catre clienti: necorectate"), std::string::npos)
      << r.last().text();
  EXPECT_TRUE(fs::exists(mark));
  EXPECT_EQ(harness::read_file(file), before) << "the piece's part put back";
}

// An empty invoice file: the invoices piece ends at once, asking nothing;
// the pieces of invoices with fiscal receipt still ask the range, and the
// one of the period's last month still closes the section.
TEST(SalesPrograms, EmptyInvoiceFiles) {
  struct Case {
    const char* program;
    int month;
    std::string keys;
    std::vector<std::string> appended;
  } cases[] = {
      {"audfcsn1", 1, "", {}},
      {"audfcs_0", 3, "", {}},
      {"audfcs!2", 3, kWholeRange, {}},
      {"audfcs!0", 3, kWholeRange, {"        </SalesInvoices>"}},
      {"audfcsn3", 1, kWholeRange, {"        </SalesInvoices>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    CustomerUnit u = sample_unit();
    for (int m = 1; m <= 3; ++m) u.invoices[m] = {};
    lay_customer_unit(sb, u);
    const std::string before = d406_before(c.program, c.month);
    fs::path file = start_d406(sb, c.month, 2026, before);
    expect_ran(sb.run_deliverable(c.program, {"C", params(c.month, 2026)}, c.keys));
    EXPECT_EQ(appended(file, before), c.appended);
  }
}

// A line whose destination the ledger does not hold stops the sales pieces
// before the D406 file is touched, naming destination, document and
// customer.
TEST(SalesPrograms, UnknownDestinationStopsThePiece) {
  Sandbox sb;
  CustomerUnit u = sample_unit();
  u.invoices[1] = {{.partner = 5, .type = 1, .number = 77, .value_with_vat = 100, .destination = 4, .line = 1}};
  lay_customer_unit(sb, u);
  // The refusal comes before the file is looked at: either piece's
  // earlier parts serve.
  const std::string before = d406_before("audfcsn2", 1);
  fs::path file = start_d406(sb, 1, 2026, before);
  for (const char* program : {"audfcsn1", "audfcsn2"}) {
    SCOPED_TRACE(program);
    harness::Run r = sb.run_deliverable(program, {"C", params(1, 2026)}, kWholeRange + kListToViewer);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("Destinatia 4 lipseste: documentul 1/77 al clientului 5 nu se poate scrie."),
              std::string::npos)
        << r.last().text();
    EXPECT_EQ(harness::read_file(file), before);
  }
}

}  // namespace
