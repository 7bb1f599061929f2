// The payments steps and the quarter payments totals, end to end: the
// lines each appends to the D406 file, worked out by hand from the
// register, the partners and the chart; the refusals that leave the file as
// it was; and the read-back of finished files whose totals must agree with
// their payments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "builders/ledger_files.h"
#include "tests/auditfile_ledger/payments_unit.h"
#include "tests/auditfile_ledger/xml_check.h"

namespace {

using namespace ledger_test;
using harness::kEnter;
using harness::kEsc;
using harness::Sandbox;

// What one payment holds; its 37 lines follow from it.
struct Want {
  std::string ref;          // SourceDocumentID: the document settled; none when the ledger names none
  std::string period;       // Period, and the month of the date
  std::string number;       // PaymentRefNo, BatchID, SystemID
  std::string day;
  std::string description;
  std::string account;
  std::string customer_id;
  std::string supplier_id;
  char indicator;
  std::string amount;
  std::string note = {};    // TransactionID: the note that posts it; none without
  std::string method = "03";  // PaymentMethod: "01" an entry of the cash register, "03" of a bank's
};

std::vector<std::string> payment(const Want& w, int year = 2026) {
  std::vector<std::string> lines = {
      "        <Payment>",
      "            <PaymentRefNo>" + w.number + "</PaymentRefNo>",
      "            <Period>" + w.period + "</Period>",
      "            <PeriodYear>" + std::to_string(year) + "</PeriodYear>",
      "            <TransactionID>" + w.note + "</TransactionID>",
      "            <TransactionDate>" + std::to_string(year) + "-" + w.period + "-" + w.day + "</TransactionDate>",
      "            <PaymentMethod>" + w.method + "</PaymentMethod>",
      "            <Description>" + w.description + "</Description>",
      "            <BatchID>" + w.number + "</BatchID>",
      "            <SystemID>" + w.number + "</SystemID>",
      "            <PaymentLine>",
      "                <LineNumber>1</LineNumber>",
      "                <SourceDocumentID>" + w.ref + "</SourceDocumentID>",
      "                <AccountID>" + w.account + "</AccountID>",
      "                <CustomerID>" + w.customer_id + "</CustomerID>",
      "                <SupplierID>" + w.supplier_id + "</SupplierID>",
      std::string("                <DebitCreditIndicator>") + w.indicator + "</DebitCreditIndicator>",
      "                <PaymentLineAmount>",
      "                    <Amount>" + w.amount + "</Amount>",
      "                    <CurrencyCode>RON</CurrencyCode>",
      "                    <CurrencyAmount>" + w.amount + "</CurrencyAmount>",
      "                    <ExchangeRate>1.0000</ExchangeRate>",
      "                </PaymentLineAmount>",
      "                <TaxInformation>",
      "                    <TaxType>000</TaxType>",
      "                    <TaxCode>000000</TaxCode>",
      "                    <TaxPercentage>0.00</TaxPercentage>",
      "                    <TaxBase>0.00</TaxBase>",
      "                    <TaxAmount>",
      "                        <Amount>0.00</Amount>",
      "                        <CurrencyCode>RON</CurrencyCode>",
      "                        <CurrencyAmount>0.00</CurrencyAmount>",
      "                        <ExchangeRate>1.0000</ExchangeRate>",
      "                    </TaxAmount>",
      "                </TaxInformation>",
      "            </PaymentLine>",
      "        </Payment>",
  };
  // A payment whose ledger record names no document names none.
  if (w.ref.empty()) lines.erase(lines.begin() + 12);
  // A payment no note posts names no transaction.
  if (w.note.empty()) lines.erase(lines.begin() + 4);
  return lines;
}

const std::vector<std::string> kDocumentEnd = {
    "     </Payments>", "     <MovementOfGoods>", "     </MovementOfGoods>", " </SourceDocuments>", "</AuditFile>",
};

std::vector<std::string> opening(const std::string& count, const std::string& debit, const std::string& credit) {
  return {
      "    <Payments>",
      "        <NumberOfEntries>" + count + "</NumberOfEntries>",
      "        <TotalDebit>" + debit + "</TotalDebit>",
      "        <TotalCredit>" + credit + "</TotalCredit>",
  };
}

// The same written for a part of the quarter: each value followed by
// blanks up to 24 characters, room for the closing step to set any value.
std::vector<std::string> opening_with_room(const std::string& count, const std::string& debit,
                                           const std::string& credit) {
  std::vector<std::string> lines = opening(count, debit, credit);
  const std::string values[] = {count, debit, credit};
  for (int i = 0; i < 3; ++i) lines[1 + i] += std::string(24 - values[i].size(), ' ');
  return lines;
}

// Customer 7 and supplier 9 of the first case of the issue, and a few more.
const std::vector<builders::CustomerValues> kCustomers = {
    {.code = 7, .name = "CLIENT SAPTE SRL", .fiscal_code = "RO87654321", .category = 1, .name_rank = 2},
    {.code = 3, .name = "POPESCU ION", .fiscal_code = "1780304000127", .category = 0, .name_rank = 1},
};
const std::vector<builders::SupplierValues> kSuppliers = {
    {.code = 9, .name = "FURNIZOR NOUA GMBH", .fiscal_code = "DE123456789", .category = 2, .ordinal = 1},
    {.code = 4, .name = "ELVETIA AG", .fiscal_code = "CH", .category = 4, .ordinal = 2},
};

// The unit and everything the payments steps read, but the register.
void lay_payments_unit(Sandbox& sb, const DeclarationEdition* edition = &decl_2026, int year = 2026) {
  UnitValues v;
  v.edition = edition;
  v.year = year;
  v.accounts = {{"4111", 1000.00, 0}, {"401", 0, 300.00}};
  lay_unit(sb, v);
  write_chart(sb, kChart, year);
  write_customers(sb, kCustomers, year);
  write_suppliers(sb, kSuppliers, year);
}

// The first case of the issue: a cash receipt of 100.00 from customer 7
// and a bank payment of 50.00 to supplier 9.
const std::vector<Entry> kJanuary = {
    {.reg = kCashRegister, .side = kRegisterDebit, .debit = "5311", .credit = "4111", .lei = 100.00, .day = 12,
     .document = 101, .customer = 7},
    {.reg = kBankRegister, .side = kRegisterCredit, .debit = "401", .credit = "5121", .lei = 50.00, .day = 20,
     .document = 9001, .supplier = 9},
};

const std::vector<std::string> kJanuaryPayments =
    opening("2", "50.00", "100.00") +
    payment({"", "01", "101", "12", "Incasare CLIENT SAPTE SRL", "4111", "0087654321", "0", 'C', "100.00", {}, "01"}) +
    payment({"", "01", "9001", "20", "Achitare FURNIZOR NOUA GMBH", "401", "0", "01DE123456789", 'D',
             "50.00"});

// Sections 2 to 10 of a monthly run, as the pieces that write them would
// leave the file, empty.
const std::vector<std::string> kMiddleSections = {
    " \t</MasterFiles>",
    " \t<GeneralLedgerEntries>",
    " \t</GeneralLedgerEntries>",
    " \t<SourceDocuments>",
    "     <SalesInvoices>",
    "     </SalesInvoices>",
    "     <PurchaseInvoices>",
    "     </PurchaseInvoices>",
};

// audflcl3 on January, Enter at both range fields, after audflcl1 and the
// middle sections: the run, the file and what it held before the run.
struct MonthlyPayments {
  fs::path file;
  std::string before;
  harness::Run run;
};

MonthlyPayments run_monthly_payments(Sandbox& sb) {
  MonthlyPayments m;
  harness::Run first = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
  EXPECT_EQ(first.exit_code, 0) << first.last().text();
  m.file = d406_file(sb, 1);
  harness::write_file(m.file, harness::read_file(m.file) + crlf(kMiddleSections));
  m.before = harness::read_file(m.file);
  m.run = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  return m;
}

TEST(Payments, audflcl3_AppendsTheMonthsPaymentsAndClosesTheDocument) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1, kJanuary);
  MonthlyPayments m = run_monthly_payments(sb);
  const fs::path& file = m.file;
  const std::string& before = m.before;
  const harness::Run& r = m.run;
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string text = r.last().text();
  EXPECT_NE(text.find("Secvente:2"), std::string::npos) << text;
  EXPECT_NE(text.find("S-au adaugat inregistrarile Casa/Banca in fisierul C:\\xml\\12345674\\406_0126.xml"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Acum mergi in 36, optiunea P si semneaza declaratia"), std::string::npos) << text;
  EXPECT_NE(text.find("SFARSIT PROGRAM"), std::string::npos) << text;

  std::string after = harness::read_file(file);
  ASSERT_EQ(after.substr(0, before.size()), before);
  expect_lines(after.substr(before.size()), kJanuaryPayments + kDocumentEnd);
  EXPECT_EQ(not_well_formed(file), "");
  expect_payments_agree(file);
  // The schema finds nothing wrong from the payments on (the earlier
  // sections here are stand-ins).
  size_t first_line = split_lines(before).size() + 1;
  for (const std::string& e : schema_errors(file)) {
    size_t line = std::stoul(e.substr(5));
    EXPECT_LT(line, first_line) << e;
  }
}

// A payment points at what the books record of it: TransactionID the note
// that posts its register entry (the entry's day, accounts and amount, its
// partner's note first; a row of note 905 or 915 that posts no partner
// document is the journal's own, as any note's), SourceDocumentID the document the
// partner ledger's record of it names. The receipt 9003 of 8,000.00 settles
// 5,000.00 of invoice 412 and 3,000.00 of invoice 1001: two entries, two
// notes, two ledger records, two payments naming 412 and 1001. Receipt 77,
// which no note posts, names no transaction; it and the transfer 104, of
// which no ledger record names a document, name no document.
TEST(Payments, EachPaymentNamesTheNoteThatPostsItAndTheDocumentItSettles) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1,
                 {
                     {kBankRegister, kRegisterDebit, "5121", "4111", 5000.00, 12, 9003, 0, 7},
                     {kBankRegister, kRegisterDebit, "5121", "4111", 3000.00, 12, 9003, 0, 7},
                     {kBankRegister, kRegisterCredit, "401", "5121", 50.00, 20, 9001, 9, 0},
                     {kCashRegister, kRegisterCredit, "581", "5311", 1500.00, 29, 104, 0, 0},
                     {kBankRegister, kRegisterDebit, "5121", "4111", 100.00, 3, 77, 0, 3},
                 });
  write_unit_journal(sb, 1,
                     {
                         {.number = 6, .debit = "5121", .credit = "4111", .lei = 5000.00, .day = 12, .partner = 3},
                         {.number = 1, .debit = "5121", .credit = "4111", .lei = 3000.00, .day = 12, .partner = 7},
                         {.number = 2, .debit = "5121", .credit = "4111", .lei = 5000.00, .day = 12, .partner = 7},
                         {.number = 905, .debit = "401", .credit = "5121", .lei = 50.00, .day = 20, .partner = 9},
                         {.number = 3, .debit = "401", .credit = "5121", .lei = 50.00, .day = 20, .partner = 9},
                         {.number = 4, .debit = "581", .credit = "5311", .lei = 1500.00, .day = 28},
                         {.number = 5, .debit = "581", .credit = "5311", .lei = 1500.00, .day = 29},
                         {.number = 7, .debit = "5121", .credit = "4111", .lei = 100.00, .day = 4, .partner = 3},
                     });
  // The ledgers' records, the 3,000.00 first; the supplier's payment names
  // two documents, the first with nothing open (the ledger holds no open
  // items): the second takes the whole.
  harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CYDEMO.F01",
                      builders::customer_receipts_file(2, {{7, 300000, {{1, 1001}}}, {7, 500000, {{1, 412}}}}));
  harness::write_file(sb.drive('C') / "SPL5" / "DEMO" / "26FYDEMO.F01",
                      builders::supplier_payments_file(2, {{9, 5000, {{1, 5120}, {1, 5121}}}}));
  MonthlyPayments m = run_monthly_payments(sb);
  const fs::path& file = m.file;
  const std::string& before = m.before;
  const harness::Run& r = m.run;
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("Documentul 77 din 03.01 nu are nota in jurnal."), std::string::npos)
      << r.last().text();
  const std::string own = "0";
  expect_lines(harness::read_file(file).substr(before.size()),
               opening("5", "1550.00", "8100.00") +
                   payment({"412", "01", "9003", "12", "Incasare CLIENT SAPTE SRL", "4111", "0087654321", own, 'C',
                            "5000.00", "2"}) +
                   payment({"1001", "01", "9003", "12", "Incasare CLIENT SAPTE SRL", "4111", "0087654321", own, 'C',
                            "3000.00", "1"}) +
                   payment({"5121", "01", "9001", "20", "Achitare FURNIZOR NOUA GMBH", "401", own, "01DE123456789",
                            'D', "50.00", "905"}) +
                   payment({"", "01", "104", "29", "Plata: Viramente interne", "581", own, own, 'D', "1500.00",
                            "5", "01"}) +
                   payment({"", "01", "77", "03", "Incasare POPESCU ION", "4111", "031780304000127", own, 'C',
                            "100.00"}) +
                   kDocumentEnd);
}

