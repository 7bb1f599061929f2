// The D406 chains on the bundled sample unit and on a large unit of its
// shape, end to end through their launchers, and the complete monthly file:
// the finished file adds up as the books do (every account rolls forward,
// each entry account is listed and the listed accounts hold the books once,
// the entries' count and totals are those it holds), names only partners
// and tax codes it lists, its invoice sections add up, every customer
// document of the month stands in them at its amount without VAT, a
// foreign purchase's entry lines carry its invoice's tax block, every
// partner's entry lines move it as its master data does, the header names
// the unit's county and is stamped with the period's last day, and the
// file passes the published schema.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/cash_bank.h"
#include "records/customer_ledger.h"
#include "records/journal.h"
#include "records/supplier_ledger.h"
#include "toolkit/account_code.h"

#include "tests/auditfile_ledger/payments_unit.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/d406_references.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Sandbox;

// Enough Enter keys for every prompt and end message of a chain.
const std::string kEnters(400, '\r');

// Lays out the unit (mksample with `args` after the mode and the examples
// folder, the sandbox's drive C as root) from the examples, with `vat_period`
// in place of the sample's and `edit` applied to the examples folder.
void lay_sample(Sandbox& sb, const std::vector<std::string>& mode, const std::string& vat_period,
                const std::function<void(const fs::path&)>& edit = {}) {
  fs::path examples = sb.root() / "examples";
  fs::copy(harness::source_dir() / "examples" / "sample", examples);
  std::string ini = harness::read_file(examples / "unit.ini");
  const std::string from = "vat_period = 1";
  ini.replace(ini.find(from), from.size(), "vat_period = " + vat_period);
  harness::write_file(examples / "unit.ini", ini);
  if (edit) edit(examples);

  std::vector<std::string> args = {mode[0], examples.string(), sb.drive('C').string()};
  args.insert(args.end(), mode.begin() + 1, mode.end());
  harness::Run made = sb.run(harness::bin_dir() / "mksample", args);
  EXPECT_EQ(made.exit_code, 0) << made.stderr_text;
}

fs::path d406_file(Sandbox& sb, const std::string& month, const std::string& file_suffix = "") {
  return sb.drive('C') / "xml" / "913572461" / ("406_" + month + "26" + file_suffix + ".xml");
}

harness::Run run_launcher(Sandbox& sb, const std::string& launcher, const std::string& month) {
  return sb.run_deliverable(launcher, {"C", "DEMO" + month + "26001C:\\GLX70\\DEMO\\"}, kEnters);
}

// runr426l for January over an earlier file of the month, for a chain that
// stops: it ends with an error and the earlier file stays as it was.
harness::Run run_stopped_january(Sandbox& sb) {
  const fs::path file = d406_file(sb, "01");
  fs::create_directories(file.parent_path());
  harness::write_file(file, "the earlier file\r\n");
  harness::Run r = run_launcher(sb, "runr426l", "01");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(harness::read_file(file), "the earlier file\r\n");
  return r;
}

// Runs `launcher` for `month` of 2026 on the unit laid; the file it wrote.
std::string run_laid_chain(Sandbox& sb, const std::string& launcher, const std::string& month,
                           const std::string& file_suffix = "") {
  harness::Run r = run_launcher(sb, launcher, month);
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  fs::path file = d406_file(sb, month, file_suffix);
  EXPECT_TRUE(fs::exists(file)) << r.last().text();
  if (!fs::exists(file)) return {};
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
  return harness::read_file(file);
}

// lay_sample, then run_laid_chain.
std::string run_chain(Sandbox& sb, const std::vector<std::string>& mode, const std::string& vat_period,
                      const std::string& launcher, const std::string& month, const std::string& file_suffix = "") {
  lay_sample(sb, mode, vat_period);
  return run_laid_chain(sb, launcher, month, file_suffix);
}

// The file adds up as the books do; what the read-back followed from the
// documents to their postings.
harness::D406Readback expect_adds_up(const std::string& xml) {
  harness::D406Readback back = harness::read_d406_back(xml);
  EXPECT_GT(back.accounts, 10u);
  EXPECT_GT(back.transactions, 10u);
  EXPECT_EQ(back.debit, back.credit);
  for (const std::string& e : back.errors) ADD_FAILURE() << e;
  return back;
}

// Every invoice and payment points at the journal's transaction that
// posts it.
void expect_documents_posted(const std::string& xml) {
  for (const std::string& f : harness::d406_transaction_id_faults(xml)) ADD_FAILURE() << f;
}

// Every Account of the file whose AccountID is `id`, whole.
std::vector<std::string> accounts_named(const std::string& xml, const std::string& id) {
  std::vector<std::string> found;
  const std::string from = "<Account><AccountID>" + id + "</AccountID>";
  for (size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at + 1))
    found.push_back(xml.substr(at, xml.find("</Account>", at) + 10 - at));
  return found;
}

