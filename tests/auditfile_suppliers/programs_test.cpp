// The supplier-section programs end to end: a unit's supplier ledger and
// a D406 file holding the chain's earlier sections, the program run with
// its key script, then the file it appended to. Expected lines are worked
// out from what each program must write (goldens.h); the finished files
// are checked against the published schema and read back for their totals.
#include <gtest/gtest.h>

#include <limits>

#include "platform/cp852.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/auditfile_suppliers/goldens.h"
#include "tests/auditfile_suppliers/section_text.h"
#include "tests/auditfile_suppliers/supplier_unit.h"
#include "tests/harness/d406_readback.h"

namespace {

using namespace suppliers_test;
using harness::Sandbox;
using Lines = std::vector<std::string>;

// Range Enter, Enter; the first page prompt: Enter (the viewer's file).
const std::string kAllAndList = "\r\r\r";
const std::string kAll = "\r\r";

const std::vector<std::string> kJournalEnd = {"        </Journal>", "    </GeneralLedgerEntries>"};
// The Journal's opening a partner journal writes before its first
// transaction when none is open; the entries' end when none was opened.
const std::vector<std::string> kJournalOpening = {"     \t<Journal>", "         \t<JournalID>1</JournalID>",
                                                  "         \t<Description>Registru Jurnal</Description>",
                                                  "         \t<Type>1</Type>"};
const std::vector<std::string> kEntriesEnd = {"    </GeneralLedgerEntries>"};

LedgerValues alfa_ledger() {
  LedgerValues v;
  v.suppliers = {alfa()};
  v.destinations = {goods()};
  v.documents[3] = {make_doc({.value = 119, .vat = 19, .rate = 19})};
  return v;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string text_of(const harness::Run& r) {
  std::string t;
  for (const auto& s : r.screens) t += s.text() + "\n";
  return t;
}

// The acceptance case of the monthly chain: audfspn2 appends transaction
// 905_5_1_77 and closes the journal; audfspn1 writes the section with one entry
// of 100.00 (119.00 less its VAT); the finished document passes the
// schema and its totals are those of its entries.
TEST(SupplierPrograms, audfspn2_and_audfspn1_WriteTheMonthsSections) {
  Sandbox sb;
  const fs::path file = lay_unit(sb, alfa_ledger(), 3, before_journal());

  harness::Run r = sb.run_deliverable("audfspn2", {"C", params(3)}, kAllAndList);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_NE(text_of(r).find("S-a adaugat Nota Contabila Furnizori detaliata"), std::string::npos);
  EXPECT_EQ(harness::read_file(file), before_journal() + crlf(kJournalOpening + kAlfa77Transaction + kJournalEnd));

  append_lines(file, skeleton_middle());
  r = sb.run_deliverable("audfspn1", {"C", params(3)}, kAllAndList);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  const Lines section = Lines{"        <PurchaseInvoices>", "            <NumberOfEntries>1</NumberOfEntries>",
                              "            <TotalDebit>100.00</TotalDebit>", "            <TotalCredit>0.00</TotalCredit>"} +
                        kAlfa77Entry + Lines{"        </PurchaseInvoices>"};
  EXPECT_EQ(harness::read_file(file),
            before_journal() + crlf(kJournalOpening + kAlfa77Transaction + kJournalEnd + skeleton_middle() + section));

  append_lines(file, skeleton_end());
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
  PurchaseInvoicesRead back = read_purchase_invoices(file);
  EXPECT_EQ(back.headers, 1);
  EXPECT_EQ(back.number_of_entries, back.entries);
  EXPECT_DOUBLE_EQ(back.total_debit, back.amounts);
  EXPECT_DOUBLE_EQ(back.total_debit, 100.00);
}

// ALFA (code 5) with its invoice 77 of 119.00 (19.00 VAT) and GAMA SRL
// (code 6) with its invoice `gama_number` of 238.00 (38.00 VAT), in March.
LedgerValues alfa_and_gama(uint32_t gama_number) {
  LedgerValues v = alfa_ledger();
  v.suppliers.push_back(builders::make(builders::SupplierValues{
      .code = 6, .name = "GAMA SRL", .locality = "Brasov", .fiscal_code = "RO18590001", .category = 1, .ordinal = 2,
      .account = 401}));
  v.documents[3] = {make_doc({.number = 77, .value = 119, .vat = 19, .rate = 19}),
                    make_doc({.supplier = 6, .number = gama_number, .value = 238, .vat = 38, .rate = 19})};
  return v;
}

// Two suppliers number a document alike: each invoice points at its own
// supplier's transaction, never at the other's.
TEST(SupplierPrograms, TwoSuppliersDocumentsOfOneNumberKeepTheirOwnTransactions) {
  Sandbox sb;
  const fs::path file = lay_unit(sb, alfa_and_gama(77), 3, before_journal());
  ASSERT_EQ(sb.run_deliverable("audfspn2", {"C", params(3)}, kAllAndList).exit_code, 0);
  append_lines(file, skeleton_middle());
  ASSERT_EQ(sb.run_deliverable("audfspn1", {"C", params(3)}, kAllAndList).exit_code, 0);
  const std::string text = harness::read_file(file);
  for (const char* id : {"905_5_1_77", "905_6_1_77"}) {
    SCOPED_TRACE(id);
    const std::string tag = std::string("<TransactionID>") + id + "</TransactionID>";
    const size_t transaction = text.find(tag), invoice = text.rfind(tag);
    ASSERT_NE(transaction, std::string::npos);
    EXPECT_LT(transaction, text.find("<PurchaseInvoices>"));
    EXPECT_GT(invoice, text.find("<PurchaseInvoices>"));
  }
}

// The journal step counted every supplier's transactions in the entries'
// header; the supplier journal asked for suppliers 6 on writes only GAMA's
// and lowers the header by ALFA's, in place, saying so. Worked out by hand:
// ALFA's 119.00 invoice debits 100.00 + 19.00 and credits 100.00 + 19.00,
// GAMA's 238.00 one 200.00 + 38.00 each side.
TEST(SupplierPrograms, audfspn2_ANarrowerSupplierRangeLowersTheEntriesHeaderByWhatItLeftOut) {
  Sandbox sb;
  // The totals as the journal step writes them.
  const auto header = [](const char* entries, const char* amount) {
    return crlf({std::string("     \t<NumberOfEntries>") + entries + "</NumberOfEntries>",
                 std::string("     \t<TotalDebit>") + amount + "</TotalDebit>",
                 std::string("     \t<TotalCredit>") + amount + "</TotalCredit>"});
  };
  // The journal step counted both suppliers' transactions (the earlier
  // pieces' file with its totals of the unit's two invoices).
  const std::string before = before_journal(), tag = " \t<GeneralLedgerEntries>\r\n";
  ASSERT_NE(before.find(tag), std::string::npos);
  const size_t after_tag = before.find(tag) + tag.size();
  ASSERT_EQ(before.substr(after_tag), header("0", "0.00"));
  const std::string both = before.substr(0, after_tag) + header("2", "357.00");
  const fs::path file = lay_unit(sb, alfa_and_gama(78), 3, both);

  harness::Run r = sb.run_deliverable("audfspn2", {"C", params(3)}, "6\r\r\r");
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_NE(text_of(r).find("Fisierul are doar partenerii 6-65535: nr. si totalurile notelor corectate."),
            std::string::npos)
      << text_of(r);
  const std::string text = harness::read_file(file);
  EXPECT_EQ(text.substr(0, after_tag), before.substr(0, after_tag));
  EXPECT_EQ(text.substr(after_tag, header("1", "238.00").size()), header("1", "238.00"));
  EXPECT_EQ(text.find("<TransactionID>905_5_1_77</TransactionID>"), std::string::npos);
  EXPECT_NE(text.find("<TransactionID>905_6_1_78</TransactionID>"), std::string::npos);

  // Read back whole, the header is what the journal holds.
  append_lines(file, skeleton_middle() + Lines{"        <PurchaseInvoices>", "        </PurchaseInvoices>"} + skeleton_end());
  const harness::D406Readback back = harness::read_d406_back(harness::read_file(file));
  EXPECT_EQ(back.transactions, 1u);
  EXPECT_EQ(back.debit, 23800);
  EXPECT_EQ(back.credit, 23800);
  for (const std::string& e : back.errors)
    for (const char* field : {"NumberOfEntries", "TotalDebit", "TotalCredit"}) EXPECT_NE(e.rfind(field, 0), 0u) << e;
}

// The totals count exactly the entries written, with the amounts they
// carry: a category-3 supplier's invoice is listed but written nowhere; the receipt stands among the entries as in the journal; every
// entry carries its value without VAT (100.00 + 100.00 + 10.00 + 50.00).
// The journal leaves out the same lines.
TEST(SupplierPrograms, audfspn1_CountsExactlyTheEntriesItWrites) {
  Sandbox sb;
  LedgerValues v;
  v.suppliers = {alfa(), builders::make(builders::SupplierValues{.code = 6, .name = "OMIS", .fiscal_code = "RO1",
                                                                 .category = 3, .ordinal = 2}),
                 builders::make(builders::SupplierValues{.code = 7, .name = "BETA GMBH", .locality = "Wien",
                                                         .fiscal_code = "ATU7", .category = 2, .ordinal = 3})};
  v.destinations = {goods()};
  v.documents[3] = {
      make_doc({.number = 77, .value = 119, .vat = 19, .rate = 19}),
      make_doc({.number = 78, .value = 121, .vat = 21, .rate = 21, .reverse = 1}),
      make_doc({.type = 3, .number = 79, .value = 10}),
      make_doc({.supplier = 6, .number = 81, .value = 1000}),
      make_doc({.supplier = 7, .number = 82, .value = 50, .external = 21}),
  };
  const fs::path file = lay_unit(sb, v, 3, before_journal());

  harness::Run r = sb.run_deliverable("audfspn2", {"C", params(3)}, kAllAndList);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  append_lines(file, skeleton_middle());
  r = sb.run_deliverable("audfspn1", {"C", params(3)}, kAllAndList);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  append_lines(file, skeleton_end());

  const std::string text = harness::read_file(file);
  for (const char* id : {"905_5_1_77", "905_5_1_78", "905_5_3_79", "905_7_1_82"})
    EXPECT_NE(text.find(std::string("<TransactionID>") + id + "</TransactionID>"), std::string::npos) << id;
  for (const char* id : {"905_6_1_81"})
    EXPECT_EQ(text.find(std::string("<TransactionID>") + id + "</TransactionID>"), std::string::npos) << id;
  EXPECT_NE(text.find("            <NumberOfEntries>4</NumberOfEntries>\r\n"
                      "            <TotalDebit>260.00</TotalDebit>\r\n"),
            std::string::npos);
  PurchaseInvoicesRead back = read_purchase_invoices(file);
  EXPECT_EQ(back.entries, 4);
  EXPECT_EQ(back.number_of_entries, back.entries);
  EXPECT_DOUBLE_EQ(back.total_debit, back.amounts);
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

// A document whose supplier or destination its master file lacks stops the
// journal and the invoices pieces before the D406 file is touched: named on
// the screen, code 1, the file byte for byte as it was. Nothing is left out
// of a file that ends with code 0.
TEST(SupplierPrograms, AMissingSupplierOrDestinationStopsThePiece) {
  struct Case {
    const char* name;
    Doc doc;
    const char* said;
  } const cases[] = {
      {"supplier 8 missing", {.supplier = 8, .number = 83, .value = 2000},
       "Furnizorul 8 lipseste din fisier: documentul 1/83 nu se poate scrie."},
      {"destination 9 missing", {.number = 80, .value = 5, .destination = 9},
       "Destinatia 9 lipseste: documentul 1/80 de la furnizorul 5 nu se poate scrie."},
  };
  for (const Case& c : cases) {
    for (const char* program : {"audfspn2", "audfspn1"}) {
      SCOPED_TRACE(std::string(c.name) + " " + program);
      Sandbox sb;
      LedgerValues v;
      v.suppliers = {alfa()};
      v.destinations = {goods()};
      v.documents[3] = {make_doc({.number = 77, .value = 119, .vat = 19, .rate = 19}), make_doc(c.doc)};
      const fs::path file = lay_unit(sb, v, 3, customers_test::d406_before(program, 3));
      const std::string before = harness::read_file(file);
      harness::Run r = sb.run_deliverable(program, {"C", params(3)}, kAllAndList);
      EXPECT_EQ(r.exit_code, 1) << text_of(r);
      EXPECT_NE(text_of(r).find(c.said), std::string::npos) << text_of(r);
      EXPECT_EQ(harness::read_file(file), before);
    }
  }
}

// Every shape of the journal and every kind of entry in one month: the
// finished document passes the schema.
LedgerValues every_shape() {
  LedgerValues v;
  v.suppliers = {alfa(),
                 builders::make(builders::SupplierValues{.code = 7, .name = "BETA GMBH", .locality = "Wien",
                                                         .fiscal_code = "ATU7", .category = 2, .ordinal = 2}),
                 builders::make(builders::SupplierValues{.code = 8, .name = "GAMMA INC", .locality = "Boston",
                                                         .fiscal_code = "US", .category = 4, .ordinal = 3}),
                 builders::make(builders::SupplierValues{.code = 9, .name = "DELTA", .locality = "Nicaieri",
                                                         .fiscal_code = "SE1", .category = 6, .ordinal = 4})};
  v.destinations = {goods(), builders::make(builders::ExpenseDestinationValues{
                                 .code = 2, .text = "Marfa en detail", .account = "371.01", .retail_markup = 1})};
  v.documents[3] = {
      make_doc({.number = 1, .value = 119, .vat = 19, .rate = 19}),
      make_doc({.number = 2, .value = 119.01, .vat = 19, .rate = 19, .half = 1}),
      make_doc({.number = 3, .value = 119, .vat = 19, .rate = 19, .destination = 2, .retail = 150, .retail_rate = 19}),
      make_doc({.number = 4, .value = 121, .vat = 21, .rate = 21, .destination = 2, .reverse = 1, .retail = 150,
                .retail_rate = 21}),
      make_doc({.type = 7, .number = 5, .value = 30, .destination = 2, .retail = 33, .retail_rate = 10}),
      make_doc({.number = 6, .value = 40, .destination = 0}),
      make_doc({.supplier = 7, .number = 7, .value = 50, .external = 9}),
      make_doc({.supplier = 8, .number = 8, .value = 60, .destination = 2, .external = 5, .retail = 80,
                .retail_rate = 5}),
      make_doc({.supplier = 9, .number = 9, .value = 70, .external = 11}),
  };
  return v;
}

TEST(SupplierPrograms, EveryShapePassesTheSchema) {
  Sandbox sb;
  const fs::path file = lay_unit(sb, every_shape(), 3, before_journal());
  ASSERT_EQ(sb.run_deliverable("audfspn2", {"C", params(3)}, kAllAndList).exit_code, 0);
  append_lines(file, skeleton_middle());
  ASSERT_EQ(sb.run_deliverable("audfspn1", {"C", params(3)}, kAllAndList).exit_code, 0);
  append_lines(file, skeleton_end());

  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
  PurchaseInvoicesRead back = read_purchase_invoices(file);
  EXPECT_EQ(back.entries, 9);  // nine documents, the fiscal receipt's among them
  EXPECT_EQ(back.number_of_entries, back.entries);
  EXPECT_DOUBLE_EQ(back.total_debit, back.amounts);
}

// A foreign document without its foreign VAT rate has no tax code: the
// journal and the invoices pieces each stop before they touch the file,
// naming the document, its supplier and what is missing (goods, or
// services for an EU supplier's services destination).
TEST(SupplierPrograms, AForeignDocumentWithoutItsForeignRateStopsThePieceBeforeTheFile) {
  const expense_destination services = builders::make(builders::ExpenseDestinationValues{
      .code = 3, .text = "Servicii", .account = "628", .services = 1});
  struct Case {
    const char* what;
    Doc doc;
    const char* program;
    const char* missing;   // the message's first line
    const char* supplier;  // and its second
  } const cases[] = {
      // Goods from outside the EU with VAT of their own but no code (an
      // import whose VAT was paid at customs bears none, and passes).
      {"outside the EU, goods", {.supplier = 9, .number = 10, .value = 96.8, .vat = 16.8, .rate = 21, .external = 0},
       "audfspn2", "Lipseste codul TVA extern - bunuri: factura 10 linia 1,", "de la furnizorul 9 DELTA."},
      {"an EU receipt of services", {.supplier = 7, .type = 7, .number = 11, .value = 80, .destination = 3},
       "audfspn2", "Lipseste codul TVA extern - servicii: bonul fiscal 11 linia 1,", "de la furnizorul 7 BETA GMBH."},
      {"an EU invoice of goods", {.supplier = 7, .number = 12, .value = 80, .external = 0}, "audfspn1",
       "Lipseste codul TVA extern - bunuri: factura 12 linia 1,", "de la furnizorul 7 BETA GMBH."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    LedgerValues v = every_shape();
    v.destinations.push_back(services);
    v.documents[3].push_back(make_doc(c.doc));
    const fs::path file = lay_unit(sb, v, 3, before_journal());
    harness::Run r = sb.run_deliverable(c.program, {"C", params(3)}, kAllAndList + "k");
    EXPECT_NE(text_of(r).find(c.missing), std::string::npos) << text_of(r);
    EXPECT_NE(text_of(r).find(c.supplier), std::string::npos) << text_of(r);
    EXPECT_EQ(harness::read_file(file), before_journal());
  }
}

// A quarterly file whose sales invoices are closed: what audfsp00 follows.
std::string after_sales() { return customers_test::d406_before("audfsp00", 3); }

// The quarter ending in March: audfsp00 counts an invoice of 119.00 (net
// 100.00) in January, a credit note of -19.00 with -3.03 VAT (net -15.97)
// in February and a receipt of 50.00 in March (NumberOfEntries 3,
// TotalDebit 134.03); the three month pieces write those entries with
// their own months and audfsp_0 closes the section.
TEST(SupplierPrograms, audfsp00_SumsTheQuartersThreeMonths) {
  Sandbox sb;
  LedgerValues v = alfa_ledger();
  v.documents[1] = {make_doc({.number = 11, .day = 10, .value = 119, .vat = 19, .rate = 19})};
  v.documents[2] = {make_doc({.number = 12, .day = 20, .value = -19, .vat = -3.03, .rate = 19})};
  v.documents[3] = {make_doc({.type = 3, .number = 13, .value = 50})};  // a receipt
  const fs::path file = lay_unit(sb, v, 3, after_sales());

  // March's listing (its first) chooses the destination, which the other
  // months keep.
  harness::Run r = sb.run_deliverable("audfsp00", {"C", params(3)}, kAll + kAllAndList + kAll);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_EQ(harness::read_file(file), after_sales() + crlf({"        <PurchaseInvoices>",
                                                                "            <NumberOfEntries>3</NumberOfEntries>",
                                                                "            <TotalDebit>134.03</TotalDebit>",
                                                                "            <TotalCredit>0.00</TotalCredit>"}));
  for (const char* program : {"audfsp_2", "audfsp_1"}) {
    r = sb.run_deliverable(program, {"C", params(3)}, kAllAndList);
    ASSERT_EQ(r.exit_code, 0) << program << text_of(r);
  }
  r = sb.run_deliverable("audfsp_0", {"C", params(3)}, kAllAndList);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  const std::string text = harness::read_file(file);
  EXPECT_NE(text.find("<InvoiceDate>2026-01-10</InvoiceDate>"), std::string::npos);
  EXPECT_NE(text.find("<InvoiceDate>2026-02-20</InvoiceDate>"), std::string::npos);
  EXPECT_NE(text.find("                        <Amount>-15.97</Amount>\r\n"), std::string::npos);
  EXPECT_NE(text.find("<InvoiceNo>13</InvoiceNo>"), std::string::npos);
  EXPECT_NE(text.find("<InvoiceType>751</InvoiceType>"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 29), "        </PurchaseInvoices>\r\n");

  // The rest of the document around it, for the schema.
  std::string whole = text + crlf(skeleton_end());
  harness::write_file(file, whole);
  PurchaseInvoicesRead back = read_purchase_invoices(file);
  EXPECT_EQ(back.entries, 3);
  EXPECT_EQ(back.number_of_entries, back.entries);
  EXPECT_DOUBLE_EQ(back.total_debit, back.amounts);
}

// January's piece asked for suppliers 6 on leaves ALFA's invoice out: it
// says so, and audfsp_0, which closes the section, lowers the header that
// audfsp00 wrote for all three months to the entries written.
TEST(SupplierPrograms, TheClosingPieceMakesTheQuartersHeaderWhatTheSectionHolds) {
  Sandbox sb;
  LedgerValues v = alfa_ledger();
  v.documents[1] = {make_doc({.number = 11, .day = 10, .value = 119, .vat = 19, .rate = 19})};
  v.documents[2] = {make_doc({.number = 12, .day = 20, .value = -19, .vat = -3.03, .rate = 19})};
  v.documents[3] = {make_doc({.type = 3, .number = 13, .value = 50})};
  const fs::path file = lay_unit(sb, v, 3, after_sales());
  ASSERT_EQ(sb.run_deliverable("audfsp00", {"C", params(3)}, kAll + kAllAndList + kAll).exit_code, 0);
  harness::Run r = sb.run_deliverable("audfsp_2", {"C", params(3)}, "6\r\r");
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_NE(r.last().text().find("Fisierul are doar documentele partenerilor 6-65535."), std::string::npos)
      << r.last().text();
  ASSERT_EQ(sb.run_deliverable("audfsp_1", {"C", params(3)}, kAllAndList).exit_code, 0);
  r = sb.run_deliverable("audfsp_0", {"C", params(3)}, kAllAndList);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_NE(r.last().text().find("Nr. si totalurile facturilor de la furnizori: corectate (2 scrise)."),
            std::string::npos)
      << r.last().text();
  const std::string text = harness::read_file(file);
  EXPECT_EQ(text.find("<InvoiceNo>11</InvoiceNo>"), std::string::npos);
  // Each line keeps its length: a shorter value leaves blanks after its end tag.
  EXPECT_NE(text.find("        <PurchaseInvoices>\r\n"
                      "            <NumberOfEntries>2</NumberOfEntries>\r\n"
                      "            <TotalDebit>34.03</TotalDebit> \r\n"
                      "            <TotalCredit>0.00</TotalCredit>\r\n"),
            std::string::npos);
}

// The quarterly journal pieces read their own month's documents and write
// that month; only audfsp-0 closes the journal.
TEST(SupplierPrograms, QuarterlyJournalPiecesWriteTheirMonth) {
  Sandbox sb;
  LedgerValues v = alfa_ledger();
  v.documents[4] = {make_doc({.number = 41, .day = 3, .value = 121, .vat = 21, .rate = 21, .reverse = 1})};
  v.documents[5] = {make_doc({.number = 51, .day = 4, .value = 10})};
  v.documents[6] = {make_doc({.number = 61, .day = 5, .value = 20})};
  const fs::path file = lay_unit(sb, v, 6, "");

  struct Case {
    const char* program;
    std::string number, period;
    bool closes;
  } const cases[] = {{"audfsp-2", "41", "04", false}, {"audfsp-1", "51", "05", false}, {"audfsp-0", "61", "06", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string before = customers_test::d406_before(c.program, 6);
    harness::write_file(file, before);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(6)}, kAllAndList);
    ASSERT_EQ(r.exit_code, 0) << text_of(r);
    const std::string text = harness::read_file(file).substr(before.size());
    // No Journal is open before it: it opens one; in a quarter's file a
    // document's ID begins with its month.
    EXPECT_EQ(text.rfind(crlf(kJournalOpening) + "            <Transaction>\r\n                <TransactionID>" +
                             c.period + "-905_5_1_" + c.number + "</TransactionID>\r\n                <Period>" +
                             c.period + "</Period>\r\n",
                         0),
              0u)
        << text.substr(0, 400);
    EXPECT_NE(text.find("<TaxDeclarationPeriod>" + c.period + "</TaxDeclarationPeriod>"), std::string::npos);
    const std::string end = crlf(kJournalEnd);
    const bool closed = text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
    EXPECT_EQ(closed, c.closes);
  }
}

// A month that ends no quarter is refused by every quarterly piece before
// anything is read or written.
TEST(SupplierPrograms, QuarterlyPiecesRefuseAMonthThatEndsNoQuarter) {
  Sandbox sb;
  // A month's file: the pieces refuse the month before they look at it.
  const std::string before = customers_test::d406_before("audfspn2", 5);
  const fs::path file = lay_unit(sb, alfa_ledger(), 5, before);
  for (const char* program : {"audfsp-2", "audfsp-1", "audfsp-0", "audfsp_2", "audfsp_1", "audfsp_0", "audfsp00"}) {
    SCOPED_TRACE(program);
    harness::Run r = sb.run_deliverable(program, {"C", params(5)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("Numai la trimestru"), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), before);
  }
}

// Without the D406 file every piece stops with the toolkit's message;
// audfsp00 does so before it asks anything.
TEST(SupplierPrograms, AbsentD406FileStopsEveryPiece) {
  Sandbox sb;
  lay_ledger(sb, alfa_ledger());
  for (const char* program : {"audfspn2", "audfspn1", "audfsp-0", "audfsp_0", "audfsp00"}) {
    SCOPED_TRACE(program);
    const bool asks = std::string(program) != "audfsp00";
    harness::Run r = sb.run_deliverable(program, {"C", params(3)}, asks ? kAll + "k" : "k");
    EXPECT_EQ(r.exit_code, 1) << text_of(r);
    const std::string screen = r.last().text();
    EXPECT_NE(screen.find("406_0326.xml absent."), std::string::npos) << screen;
    EXPECT_EQ(text_of(r).find("De la   furnizor:") != std::string::npos, asks);
    EXPECT_FALSE(fs::exists(d406_path(sb, 3)));
  }
}

// A document line holding an amount the D406 cannot hold (not finite, or
// more than the 16 integer digits of its amounts) is a damaged record:
// refused, naming the file and the record, before the D406 file is touched.
TEST(SupplierPrograms, DamagedAmountIsRefused) {
  struct Case {
    const char* what;
    double amount;
  } const cases[] = {
      {"NaN", std::numeric_limits<double>::quiet_NaN()},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"1e300", 1e300},
      {"-DBL_MAX", -std::numeric_limits<double>::max()},
      {"17 integer digits of lei", 1e18},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    LedgerValues v = alfa_ledger();
    v.documents[3][0].vat_amount = c.amount;
    const fs::path file = lay_unit(sb, v, 3, before_journal());
    for (const char* program : {"audfspn2", "audfspn1"}) {
      SCOPED_TRACE(std::string(c.what) + " " + program);
      harness::Run r = sb.run_deliverable(program, {"C", params(3)}, "k");
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.last().text().find("Fisier 26FFDEMO.F03 corupt: inregistrarea 1 are o suma eronata."),
                std::string::npos)
          << r.last().text();
      EXPECT_EQ(harness::read_file(file), before_journal());
    }
  }
}

// The ledger's texts are code page 852; the D406 file is UTF-8 and stays
// well formed with diacritics in a name, a locality and a destination.
TEST(SupplierPrograms, DiacriticsGoOutAsUtf8) {
  Sandbox sb;
  LedgerValues v = alfa_ledger();
  builders::put_text(v.suppliers[0].name, plat::utf8_to_cp852("ŞTEFĂNESCU & FIII"));
  builders::put_text(v.suppliers[0].locality, plat::utf8_to_cp852("Târgu Mureş"));
  builders::put_text(v.destinations[0].text, plat::utf8_to_cp852("Mărfuri"));
  const fs::path file = lay_unit(sb, v, 3, before_journal());
  ASSERT_EQ(sb.run_deliverable("audfspn2", {"C", params(3)}, kAllAndList).exit_code, 0);
  append_lines(file, skeleton_middle());
  ASSERT_EQ(sb.run_deliverable("audfspn1", {"C", params(3)}, kAllAndList).exit_code, 0);
  append_lines(file, skeleton_end());
  const std::string text = harness::read_file(file);
  EXPECT_NE(text.find("<Description>Contare factura nr 77 de la ŞTEFĂNESCU &amp; FIII</Description>"),
            std::string::npos);
  EXPECT_NE(text.find("<Description>TVA Mărfuri</Description>"), std::string::npos);
  EXPECT_NE(text.find("<City>Târgu Mureş</City>"), std::string::npos);
  EXPECT_EQ(ledger_test::not_well_formed(file), "");
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

// A write that fails (a full disk, after N bytes: before the first line,
// inside a line, after several) leaves the D406 file as it was.
TEST(SupplierPrograms, AFailedWriteLeavesTheD406FileAsItWas) {
  for (const char* after : {"0", "7", "1500", "5000"}) {
    SCOPED_TRACE(after);
    Sandbox sb;
    const fs::path file = lay_unit(sb, alfa_ledger(), 3, before_journal());
    sb.set_env("SUITE_FAIL_WRITES_AFTER", after);
    harness::Run r = sb.run_deliverable("audfspn2", {"C", params(3)}, kAllAndList + "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(partners_test::shows(r, "EROARE de SCRIERE pe DISC sau DISC PLIN")) << text_of(r);
    EXPECT_EQ(harness::read_file(file), before_journal());
  }
}

// Stopping the listing at its page prompt stops the listing only: the
// section is written whole, closing lines included.
TEST(SupplierPrograms, ListingStopNeverCutsTheSection) {
  Sandbox sb;
  const fs::path file = lay_unit(sb, alfa_ledger(), 3, before_journal());
  harness::Run r = sb.run_deliverable("audfspn2", {"C", params(3)}, kAll + "x");
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_EQ(harness::read_file(file), before_journal() + crlf(kJournalOpening + kAlfa77Transaction + kJournalEnd));
}

// A document whose lines the ledger numbered from 0 is renumbered from 1
// before its entries are written.
TEST(SupplierPrograms, audfspn1_WritesTheRepairedLineNumbers) {
  Sandbox sb;
  LedgerValues v = alfa_ledger();
  v.documents[3] = {make_doc({.value = 10, .line = 0}), make_doc({.value = 20, .line = 1})};
  const fs::path file = lay_unit(sb, v, 3, customers_test::d406_before("audfspn1", 3));
  ASSERT_EQ(sb.run_deliverable("audfspn1", {"C", params(3)}, kAllAndList).exit_code, 0);
  const std::string text = harness::read_file(file);
  const size_t first = text.find("<LineNumber>1</LineNumber>");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(text.find("<LineNumber>2</LineNumber>", first), std::string::npos);
  EXPECT_EQ(text.find("<LineNumber>0</LineNumber>"), std::string::npos);
}

// A month without any document: the journal says so, waits for a key and
// still closes; the monthly invoices write their start and end only.
TEST(SupplierPrograms, EmptyMonthStillClosesTheSections) {
  Sandbox sb;
  LedgerValues v = alfa_ledger();
  v.documents[3] = {};
  const fs::path file = lay_unit(sb, v, 3, before_journal());
  harness::Run r = sb.run_deliverable("audfspn2", {"C", params(3)}, kAll + "k");
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_NE(text_of(r).find("Nu e nimic de listat."), std::string::npos);
  append_lines(file, skeleton_middle());
  r = sb.run_deliverable("audfspn1", {"C", params(3)}, kAll);
  ASSERT_EQ(r.exit_code, 0) << text_of(r);
  EXPECT_EQ(harness::read_file(file), before_journal() + crlf(kEntriesEnd + skeleton_middle() +
                                           Lines{"        <PurchaseInvoices>", "        </PurchaseInvoices>"}));
}

}  // namespace