// A compensation's payment: its debit line's Want, then its credit line
// (the second PaymentLine, numbered 2).
std::vector<std::string> compensation(const Want& debit, const Want& credit) {
  std::vector<std::string> lines = payment(debit), second = payment(credit);
  lines.pop_back();
  auto line = std::find(second.begin(), second.end(), "            <PaymentLine>");
  line[1] = "                <LineNumber>2</LineNumber>";
  lines.insert(lines.end(), line, second.end());
  return lines;
}

// Compensations: notes of the month's journal that set a partner's
// supplier account against its customer account (partner 7, supplier and
// customer), either way round, each written after the register's entries
// as a payment of its own, PaymentMethod 02, numbered and posted by its
// note, its debit line and its credit line naming the partner on its
// side and the document its ledger record of that amount settles (none
// without a record); the totals take both lines. Notes that are no
// compensation: both lines the customer's (419 = 4111), a revaluation, a
// partner document's posting in note 905 (crediting the supplier). A row
// of note 915 that posts no document (401 = 4111) is the journal's own, a
// compensation as an ordinary note's. A range short of the register's last
// entry writes none.
TEST(Payments, ACompensationIsAPaymentOfItsOwn) {
  Sandbox sb;
  lay_payments_unit(sb);
  std::vector<builders::SupplierValues> suppliers = kSuppliers;
  suppliers.push_back({.code = 7, .name = "CLIENT SAPTE SRL", .fiscal_code = "RO87654321", .category = 1, .ordinal = 3});
  write_suppliers(sb, suppliers);
  write_register(sb, 1, kJanuary);
  write_unit_journal(sb, 1,
                     {
                         {.number = 905, .debit = "4111", .credit = "401", .lei = 605.00, .day = 20, .partner = 7},
                         {.number = 10, .debit = "401", .credit = "4111", .lei = 605.00, .day = 20, .partner = 7},
                         {.number = 11, .debit = "4111", .credit = "401", .lei = 100.00, .day = 25, .partner = 7},
                         {.number = 12, .debit = "419", .credit = "4111", .lei = 50.00, .day = 26, .partner = 7},
                         {.number = 13, .debit = "6651", .credit = "401", .lei = 20.00, .day = 31, .partner = 7},
                         {.number = 915, .debit = "401", .credit = "4111", .lei = 30.00, .day = 27, .partner = 7},
                     });
  harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CYDEMO.F01",
                      builders::customer_receipts_file(1, {{7, 60500, {{1, 1016}}}}));
  harness::write_file(sb.drive('C') / "SPL5" / "DEMO" / "26FYDEMO.F01",
                      builders::supplier_payments_file(1, {{7, 60500, {{1, 801}}}}));
  MonthlyPayments m = run_monthly_payments(sb);
  ASSERT_EQ(m.run.exit_code, 0) << m.run.last().text();
  const std::string partner = "0087654321", none = "0", name = "Compensare CLIENT SAPTE SRL";
  std::vector<std::string> want = kJanuaryPayments;
  want[1] = "        <NumberOfEntries>5</NumberOfEntries>";
  want[2] = "        <TotalDebit>785.00</TotalDebit>";
  want[3] = "        <TotalCredit>835.00</TotalCredit>";
  want = want +
         compensation({"801", "01", "10", "20", name, "401", none, partner, 'D', "605.00", "10", "02"},
                      {"1016", "01", "10", "20", name, "4111", partner, none, 'C', "605.00", "10", "02"}) +
         compensation({"", "01", "11", "25", name, "4111", partner, none, 'D', "100.00", "11", "02"},
                      {"", "01", "11", "25", name, "401", none, partner, 'C', "100.00", "11", "02"}) +
         compensation({"", "01", "915", "27", name, "401", none, partner, 'D', "30.00", "915", "02"},
                      {"", "01", "915", "27", name, "4111", partner, none, 'C', "30.00", "915", "02"}) +
         kDocumentEnd;
  expect_lines(harness::read_file(m.file).substr(m.before.size()), want);
  expect_payments_agree(m.file);

  // The first entry alone.
  Sandbox part;
  lay_payments_unit(part);
  write_suppliers(part, suppliers);
  write_register(part, 1, kJanuary);
  write_unit_journal(part, 1, {{.number = 10, .debit = "401", .credit = "4111", .lei = 605.00, .day = 20, .partner = 7}});
  harness::Run first = part.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(first.exit_code, 0) << first.last().text();
  harness::write_file(d406_file(part, 1), harness::read_file(d406_file(part, 1)) + crlf(kMiddleSections));
  harness::Run r = part.run_deliverable("audflcl3", {"C", params(1, 2026)}, "1\r1\rk");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const std::string text = harness::read_file(d406_file(part, 1));
  EXPECT_NE(text.find("<PaymentRefNo>101</PaymentRefNo>"), std::string::npos);
  EXPECT_EQ(text.find("<PaymentMethod>02</PaymentMethod>"), std::string::npos);
  expect_payments_agree(d406_file(part, 1));
}