// What a chain's finished file holds; the read-back's counts.
harness::D406Readback expect_consistent(const std::string& xml) {
  EXPECT_FALSE(xml.empty());
  if (xml.empty()) return {};
  EXPECT_NE(xml.find("</AuditFile>"), std::string::npos);
  harness::D406Readback back = expect_adds_up(xml);
  expect_documents_posted(xml);
  for (const std::string& f : harness::d406_reference_faults(xml)) ADD_FAILURE() << f;
  for (const std::string& f : harness::d406_invoice_total_faults(xml)) ADD_FAILURE() << f;
  EXPECT_NE(xml.find("<AuditFileRegion>RO-CJ</AuditFileRegion>"), std::string::npos);
  return back;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The element of `tag` (Payment, Invoice) whose `key` line is `value`.
std::string element_with(const std::string& xml, const std::string& tag, const std::string& key,
                         const std::string& value) {
  size_t at = xml.find("<" + key + ">" + value + "</" + key + ">");
  if (at == std::string::npos) return {};
  size_t from = xml.rfind("<" + tag + ">", at), to = xml.find("</" + tag + ">", at);
  return from == std::string::npos || to == std::string::npos ? std::string() : xml.substr(from, to - from);
}

// January's monthly chain and the first quarter's on the sample, the
// examples edited by `edit`: each file consistent, then `check`ed.
void for_month_and_quarter(const std::function<void(const fs::path&)>& edit,
                           const std::function<void(const std::string&)>& check) {
  struct Case {
    const char* vat_period;
    const char* launcher;
    const char* month;
  } const cases[] = {{"1", "runr426l", "01"}, {"3", "runr4162", "03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    Sandbox sb;
    lay_sample(sb, {"sample"}, c.vat_period, edit);
    std::string xml = run_laid_chain(sb, c.launcher, c.month);
    ASSERT_FALSE(xml.empty());
    expect_consistent(xml);
    check(xml);
  }
}

TEST(D406Chains, runr426l_SampleJanuaryNamesWhatItUses) {
  Sandbox sb;
  std::string xml = run_chain(sb, {"sample"}, "1", "runr426l", "01");
  harness::D406Readback back = expect_consistent(xml);
  // Invoice 90017 of the German supplier: its two lines of 4,000.00 carry
  // the invoice's block (300204, 21 %, 4,000.00 and the self-assessed
  // 840.00). Every partner of the month is followed to its postings, the
  // receipts and payments of the ordinary notes among them.
  EXPECT_EQ(back.foreign_purchase_lines, 2u);
  EXPECT_GE(back.partners, 10u);
  EXPECT_NE(xml.find("<TaxPercentage>21</TaxPercentage>\r\n"
                     "                        <TaxBase>4000.00</TaxBase>\r\n"
                     "                        <TaxAmount>\r\n"
                     "                            <Amount>840.00</Amount>"),
            std::string::npos);
  // The partner journals post 44281 and 44282, listed at their own level.
  EXPECT_EQ(accounts_named(xml, "44281").size(), 1u);
  EXPECT_EQ(accounts_named(xml, "44282").size(), 1u);
  EXPECT_EQ(accounts_named(xml, "4428").size(), 0u);
  EXPECT_NE(xml.find("<AuditFileDateCreated>2026-01-31</AuditFileDateCreated>"), std::string::npos);
  EXPECT_NE(xml.find("<SoftwareVersion>2026</SoftwareVersion>"), std::string::npos);
  // Every piece took every partner: no section is marked for a recount.
  for (const auto& e : fs::directory_iterator(d406_file(sb, "01").parent_path()))
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
  // January's customer lines without VAT: invoices 1001 (12,000.00 and
  // 3,000.00), 1002 (9,500.00), 1003 (2,200.00), 1004 (6,000.00), 1005
  // (1,800.00); with fiscal receipt 501 (420.00, the occasional customers)
  // and 1006 (300.00, a private person): 8 lines, 35,220.00.
  EXPECT_NE(xml.find("<NumberOfEntries>8</NumberOfEntries>"), std::string::npos);
  EXPECT_NE(xml.find("<TotalCredit>35220.00</TotalCredit>"), std::string::npos);
  EXPECT_NE(xml.find("<InvoiceNo>501</InvoiceNo>"), std::string::npos);
  EXPECT_NE(xml.find("<InvoiceNo>1006</InvoiceNo>"), std::string::npos);
  // The occasional customers and the private person by their one
  // identifier; the 21 % and 11 % sales codes listed with their rates.
  EXPECT_GE(count(xml, "<CustomerID>080000000000000</CustomerID>"), 2u);
  EXPECT_GE(count(xml, "<CustomerID>032861115000341</CustomerID>"), 2u);
  EXPECT_EQ(xml.find("<CustomerID>035</CustomerID>"), std::string::npos);
  EXPECT_NE(xml.find("<TaxCode>310344</TaxCode><Description>Livrari de bunuri si prestari de serv. taxabile cu cota "
                     "21%</Description><TaxPercentage>21.00</TaxPercentage>"),
            std::string::npos);
  EXPECT_NE(xml.find("<TaxCode>310351</TaxCode><Description>Livrari de bunuri si prestari de serv. taxabile cu cota "
                     "11%</Description><TaxPercentage>11.00</TaxPercentage>"),
            std::string::npos);
  // Each payment names the note that posts it and the document it settles.
  // The register's rows are January's notes 1 to 18 in date order: 9003
  // (invoice 412 of 15.12.2025) the third, 104 (cash to the bank, no
  // document: it names none) the sixteenth, 9014 (20,000.00 of invoice
  // 6101) the last.
  struct Paid {
    const char* ref;
    const char* note;
    const char* document;
  };
  for (const Paid& p : {Paid{"9003", "3", "412"}, Paid{"104", "16", nullptr}, Paid{"9014", "18", "6101"}}) {
    SCOPED_TRACE(p.ref);
    std::string payment = element_with(xml, "Payment", "PaymentRefNo", p.ref);
    EXPECT_NE(payment.find(std::string("<TransactionID>") + p.note + "</TransactionID>"), std::string::npos) << payment;
    if (p.document) {
      EXPECT_NE(payment.find(std::string("<SourceDocumentID>") + p.document + "</SourceDocumentID>"),
                std::string::npos)
          << payment;
    } else {  // no document: none of its own making either
      EXPECT_EQ(payment.find("<SourceDocumentID>"), std::string::npos) << payment;
    }
  }
  // An invoice carries its journal transaction's ID.
  EXPECT_NE(element_with(xml, "Invoice", "InvoiceNo", "1001").find("<TransactionID>915_1_1_1001</TransactionID>"),
            std::string::npos);
  EXPECT_NE(element_with(xml, "Invoice", "InvoiceNo", "6101").find("<TransactionID>905_1_1_6101</TransactionID>"),
            std::string::npos);
  // Invoice 1004: goods to Germany, an intra-community delivery of goods.
  std::string goods = element_with(xml, "Invoice", "InvoiceNo", "1004");
  EXPECT_NE(goods.find("<TaxCode>310301</TaxCode>"), std::string::npos) << goods;
  EXPECT_EQ(goods.find("310306"), std::string::npos) << goods;
}

TEST(D406Chains, runr4162_SampleFirstQuarterListsEveryPartner) {
  Sandbox sb;
  std::string xml = run_chain(sb, {"sample"}, "3", "runr4162", "03");
  harness::D406Readback back = expect_consistent(xml);
  // Invoices 90017 (January) and 90112 (March) of the German supplier; all
  // thirteen partners followed to their postings; stamped as of the
  // quarter's last day.
  EXPECT_EQ(back.foreign_purchase_lines, 4u);
  EXPECT_EQ(back.partners, 13u);
  EXPECT_NE(xml.find("<AuditFileDateCreated>2026-03-31</AuditFileDateCreated>"), std::string::npos);
  EXPECT_NE(xml.find("<SoftwareVersion>2026</SoftwareVersion>"), std::string::npos);
  // The seven customers and six suppliers all trade in the quarter.
  EXPECT_EQ(count(xml, "<Customer>"), 7u);
  EXPECT_EQ(count(xml, "<Supplier>"), 6u);
  for (const char* id : {"01DE999000111", "02CH7", "032861115000341", "01DE555000123"})
    EXPECT_NE(xml.find(std::string(">") + id + "</RegistrationNumber>"), std::string::npos) << id;
  // February's fiscal receipt 88812 of TELECOM PROBA (50.00 and 10.50 VAT)
  // stands in the purchase invoices, as the customers' receipts stand in
  // the sales invoices, and points at its journal transaction.
  std::string receipt = element_with(xml, "Invoice", "InvoiceNo", "88812");
  EXPECT_NE(receipt.find("<InvoiceType>751</InvoiceType>"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("<TransactionID>02-905_4_7_88812</TransactionID>"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("<Amount>50.00</Amount>"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("<DebitCreditIndicator>D</DebitCreditIndicator>"), std::string::npos) << receipt;
}

TEST(D406Chains, runr426l_LargeUnitNamesWhatItUses) {
  Sandbox sb;
  std::string xml = run_chain(sb, {"large", "2000", "20000", "2000", "1"}, "1", "runr426l", "01");
  harness::D406Readback back = expect_consistent(xml);
  // Every fiftieth supplier trades from another EU state.
  EXPECT_GT(back.foreign_purchase_lines, 0u);
  EXPECT_GT(back.partners, 1000u);
}

// The complete monthly file, written whole by one program from the
// general journal (partner documents included as their notes 905 and 915).
TEST(D406Chains, audflcl_SampleJanuaryCompleteFileAddsUp) {
  Sandbox sb;
  std::string xml = run_chain(sb, {"sample"}, "1", "audflcl", "01");
  ASSERT_FALSE(xml.empty());
  expect_adds_up(xml);
  expect_documents_posted(xml);
  for (const std::string& f : harness::d406_reference_faults(xml)) ADD_FAILURE() << f;
  EXPECT_EQ(accounts_named(xml, "44281").size(), 1u);
  EXPECT_EQ(accounts_named(xml, "4428").size(), 0u);
  EXPECT_NE(xml.find("<AuditFileDateCreated>2026-01-31</AuditFileDateCreated>"), std::string::npos);
  EXPECT_NE(xml.find("<SoftwareVersion>2026</SoftwareVersion>"), std::string::npos);
}

// 44281 holds 500.00 debit from the year's opening (against 4423), which
// the month's end leaves where it is, with the 178.50 of VAT of invoice
// 260110 of a supplier under VAT on collection, deductible when it is paid
// in February: it shows on 44281 (678.50 at the month's end), with its own
// entries, and on no other row; the books still add up once.
TEST(D406Chains, ABalanceLeftOn44281ShowsOnItsOwnAccount) {
  struct Case {
    const char* launcher;
    const char* account;  // the 44281 Account the file must hold
  } const cases[] = {
      {"runr426l",
       "<Account><AccountID>44281</AccountID><AccountDescription>TVA neexigibila</AccountDescription>"
       "<AccountType>Bifunctional</AccountType><OpeningCreditBalance>-500.00</OpeningCreditBalance>"
       "<ClosingCreditBalance>-678.50</ClosingCreditBalance></Account>"},
      // The complete file takes the pair by the balance's sign.
      {"audflcl",
       "<Account><AccountID>44281</AccountID><AccountDescription>TVA neexigibila</AccountDescription>"
       "<AccountType>Bifunctional</AccountType><OpeningDebitBalance>500.00</OpeningDebitBalance>"
       "<ClosingDebitBalance>678.50</ClosingDebitBalance></Account>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1");
    // The archive's opening balances: 500.00 more on 44281's debit and on
    // 4423's credit.
    const fs::path archive = sb.drive('C') / "GLX70" / "DEMO" / "26AADEMO.BAL";
    std::string bytes = harness::read_file(archive);
    for (size_t at = kArchiveHeaderSize; at + kAccountRecordSize <= bytes.size(); at += kAccountRecordSize) {
      uint32_t code;
      std::memcpy(&code, bytes.data() + at, sizeof code);
      size_t field = code == impachetez_cont("44281") ? offsetof(account_balance_record, debit)
                     : code == impachetez_cont("4423") ? offsetof(account_balance_record, credit)
                                                       : 0;
      if (field == 0) continue;
      double opening;
      std::memcpy(&opening, bytes.data() + at + field, sizeof opening);
      opening += 50000;
      std::memcpy(bytes.data() + at + field, &opening, sizeof opening);
    }
    harness::write_file(archive, bytes);

    std::string xml = run_laid_chain(sb, c.launcher, "01");
    ASSERT_FALSE(xml.empty());
    expect_adds_up(xml);
    EXPECT_EQ(accounts_named(xml, "44281"), std::vector<std::string>{c.account});
    EXPECT_EQ(accounts_named(xml, "4428").size(), 0u);
    EXPECT_NE(xml.find("<AccountID>44281</AccountID>\r\n"), std::string::npos);  // an entry line posts it
  }
}

// The German supplier's invoice 90017 entered without a rate: no foreign
// VAT code. The chain stops at the supplier journal, naming the invoice,
// the supplier and what is missing; the launcher ends with an error and
// the earlier file of the month stays as it was. (The generator refuses
// such a line: the ledger's line is made so after the unit is laid.)
TEST(D406Chains, runr426l_AnEuInvoiceWithoutItsForeignCodeStopsTheChain) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1");
  const fs::path ff = sb.drive('C') / "SPL5" / "DEMO" / "26FFDEMO.F01";
  std::string lines = harness::read_file(ff);
  bool found = false;
  for (size_t at = 0; at + sizeof(supplier_document) <= lines.size(); at += sizeof(supplier_document)) {
    supplier_document d;
    std::memcpy(&d, lines.data() + at, sizeof d);
    if (d.document_number != 90017) continue;
    d.vat_rate = 0;
    d.external_vat_code = 0;
    d.vat_amount = 0;
    d.value_with_vat = 400000;
    std::memcpy(lines.data() + at, &d, sizeof d);
    found = true;
  }
  ASSERT_TRUE(found);
  harness::write_file(ff, lines);
  harness::Run r = run_stopped_january(sb);
  std::string screens;
  for (const auto& s : r.screens) screens += s.text() + "\n";
  EXPECT_NE(screens.find("Lipseste codul TVA extern - bunuri: factura 90017 linia 1,"), std::string::npos) << screens;
  EXPECT_NE(screens.find("de la furnizorul 5 OBSTGROSSHANDEL DEMO GMBH."), std::string::npos) << screens;
  EXPECT_NE(screens.find("Programul audfspn2 nu s-a incheiat."), std::string::npos) << screens;
}

// Rows added to (or put in place of) the examples' tables.
struct RowEdit {
  const char* file;
  const char* row;
  const char* replaces = nullptr;  // nullptr: the row is added at the end
};

void apply_rows(const fs::path& examples, const std::vector<RowEdit>& edits) {
  for (const RowEdit& e : edits) {
    std::string text = harness::read_file(examples / e.file);
    if (e.replaces) {
      size_t at = text.find(e.replaces);
      ASSERT_NE(at, std::string::npos) << e.replaces;
      text.replace(at, std::strlen(e.replaces), e.row);
    } else {
      if (!text.empty() && text.back() != '\n') text += '\n';
      text += std::string(e.row) + "\n";
    }
    harness::write_file(examples / e.file, text);
  }
}

// The TransactionID of every element of `tag` whose `key` line is `value`.
std::vector<std::string> transaction_ids_of(const std::string& xml, const std::string& tag, const std::string& key,
                                            const std::string& value) {
  std::vector<std::string> ids;
  const std::string line = "<" + key + ">" + value + "</" + key + ">";
  for (size_t at = xml.find(line); at != std::string::npos; at = xml.find(line, at + 1)) {
    size_t from = xml.rfind("<" + tag + ">", at), to = xml.find("</" + tag + ">", at);
    if (from == std::string::npos || to == std::string::npos) continue;
    std::string element = xml.substr(from, to - from);
    size_t id = element.find("<TransactionID>");
    if (id == std::string::npos) continue;
    id += 15;
    ids.push_back(element.substr(id, element.find('<', id) - id));
  }
  return ids;
}

// January of the sample with the documents a firm brings every month: a
// supplier invoice on 628 cancelled by a storno in the same month (628
// nets to nothing), an invoice and a fiscal receipt of one supplier under
// one number, an invoice to the occasional customers under the number of
// their Z report, and a receipt the ledger records against two invoices.
const std::vector<RowEdit> kJanuaryDocuments = {
    {"purchases.csv", "1;29;6;1;15;1;5;-1500.00;0;0"},
    {"purchases.csv", "1;18;4;1;555;1;4;100.00;21;0"},
    {"purchases.csv", "1;19;4;7;555;1;4;40.00;21;0"},
    {"sales.csv", "CF;1;20;5;1;501;1;1;200.00;21"},
    {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412+1:1001;10260.00", "1;12;bank;debit;9003;4111;;1;1:412;*"},
};

// Every account a journal line or an invoice line names is listed, 628
// included although its month nets to nothing, and rolls forward.
TEST(D406Chains, AnAccountWhoseMonthNetsToNothingIsListed) {
  struct Case {
    const char* launcher;
    const char* balances;  // the pair its rule takes: by the account's type, or by the balance's sign
  } const cases[] = {
      {"runr426l", "<OpeningDebitBalance>0.00</OpeningDebitBalance><ClosingDebitBalance>0.00</ClosingDebitBalance>"},
      {"audflcl", "<OpeningCreditBalance>0.00</OpeningCreditBalance><ClosingCreditBalance>0.00</ClosingCreditBalance>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1", [](const fs::path& examples) { apply_rows(examples, kJanuaryDocuments); });
    std::string xml = run_laid_chain(sb, c.launcher, "01");
    ASSERT_FALSE(xml.empty());
    expect_adds_up(xml);
    std::vector<std::string> listed = accounts_named(xml, "628");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find(c.balances), std::string::npos) << listed[0];
    EXPECT_GE(count(xml, "<AccountID>628</AccountID>"), 3u);  // the Account and two journal lines at least
  }
}

// A partner's documents of one number and different types are each their
// own transaction, on the invoice and in the journal alike; the receipt
// for invoices 412 and 1001 names each with what it settles of it.
TEST(D406Chains, runr426l_EveryDocumentIsItsOwnAndEveryPaymentNamesWhatItSettles) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1", [](const fs::path& examples) { apply_rows(examples, kJanuaryDocuments); });
  std::string xml = run_laid_chain(sb, "runr426l", "01");
  ASSERT_FALSE(xml.empty());
  expect_consistent(xml);
  std::vector<std::string> ids555 = transaction_ids_of(xml, "Invoice", "InvoiceNo", "555");
  ASSERT_EQ(ids555.size(), 2u);
  EXPECT_NE(ids555[0], ids555[1]);
  std::vector<std::string> ids501 = transaction_ids_of(xml, "Invoice", "InvoiceNo", "501");
  ASSERT_EQ(ids501.size(), 2u);
  EXPECT_NE(ids501[0], ids501[1]);
  for (const std::string& id : {ids555[0], ids555[1], ids501[0], ids501[1]})
    EXPECT_EQ(count(xml, "<TransactionID>" + id + "</TransactionID>"), 2u) << id;  // its journal transaction and its invoice

  // 412 is open with 7,260.00: it takes that, 1001 the rest of 10,260.00.
  std::string receipt = element_with(xml, "Payment", "PaymentRefNo", "9003");
  EXPECT_NE(receipt.find("<LineNumber>1</LineNumber>\r\n                <SourceDocumentID>412</SourceDocumentID>"),
            std::string::npos)
      << receipt;
  EXPECT_NE(receipt.find("<LineNumber>2</LineNumber>\r\n                <SourceDocumentID>1001</SourceDocumentID>"),
            std::string::npos)
      << receipt;
  EXPECT_NE(receipt.find("<Amount>7260.00</Amount>"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("<Amount>3000.00</Amount>"), std::string::npos) << receipt;
  EXPECT_EQ(receipt.find("9003</SourceDocumentID>"), std::string::npos) << receipt;
  // A register row that pays no document names none.
  std::string transfer = element_with(xml, "Payment", "PaymentRefNo", "104");
  EXPECT_NE(transfer.find("<PaymentLine>"), std::string::npos) << transfer;
  EXPECT_EQ(transfer.find("<SourceDocumentID>"), std::string::npos) << transfer;
}

// Customer 1's fiscal code kept again on 4118 (customer 8) and supplier
// 1's on 404 (supplier 7), each record with a document of January: the
// partners listed under each account add up to it, in the month and in
// the quarter, and each invoice names its partner on its own account.
TEST(D406Chains, OneFiscalCodeOnTwoAccountsIsAPartnerOfEach) {
  const std::vector<RowEdit> rows = {
      {"accounts.csv", "4118;Clienti incerti sau in litigiu;0.00;0.00"},
      {"accounts.csv", "404;Furnizori de imobilizari;0.00;0.00"},
      {"customers.csv", "8;MAGAZIN CENTRAL DEMO SRL;CLUJ;CLUJ-NAPOCA;STR. PRINCIPALA;1;RO968024792;1;4118"},
      {"suppliers.csv", "7;AGRO FRUCT DEMO SRL;BISTRITA;RO924681359;1;404"},
      {"sales.csv", "CF;1;10;8;1;1101;1;1;500.00;21"},
      {"purchases.csv", "1;10;7;1;7001;1;1;1000.00;21;0"},
  };
  for_month_and_quarter([&](const fs::path& examples) { apply_rows(examples, rows); },
                        [](const std::string& xml) {
                          const std::string sale = element_with(xml, "Invoice", "InvoiceNo", "1101");
                          EXPECT_NE(sale.find("<AccountID>4118</AccountID>"), std::string::npos) << sale;
                          const std::string purchase = element_with(xml, "Invoice", "InvoiceNo", "7001");
                          EXPECT_NE(purchase.find("<AccountID>404</AccountID>"), std::string::npos) << purchase;
                        });
}

// Adds half a hundredth to the double at `offset` of every record of the
// file (of `size`-byte records, after `header` bytes) that `take` takes.
void add_half_hundredth(const fs::path& file, size_t header, size_t size, size_t offset,
                        const std::function<bool(const char*)>& take) {
  std::string bytes = harness::read_file(file);
  for (size_t at = header; at + size <= bytes.size(); at += size) {
    if (!take(bytes.data() + at)) continue;
    double v;
    std::memcpy(&v, bytes.data() + at + offset, sizeof v);
    v += 0.5;
    std::memcpy(bytes.data() + at + offset, &v, sizeof v);
  }
  harness::write_file(file, bytes);
}

// January's amounts with half a hundredth past the ban: the customer
// invoices' gross values (an invoice of 1,800.005 lei), the ordinary
// notes, the register's entries. Every section's count and totals are
// those of its lines as the file writes them. The account archive keeps
// the amounts as they were, so that the accounts no longer roll forward:
// the launcher's read-back refuses such a file, and the chain's pieces
// are run here by hand, in its order.
TEST(D406Chains, HalfHundredthsKeepEveryHeaderEqualToItsLines) {
  for (const char* launcher : {"the chain's pieces", "audflcl"}) {
    SCOPED_TRACE(launcher);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1");
    const fs::path units = sb.drive('C');
    add_half_hundredth(units / "CST5" / "DEMO" / "26CFDEMO.F01", 0, sizeof(customer_invoice),
                       offsetof(customer_invoice, value_with_vat), [](const char*) { return true; });
    add_half_hundredth(units / "GLX70" / "DEMO" / "26DDDEMO.L01", 0, kJournalEntrySize, offsetof(journal_entry, amount),
                       [](const char* r) {
                         uint16_t number;
                         std::memcpy(&number, r + offsetof(journal_entry, number), sizeof number);
                         return number != 0 && number != 905 && number != 915;
                       });
    add_half_hundredth(units / "GLX70" / "DEMO" / "26CBDEMO.L01", 0, sizeof(cash_bank_entry),
                       offsetof(cash_bank_entry, amount), [](const char*) { return true; });
    if (std::string(launcher) == "the chain's pieces") {
      for (const char* piece : {"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfspn2", "audfcsn0",
                                "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"}) {
        harness::Run r = sb.run_deliverable(piece, {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, kEnters);
        ASSERT_EQ(r.exit_code, 0) << piece << "\n" << r.last().text();
      }
      EXPECT_EQ(ledger_test::schema_errors(d406_file(sb, "01")), std::vector<std::string>{});
    }
    std::string xml = std::string(launcher) == "audflcl" ? run_laid_chain(sb, launcher, "01")
                                                        : harness::read_file(d406_file(sb, "01"));
    ASSERT_FALSE(xml.empty());
    for (const std::string& e : harness::read_d406_back(xml).errors)
      EXPECT_TRUE(e.rfind("NumberOfEntries", 0) != 0 && e.rfind("TotalDebit", 0) != 0 && e.rfind("TotalCredit", 0) != 0)
          << e;
    for (const std::string& f : harness::d406_invoice_total_faults(xml)) ADD_FAILURE() << f;
    ledger_test::expect_payments_agree(d406_file(sb, "01"));
  }
}

const char kJanuary[] = "DEMO0126001C:\\GLX70\\DEMO\\";

// Whether a screen of the run showed the text.
bool shown(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

// The sample made a quarterly filer, with January's documents above and a
// supplier with one invoice in January, paid in January: it opens and
// closes the quarter at 0 and is listed, as every partner the file names;
// the receipt for 412 and 1001 names both in the quarter too.
TEST(D406Chains, runr4162_APartnerTheQuarterSettledIsListed) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "3", [](const fs::path& examples) {
    apply_rows(examples, kJanuaryDocuments);
    apply_rows(examples, {{"suppliers.csv", "7;HORECA TEST SRL;DEJ;980246917;1;401"},
                          {"purchases.csv", "1;16;7;1;555;1;5;1000.00;21;0"},
                          {"cash_bank.csv", "1;31;bank;credit;9103;401;7;;1:555;*"}});
  });
  std::string xml = run_laid_chain(sb, "runr4162", "03");
  ASSERT_FALSE(xml.empty());
  expect_consistent(xml);
  EXPECT_EQ(count(xml, "<Supplier>"), 7u);
  std::string horeca = element_with(xml, "Supplier", "SupplierID", "00980246917");
  EXPECT_NE(horeca.find("<OpeningCreditBalance>0.00</OpeningCreditBalance>"), std::string::npos) << horeca;
  EXPECT_NE(horeca.find("<ClosingCreditBalance>0.00</ClosingCreditBalance>"), std::string::npos) << horeca;
  std::string receipt = element_with(xml, "Payment", "PaymentRefNo", "9003");
  EXPECT_NE(receipt.find("<SourceDocumentID>412</SourceDocumentID>"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("<SourceDocumentID>1001</SourceDocumentID>"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("<Amount>3000.00</Amount>"), std::string::npos) << receipt;
}

// Foreign customers without a fiscal code: each takes its country from
// its data (the county names it, by its code or its name) and an ID of its
// own; the file passes the schema. Without a country anywhere in its data
// the chain stops at the customers' master data, naming the customer, and
// the earlier file stays.
TEST(D406Chains, runr426l_AForeignCustomerWithoutACodeTakesItsCountryFromItsData) {
  const std::vector<RowEdit> sales = {{"sales.csv", "CF;1;16;8;1;1020;1;1;1000.00;0"},
                                      {"sales.csv", "CF;1;17;9;1;1021;1;1;2000.00;0"}};
  {
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1", [&](const fs::path& examples) {
      apply_rows(examples, {{"customers.csv", "8;NOCODE TRADING LTD;REGATUL UNIT;LONDON;HIGH STREET;1;;4;4111"},
                            {"customers.csv", "9;SANS CODE SARL;fr;PARIS;RUE DEMO;2;;2;4111"}});
      apply_rows(examples, sales);
    });
    std::string xml = run_laid_chain(sb, "runr426l", "01");
    ASSERT_FALSE(xml.empty());
    expect_consistent(xml);
    for (const char* id : {"02GB8", "02FR9"}) {
      SCOPED_TRACE(id);
      std::string customer = element_with(xml, "Customer", "CustomerID", id);
      ASSERT_FALSE(customer.empty());
      EXPECT_NE(customer.find(std::string("<Country>") + (id[3] == 'B' ? "GB" : "FR") + "</Country>"),
                std::string::npos)
          << customer;
      EXPECT_GE(count(xml, std::string(">") + id + "</CustomerID>"), 3u);  // master data, journal, invoice
    }
  }
  {
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1", [&](const fs::path& examples) {
      apply_rows(examples, {{"customers.csv", "8;NOCODE TRADING LTD;;LONDON;HIGH STREET;1;;4;4111"},
                            {"customers.csv", "9;SANS CODE SARL;;PARIS;RUE DEMO;2;;2;4111"}});
      apply_rows(examples, sales);
    });
    harness::Run r = run_stopped_january(sb);
    EXPECT_TRUE(shown(r, "Clientul 8 NOCODE TRADING LTD")) << r.last().text();
  }
}

void expect_partners_abroad_or_entered_twice(const std::string& xml);

// Partners as a real firm enters them: an EU customer whose code lacks its
// country (it takes the country of its data) and is charged VAT (posted
// with its VAT line, under the code of 21 %), and a branch of customer 1
// whose fiscal code is written in small letters (one partner with customer
// 1, listed once with the sums of both). Every Country is an ISO code;
// every account and partner rolls forward: in the month's file and in the
// quarter's.
TEST(D406Chains, PartnersAbroadOrEnteredTwiceAreTheirOwnOnce) {
  for_month_and_quarter(
      [](const fs::path& examples) {
        apply_rows(examples,
                   {{"customers.csv", "8;EU KUNDE GMBH;GERMANIA;BERLIN;HAUPTSTRASSE;1;12345678;2;4111"},
                    {"customers.csv", "9;MAGAZIN CENTRAL DEMO SRL DEJ;CLUJ;DEJ;STR. MARE;2;ro968024792;1;4111"},
                    {"sales.csv", "CF;1;16;8;1;1020;1;1;100.00;21"},
                    {"sales.csv", "CF;1;17;9;1;1021;1;1;200.00;21"}});
      },
      expect_partners_abroad_or_entered_twice);
}

void expect_partners_abroad_or_entered_twice(const std::string& xml) {
  const std::string kunde = element_with(xml, "Customer", "CustomerID", "01DE12345678");
  EXPECT_NE(kunde.find("<Country>DE</Country>"), std::string::npos) << kunde;
  const std::string sale = element_with(xml, "Transaction", "SourceDocumentID", "1020");
  EXPECT_EQ(count(sale, "<TransactionLine>"), 4u) << sale;
  EXPECT_NE(sale.find("<AccountID>44282</AccountID>"), std::string::npos) << sale;
  EXPECT_NE(sale.find("<Amount>21.00</Amount>"), std::string::npos) << sale;
  EXPECT_EQ(count(sale, "<TaxCode>310344</TaxCode>"), 2u) << sale;
  const std::string invoice = element_with(xml, "Invoice", "InvoiceNo", "1020");
  EXPECT_NE(invoice.find("<TaxCode>310344</TaxCode>"), std::string::npos) << invoice;

  // Customer 1 and its branch: one Customer, the branch's sale under its ID.
  EXPECT_EQ(count(xml, "<CustomerID>00968024792</CustomerID>\r\n         \t\t<SelfBillingIndicator>"), 1u);
  const std::string branch = element_with(xml, "Transaction", "SourceDocumentID", "1021");
  EXPECT_NE(branch.find("<CustomerID>00968024792</CustomerID>"), std::string::npos) << branch;
  EXPECT_EQ(count(xml, "<CustomerID>080000000000000</CustomerID>\r\n         \t\t<SelfBillingIndicator>"), 1u);

  for (size_t at = xml.find("<Country>"); at != std::string::npos; at = xml.find("<Country>", at + 1)) {
    const std::string country = xml.substr(at + 9, xml.find('<', at + 9) - at - 9);
    EXPECT_TRUE(country.size() == 2 && std::isupper(static_cast<unsigned char>(country[0])) &&
                std::isupper(static_cast<unsigned char>(country[1])))
        << country;
  }
}

// The EU customer's code without its country, and no country in its data
// either: the chain stops at the customers' master data, naming it; the
// earlier file stays.
TEST(D406Chains, runr426l_AnEuCodeWithoutACountryAnywhereStopsTheChain) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1", [](const fs::path& examples) {
    apply_rows(examples, {{"customers.csv", "8;EU KUNDE GMBH;;BERLIN;HAUPTSTRASSE;1;12345678;2;4111"},
                          {"sales.csv", "CF;1;16;8;1;1020;1;1;100.00;0"}});
  });
  harness::Run r = run_stopped_january(sb);
  EXPECT_TRUE(shown(r, "Clientul 8 EU KUNDE GMBH: fara tara in codul fiscal")) << r.last().text();
}

