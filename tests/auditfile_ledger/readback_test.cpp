// The read-back a D406 chain makes of its finished file before it replaces
// the earlier one: what it finds in files laid by hand (entry lines on a
// partner's account, documents against their postings, exact totals), and
// the chain refusing a file that does not add up, the earlier file kept.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "auditfile/readback/d406_readback.h"
#include "records/journal.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace {

namespace fs = std::filesystem;
using harness::Sandbox;

// ---- files laid by hand ----

std::string amount_line(const char* account, const char* side, const char* amount, const char* customer) {
  return std::string("<TransactionLine><AccountID>") + account + "</AccountID><CustomerID>" + customer +
         "</CustomerID><SupplierID>0</SupplierID><" + side + "><Amount>" + amount + "</Amount></" + side +
         "></TransactionLine>";
}

std::string transaction(const char* id, const std::string& lines) {
  return std::string("<Transaction><TransactionID>") + id + "</TransactionID><Period>01</Period>" + lines +
         "</Transaction>";
}

// Invoice 1 of customer RO1 on 4111: a line of `net` on 707.
std::string invoice(const char* net) {
  return std::string("<SalesInvoices><Invoice><InvoiceNo>1</InvoiceNo><CustomerInfo><CustomerID>RO1</CustomerID>"
                     "</CustomerInfo><AccountID>4111</AccountID><TransactionID>915_1_1_1</TransactionID>"
                     "<InvoiceLine><AccountID>707</AccountID><InvoiceLineAmount><Amount>") +
         net + "</Amount></InvoiceLineAmount><DebitCreditIndicator>C</DebitCreditIndicator></InvoiceLine>"
               "</Invoice></SalesInvoices>";
}

// Receipt 5 from RO1, posted by note 7, with lines of these amounts on
// the side `indicator` says.
std::string receipt_on(const char* indicator, const std::vector<const char*>& amounts) {
  std::string lines;
  for (const char* a : amounts)
    lines += std::string("<PaymentLine><AccountID>4111</AccountID><CustomerID>RO1</CustomerID><SupplierID>0"
                         "</SupplierID><DebitCreditIndicator>") +
             indicator + "</DebitCreditIndicator><PaymentLineAmount><Amount>" + a +
             "</Amount></PaymentLineAmount></PaymentLine>";
  return "<Payments><Payment><PaymentRefNo>5</PaymentRefNo><TransactionID>7</TransactionID>" + lines +
         "</Payment></Payments>";
}
std::string receipt(const std::vector<const char*>& amounts) { return receipt_on("C", amounts); }

// Customer RO1 on 4111; invoice 1 (100.00 and 21.00 VAT) posted by
// 915_1_1_1, received by note 7; `more` entries after them.
std::string sold_and_received(const std::string& more, const std::string& documents) {
  const std::string posted =
      transaction("915_1_1_1", amount_line("4111", "DebitAmount", "121.00", "RO1") +
                                   amount_line("707", "CreditAmount", "100.00", "RO1") +
                                   amount_line("4427", "CreditAmount", "21.00", "RO1")) +
      transaction("7", amount_line("5121", "DebitAmount", "121.00", "0") +
                           amount_line("4111", "CreditAmount", "121.00", "RO1"));
  return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><Header><Company><RegistrationNumber>12345674"
         "</RegistrationNumber></Company></Header><MasterFiles><Customers><Customer><CustomerID>RO1</CustomerID>"
         "<AccountID>4111</AccountID></Customer></Customers></MasterFiles><GeneralLedgerEntries><Journal>" +
         posted + more + "</Journal></GeneralLedgerEntries><SourceDocuments>" + documents +
         "</SourceDocuments></AuditFile>";
}