// Payments of one key take their partners' notes first, in journal
// order; those left without take the key's notes no payment took, in
// journal order, each note once.
TEST(Payments, APaymentWithoutItsPartnersNoteTakesTheFirstNoteLeft) {
  Sandbox sb;
  lay_payments_unit(sb);
  // Every entry and note of 100.00 from 5121 to 4111; the note of day 13
  // posts none of them.
  std::vector<Entry> entries;
  for (auto [document, customer] : {std::pair{901, 7}, {902, 3}, {903, 7}, {904, 7}})
    entries.push_back({.reg = kBankRegister, .side = kRegisterDebit, .debit = "5121", .credit = "4111", .lei = 100.00,
                       .day = 12, .document = static_cast<uint32_t>(document),
                       .customer = static_cast<uint16_t>(customer)});
  write_register(sb, 1, entries);
  std::vector<builders::Note> notes;
  for (auto [number, day, partner] : {std::tuple{11, 12, 5}, {12, 12, 7}, {15, 13, 7}, {13, 12, 3}, {14, 12, 9}})
    notes.push_back({.number = static_cast<uint16_t>(number), .debit = "5121", .credit = "4111", .lei = 100.00,
                     .day = static_cast<uint8_t>(day), .partner = static_cast<uint32_t>(partner)});
  write_unit_journal(sb, 1, notes);
  MonthlyPayments m = run_monthly_payments(sb);
  ASSERT_EQ(m.run.exit_code, 0) << m.run.last().text();
  const std::string own = "0";
  auto paid = [&](const char* number, const char* customer_id, const char* note) {
    const char* name = std::string(customer_id) == "0087654321" ? "Incasare CLIENT SAPTE SRL" : "Incasare POPESCU ION";
    return payment({"", "01", number, "12", name, "4111", customer_id, own, 'C', "100.00", note});
  };
  expect_lines(harness::read_file(m.file).substr(m.before.size()),
               opening("4", "0.00", "400.00") + paid("901", "0087654321", "12") + paid("902", "031780304000127", "13") +
                   paid("903", "0087654321", "11") + paid("904", "0087654321", "14") + kDocumentEnd);
}