// A customer invoice numbered past 999,999,999 stands in the file under
// its number; one numbered 0 (no payment can name it) stops the chain,
// naming it, the earlier file kept. The ledger is never written.
TEST(D406Chains, runr426l_ACustomerDocumentKeepsItsNumberOrIsRefused) {
  {
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1",
               [](const fs::path& examples) { apply_rows(examples, {{"sales.csv", "CF;1;18;2;1;2026000001;1;1;500.00;21"}}); });
    const fs::path cf = sb.drive('C') / "CST5" / "DEMO" / "26CFDEMO.F01";
    const std::string before = harness::read_file(cf);
    std::string xml = run_laid_chain(sb, "runr426l", "01");
    ASSERT_FALSE(xml.empty());
    expect_consistent(xml);
    const std::string invoice = element_with(xml, "Invoice", "InvoiceNo", "2026000001");
    EXPECT_NE(invoice.find("_2026000001</TransactionID>"), std::string::npos) << invoice;  // its own, posted
    EXPECT_EQ(count(xml, "<SourceDocumentID>2026000001</SourceDocumentID>"), 4u);  // its journal lines
    EXPECT_EQ(harness::read_file(cf), before);
  }
  {
    // The generator refuses a document numbered 0: the invoice is laid as
    // 2026000002 and its line's number made 0 in the ledger's file.
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1",
               [](const fs::path& examples) { apply_rows(examples, {{"sales.csv", "CF;1;18;2;1;2026000002;1;1;500.00;21"}}); });
    const fs::path cf = sb.drive('C') / "CST5" / "DEMO" / "26CFDEMO.F01";
    std::string laid = harness::read_file(cf);
    bool zeroed = false;
    for (size_t at = 0; at + sizeof(customer_invoice) <= laid.size(); at += sizeof(customer_invoice)) {
      uint32_t number;
      std::memcpy(&number, laid.data() + at + offsetof(customer_invoice, document_number), sizeof number);
      if (number != 2026000002u) continue;
      number = 0;
      std::memcpy(laid.data() + at + offsetof(customer_invoice, document_number), &number, sizeof number);
      zeroed = true;
    }
    ASSERT_TRUE(zeroed);
    harness::write_file(cf, laid);
    const std::string before = harness::read_file(cf);
    harness::Run r = run_stopped_january(sb);
    EXPECT_TRUE(shown(r, "Documentul 1/0 al clientului 2 (26CFDEMO.F01")) << r.last().text();
    EXPECT_EQ(harness::read_file(cf), before);
  }
}