TEST(D406Readback, EntryLinesOnAPartnersAccountAndDocumentsAgainstTheirPostings) {
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"sound", sold_and_received("", invoice("100.00") + receipt({"121.00"})), {}},
      {"a receipt's lines add up to it", sold_and_received("", invoice("100.00") + receipt({"100.00", "21.00"})), {}},
      {"a line on 4111 naming no customer",
       sold_and_received(transaction("8", amount_line("4111", "DebitAmount", "5.00", "0") +
                                              amount_line("5121", "CreditAmount", "5.00", "0")),
                         invoice("100.00") + receipt({"121.00"})),
       {"Transaction 8: its line of 5.00 on account 4111 names no partner listed on it (CustomerID '0', "
        "SupplierID '0')"}},
      {"a line on 4111 naming a customer not listed on it",
       sold_and_received(transaction("8", amount_line("4111", "DebitAmount", "5.00", "RO2") +
                                              amount_line("5121", "CreditAmount", "5.00", "RO2")),
                         invoice("100.00") + receipt({"121.00"})),
       {"Transaction 8: its line of 5.00 on account 4111 names no partner listed on it (CustomerID 'RO2', "
        "SupplierID '0')"}},
      {"an invoice its posting does not post",
       sold_and_received("", invoice("90.00") + receipt({"121.00"})),
       {"Invoice 1 of customer RO1 on account 707, TransactionID '915_1_1_1' (-90.00), its Transaction moves it by "
        "-100.00"}},
      {"a receipt whose lines do not add up to its posting",
       sold_and_received("", invoice("100.00") + receipt({"100.00"})),
       {"Payment 5 of customer RO1 on account 4111, TransactionID '7' (-100.00), its Transaction moves it by "
        "-121.00"}},
      // A payment line says the side its account moves in the posting:
      // the receipt credits 4111.
      {"a receipt's line on the side its posting does not move",
       sold_and_received("", invoice("100.00") + receipt_on("D", {"121.00"})),
       {"Payment 5 of customer RO1 on account 4111, TransactionID '7' (121.00), its Transaction moves it by "
        "-121.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readback::read_d406_text(c.xml, readback::kAmounts).errors, c.want);
  }
}

// Totals past what a double holds to the ban: the header is checked
// exactly, and a total is written with every digit.
TEST(D406Readback, TotalsAreExactPastTwoToTheFiftyThird) {
  EXPECT_EQ(readback::lei(static_cast<__int128>(999000000000000000) * 3 + 50), "29970000000000000.50");
  EXPECT_EQ(readback::lei(-5), "-0.05");
  const std::string lines = amount_line("5121", "DebitAmount", "9990000000000000.00", "0") +
                            amount_line("5121", "DebitAmount", "0.50", "0") +
                            amount_line("5121", "CreditAmount", "9990000000000000.50", "0");
  auto file = [&](const char* total) {
    return std::string("<?xml version='1.0'?><AuditFile xmlns='urn:x'><MasterFiles><GeneralLedgerAccounts><Account>"
                       "<AccountID>5121</AccountID><OpeningDebitBalance>0.00</OpeningDebitBalance>"
                       "<ClosingDebitBalance>0.00</ClosingDebitBalance></Account></GeneralLedgerAccounts></MasterFiles>"
                       "<GeneralLedgerEntries><NumberOfEntries>1"
                       "</NumberOfEntries><TotalDebit>") +
           total + "</TotalDebit><TotalCredit>9990000000000000.50</TotalCredit><Journal>" + transaction("1", lines) +
           "</Journal></GeneralLedgerEntries></AuditFile>";
  };
  EXPECT_EQ(readback::read_d406_text(file("9990000000000000.50"), readback::kBooks).errors,
            std::vector<std::string>{});
  EXPECT_EQ(readback::read_d406_text(file("9990000000000001.00"), readback::kBooks).errors,
            std::vector<std::string>{"TotalDebit '9990000000000001.00', the debit lines add up to 9990000000000000.50"});
}

// ---- the chain ----

const std::string kEnters(400, '\r');

fs::path january_file(Sandbox& sb) { return sb.drive('C') / "xml" / "913572461" / "406_0126.xml"; }

void lay_sample(Sandbox& sb) {
  harness::Run made = harness::lay_sample_unit(sb);
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
}

harness::Run run_january(Sandbox& sb) {
  return sb.run_deliverable("runr426l", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, kEnters);
}

// The journal of January with `change` made to its first ordinary note.
void change_first_note(Sandbox& sb, void (*change)(journal_entry&)) {
  const fs::path journal = sb.drive('C') / "GLX70" / "DEMO" / "26DDDEMO.L01";
  std::string bytes = harness::read_file(journal);
  for (size_t at = 0; at + kJournalEntrySize <= bytes.size(); at += kJournalEntrySize) {
    journal_entry e;
    std::memcpy(&e, bytes.data() + at, sizeof e);
    if (e.number == 0 || e.number == 905 || e.number == 915) continue;
    change(e);
    std::memcpy(bytes.data() + at, &e, sizeof e);
    break;
  }
  harness::write_file(journal, bytes);
}