// A partner ledger's payment record whose amount no D406 can hold (not a
// number, more than 16 integer digits) is a damaged record: named, and
// nothing written.
TEST(Payments, ADamagedAmountInAPartnerLedgersPaymentRecordStopsTheStep) {
  for (double amount : {std::nan(""), 1e20}) {
    SCOPED_TRACE(amount);
    Sandbox sb;
    lay_payments_unit(sb);
    write_register(sb, 1, {{kBankRegister, kRegisterDebit, "5121", "4111", 30.00, 12, 9003, 0, 7}});
    harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CYDEMO.F01",
                        builders::customer_receipts_file(2, {{7, 3000, {{1, 1001}}}, {7, amount, {{1, 412}}}}));
    MonthlyPayments m = run_monthly_payments(sb);
    EXPECT_EQ(m.run.exit_code, 1) << m.run.last().text();
    EXPECT_NE(m.run.last().text().find("Fisier 26CYDEMO.F01 corupt: inregistrarea 2 are o suma eronata."),
              std::string::npos)
        << m.run.last().text();
    EXPECT_EQ(harness::read_file(m.file), m.before);
  }
}

// A partner ledger's payments or receipts file whose length fits no such
// file (shorter than its count of document slots, a record cut short) is
// damaged: named, and nothing written.
TEST(Payments, APartnerLedgersPaymentsFileOfAWrongLengthStopsTheStep) {
  const std::string receipts = builders::customer_receipts_file(2, {{7, 3000, {{1, 1001}}}, {7, 1200}});
  const std::string payments = builders::supplier_payments_file(2, {{9, 3000, {{1, 14}}}});
  const struct {
    const char* folder;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CST5", "26CYDEMO.F01", receipts.substr(0, 1)},
      {"CST5", "26CYDEMO.F01", receipts.substr(0, receipts.size() - 1)},
      {"SPL5", "26FYDEMO.F01", payments + '\0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.bytes.size()) + " bytes");
    Sandbox sb;
    lay_payments_unit(sb);
    write_register(sb, 1, {{kBankRegister, kRegisterDebit, "5121", "4111", 30.00, 12, 9003, 0, 7}});
    harness::write_file(sb.drive('C') / c.folder / "DEMO" / c.name, c.bytes);
    MonthlyPayments m = run_monthly_payments(sb);
    EXPECT_EQ(m.run.exit_code, 1) << m.run.last().text();
    EXPECT_NE(m.run.last().text().find("Fisier " + std::string(c.name) + " corupt."), std::string::npos)
        << m.run.last().text();
    EXPECT_EQ(harness::read_file(m.file), m.before);
  }
}

// The register of the numbered form's cases, with its expected payments.
struct NumberedCase {
  const char* name;
  Entry entry;
  Want want;
};

// On a unit of January 2025, a period of generation A.
TEST(Payments, audflal3_WritesTheNumberedFormAndEveryShapeOfEntry) {
  const NumberedCase cases[] = {
      {"customer receipt in cash",
       {kCashRegister, kRegisterDebit, "5311", "4111", 100.00, 12, 101, 0, 7},
       {"", "01", "101", "12", "Incasare (casa) CLIENT SAPTE SRL", "4111", "0087654321", "0", 'C',
        "100.00", {}, "01"}},
      {"supplier payment by bank",
       {kBankRegister, kRegisterCredit, "401", "5121", 50.00, 20, 9001, 9, 0},
       {"", "01", "9001", "20", "Achitare (banca) FURNIZOR NOUA GMBH", "401", "0", "01DE123456789",
        'D', "50.00"}},
      {"a person's receipt, register bits 3 as a bank",
       {3, kRegisterDebit, "5121", "4111", 7.05, 3, 77, 0, 3},
       {"", "01", "77", "03", "Incasare (banca) POPESCU ION", "4111", "031780304000127", "0", 'C',
        "7.05"}},
      {"non-EU supplier known by its country alone",
       {kBankRegister, kRegisterCredit, "401", "5121", 1234.56, 31, 4000000000u, 4, 0},
       {"", "01", "4000000000", "31", "Achitare (banca) ELVETIA AG", "401", "0", "02CH4", 'D',
        "1234.56"}},
      {"no partner, receipt: the credit account's name",
       {kBankRegister, kRegisterDebit, "5121", "581", 1500.00, 29, 9013, 0, 0},
       {"", "01", "9013", "29", "Incasare (banca) Viramente interne", "581", "0", "0", 'C',
        "1500.00"}},
      {"no partner, payment: the debit account's name",
       {kCashRegister, kRegisterCredit, "581", "5311", 1500.00, 29, 103, 0, 0},
       {"", "01", "103", "29", "Plata (casa): Viramente interne", "581", "0", "0", 'D',
        "1500.00", {}, "01"}},
      {"an account the chart lacks, by its nine characters",
       {kBankRegister, kRegisterCredit, "462123456", "5121", -20.00, 2, 5, 0, 0},
       {"", "01", "5", "02", "Plata (banca): 462123456", "462123456", "0", "0", 'D', "-20.00"}},
      {"a side of 0 debits its counter account",
       {kBankRegister, 0, "4423", "5121", 10.00, 25, 9010, 0, 0},
       {"", "01", "9010", "25", "Plata (banca): TVA de plata", "4423", "0", "0", 'D',
        "10.00"}},
  };
  Sandbox sb;
  lay_payments_unit(sb, &decl_2024_jul_2025, 2025);
  std::vector<Entry> entries;
  std::vector<std::string> payments;
  std::vector<size_t> starts;  // of each case's payment among the lines
  for (const NumberedCase& c : cases) {
    entries.push_back(c.entry);
    // An empty entry between every two: never written, never counted.
    entries.push_back(Entry{.reg = 0, .side = kRegisterDebit, .lei = 99.00, .document = 1});
    starts.push_back(payments.size());
    payments = payments + payment(c.want, 2025);
  }
  write_register(sb, 1, entries, 2025);
  write_open_document(sb, 1, 2025);
  harness::Run r = sb.run_deliverable("audflal3", {"C", params(1, 2025)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> got = split_lines(harness::read_file(d406_file(sb, 1, 2025)));
  std::vector<std::string> want = open_document(1, 2025) + opening("8", "2774.56", "1607.05") + payments + kDocumentEnd;
  // Case by case, so that a failure names its case.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const size_t at = open_document(1, 2025).size() + 4 + starts[i];
    const size_t lines = (i + 1 < starts.size() ? starts[i + 1] : payments.size()) - starts[i];
    for (size_t k = 0; k < lines && at + k < got.size(); ++k) EXPECT_EQ(got[at + k], want[at + k]);
  }
  EXPECT_EQ(got, want);
  expect_payments_agree(d406_file(sb, 1, 2025));
  std::vector<std::string> errors = schema_errors(d406_file(sb, 1, 2025));
  for (const std::string& e : errors) ADD_FAILURE() << e;
}

TEST(Payments, PartnersTheLedgersLackAreNamedAndLeftOut) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1,
                 {
                     {kBankRegister, kRegisterCredit, "401", "5121", 10.00, 5, 9100, 77, 0},  // no supplier 77
                     kJanuary[0],
                     {kCashRegister, kRegisterDebit, "5311", "4111", 30.00, 6, 102, 0, 55},  // no customer 55
                     kJanuary[1],
                 });
  write_open_document(sb, 1);
  const std::string before = harness::read_file(d406_file(sb, 1));
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  EXPECT_EQ(r.exit_code, 1) << r.last().text();
  std::string text = r.last().text();
  EXPECT_NE(text.find("Furnizorul 77 lipseste: documentul 9100 nu se poate scrie."), std::string::npos) << text;
  EXPECT_EQ(harness::read_file(d406_file(sb, 1)), before);
  // Out of the range, the entries do not stop the piece: entries 2 and 4.
  r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string("2\r4\r") + "k");
  ASSERT_EQ(r.exit_code, 1) << r.last().text();
  EXPECT_NE(r.last().text().find("Clientul 55 lipseste: documentul 102 nu se poate scrie."), std::string::npos);
  EXPECT_EQ(harness::read_file(d406_file(sb, 1)), before);
}

