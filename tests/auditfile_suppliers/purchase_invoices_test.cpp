// The entries of the purchase invoices and the section's own lines. The
// first entry is written out in full from the layout of an entry; the
// others check the lines in which the kinds of document differ.
#include "auditfile/suppliers/purchase_invoices.h"

#include <gtest/gtest.h>

#include "tests/auditfile_suppliers/goldens.h"
#include "tests/auditfile_suppliers/section_text.h"

namespace {

using namespace suppliers_test;
using suppliers::InvoiceMonth;
using suppliers::InvoiceTotals;
using Lines = std::vector<std::string>;

const InvoiceMonth kMarch{3, 2026};

Lines entry_of(const Doc& d, const supplier_record& s, const expense_destination* dest) {
  supplier_document doc = make_doc(d);
  return written_lines([&] { suppliers::write_invoice(kMarch, doc, s, dest); });
}

// ALFA & CO's invoice 77 of 119.00 with 19.00 VAT at 19 %, goods (371,
// "Marfuri"): the value with VAT is the line's amount.
TEST(PurchaseInvoices, DomesticInvoiceEntry) {
  expense_destination dest = goods();
  Lines got = entry_of({.value = 119, .vat = 19, .rate = 19}, alfa(), &dest);
  expect_lines(got, kAlfa77Entry);
}

// The lines in which the kinds differ: SupplierID (its indent), Country,
// the line's account and product, the line amount, the tax code.
TEST(PurchaseInvoices, KindsOfDocument) {
  expense_destination plain = goods(), services = goods(0, 1);
  struct Case {
    const char* what;
    Doc doc;
    supplier_record supplier;
    const expense_destination* dest;
    std::string supplier_id;  // the whole line; empty: none
    std::string country;
    std::string amount;
    std::string code;
  } const cases[] = {
      {"reverse charge: the net value", {.value = 121, .vat = 21, .rate = 21, .reverse = 1}, alfa(), &plain,
       "                    <SupplierID>0018590001</SupplierID>", "RO", "100.00", "300906"},
      {"reverse charge at 0 %: no code", {.value = 100, .reverse = 1}, alfa(), &plain,
       "                    <SupplierID>0018590001</SupplierID>", "RO", "100.00", ""},
      {"domestic at 0 %", {.value = 100}, alfa(0), &plain, "                    <SupplierID>0018590001</SupplierID>",
       "RO", "100.00", "308302"},
      {"on collection at 21 %", {.value = 121, .vat = 21, .rate = 21, .collection = 1}, alfa(), &plain,
       "                    <SupplierID>0018590001</SupplierID>", "RO", "100.00", "301305"},
      {"50 % on collection at 21 %", {.value = 121, .vat = 21, .rate = 21, .collection = 1, .half = 1}, alfa(),
       &plain, "                    <SupplierID>0018590001</SupplierID>", "RO", "100.00", "341304"},
      {"EU services, foreign rate 9", {.value = 121, .vat = 21, .rate = 21, .external = 9}, alfa(5, "ATU1234567"),
       &services, "                <SupplierID>01ATU1234567</SupplierID>", "AT", "100.00", "300702"},
      // The pieces refuse such a line before they write; the entry itself
      // has no code for it, never a sentence in a code's place.
      {"EU goods, rate missing", {.value = 100, .external = 0}, alfa(2, "DE1"), &plain,
       "                <SupplierID>01DE1</SupplierID>", "DE", "100.00", ""},
      {"EU services, rate missing", {.value = 100, .external = 0}, alfa(2, "DE1"), &services,
       "                <SupplierID>01DE1</SupplierID>", "DE", "100.00", ""},
      {"outside the EU, a bare prefix", {.value = 100, .external = 11}, alfa(4, "DE"), &services,
       "                <SupplierID>02DE5</SupplierID>", "DE", "100.00", "300505"},
      {"category 6: no identifier", {.value = 100, .external = 24}, alfa(6, "US77"), &plain, "", "US", "100.00", ""},
      {"a personal code", {.value = 100}, alfa(1, "1850101223344"), &plain,
       "                    <SupplierID>031850101223344</SupplierID>", "RO", "100.00", "308302"},
      {"a code of a letter", {.value = 100}, alfa(1, "X 12"), &plain,
       "                    <SupplierID>035</SupplierID>", "RO", "100.00", "308302"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines got = entry_of(c.doc, c.supplier, c.dest);
    size_t shift = c.supplier_id.empty() ? 1 : 0;
    ASSERT_EQ(got.size(), 49u - shift);
    if (!shift) {
      EXPECT_EQ(got[3], c.supplier_id);
    }
    EXPECT_EQ(got[7 - shift], "                 \t\t<Country>" + c.country + "</Country>");
    EXPECT_EQ(got[28 - shift], "                        <Amount>" + c.amount + "</Amount>");
    EXPECT_EQ(got[30 - shift], "                        <CurrencyAmount>" + c.amount + "</CurrencyAmount>");
    EXPECT_EQ(got[36 - shift], "                        <TaxCode>" + c.code + "</TaxCode>");
  }
}

// One writer's entries, each whole as it would be alone: the supplier's
// lines for each of its documents (also after another supplier's), the
// destination's for each line that names it and none for a line without
// one, the TransactionID of each document (two suppliers number their
// documents alike).
TEST(PurchaseInvoices, EachEntryOfARunIsWhole) {
  const supplier_record a = alfa();
  const supplier_record b = builders::make(builders::SupplierValues{.code = 6,
                                                                    .name = "BETA",
                                                                    .locality = "Sibiu",
                                                                    .fiscal_code = "RO14399840",
                                                                    .category = 1,
                                                                    .ordinal = 2,
                                                                    .account = 401});
  const expense_destination dest = goods();
  const Doc entry{.value = 119, .vat = 19, .rate = 19};
  Doc second_line = entry, other_supplier = entry, next_document = entry;
  second_line.line = 2;
  other_supplier.supplier = 6;
  next_document.number = 78;

  Lines without_destination = kAlfa77Entry;
  without_destination[20] = "                    <LineNumber>2</LineNumber>";
  without_destination[21] = "                    <AccountID></AccountID>";
  without_destination[26] = "                    <Description></Description>";
  without_destination.erase(without_destination.begin() + 22);
  Lines of_beta = kAlfa77Entry;
  of_beta[3] = "                    <SupplierID>0014399840</SupplierID>";
  of_beta[6] = "                        <City>Sibiu</City>";
  of_beta[18] = "                <TransactionID>905_6_1_77</TransactionID>";
  Lines of_78 = kAlfa77Entry;
  of_78[1] = "                <InvoiceNo>78</InvoiceNo>";
  of_78[18] = "                <TransactionID>905_5_1_78</TransactionID>";
  Lines want = kAlfa77Entry;
  for (const Lines* l : {&without_destination, &of_beta, &of_78}) want.insert(want.end(), l->begin(), l->end());

  Lines got = written_lines([&] {
    suppliers::PurchaseInvoiceWriter w(kMarch);
    w.write(make_doc(entry), a, &dest);
    w.write(make_doc(second_line), a, nullptr);
    w.write(make_doc(other_supplier), b, &dest);
    w.write(make_doc(next_document), a, &dest);
  });
  expect_lines(got, want);
}

// A storno line without a destination: the required account stays, empty;
// no product description; every amount negative.
TEST(PurchaseInvoices, CreditNoteWithoutDestination) {
  Lines got = entry_of({.value = -119, .vat = -19, .rate = 19, .destination = 0}, alfa(), nullptr);
  ASSERT_EQ(got.size(), 48u);
  EXPECT_EQ(got[21], "                    <AccountID></AccountID>");
  EXPECT_EQ(got[22], "                    <Quantity>1.000</Quantity>");
  EXPECT_EQ(got[23], "                    <UnitPrice>-100.00</UnitPrice>");
  EXPECT_EQ(got[25], "                    <Description></Description>");
  EXPECT_EQ(got[27], "                        <Amount>-100.00</Amount>");
  EXPECT_EQ(got[37], "                        <TaxBase>-100.00</TaxBase>");
  EXPECT_EQ(got[39], "                            <Amount>-19.00</Amount>");
}

// The totals count each entry once with its amount without VAT: 100.00 of
// a domestic line of 119.00, 100.00 of a reverse-charge one, 50.00 of a
// foreign one; lines that sum to 0 still state their count.
TEST(PurchaseInvoices, TotalsOfTheEntries) {
  InvoiceTotals t;
  t.add(make_doc({.value = 119, .vat = 19, .rate = 19}));
  t.add(make_doc({.value = 121, .vat = 21, .rate = 21, .reverse = 1}));
  t.add(make_doc({.value = 60, .vat = 10}));
  EXPECT_EQ(t.entries, 3u);
  Lines got = written_lines([&] {
    suppliers::write_invoices_start();
    suppliers::write_invoices_totals(t);
    suppliers::write_invoices_end();
  });
  expect_lines(got, {
                        "        <PurchaseInvoices>",
                        "            <NumberOfEntries>3</NumberOfEntries>",
                        "            <TotalDebit>250.00</TotalDebit>",
                        "            <TotalCredit>0.00</TotalCredit>",
                        "        </PurchaseInvoices>",
                    });

  InvoiceTotals cancelled;
  cancelled.add(make_doc({.value = 119, .vat = 19, .rate = 19}));
  cancelled.add(make_doc({.value = -119, .vat = -19, .rate = 19}));
  got = written_lines([&] { suppliers::write_invoices_totals(cancelled); });
  expect_lines(got, {"            <NumberOfEntries>2</NumberOfEntries>", "            <TotalDebit>0.00</TotalDebit>",
                     "            <TotalCredit>0.00</TotalCredit>"});
  EXPECT_TRUE(written_lines([&] { suppliers::write_invoices_totals({}); }).empty());
}

}  // namespace