// A file that does not add up (a note of the journal the account archive
// does not hold), or that the schema cannot be read for, is refused: code
// 1, the earlier file as it was, the first fault on the screen; the sample
// as it is replaces it.
TEST(D406ChainReadback, runr426l_RefusesAFileThatDoesNotAddUpAndKeepsTheEarlierOne) {
  struct Case {
    const char* what;
    void (*change)(journal_entry&);
    bool schema_missing;
    const char* shown;  // on the last screen; nullptr: the file is replaced
  } const cases[] = {
      {"the sample", nullptr, false, nullptr},
      {"a note the archive does not hold", [](journal_entry& e) { e.amount += 10000; }, false, "Account "},
      {"no schema to check against", nullptr, true, "schema "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_sample(sb);
    if (c.change) change_first_note(sb, c.change);
    if (c.schema_missing) {
      fs::create_directories(sb.root() / "no-schemas");
      sb.set_env("XSD_DIR", (sb.root() / "no-schemas").string());
    }
    const fs::path file = january_file(sb);
    fs::create_directories(file.parent_path());
    harness::write_file(file, "the earlier file\r\n");
    harness::Run r = run_january(sb);
    if (!c.shown) {
      EXPECT_EQ(r.exit_code, 0) << r.last().text();
      EXPECT_NE(harness::read_file(file).find("</AuditFile>"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(harness::read_file(file), "the earlier file\r\n");
    const std::string screen = r.last().text();
    EXPECT_NE(screen.find("nu trece verificarea"), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    EXPECT_NE(screen.find("a ramas cel de dinainte"), std::string::npos) << screen;
  }
}

// A note of 9,990,000,000,000,000.00 lei (on one account both sides, so
// that the books still roll forward) beside the month's others: the
// journal's TotalDebit and TotalCredit are the sums of its lines to the
// ban, which the chain's read-back checks exactly.
TEST(D406ChainReadback, runr426l_AHeaderTotalPastTwoToTheFiftyThirdEqualsItsLines) {
  Sandbox sb;
  lay_sample(sb);
  const fs::path journal = sb.drive('C') / "GLX70" / "DEMO" / "26DDDEMO.L01";
  std::string bytes = harness::read_file(journal);
  for (size_t at = 0; at + kJournalEntrySize <= bytes.size(); at += kJournalEntrySize) {
    journal_entry e;
    std::memcpy(&e, bytes.data() + at, sizeof e);
    if (e.number == 0 || e.number == 905 || e.number == 915) continue;
    e.credit = e.debit;
    e.amount = 999000000000000000.0;
    bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    break;
  }
  harness::write_file(journal, bytes);
  harness::Run r = run_january(sb);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const readback::D406Readback back = readback::read_d406_file(january_file(sb).string(), readback::kBooks);
  EXPECT_EQ(back.errors, std::vector<std::string>{});
  EXPECT_NE(harness::read_file(january_file(sb)).find("<TotalDebit>99900"), std::string::npos);
}

// A quarter's sales journal names a document of an eight-digit number: its
// ID (01-915_3_1_12345678) is longer than the schema lets a SystemID be.
// The SystemID gives the note's number for the side's letter, and the
// quarter's file passes the launcher's read-back, the schema among it.
TEST(D406ChainReadback, runr4162_ALongDocumentIdKeepsItsSystemIdWithinTheSchema) {
  Sandbox sb;
  const fs::path examples = sb.root() / "examples";
  fs::copy(harness::source_dir() / "examples" / "sample", examples);
  auto edit = [&](const char* name, const std::string& from, const std::string& to) {
    std::string text = harness::read_file(examples / name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    harness::write_file(examples / name, text.replace(at, from.size(), to));
  };
  edit("unit.ini", "vat_period = 1", "vat_period = 3");
  edit("sales.csv", "CF;1;15;3;1;1003;", "CF;1;15;3;1;12345678;");
  edit("cash_bank.csv", ";1:1003;", ";1:12345678;");
  harness::Run made = sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  harness::Run r = sb.run_deliverable("runr4162", {"C", "DEMO0326001C:\\GLX70\\DEMO\\"}, kEnters);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const std::string xml = harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0326.xml");
  EXPECT_NE(xml.find("<TransactionID>01-915_3_1_12345678</TransactionID>"), std::string::npos);
  EXPECT_NE(xml.find("<SystemID>01-C3_1_12345678</SystemID>"), std::string::npos);
}

}  // namespace