TEST(Payments, WithoutThePartnerFilesEveryPartnerIsMissing) {
  Sandbox sb;
  UnitValues v;
  lay_unit(sb, v);
  write_chart(sb, kChart);
  write_register(sb, 1, kJanuary);
  write_open_document(sb, 1);
  const std::string before = harness::read_file(d406_file(sb, 1));
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  EXPECT_EQ(r.exit_code, 1) << r.last().text();
  EXPECT_NE(r.last().text().find("Clientul 7 lipseste"), std::string::npos) << r.last().text();
  EXPECT_EQ(harness::read_file(d406_file(sb, 1)), before);
}

// audflcl3 on five receipts of 1.00 to 5.00 lei of January 1st, documents
// 1 to 5, which no note posts.
harness::Run run_on_five_receipts(Sandbox& sb, const std::string& keys) {
  std::vector<Entry> five;
  for (int i = 1; i <= 5; ++i)
    five.push_back({kBankRegister, kRegisterDebit, "5121", "4111", static_cast<double>(i), 1, static_cast<uint32_t>(i), 0, 7});
  lay_payments_unit(sb);
  write_register(sb, 1, five);
  write_open_document(sb, 1);
  return sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, keys + "k");
}

TEST(Payments, TheRangeChoosesTheEntries) {
  auto wanted = [](int from, int to) {
    double sum = 0;
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) {
      sum += i;
      std::string n = std::to_string(i);
      lines = lines + payment({"", "01", n, "01", "Incasare CLIENT SAPTE SRL", "4111", "0087654321",
                               "0", 'C', n + ".00"});
    }
    char total[16];
    std::snprintf(total, sizeof total, "%.2f", sum);
    return opening(std::to_string(to - from + 1), "0.00", total) + lines;
  };
  struct Case {
    const char* name;
    std::string keys;
    int from, to;
  } cases[] = {
      {"Enter, Enter: all", std::string(kEnter) + kEnter, 1, 5},
      {"3 to 5", "3\r5\r", 3, 5},
      {"refused 0, 6, an arrow and below the first", "0\r6\r" + harness::kDown() + "3\r" + "2\r" + "4\r", 3, 4},
      {"4, Enter", std::string("4\r") + kEnter, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    harness::Run r = run_on_five_receipts(sb, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    expect_lines(harness::read_file(d406_file(sb, 1)), open_document(1) + wanted(c.from, c.to) + kDocumentEnd);
  }
}

// Entries no note posts are said on one line for the many: their count and
// the first three named; one alone keeps its own line.
TEST(Payments, EntriesWithoutANoteAreCountedOnOneLine) {
  struct Case {
    const char* name;
    std::string keys;
    const char* said;
  } const cases[] = {
      {"all five", std::string(kEnter) + kEnter,
       "5 documente nu au nota in jurnal: 1 din 01.01, 2 din 01.01, 3 din 01.01, ..."},
      {"2 to 3", "2\r3\r", "2 documente nu au nota in jurnal: 2 din 01.01, 3 din 01.01"},
      {"the fifth alone", std::string("5\r") + kEnter, "Documentul 5 din 01.01 nu are nota in jurnal."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    harness::Run r = run_on_five_receipts(sb, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_NE(r.last().text().find(c.said), std::string::npos) << r.last().text();
    if (std::string(c.name) != "the fifth alone") {
      EXPECT_EQ(r.last().text().find("Documentul"), std::string::npos) << r.last().text();
    }
  }
}

TEST(Payments, RangeFieldsSitOnOneRow) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1, kJanuary);
  write_open_document(sb, 1);
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_GE(r.screens.size(), 2u);
  // The second key is read at the second field, 17 columns right of the
  // first, on the first one's row.
  const harness::Screen& at_second = r.screens[1];
  const std::string& row = at_second.row(at_second.cursor_y);
  ASSERT_NE(row.find("Pana la secventa:"), std::string::npos) << row;
  EXPECT_EQ(row.find("Pana la secventa:"), row.find("De la secventa:") + 15 + 17);
}

TEST(Payments, EmptyEntriesAndAnEmptyRegisterGiveAnEmptySection) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::string keys;
  } cases[] = {
      {"entries all empty", {{.reg = 0, .lei = 5.00}, {.reg = 0, .lei = 6.00}}, std::string(kEnter) + kEnter},
      {"no entry: no range asked", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_payments_unit(sb);
    write_register(sb, 1, c.entries);
    write_open_document(sb, 1);
    harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, c.keys + "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos);
    fs::path file = d406_file(sb, 1);
    expect_lines(harness::read_file(file),
                 open_document(1) + std::vector<std::string>{"    <Payments>"} + kDocumentEnd);
    EXPECT_EQ(not_well_formed(file), "");
  }
}