// A document line of either ledger without a number, of a type outside 1
// to 9, of a day its month lacks, or with amounts and no partner stops the
// chain, naming the file and the record; the earlier file of the month
// stays byte for byte.
TEST(D406Chains, ADamagedDocumentLineOfEitherLedgerStopsTheChain) {
  struct Case {
    const char* what;
    const char* month;
    bool supplier;
    size_t field;  // of the first line of the file
    uint32_t value;
    size_t width;
    const char* shown;
  } const cases[] = {
      {"supplier day 0", "01", true, offsetof(supplier_document, day), 0, 1,
       "26FFDEMO.F01, inregistrarea 1):\ntipul 1 sau ziua 0 nu exista."},
      {"supplier day 45", "01", true, offsetof(supplier_document, day), 45, 1,
       "26FFDEMO.F01, inregistrarea 1):\ntipul 1 sau ziua 45 nu exista."},
      {"supplier type 0", "01", true, offsetof(supplier_document, document_type), 0, 1,
       "26FFDEMO.F01, inregistrarea 1):\ntipul 0 sau ziua"},
      {"supplier type 12", "01", true, offsetof(supplier_document, document_type), 12, 1,
       "26FFDEMO.F01, inregistrarea 1):\ntipul 12 sau ziua"},
      {"supplier number 0", "01", true, offsetof(supplier_document, document_number), 0, 4,
       "Documentul 1/0 al furnizorului"},
      // A line the books post with no supplier at all.
      {"supplier code 0", "01", true, offsetof(supplier_document, supplier_code), 0, 2,
       "26FFDEMO.F01, inregistrarea 1)\nare sume, dar nu are partener (cod 0)."},
      {"customer 30 February", "02", false, offsetof(customer_invoice, day), 30, 1,
       "26CFDEMO.F02, inregistrarea 1):\ntipul 1 sau ziua 30 nu exista."},
      {"customer type 12", "01", false, offsetof(customer_invoice, document_type), 12, 1,
       "26CFDEMO.F01, inregistrarea 1):\ntipul 12 sau ziua"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1");
    const fs::path lines = sb.drive('C') / (c.supplier ? "SPL5" : "CST5") / "DEMO" /
                           ((c.supplier ? "26FFDEMO.F" : "26CFDEMO.F") + std::string(c.month));
    std::string bytes = harness::read_file(lines);
    ASSERT_FALSE(bytes.empty());
    std::memcpy(bytes.data() + c.field, &c.value, c.width);
    harness::write_file(lines, bytes);
    const fs::path file = d406_file(sb, c.month);
    fs::create_directories(file.parent_path());
    harness::write_file(file, "the earlier file\r\n");
    harness::Run r = run_launcher(sb, "runr426l", c.month);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(harness::read_file(file), "the earlier file\r\n");
    std::string screens;
    for (const auto& screen : r.screens) screens += screen.text() + "\n";
    EXPECT_NE(screens.find(c.shown), std::string::npos) << screens;
  }
}

// A destination whose account the audit file's chart lacks (a revenue
// destination on 9999 or 70, an expense destination on 62), or a supplier
// kept on such an account (409) or on none, stops the chain at the journal step, which
// counts the partner journals before it writes: the record and its account
// named, the earlier file byte for byte.
TEST(D406Chains, AnAccountTheChartLacksOnADestinationOrAPartnerStopsTheChain) {
  struct Case {
    const char* what;
    const char* file;  // in the ledger's folder
    size_t record_size, offset;
    std::string value;  // put at the first record's field, the rest of it blank
    size_t width;
    const char* record;
    const char* account;
  } const cases[] = {
      {"revenue destination on 9999", "CST5/DEMO/26DSDEMO.HHH", sizeof(revenue_destination),
       offsetof(revenue_destination, destination_account), "9999", 13, "Destinatia 1 (documentul", "Contul 9999 "},
      {"revenue destination on 70", "CST5/DEMO/26DSDEMO.HHH", sizeof(revenue_destination),
       offsetof(revenue_destination, destination_account), "70", 13, "Destinatia 1 (documentul", "Contul 70 "},
      {"expense destination on 62", "SPL5/DEMO/26DSDEMO.HHH", sizeof(expense_destination),
       offsetof(expense_destination, account), "62", 13, "Destinatia 1 (documentul", "Contul 62 "},
      {"supplier on 409", "SPL5/DEMO/26FRDEMO.HHH", sizeof(supplier_record), offsetof(supplier_record, account),
       std::string("\x99\x01\0\0", 4), 4, "Furnizorul 1:", "Contul 409 "},
      // A supplier without an account: the record named, no chart offered.
      {"supplier without an account", "SPL5/DEMO/26FRDEMO.HHH", sizeof(supplier_record),
       offsetof(supplier_record, account), std::string(4, '\0'), 4,
       "Furnizorul 1 nu are cont. Completati contul si reluati.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1");
    const fs::path ledger_file = sb.drive('C') / c.file;
    std::string bytes = harness::read_file(ledger_file);
    ASSERT_GE(bytes.size(), c.record_size);
    std::string field = c.value;
    field.resize(c.width, ' ');
    bytes.replace(c.offset, c.width, field);
    harness::write_file(ledger_file, bytes);
    harness::Run r = run_stopped_january(sb);
    EXPECT_TRUE(shown(r, c.record)) << r.last().text();
    if (c.account) {
      EXPECT_TRUE(shown(r, std::string(c.account) + "lipseste din planul de conturi SAF-T D406.")) << r.last().text();
    }
  }
}

// A fiscal receipt (a Z report of the occasional customers) kept in the
// invoice file stands in SalesInvoices as one in the receipts file does:
// InvoiceType 751, pointing at the journal transaction that posts it, in
// the section's count and total.
TEST(D406Chains, AFiscalReceiptInTheInvoiceFileStandsInTheSalesInvoices) {
  for_month_and_quarter(
      [](const fs::path& examples) { apply_rows(examples, {{"sales.csv", "CF;1;20;5;7;601;1;1;200.00;21"}}); },
      [](const std::string& xml) {
        const std::string receipt = element_with(xml, "Invoice", "InvoiceNo", "601");
        EXPECT_NE(receipt.find("<InvoiceType>751</InvoiceType>"), std::string::npos) << receipt;
        EXPECT_NE(receipt.find("915_5_7_601</TransactionID>"), std::string::npos) << receipt;
        EXPECT_NE(receipt.find("<Amount>200.00</Amount>"), std::string::npos) << receipt;
      });
}

// Refunds naming several documents, on both sides: two credit notes of a
// customer and of a supplier, an invoice netted against a larger credit
// note, an advance partly used and the rest refunded.
const std::vector<RowEdit> kRefunds = {
    // Two credit notes of customer 2 (-605.00, -363.00), refunded.
    {"sales.csv", "CF;1;8;2;1;1021;1;1;-500.00;21"},
    {"sales.csv", "CF;1;9;2;1;1022;1;1;-300.00;21"},
    {"cash_bank.csv", "1;25;bank;credit;9201;4111;;2;1:1021+1:1022;968.00"},
    // An invoice of customer 3 (1,210.00) and a larger credit note
    // (-1,815.00): 605.00 refunded.
    {"sales.csv", "CF;1;10;3;1;1023;1;1;1000.00;21"},
    {"sales.csv", "CF;1;11;3;1;1024;1;1;-1500.00;21"},
    {"cash_bank.csv", "1;26;bank;credit;9202;4111;;3;1:1023+1:1024;605.00"},
    // An advance of 500.00 from customer 4, an invoice of 363.00 it pays,
    // the rest refunded.
    {"cash_bank.csv", "1;5;bank;debit;9203;4111;;4;;500.00"},
    {"sales.csv", "CF;1;12;4;1;1025;1;1;300.00;21"},
    {"cash_bank.csv", "1;27;bank;credit;9204;4111;;4;1:1025+4:9203;137.00"},
    // Two credit notes of supplier 3 (-605.00, -363.00), refunded by it.
    {"purchases.csv", "1;8;3;1;7021;1;3;-500.00;21;0"},
    {"purchases.csv", "1;9;3;1;7022;1;3;-300.00;21;0"},
    {"cash_bank.csv", "1;28;bank;debit;9301;401;3;;1:7021+1:7022;968.00"},
};

// A refund's lines as an auditor works them out: each document with what
// is open of it in the refund's direction, the last the rest.
struct RefundWant {
  const char* ref;
  std::vector<std::pair<std::string, std::string>> lines;  // document, amount
  const char* verb;  // the description's first word (the quarter's adds the register)
  const char* name;
};
const RefundWant kRefundWants[] = {
    {"9201", {{"1021", "605.00"}, {"1022", "363.00"}}, "Achitare", "SUPERMARKET EXEMPLU SRL"},
    {"9202", {{"1023", "-1210.00"}, {"1024", "1815.00"}}, "Achitare", "HORECA TEST SRL"},
    {"9204", {{"1025", "-363.00"}, {"9203", "500.00"}}, "Achitare", "EXEMPLESCU ELENA"},
    {"9301", {{"7021", "605.00"}, {"7022", "363.00"}}, "Incasare", "IMOBILIARE MODEL SRL"},
};

// Every Payment of the file: its PaymentRefNo, its description and its
// lines (document, amount).
struct PaymentRead {
  std::string ref, description;
  std::vector<std::pair<std::string, std::string>> lines;
};
std::vector<PaymentRead> payments_read(const std::string& xml) {
  std::vector<PaymentRead> out;
  for (size_t p = xml.find("<Payment>"); p != std::string::npos; p = xml.find("<Payment>", p + 1)) {
    const std::string payment = xml.substr(p, xml.find("</Payment>", p) - p);
    auto inner = [&](const std::string& tag, size_t from) {
      size_t a = payment.find("<" + tag + ">", from);
      if (a == std::string::npos) return std::string();
      a += tag.size() + 2;
      return payment.substr(a, payment.find("</" + tag + ">", a) - a);
    };
    PaymentRead r{inner("PaymentRefNo", 0), inner("Description", 0), {}};
    for (size_t at = payment.find("<PaymentLine>"); at != std::string::npos; at = payment.find("<PaymentLine>", at + 1))
      r.lines.emplace_back(inner("SourceDocumentID", at), inner("Amount", at));
    out.push_back(std::move(r));
  }
  return out;
}

// Each refund stands `times` in the file (a cumulated unit's units each
// bring theirs, the later unit's under numbers of its own): as many
// payments to or from its partner with its lines' amounts, each line
// naming a document, the one of its own number naming its documents.
void expect_refunds(const std::string& xml, size_t times = 1) {
  const std::vector<PaymentRead> payments = payments_read(xml);
  for (const RefundWant& w : kRefundWants) {
    SCOPED_TRACE(w.ref);
    size_t found = 0;
    for (const PaymentRead& p : payments) {
      if (!p.description.ends_with(std::string(" ") + w.name) || p.lines.size() != w.lines.size()) continue;
      bool same = true;
      for (size_t l = 0; l < p.lines.size(); ++l)
        same = same && p.lines[l].second == w.lines[l].second && !p.lines[l].first.empty();
      if (!same) continue;
      ++found;
      EXPECT_EQ(p.description.rfind(std::string(w.verb) + " ", 0), 0u) << p.description;
      if (p.ref == w.ref) {
        EXPECT_EQ(p.lines, w.lines);
      }
    }
    EXPECT_EQ(found, times);
  }
}

// Read back as an auditor reads them, in the month's file and in the
// quarter's.
TEST(D406Chains, ARefundNamingSeveralDocumentsNamesEachWithWhatIsOpenOfIt) {
  for_month_and_quarter([](const fs::path& examples) { apply_rows(examples, kRefunds); },
                        [](const std::string& xml) { expect_refunds(xml); });
}

// The same refunds in two units cumulated into a third: each unit's
// refunds split as in their own unit's file.
TEST(D406Chains, ARefundNamingSeveralDocumentsInACumulatedUnit) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1", [](const fs::path& examples) { apply_rows(examples, kRefunds); });
  // Every file of the unit under the two units' codes; the result unit
  // 0003 gets all but the books the cumulation makes.
  const std::string books = "AA DD CB FS FF FY CS CF CG CY";
  for (const char* ledger : {"GLX70", "SPL5", "CST5"}) {
    const fs::path folder = sb.drive('C') / ledger / "DEMO";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find("DEMO") != std::string::npos) files.push_back(e.path());
    for (const fs::path& f : files)
      for (const std::string code : {"0001", "0002", "0003"}) {
        std::string name = f.filename().string();
        const bool book = name.size() > 4 && books.find(name.substr(2, 2)) != std::string::npos;
        if (book && code == "0003") continue;
        name.replace(name.find("DEMO"), 4, code);
        fs::copy_file(f, folder / name);
      }
  }
  // C, C, R; January alone; every kind of data; the access word; a key.
  harness::Run r = sb.run_deliverable("combiner", {"C", "00030126001C:\\GLX70\\DEMO\\"},
                                      std::string("CCR") + harness::kEnd() + "\r\r" + "DADADADADADADADADA" + harness::kEnd() +
                                          "cumula" + "x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  harness::Run chain = sb.run_deliverable("runr426l", {"C", "00030126001C:\\GLX70\\DEMO\\"}, kEnters);
  ASSERT_EQ(chain.exit_code, 0) << chain.last().text();
  const std::string xml = harness::read_file(d406_file(sb, "01"));
  expect_adds_up(xml);
  expect_documents_posted(xml);
  for (const std::string& f : harness::d406_invoice_total_faults(xml)) ADD_FAILURE() << f;
  expect_refunds(xml, 2);
}

