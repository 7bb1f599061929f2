// The supplier transactions of the journal, shape by shape. Every expected
// line is worked out from the layout of a transaction and the amounts of
// the document: the first case is written out in full, the others build
// the same blocks from the values they carry.
#include "auditfile/suppliers/supplier_journal.h"

#include <gtest/gtest.h>

#include "auditfile/suppliers/supplier_documents.h"
#include "tests/auditfile_suppliers/goldens.h"
#include "tests/auditfile_suppliers/section_text.h"

namespace {

using namespace suppliers_test;
using suppliers::JournalMonth;
using suppliers::JournalShape;
using Lines = std::vector<std::string>;

const std::string T16 = "                \t";  // 16 blanks and a tab
const std::string B16(16, ' ');
const std::string B20(20, ' ');
const std::string B24(24, ' ');
const std::string B28(28, ' ');

// ---- the blocks of a transaction, as the layout gives them ----

Lines head(const std::string& number, const std::string& month, const std::string& date,
           const std::string& description, const std::string& supplier_id, const std::string& type = "1") {
  return {
      "            <Transaction>",
      B16 + "<TransactionID>905_5_" + type + "_" + number + "</TransactionID>",
      B16 + "<Period>" + month + "</Period>",
      B16 + "<PeriodYear>2026</PeriodYear>",
      B16 + "<TransactionDate>" + date + "</TransactionDate>",
      B16 + "<Description>" + description + "</Description>",
      B16 + "<SystemEntryDate>" + date + "</SystemEntryDate>",
      B16 + "<GLPostingDate>" + date + "</GLPostingDate>",
      B16 + "<CustomerID>0</CustomerID>",
      B16 + "<SupplierID>" + supplier_id + "</SupplierID>",
      B16 + "<SystemID>905_5_" + type + "_" + number + "</SystemID>",
  };
}

Lines tax_amount(const std::string& tax) {
  return {
      B24 + "<TaxAmount>",
      B28 + "<Amount>" + tax + "</Amount>",
      B28 + "<CurrencyCode>RON</CurrencyCode>",
      B28 + "<CurrencyAmount>" + tax + "</CurrencyAmount>",
      B28 + "<ExchangeRate>1.0000</ExchangeRate>",
      B24 + "</TaxAmount>",
  };
}

// TaxType 300 with a code (none: an empty element), a rate, a base, a tax.
Lines rated(const std::string& code, const std::string& rate, const std::string& base, const std::string& tax,
            const std::string& month) {
  Lines l = {B24 + "<TaxType>300</TaxType>", B24 + "<TaxCode>" + code + "</TaxCode>",
             B24 + "<TaxPercentage>" + rate + "</TaxPercentage>", B24 + "<TaxBase>" + base + "</TaxBase>"};
  l += tax_amount(tax);
  l.push_back(B24 + "<TaxDeclarationPeriod>" + month + "</TaxDeclarationPeriod>");
  return l;
}

Lines short_zero() {
  Lines l = {B24 + "<TaxType>000</TaxType>", B24 + "<TaxCode>000000</TaxCode>"};
  l += tax_amount("0.00");
  return l;
}

Lines full_zero(const std::string& month) {
  Lines l = {B24 + "<TaxType>000</TaxType>", B24 + "<TaxCode>000000</TaxCode>",
             B24 + "<TaxPercentage>0</TaxPercentage>", B24 + "<TaxBase>0.00</TaxBase>"};
  l += tax_amount("0.00");
  l.push_back(B24 + "<TaxDeclarationPeriod>" + month + "</TaxDeclarationPeriod>");
  return l;
}

Lines line(int record_id, const std::string& account, const std::string& number, const std::string& supplier_id,
           const std::string& description, bool debit, const std::string& amount, const Lines& tax) {
  const std::string side = debit ? "DebitAmount" : "CreditAmount";
  Lines l = {
      B16 + "<TransactionLine>",
      T16 + "<RecordID>" + std::to_string(record_id) + "</RecordID>",
      T16 + "<AccountID>" + account + "</AccountID>",
      T16 + "<SourceDocumentID>" + number + "</SourceDocumentID>",
      T16 + "<CustomerID>0</CustomerID>",
      B20 + "<SupplierID>" + supplier_id + "</SupplierID>",
      T16 + "<Description>" + description + "</Description>",
      T16 + "<" + side + ">",
      B24 + "<Amount>" + amount + "</Amount>",
      B24 + "<CurrencyCode>RON</CurrencyCode>",
      B24 + "<CurrencyAmount>" + amount + "</CurrencyAmount>",
      B24 + "<ExchangeRate>1.0000</ExchangeRate>",
      T16 + "</" + side + ">",
      T16 + "<TaxInformation>",
  };
  l += tax;
  l += {T16 + "</TaxInformation>", B16 + "</TransactionLine>"};
  return l;
}

const JournalMonth kMarch{3, 2026};

Lines transaction_of(const Doc& d, const supplier_record& s, const expense_destination* dest,
                     JournalMonth when = kMarch) {
  supplier_document doc = make_doc(d);
  return written_lines([&] { suppliers::write_transaction(when, doc, s, dest); });
}

// The domestic invoice 77 of ALFA & CO: 119.00 with 19.00 VAT at 19 % on
// goods (371): the ordinary four-line shape.
TEST(SupplierJournal, DomesticInvoiceWithRateTakesTheFourLines) {
  expense_destination dest = goods();
  Lines got = transaction_of({.value = 119, .vat = 19, .rate = 19}, alfa(), &dest);
  expect_lines(got, kAlfa77Transaction);
}

// The same document with 119.01 and deductible at 50 %: net 100.01 splits
// into 50.01 (the odd ban to the deductible half) and 50.00; the VAT of
// 19.00 into 9.50 and 9.50.
TEST(SupplierJournal, HalfDeductibleSplitsNetAndVatWithTheOddBanDeductible) {
  expense_destination dest = goods();
  Lines got = transaction_of({.value = 119.01, .vat = 19, .rate = 19, .half = 1}, alfa(), &dest);
  const std::string id = "0018590001", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura deductibilitate 50% nr 77 de la ALFA &amp; CO", id);
  const Lines ded = rated("341101", "19", "50.01", "9.50", "03");
  const Lines non = rated("391101", "19", "50.00", "9.50", "03");
  want += line(1, "371", n, id, "Achizitie deductibilitate 50%", true, "50.01", ded);
  want += line(2, "401", n, id, "Achizitie deductibilitate 50%", false, "50.01", ded);
  want += line(3, "6588", n, id, "Achizitie deductibilitate 50%", true, "50.00", non);
  want += line(4, "401", n, id, "Achizitie combustibil deductibilitate 50%", false, "50.00", non);
  want += line(5, "44281", n, id, "TVA deductibil Marfuri", true, "9.50", short_zero());
  want += line(6, "401", n, id, "TVA deductibil Marfuri", false, "9.50", short_zero());
  want += line(7, "65810", n, id, "suma TVA nedeductibila Marfuri", true, "9.50", short_zero());
  want += line(8, "401", n, id, "suma TVA nedeductibila Marfuri", false, "9.50", short_zero());
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// A storno of the same: every amount negative, the odd ban still to the
// deductible half, no line changes side; a fiscal receipt takes the
// receipt's description but line 4 keeps the fuel text.
TEST(SupplierJournal, HalfDeductibleStornoReceipt) {
  expense_destination dest = goods();
  Lines got = transaction_of({.type = 7, .value = -119.01, .vat = -19, .rate = 21, .collection = 1, .half = 1},
                             alfa(), &dest);
  const std::string id = "0018590001", n = "77";
  Lines want =
      head(n, "03", "2026-03-15", "Contare bon fiscal deductibilitate 50% nr 77 de la ALFA &amp; CO", id, "7");
  const Lines ded = rated("341304", "21", "-50.01", "-9.50", "03");
  const Lines non = rated("390906", "21", "-50.00", "-9.50", "03");
  want += line(1, "371", n, id, "Achizitie deductibilitate 50%", true, "-50.01", ded);
  want += line(2, "401", n, id, "Achizitie deductibilitate 50%", false, "-50.01", ded);
  want += line(3, "6588", n, id, "Achizitie deductibilitate 50%", true, "-50.00", non);
  want += line(4, "401", n, id, "Achizitie combustibil deductibilitate 50%", false, "-50.00", non);
  want += line(5, "44281", n, id, "TVA deductibil Marfuri", true, "-9.50", short_zero());
  want += line(6, "401", n, id, "TVA deductibil Marfuri", false, "-9.50", short_zero());
  want += line(7, "65810", n, id, "suma TVA nedeductibila Marfuri", true, "-9.50", short_zero());
  want += line(8, "401", n, id, "suma TVA nedeductibila Marfuri", false, "-9.50", short_zero());
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// Goods at retail price: 119.00 with 19.00 VAT, sold at 150.00 with 19 %
// VAT. Markup 15000 / 119 - 100.00 = 126.05... - 100 = 26.05; retail VAT
// 150.00 - 126.0504... = 23.95.
TEST(SupplierJournal, DomesticRetailAddsMarkupAndRetailVat) {
  expense_destination dest = goods(1);
  Lines got = transaction_of({.value = 119, .vat = 19, .rate = 19, .collection = 1, .retail = 150, .retail_rate = 19},
                             alfa(), &dest);
  const std::string id = "0018590001", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura nr 77 de la ALFA &amp; CO", id);
  const Lines tax = rated("301301", "19", "100.00", "19.00", "03");
  want += line(1, "371", n, id, "Marfuri", true, "100.00", tax);
  want += line(2, "401", n, id, "Marfuri", false, "100.00", tax);
  want += line(3, "371", n, id, "Adaos Marfuri", true, "26.05", short_zero());
  want += line(4, "378", n, id, "Adaos Marfuri", false, "26.05", short_zero());
  want += line(5, "371", n, id, "TVA neexigibil Marfuri", true, "23.95", short_zero());
  want += line(6, "4428", n, id, "TVA neexigibil Marfuri", false, "23.95", short_zero());
  want += line(7, "44281", n, id, "TVA Marfuri", true, "19.00", short_zero());
  want += line(8, "401", n, id, "TVA Marfuri", false, "19.00", short_zero());
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// Reverse charge: 121.00 with 21.00 VAT at 21 %, a receipt (the reverse
// charge takes the invoice's words whatever the type): net 100.00 on both
// lines, code 300906, tax 21.00.
TEST(SupplierJournal, ReverseChargeTwoLines) {
  expense_destination dest = goods();
  Lines got = transaction_of({.type = 3, .value = 121, .vat = 21, .rate = 21, .reverse = 1}, alfa(), &dest);
  const std::string id = "0018590001", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura cu TAXARE INVERSA nr 77 de la ALFA &amp; CO", id, "3");
  const Lines tax = rated("300906", "21", "100.00", "21.00", "03");
  want += line(1, "371", n, id, "Marfuri", true, "100.00", tax);
  want += line(2, "401", n, id, "Marfuri", false, "100.00", tax);
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// Reverse charge on goods at retail price with rate 24 (no code) and a
// retail rate of 0: 124.00 with 24.00 VAT, retail value 130.00; markup
// 130.00 - 100.00 = 30.00, retail VAT 0.00; the markup lines carry the full
// zero block. Written for the first month of a quarter (January).
TEST(SupplierJournal, ReverseChargeRetailSixLines) {
  expense_destination dest = goods(1);
  Lines got = transaction_of({.value = 124, .vat = 24, .rate = 24, .reverse = 1, .retail = 130}, alfa(), &dest,
                             JournalMonth{1, 2026});
  const std::string id = "0018590001", n = "77";
  Lines want = head(n, "01", "2026-01-15", "Contare factura cu TAXARE INVERSA nr 77 de la ALFA &amp; CO", id);
  const Lines tax = rated("", "24", "100.00", "24.00", "01");
  want += line(1, "371", n, id, "Marfuri", true, "100.00", tax);
  want += line(2, "401", n, id, "Marfuri", false, "100.00", tax);
  want += line(3, "371", n, id, "Adaos Marfuri", true, "30.00", full_zero("01"));
  want += line(4, "378", n, id, "Adaos Marfuri", false, "30.00", full_zero("01"));
  want += line(5, "371", n, id, "TVA neexigibil Marfuri", true, "0.00", full_zero("01"));
  want += line(6, "4428", n, id, "TVA neexigibil Marfuri", false, "0.00", full_zero("01"));
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// An EU supplier (DE, category 2) on a services destination with foreign
// rate 9 and no rate of its own: code 300702 at its rate in the TaxTable
// (9) as TaxPercentage and the net value as base, as its purchase invoice
// carries them; a receipt of a foreign supplier keeps the invoice's words.
TEST(SupplierJournal, EuServicesTwoLines) {
  expense_destination dest = builders::make(builders::ExpenseDestinationValues{
      .code = 1, .text = "Servicii IT", .account = "628.01", .services = 1});
  supplier_record s = alfa(2, "DE123456789");
  Lines got = transaction_of({.type = 3, .value = 500, .external = 9}, s, &dest);
  const std::string id = "01DE123456789", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura nr 77 de la ALFA &amp; CO", id, "3");
  const Lines tax = rated("300702", "9", "500.00", "0.00", "03");
  want += line(1, "62801", n, id, "Servicii IT", true, "500.00", tax);
  want += line(2, "401", n, id, "Servicii IT", false, "500.00", tax);
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// An intra-community acquisition of goods with its VAT (121.00 of which
// 21.00 VAT, foreign rate 21): the supplier is owed the net 100.00 on lines
// 1 and 2, whose tax block is the purchase invoice's (code 300204, rate 21,
// base the net 100.00, tax the self-assessed 21.00), and the VAT is
// self-assessed on lines 3 and 4, 44281 = 44282, as the
// customer journal's VAT goes to 44282: the books stay whole. The tally the
// journal step counts by is the transaction's own: debits and credits of
// 121.00 each.
TEST(SupplierJournal, EuAcquisitionSelfAssessesItsVat) {
  expense_destination dest = goods();
  supplier_record s = alfa(2, "DE123456789");
  const Doc doc{.value = 121, .vat = 21, .rate = 21, .external = 21};
  Lines got = transaction_of(doc, s, &dest);
  const std::string id = "01DE123456789", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura nr 77 de la ALFA &amp; CO", id);
  const Lines tax = rated("300204", "21", "100.00", "21.00", "03");
  want += line(1, "371", n, id, "Marfuri", true, "100.00", tax);
  want += line(2, "401", n, id, "Marfuri", false, "100.00", tax);
  want += line(3, "44281", n, id, "TVA Marfuri", true, "21.00", short_zero());
  want += line(4, "44282", n, id, "TVA Marfuri", false, "21.00", short_zero());
  want.push_back("            </Transaction>");
  expect_lines(got, want);

  ledger::EntryTally t = suppliers::transaction_tally(make_doc(doc), s, &dest);
  EXPECT_EQ(t.transactions, 1u);
  EXPECT_EQ(t.debit, 12100);
  EXPECT_EQ(t.credit, 12100);
}

// A foreign document on a markup destination: 121.00 without VAT, retail
// 242.00 at 21 %: net 121.00 on lines 1 and 2, markup 200.00 - 121.00 =
// 79.00, retail VAT 242.00 - 200.00 = 42.00. Outside the EU (category 4) a
// bare country prefix gets the supplier's code; goods without VAT, rate or
// foreign code are an import whose VAT was paid at customs: the generic
// code 000000 at 0 %, the net value as base.
TEST(SupplierJournal, ForeignRetailSixLines) {
  expense_destination dest = goods(1);
  supplier_record s = alfa(4, "CH");
  Lines got = transaction_of({.value = 121, .retail = 242, .retail_rate = 21}, s, &dest);
  const std::string id = "02CH5", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura nr 77 de la ALFA &amp; CO", id);
  Lines tax = rated("000000", "0", "121.00", "0.00", "03");
  tax[0] = B24 + "<TaxType>000</TaxType>";
  want += line(1, "371", n, id, "Marfuri", true, "121.00", tax);
  want += line(2, "401", n, id, "Marfuri", false, "121.00", tax);
  want += line(3, "371", n, id, "Adaos Marfuri", true, "79.00", short_zero());
  want += line(4, "378", n, id, "Adaos Marfuri", false, "79.00", short_zero());
  want += line(5, "371", n, id, "TVA neexigibil Marfuri", true, "42.00", short_zero());
  want += line(6, "4428", n, id, "TVA neexigibil Marfuri", false, "42.00", short_zero());
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// A domestic fiscal receipt without VAT: the receipt's words, code 308302
// at 0 %, the gross value; without a destination the account is empty and
// the description names nothing. A supplier of category 6 has no
// identifier: the element stays, empty.
TEST(SupplierJournal, ZeroRateReceiptWithoutDestination) {
  Lines got = transaction_of({.type = 7, .value = 50, .destination = 0}, alfa(0, "1850101223344"), nullptr);
  const std::string id = "031850101223344", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare bon fiscal nr 77 de la ALFA &amp; CO", id, "7");
  const Lines tax = rated("308302", "0", "50.00", "0.00", "03");
  want += line(1, "", n, id, "", true, "50.00", tax);
  want += line(2, "401", n, id, "", false, "50.00", tax);
  want.push_back("            </Transaction>");
  expect_lines(got, want);

  got = transaction_of({.value = 50, .destination = 0}, alfa(6, "XX99"), nullptr);
  EXPECT_EQ(got[9], B16 + "<SupplierID></SupplierID>");
  EXPECT_EQ(got[16], B20 + "<SupplierID></SupplierID>");
}

// Without a destination the fixed words of a description stand alone,
// without the blank that would join them to the destination's text; the
// destination's account is empty on its lines and only there.
TEST(SupplierJournal, DomesticWithoutDestination) {
  Lines got = transaction_of({.value = 119, .vat = 19, .rate = 19, .destination = 0}, alfa(), nullptr);
  const std::string id = "0018590001", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura nr 77 de la ALFA &amp; CO", id);
  const Lines tax = rated("301101", "19", "100.00", "19.00", "03");
  want += line(1, "", n, id, "", true, "100.00", tax);
  want += line(2, "401", n, id, "", false, "100.00", tax);
  want += line(3, "44281", n, id, "TVA", true, "19.00", short_zero());
  want += line(4, "401", n, id, "TVA", false, "19.00", short_zero());
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

// Zero rate on goods at retail price, 100.00 sold at 110.00 with 10 % VAT:
// markup 100.00 - 100.00 = 0.00, retail VAT 10.00; the markup lines take
// the full zero block.
TEST(SupplierJournal, ZeroRateRetailSixLines) {
  expense_destination dest = goods(1);
  Lines got = transaction_of({.value = 100, .retail = 110, .retail_rate = 10}, alfa(), &dest);
  const std::string id = "0018590001", n = "77";
  Lines want = head(n, "03", "2026-03-15", "Contare factura nr 77 de la ALFA &amp; CO", id);
  const Lines tax = rated("308302", "0", "100.00", "0.00", "03");
  want += line(1, "371", n, id, "Marfuri", true, "100.00", tax);
  want += line(2, "401", n, id, "Marfuri", false, "100.00", tax);
  want += line(3, "371", n, id, "Adaos Marfuri", true, "0.00", full_zero("03"));
  want += line(4, "378", n, id, "Adaos Marfuri", false, "0.00", full_zero("03"));
  want += line(5, "371", n, id, "TVA neexigibil Marfuri", true, "10.00", full_zero("03"));
  want += line(6, "4428", n, id, "TVA neexigibil Marfuri", false, "10.00", full_zero("03"));
  want.push_back("            </Transaction>");
  expect_lines(got, want);
}

TEST(SupplierJournal, DispatchOrder) {
  expense_destination plain = goods(), retail = goods(1);
  struct Case {
    const char* what;
    Doc doc;
    uint8_t category;
    const expense_destination* dest;
    JournalShape want;
  } const cases[] = {
      {"EU, markup destination", {.rate = 19, .reverse = 1}, 2, &retail, JournalShape::foreign_retail},
      {"category 7", {.rate = 19}, 7, &plain, JournalShape::foreign},
      {"domestic zero rate beats reverse", {.rate = 0, .reverse = 1}, 1, &retail, JournalShape::zero_rate_retail},
      {"reverse beats half", {.rate = 19, .reverse = 1, .half = 1}, 0, &plain, JournalShape::reverse_charge},
      {"half whatever the markup", {.rate = 9, .half = 1}, 1, &retail, JournalShape::half_deductible},
      {"retail", {.rate = 9}, 1, &retail, JournalShape::domestic_retail},
      {"no destination", {.rate = 9}, 1, nullptr, JournalShape::domestic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suppliers::journal_shape(make_doc(c.doc), c.category, c.dest), c.want);
  }
}

}  // namespace