// An account whose symbol begins with blank places (a packed code whose
// top digits are zero) is written without them, as the journal writes it:
// no value begins with a blank.
TEST(Payments, AnAccountLosesTheBlanksBeforeItsSymbol) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1, {{kBankRegister, kRegisterCredit, "  462", "5121", 5.00, 2, 5, 0, 0}});
  write_open_document(sb, 1);
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> lines = split_lines(harness::read_file(d406_file(sb, 1)));
  std::vector<std::string> accounts;
  for (size_t i = open_document(1).size(); i < lines.size(); ++i)
    if (lines[i].find("<AccountID>") != std::string::npos) accounts.push_back(lines[i]);
  EXPECT_EQ(accounts, std::vector<std::string>{"                <AccountID>462</AccountID>"});
}

TEST(Payments, ReceiptsAloneGiveACreditTotalOfZero) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1, {kJanuary[0]});
  write_open_document(sb, 1);
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> lines = split_lines(harness::read_file(d406_file(sb, 1)));
  size_t at = open_document(1).size();
  ASSERT_GT(lines.size(), at + 4);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + 4), opening("1", "0.00", "100.00"));
}

TEST(Payments, NamesAreEscapedWholeAndCarryNoTrailingBlank) {
  Sandbox sb;
  lay_payments_unit(sb);
  // A name of code page 852 (0xB8 is S with cedilla) is written in UTF-8,
  // each time the partner is named, its letters before, between and after
  // the cedillas too.
  write_customers(sb, {{.code = 7, .name = "A&B <C> \"D\" 'E'", .fiscal_code = "RO87654321", .category = 1},
                       {.code = 8, .name = "", .fiscal_code = "RO8", .category = 1},
                       {.code = 9, .name = "\xB8TEFAN SRL DIN BRA\xB8OV", .fiscal_code = "RO9", .category = 1}});
  write_register(sb, 1,
                 {{kCashRegister, kRegisterDebit, "5311", "4111", 1.00, 1, 1, 0, 7},
                  {kCashRegister, kRegisterDebit, "5311", "4111", 2.00, 1, 2, 0, 8},
                  {kCashRegister, kRegisterDebit, "5311", "4111", 3.00, 1, 3, 0, 9},
                  {kCashRegister, kRegisterDebit, "5311", "4111", 4.00, 1, 4, 0, 7},
                  {kCashRegister, kRegisterDebit, "5311", "4111", 5.00, 1, 5, 0, 9}});
  write_open_document(sb, 1);
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> lines = split_lines(harness::read_file(d406_file(sb, 1)));
  // The payments' descriptions, after the earlier pieces' lines.
  std::vector<std::string> descriptions;
  for (size_t i = open_document(1).size(); i < lines.size(); ++i)
    if (lines[i].find("<Description>") != std::string::npos) descriptions.push_back(lines[i]);
  EXPECT_EQ(descriptions,
            (std::vector<std::string>{
                "            <Description>Incasare A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;</Description>",
                "            <Description>Incasare</Description>",
                "            <Description>Incasare \xC5\x9ETEFAN SRL DIN BRA\xC5\x9EOV</Description>",
                "            <Description>Incasare A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;</Description>",
                "            <Description>Incasare \xC5\x9ETEFAN SRL DIN BRA\xC5\x9EOV</Description>",
            }));
  EXPECT_EQ(not_well_formed(d406_file(sb, 1)), "");
}

// Everything a step must find is checked before the file is touched.
TEST(Payments, RefusalsLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    const char* program;
    int month;
    void (*change)(Sandbox&);
    std::string keys;
    std::string message;
  } cases[] = {
      {"Esc at the first field", "audflcl3", 1, [](Sandbox&) {}, kEsc, "SFARSIT PROGRAM"},
      {"Esc at the second field", "audflcl3", 1, [](Sandbox&) {}, std::string(kEnter) + kEsc, "SFARSIT PROGRAM"},
      {"a period of another edition", "audflbl3", 1, [](Sandbox&) {}, std::string(kEnter) + kEnter,
       "Pentru 01/2026 folositi audflcl3."},
      {"register absent", "audflcl3", 1, [](Sandbox& sb) { fs::remove(register_path(sb, 1)); }, "",
       "26CBDEMO.L01 absent."},
      {"register of a broken length", "audflcl3", 1,
       [](Sandbox& sb) { harness::write_file(register_path(sb, 1), std::string(51, '\0')); }, "",
       "Fisier 26CBDEMO.L01 corupt."},
      {"an amount that is no number", "audflcl3", 1,
       [](Sandbox& sb) {
         cash_bank_entry e = make_entry(kJanuary[0]);
         e.amount = std::nan("");
         harness::write_file(register_path(sb, 1), builders::bytes_of(e));
       },
       "", "Fisier 26CBDEMO.L01 corupt: inregistrarea 1 are o suma eronata."},
      {"an amount of 1e300", "audflcl3", 1,
       [](Sandbox& sb) {
         cash_bank_entry e = make_entry(kJanuary[0]);
         e.amount = 1e300;
         harness::write_file(register_path(sb, 1), builders::bytes_of(e));
       },
       "", "Fisier 26CBDEMO.L01 corupt: inregistrarea 1 are o suma eronata."},
      {"a day the month lacks", "audflcl3", 2,
       [](Sandbox& sb) {
         Entry e = kJanuary[0];
         e.day = 29;
         write_register(sb, 2, {e});
       },
       "", "Fisier 26CBDEMO.L02 corupt."},
      {"chart absent", "audflcl3", 1, [](Sandbox& sb) { fs::remove(unit_dir(sb) / "26CONT00.BAL"); }, "",
       "26CONT00.BAL absent."},
      {"customer file of a broken length", "audflcl3", 1,
       [](Sandbox& sb) { harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CLDEMO.HHH", "x"); }, "",
       "Fisier 26CLDEMO.HHH corupt."},
      {"month 13", "audflcl3", 13, [](Sandbox&) {}, "", "Luna gresita."},
      {"a quarterly step in a month that ends no quarter", "audflm_0", 5, [](Sandbox&) {}, "",
       "Numai la trimestru"},
      {"unit fiscal code not a whole number", "audflcl3", 1,
       [](Sandbox& sb) {
         UnitValues v;
         v.header.fiscal_code = 12345674.5;
         lay_unit(sb, v);
       },
       "", "Fisier ANTEDEMO.BAL corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_payments_unit(sb);
    write_register(sb, 1, kJanuary);
    write_register(sb, 5, kJanuary);
    write_open_document(sb, c.month);
    c.change(sb);
    expect_refused(sb, c.program, c.month, c.keys, c.message);
  }
}

TEST(Payments, AMissingFileIsAbsentAndNothingIsCreated) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1, kJanuary);
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
  EXPECT_NE(r.last().text().find("Fisier C:\\xml\\12345674\\406_0126.xml absent."), std::string::npos)
      << r.last().text();
  EXPECT_EQ(r.last().text().find("S-au adaugat"), std::string::npos) << r.last().text();
  EXPECT_FALSE(fs::exists(d406_file(sb, 1)));
}