// The read-back's complaints about the entries' count and totals.
std::vector<std::string> header_faults(const harness::D406Readback& back) {
  std::vector<std::string> faults;
  for (const std::string& e : back.errors)
    if (e.rfind("NumberOfEntries", 0) == 0 || e.rfind("TotalDebit", 0) == 0 || e.rfind("TotalCredit", 0) == 0)
      faults.push_back(e);
  return faults;
}

// Part of January: the file says which days it covers, the screen that it
// covers part of the month, and every account rolls forward through the
// entries it holds: the notes after the last day are not in its closing
// balances, those before the first day are in its opening ones.
TEST(D406Chains, audflcl_ADayRangeGivesAFileOfThoseDaysThatAddsUp) {
  struct Case {
    const char* name;
    std::string keys;  // option 1, from day, to day, from note, to note
    const char* said;
    const char* dates;
  } cases[] = {
      {"days 1 to 15", "\r\r15\r\r\r", "Fisierul cuprinde doar o parte din luna: zilele 1-15, notele 1-65535.",
       "<SelectionStartDate>2026-01-01</SelectionStartDate><SelectionEndDate>2026-01-15</SelectionEndDate>"},
      {"days 16 to 31", "\r16\r\r\r\r", "Fisierul cuprinde doar o parte din luna: zilele 16-31, notele 1-65535.",
       "<SelectionStartDate>2026-01-16</SelectionStartDate><SelectionEndDate>2026-01-31</SelectionEndDate>"},
      {"notes 3 to 20", "\r\r\r3\r20\r", "Fisierul cuprinde doar o parte din luna: zilele 1-31, notele 3-20.",
       "<SelectionStartDate>2026-01-01</SelectionStartDate><SelectionEndDate>2026-01-31</SelectionEndDate>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "1");
    harness::Run r = sb.run_deliverable("audflcl", {"C", kJanuary}, c.keys + kEnters);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(shown(r, c.said)) << r.last().text();
    std::string xml = harness::read_file(d406_file(sb, "01"));
    EXPECT_NE(xml.find(c.dates), std::string::npos);
    expect_adds_up(xml);
    EXPECT_EQ(ledger_test::schema_errors(d406_file(sb, "01")), std::vector<std::string>{});
  }
}

// January's notes of days 1 to 15: the partner documents of those days and
// the register's rows 9001 to 9008 (notes 1 to 9).
TEST(D406Chains, audflcl_DaysOneToFifteenHoldTheirNotesOnly) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1");
  harness::Run r = sb.run_deliverable("audflcl", {"C", kJanuary}, std::string("\r\r15\r\r\r") + kEnters);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string xml = harness::read_file(d406_file(sb, "01"));
  EXPECT_NE(xml.find("<TransactionID>9</TransactionID>"), std::string::npos);
  EXPECT_EQ(xml.find("<TransactionID>10</TransactionID>"), std::string::npos);
}