TEST(Payments, TheWorkFileHoldsEveryPartnerCustomersFirst) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_register(sb, 1, {});
  write_open_document(sb, 1);
  harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string work = harness::read_file(sb.work_dir() / "MANEVRA.MAN");
  ASSERT_EQ(work.size(), 4u * 60);
  auto code = [&](int i) { return static_cast<uint8_t>(work[60 * i]) | static_cast<uint8_t>(work[60 * i + 1]) << 8; };
  EXPECT_EQ(code(0), 7);
  EXPECT_EQ(code(1), 3);
  EXPECT_EQ(code(2), 9);
  EXPECT_EQ(code(3), 4);
  EXPECT_EQ(work.substr(2, 30), "CLIENT SAPTE SRL              ");
  EXPECT_EQ(work.substr(60 * 2 + 43, 13), "DE123456789  ");
  EXPECT_EQ(static_cast<uint8_t>(work[60 * 2 + 56]), 2);
}

// ---- a quarterly run ----

// April: a bank receipt from customer 7 and a cash payment to supplier 9;
// May: none; June: a bank payment of 4423.
const std::vector<Entry> kApril = {
    {kBankRegister, kRegisterDebit, "5121", "4111", 300.00, 2, 9101, 0, 7},
    {kCashRegister, kRegisterCredit, "401", "5311", 40.50, 30, 201, 9, 0},
};
const std::vector<Entry> kJune = {
    {kBankRegister, kRegisterCredit, "4423", "5121", 1000.00, 25, 9201, 0, 0},
};

const std::vector<std::string> kAprilPayments =
    payment({"", "04", "9101", "02", "Incasare (banca) CLIENT SAPTE SRL", "4111", "0087654321", "0",
             'C', "300.00"}) +
    payment({"", "04", "201", "30", "Achitare (casa) FURNIZOR NOUA GMBH", "401", "0", "01DE123456789",
             'D', "40.50", {}, "01"});
const std::vector<std::string> kJunePayments = payment(
    {"", "06", "9201", "25", "Plata (banca): TVA de plata", "4423", "0", "0", 'D', "1000.00"});

void lay_quarter(Sandbox& sb) {
  lay_payments_unit(sb);
  write_register(sb, 4, kApril);
  write_register(sb, 6, kJune);
}