// The monthly chain piece by piece, the sales journal and the sales
// invoices asked for customers 1 to 3 only: the entries' count and totals
// the journal step wrote are lowered by what the sales journal left out,
// the sales invoices' header by the piece that closes the section, and the
// screen says each.
TEST(D406Chains, AChainWhoseSalesPiecesTakePartOfTheCustomersCountsWhatItHolds) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1");
  const std::map<std::string, const char*> said = {
      {"audfcsn2", "Fisierul are doar partenerii 1-3: nr. si totalurile notelor corectate."},
      {"audfcsn1", "Fisierul are doar documentele partenerilor 1-3."},
      {"audfcsn3", "Nr. si totalurile facturilor catre clienti: corectate ("},
  };
  for (const char* piece : {"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfspn2", "audfcsn0",
                            "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"}) {
    SCOPED_TRACE(piece);
    const std::string name = piece;
    const bool narrowed = name == "audfcsn2" || name == "audfcsn1";
    harness::Run r = sb.run_deliverable(piece, {"C", kJanuary}, narrowed ? std::string("1\r3\r") + kEnters : kEnters);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    if (said.count(name)) {
      EXPECT_TRUE(shown(r, said.at(name))) << r.last().text();
    }
  }
  std::string xml = harness::read_file(d406_file(sb, "01"));
  harness::D406Readback back = harness::read_d406_back(xml);
  EXPECT_EQ(header_faults(back), std::vector<std::string>{});
  EXPECT_GT(back.transactions, 10u);
  EXPECT_EQ(harness::d406_invoice_total_faults(xml), std::vector<std::string>{});
  EXPECT_EQ(ledger_test::schema_errors(d406_file(sb, "01")), std::vector<std::string>{});
}