TEST(PaymentTotals, audflm00_WritesTheQuartersCountAndTotals) {
  Sandbox sb;
  lay_quarter(sb);
  write_open_document(sb, 6);
  harness::Run r = sb.run_deliverable("audflm00", {"C", params(6, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string text = r.last().text();
  EXPECT_NE(text.find("De   la data (zzllaa)/ENTER:010426"), std::string::npos) << text;
  EXPECT_NE(text.find("Pana la data (zzllaa)/ENTER:300626"), std::string::npos) << text;
  EXPECT_NE(text.find("26CBDEMO.L04 citire:2/2"), std::string::npos) << text;
  EXPECT_EQ(text.find("26CBDEMO.L05"), std::string::npos) << text;
  EXPECT_NE(text.find("S-au adaugat totalurile Casa/Banca in fisierul C:\\xml\\12345674\\406_0626.xml"),
            std::string::npos)
      << text;
  expect_lines(harness::read_file(d406_file(sb, 6)), open_document(6) + opening("3", "1040.50", "300.00"));
}

TEST(PaymentTotals, TheQuarterlyRunAgreesWithItself) {
  struct Step {
    std::string program;
    std::string keys;
  };
  for (const char* generation : {"m", "l"}) {
    SCOPED_TRACE(generation);
    Sandbox sb;
    lay_quarter(sb);
    if (std::string(generation) == "l") {
      UnitValues v;
      v.edition = &decl_aug_dec_2025;
      lay_unit(sb, v);
    }
    write_open_document(sb, 6);
    std::string g = generation;
    const Step steps[] = {
        {"audfl" + g + "00", std::string(kEnter) + kEnter},
        {"audfl" + g + "_2", std::string(kEnter) + kEnter},
        {"audfl" + g + "_1", ""},  // no register in May: stops, writes nothing
        {"audfl" + g + "_0", std::string(kEnter) + kEnter},
    };
    // The pieces of generation L (the declaration data of August to
    // December 2025) refuse a quarter of 2026, naming generation M's, and
    // leave the file as it was.
    if (g == "l") {
      for (const Step& s : steps) {
        harness::Run r = sb.run_deliverable(s.program, {"C", params(6, 2026)}, "k");
        EXPECT_EQ(r.exit_code, 1) << s.program;
        std::string m = s.program;
        m[5] = 'm';
        EXPECT_NE(r.last().text().find("Pentru 06/2026 folositi " + m + "."), std::string::npos) << r.last().text();
      }
      expect_lines(harness::read_file(d406_file(sb, 6)), open_document(6));
      continue;
    }
    for (const Step& s : steps) {
      harness::Run r = sb.run_deliverable(s.program, {"C", params(6, 2026)}, s.keys + "k");
      ASSERT_EQ(r.exit_code, s.program.ends_with("_1") ? 1 : 0) << s.program << r.last().text();
      if (s.program.ends_with("_1")) {
        EXPECT_NE(r.last().text().find("26CBDEMO.L05 absent"), std::string::npos) << r.last().text();
      }
    }
    fs::path file = d406_file(sb, 6);
    expect_lines(harness::read_file(file),
                 open_document(6) + opening("3", "1040.50", "300.00") + kAprilPayments + kJunePayments + kDocumentEnd);
    EXPECT_EQ(not_well_formed(file), "");
    expect_payments_agree(file);
    for (const std::string& e : schema_errors(file)) ADD_FAILURE() << e;
  }
}

// The totals asked for a period of their own, the months' pieces for
// ranges of entries of their own: the piece that closes the section makes
// its count and totals what it holds, and a piece that leaves entries out
// says so.
TEST(PaymentTotals, TheClosingStepMakesTheTotalsWhatTheSectionHolds) {
  struct Case {
    const char* name;
    std::string totals_keys, april_keys;
    std::vector<std::string> want;
    const char* april_screen;
    const char* closing_screen;
  } cases[] = {
      {"totals of 15 to 30 June, every entry written", std::string("150626\r") + kEnter, std::string(kEnter) + kEnter,
       // The period's header has room after each value (written with it).
       opening_with_room("3", "1040.50", "300.00") +
           kAprilPayments + kJunePayments,
       "",
       "Nr. si totalurile incasarilor si platilor: corectate (3 scrise)."},
      {"every entry counted, April's second alone written", std::string(kEnter) + kEnter, "2\r2\r",
       // A shorter value leaves blanks after its end tag.
       std::vector<std::string>{"    <Payments>", "        <NumberOfEntries>2</NumberOfEntries>",
                                "        <TotalDebit>1040.50</TotalDebit>", "        <TotalCredit>0.00</TotalCredit>  "} +
           std::vector<std::string>(kAprilPayments.begin() + kAprilPayments.size() / 2,
                                                                   kAprilPayments.end()) +
           kJunePayments,
       "Fisierul are doar secventele 2-2 din 2 ale lunii 4.",
       "Nr. si totalurile incasarilor si platilor: corectate (2 scrise)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_quarter(sb);
    write_open_document(sb, 6);
    ASSERT_EQ(sb.run_deliverable("audflm00", {"C", params(6, 2026)}, c.totals_keys + "k").exit_code, 0);
    harness::Run april = sb.run_deliverable("audflm_2", {"C", params(6, 2026)}, c.april_keys + "k");
    ASSERT_EQ(april.exit_code, 0) << april.last().text();
    if (*c.april_screen) {
      EXPECT_NE(april.last().text().find(c.april_screen), std::string::npos) << april.last().text();
    }
    harness::Run june = sb.run_deliverable("audflm_0", {"C", params(6, 2026)}, std::string(kEnter) + kEnter + "k");
    ASSERT_EQ(june.exit_code, 0) << june.last().text();
    EXPECT_NE(june.last().text().find(c.closing_screen), std::string::npos) << june.last().text();
    fs::path file = d406_file(sb, 6);
    expect_lines(harness::read_file(file), open_document(6) + c.want + kDocumentEnd);
    expect_payments_agree(file);
    EXPECT_FALSE(fs::exists(file.string() + ".payments.part"));
  }
}

// In the quarterly file the journal names a note by its month and number
// ("04-3"): three months' notes are each numbered from 1. A payment posted
// by April's note 3 names it so; one that no note posts keeps its document
// number.
TEST(Payments, AQuarterlyStepNamesTheNoteAsTheQuarterlyJournalDoes) {
  Sandbox sb;
  lay_quarter(sb);
  write_unit_journal(sb, 4, {{.number = 3, .debit = "5121", .credit = "4111", .lei = 300.00, .day = 2, .partner = 7}});
  write_open_document(sb, 6);
  harness::write_file(d406_file(sb, 6), harness::read_file(d406_file(sb, 6)) + "    <Payments>\r\n");
  harness::Run r = sb.run_deliverable("audflm_2", {"C", params(6, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("Documentul 201 din 30.04 nu are nota in jurnal."), std::string::npos)
      << r.last().text();
  expect_lines(harness::read_file(d406_file(sb, 6)),
               open_document(6) + std::vector<std::string>{"    <Payments>"} +
                   payment({"", "04", "9101", "02", "Incasare (banca) CLIENT SAPTE SRL", "4111", "0087654321",
                            "0", 'C', "300.00", "04-3"}) +
                   payment({"", "04", "201", "30", "Achitare (casa) FURNIZOR NOUA GMBH", "401", "0",
                            "01DE123456789", 'D', "40.50", {}, "01"}));
}

TEST(PaymentTotals, ThePeriodChoosesTheDays) {
  struct Case {
    const char* name;
    int month;
    std::string keys;
    std::vector<std::string> want;
  } cases[] = {
      {"15 to 30 June", 6, std::string("150626\r") + kEnter, opening_with_room("1", "1000.00", "0.00")},
      {"1 to 2 April", 6, std::string(kEnter) + "020426\r", opening_with_room("1", "0.00", "300.00")},
      {"refused: 31 February 2025, 29 February 2026, a short date, an end before the start", 6,
       std::string("310225\r") + "290226\r" + "0104" + kEnter + "010426\r" + "310326\r" + "020426\r",
       opening_with_room("1", "0.00", "300.00")},
      {"29 February 2024 is a date; October 2025 lies between", 6, std::string("290224\r") + "020426\r",
       opening_with_room("2", "0.00", "310.00")},
      {"from October of the year before", 6, std::string("011025\r") + kEnter, opening_with_room("4", "1040.50", "310.00")},
      // A part of the quarter: its lines even on 0, for the closing step to set.
      {"an end before a typed start: nothing", 6, std::string("010726\r") + kEnter, opening_with_room("0", "0.00", "0.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_quarter(sb);
    // October 2025: a cash receipt of 10.00 from customer 3.
    write_register(sb, 10, {{kCashRegister, kRegisterDebit, "5311", "4111", 10.00, 31, 150, 0, 3}}, 2025);
    write_open_document(sb, c.month);
    harness::Run r = sb.run_deliverable("audflm00", {"C", params(c.month, 2026)}, c.keys + "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    std::vector<std::string> want = c.want.empty() ? std::vector<std::string>{"    <Payments>"} : c.want;
    expect_lines(harness::read_file(d406_file(sb, c.month)), open_document(c.month) + want);
  }
}

TEST(PaymentTotals, RefusalsLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    int month;
    void (*change)(Sandbox&);
    std::string keys;
    std::string message;
  } cases[] = {
      {"Esc at the first date", 6, [](Sandbox&) {}, kEsc, "SFARSIT PROGRAM"},
      {"Esc at the last date", 6, [](Sandbox&) {}, std::string(kEnter) + kEsc, "SFARSIT PROGRAM"},
      {"a month that ends no quarter", 5, [](Sandbox&) {}, "", "Numai la trimestru"},
      {"a register of a broken length", 6,
       [](Sandbox& sb) { harness::write_file(register_path(sb, 5), std::string(49, '\0')); },
       std::string(kEnter) + kEnter, "Fisier 26CBDEMO.L05 corupt."},
      {"unit header of a broken length", 6,
       [](Sandbox& sb) { harness::write_file(unit_dir(sb) / "ANTEDEMO.BAL", std::string(256, ' ')); }, "",
       "Fisier ANTEDEMO.BAL corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_quarter(sb);
    write_open_document(sb, c.month);
    c.change(sb);
    expect_refused(sb, "audflm00", c.month, c.keys, c.message);
  }
}

TEST(PaymentTotals, AQuarterWithoutRegistersOpensPaymentsAlone) {
  Sandbox sb;
  lay_payments_unit(sb);
  write_open_document(sb, 9);
  harness::Run r = sb.run_deliverable("audflm00", {"C", params(9, 2026)}, std::string(kEnter) + kEnter + "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("A U D F L M O O"), std::string::npos) << r.last().text();
  expect_lines(harness::read_file(d406_file(sb, 9)), open_document(9) + std::vector<std::string>{"    <Payments>"});
}

}  // namespace