// A refusal whose "press a key" meets the end of an empty key script ends
// the launcher with 1; the file of the period is not written.
TEST(D406Chains, RefusalsMetByAnEmptyKeyScriptEndWith1) {
  struct Case {
    const char* name;
    const char* launcher;
    const char* month;
    const char* spoiled;  // a file of the data folder cut to 7 bytes, or none
    const char* shown;
  } const cases[] = {
      {"a damaged unit header", "runr4162", "03", "ANTEDEMO.BAL", "corupt"},
      {"a month that ends no quarter", "runr4162", "02", nullptr, "Numai la trimestru"},
      {"a quarterly filer at the monthly launcher", "runr426l", "03", nullptr, "Firma nu face SAFT lunar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_sample(sb, {"sample"}, "3");
    if (c.spoiled) fs::resize_file(sb.drive('C') / "GLX70" / "DEMO" / c.spoiled, 7);
    harness::Run r = sb.run_deliverable(c.launcher, {"C", std::string("DEMO") + c.month + "26001C:\\GLX70\\DEMO\\"}, "");
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    bool shown = false;
    for (const harness::Screen& screen : r.screens) shown = shown || screen.text().find(c.shown) != std::string::npos;
    EXPECT_TRUE(shown) << r.last().text();
    EXPECT_FALSE(fs::exists(d406_file(sb, c.month)));
  }
}

}  // namespace

namespace {

// Drops every row of `month` from the examples' tables, and the rows of the
// cash and bank register that pay a document of that month: the unit then
// has no entry of that month at all.
void drop_month(const fs::path& examples, int month) {
  const std::string m = std::to_string(month);
  auto fields = [](const std::string& line) {
    std::vector<std::string> f;
    size_t from = 0;
    for (size_t at; (at = line.find(';', from)) != std::string::npos; from = at + 1) f.push_back(line.substr(from, at - from));
    f.push_back(line.substr(from));
    return f;
  };
  auto rows = [](const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
      lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
  };
  // The documents of the month: "type:number" (the month is the first
  // column of the purchases, the second of the sales).
  std::vector<std::string> documents;
  for (const auto& [file, month_at] : {std::pair{"purchases.csv", 0}, std::pair{"sales.csv", 1}})
    for (const std::string& line : rows(harness::read_file(examples / file))) {
      const std::vector<std::string> f = fields(line);
      if (f.size() > static_cast<size_t>(month_at) + 4 && f[month_at] == m)
        documents.push_back(f[month_at + 3] + ":" + f[month_at + 4]);
    }
  for (const auto& [file, month_at] : {std::pair{"notes.csv", 0}, std::pair{"cash_bank.csv", 0},
                                       std::pair{"purchases.csv", 0}, std::pair{"sales.csv", 1}}) {
    std::string kept;
    for (const std::string& line : rows(harness::read_file(examples / file))) {
      const std::vector<std::string> f = fields(line);
      bool drop = line[0] != '#' && f.size() > static_cast<size_t>(month_at) && f[month_at] == m;
      if (std::string(file) == "cash_bank.csv" && f.size() > 8 && line[0] != '#')
        for (const std::string& d : documents)
          drop = drop || ("+" + f[8] + "+").find("+" + d + "+") != std::string::npos;
      if (!drop) kept += line + "\n";
    }
    harness::write_file(examples / file, kept);
  }
}

}  // namespace

// A month without any entry (a dormant February: its notes, documents and
// payments removed), and a quarterly filer's quarter without any row: the
// entries hold their count and totals alone, no Journal (one holds at least
// a transaction), and the file passes the schema.
TEST(D406Chains, APeriodWithoutEntriesHasNoJournalAndPassesTheSchema) {
  struct Case {
    const char* name;
    std::vector<int> dropped;  // months without any row
    const char* vat_period;
    std::string launcher, month;
  } const cases[] = {
      {"the sample without its February", {2}, "1", "runr426l", "02"},
      {"a quarterly filer without any row", {1, 2, 3}, "3", "runr4162", "03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_sample(sb, {"sample"}, c.vat_period, [&](const fs::path& examples) {
      for (int m : c.dropped) drop_month(examples, m);
    });
    std::string xml = run_laid_chain(sb, c.launcher, c.month);
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.find("<Journal>"), std::string::npos);
    EXPECT_EQ(xml.find("<Transaction>"), std::string::npos);
    EXPECT_NE(xml.find("<GeneralLedgerEntries>\r\n     \t<NumberOfEntries>0</NumberOfEntries>\r\n"
                       "     \t<TotalDebit>0.00</TotalDebit>\r\n     \t<TotalCredit>0.00</TotalCredit>\r\n"
                       "    </GeneralLedgerEntries>"),
              std::string::npos);
    EXPECT_EQ(header_faults(harness::read_d406_back(xml)), std::vector<std::string>{});
  }
}

// Account 267, which the tax authority's chart lacks (it has 2671 to 2679),
// with a balance from the year's opening and a note of January: the chain
// stops at its first step, naming the account and where it belongs, ends
// with 1, and the earlier file stays byte for byte.
TEST(D406Chains, runr426l_AnAccountTheChartLacksStopsTheChainNamingWhereItBelongs) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1", [](const fs::path& examples) {
    apply_rows(examples, {{"accounts.csv", "1171;Rezultatul reportat;0.00;100640.00",
                           "1171;Rezultatul reportat;0.00;99640.00"},
                          {"accounts.csv", "267;Creante imobilizate;1000.00;0.00"},
                          {"notes.csv", "1;15;loan;267;5121;100.00;Imprumut acordat"}});
  });
  const fs::path file = d406_file(sb, "01");
  fs::create_directories(file.parent_path());
  const std::string earlier = "the earlier file\r\n<!-- \x01 -->";
  harness::write_file(file, earlier);
  harness::Run r = run_launcher(sb, "runr426l", "01");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Contul 267 lipseste din planul de conturi SAF-T D406.")) << r.last().text();
  EXPECT_TRUE(shown(r, "Inregistrati-l pe unul din conturile 2671-2679, apoi reluati.")) << r.last().text();
  EXPECT_TRUE(shown(r, "Programul audflcl1 nu s-a incheiat.")) << r.last().text();
  EXPECT_EQ(harness::read_file(file), earlier);
}

// A quarter's file: supplier 6's invoice 12 of 28 January and another
// invoice 12 of 5 March, customer 3's invoice 1003 of 15 January and
// another 1003 of 20 February are four documents, each with its own
// TransactionID, which its journal transaction and its invoice carry.
TEST(D406Chains, runr4162_DocumentsOfOneNumberInTwoMonthsAreTwoTransactions) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "3", [](const fs::path& examples) {
    apply_rows(examples, {{"purchases.csv", "3;5;6;1;12;1;5;700.00;0;0"},
                          {"sales.csv", "CF;2;20;3;1;1003;1;1;500.00;21"}});
  });
  std::string xml = run_laid_chain(sb, "runr4162", "03");
  ASSERT_FALSE(xml.empty());
  expect_consistent(xml);
  struct Case {
    const char* number;
    std::vector<std::string> ids;
  } const cases[] = {{"12", {"01-905_6_1_12", "03-905_6_1_12"}}, {"1003", {"01-915_3_1_1003", "02-915_3_1_1003"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(transaction_ids_of(xml, "Invoice", "InvoiceNo", c.number), c.ids);
    for (const std::string& id : c.ids)
      EXPECT_EQ(count(xml, "<TransactionID>" + id + "</TransactionID>"), 2u) << id;
  }
}

namespace {

// What this process and the programs it has waited for have written so
// far (the kernel adds a waited-for child's counts to its parent's).
long long bytes_written() {
  std::string io = harness::read_file("/proc/self/io");
  const size_t at = io.find("wchar: ");
  return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

}  // namespace

// A month run again writes what its first run writes: the earlier file is
// neither copied nor read, only replaced at the end (the screens are not
// traced, so that only the chain's writes count).
TEST(D406Chains, runr426l_AMonthRunAgainWritesNoMoreThanItsFirstRun) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1");
  sb.set_env("CONSOLE_TRACE", "");
  long long runs[2];
  for (long long& written : runs) {
    const long long before = bytes_written();
    harness::Run r = run_launcher(sb, "runr426l", "01");
    written = bytes_written() - before;
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  }
  const std::string first = harness::read_file(d406_file(sb, "01"));
  EXPECT_GT(runs[0], static_cast<long long>(first.size()));
  EXPECT_LE(runs[1] * 4, runs[0] * 5) << runs[0] << " then " << runs[1];
}

// A piece started on a file in the wrong state says only that it refuses:
// the quarterly menu's option 2 on a finished quarter never says that it
// added the customers' balances.
TEST(D406Chains, runr406t_APieceRefusedSaysNothingWasAdded) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "3");
  std::string xml = run_laid_chain(sb, "runr4162", "03");
  ASSERT_FALSE(xml.empty());
  harness::Run r = sb.run_deliverable("runr406t", {"C", "DEMO0326001C:\\GLX70\\DEMO\\"}, "2" + kEnters);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Pentru un fisier nou reluati de la pasul 1.")) << r.last().text();
  EXPECT_FALSE(shown(r, "S-a adaugat")) << r.last().text();
  EXPECT_EQ(harness::read_file(d406_file(sb, "03")), xml);
}

// Marks an earlier file left beside it, damaged or not (text, numbers,
// nothing, a link): the month's chain begins the file anew, drops them and
// ends well, its file whole.
TEST(D406Chains, runr426l_MarksAnEarlierFileLeftAreDropped) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1");
  const fs::path file = d406_file(sb, "01");
  fs::create_directories(file.parent_path());
  harness::write_file(file, "the earlier file\r\n");
  harness::write_file(file.string() + ".entries.part", "text");
  harness::write_file(file.string() + ".sales.part", "1 2 3 4 5 6\n");
  harness::write_file(file.string() + ".purchases.part", "");
  fs::create_symlink(sb.root() / "nowhere", file.string() + ".payments.part");
  std::string xml = run_laid_chain(sb, "runr426l", "01");
  ASSERT_FALSE(xml.empty());
  expect_consistent(xml);
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
}

// A piece of the chain run by hand on a finished file refuses, and the
// refusal is the only line about the file: none says it added its part,
// and the file stays byte for byte.
TEST(D406Chains, APieceRefusedOnAFinishedFileSaysNothingWasAdded) {
  Sandbox sb;
  lay_sample(sb, {"sample"}, "1");
  std::string xml = run_laid_chain(sb, "runr426l", "01");
  ASSERT_FALSE(xml.empty());
  for (const char* piece : {"audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfspn2", "audfcsn0", "audfcsn1",
                            "audfcsn3", "audfspn1", "audflcl3"}) {
    SCOPED_TRACE(piece);
    harness::Run r = sb.run_deliverable(piece, {"C", kJanuary}, kEnters);
    EXPECT_EQ(r.exit_code, 1) << r.last().text();
    EXPECT_TRUE(shown(r, "Pentru un fisier nou reluati de la pasul 1.")) << r.last().text();
    EXPECT_FALSE(shown(r, "S-a adaugat") || shown(r, "S-au adaugat")) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_file(sb, "01")), xml);
  }
}
