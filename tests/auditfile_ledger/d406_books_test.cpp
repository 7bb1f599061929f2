// The D406 file adds up as the books do: the read-back of a finished file
// (every account rolls forward from its opening to its closing balance
// through the entries, the entries' count and totals are those of the
// transactions held) on small files that show each fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/d406_readback.h"
#include "tests/harness/d406_references.h"

namespace {

// ---- the read-back on small files ----

// A file of two accounts and the entries between them.
std::string small_file(const std::string& accounts, const std::string& header, const std::string& lines) {
  // The count and totals stand beside Journal inside GeneralLedgerEntries, and every Transaction
  // goes into the one Journal. The pieces are joined as they come, with no escaping, so the
  // arguments must already be well-formed XML.
  return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><MasterFiles><GeneralLedgerAccounts>" + accounts +
         "</GeneralLedgerAccounts></MasterFiles><GeneralLedgerEntries>" + header + "<Journal>" + lines +
         "</Journal></GeneralLedgerEntries></AuditFile>";
}

// `side` is spelled into the element names: "Debit" gives OpeningDebitBalance and
// ClosingDebitBalance. Both balances therefore stand on one side, and the read-back must take the
// sign from the element's name. Nothing ties `close` to `open`, which lets a case state a closing
// balance that the entries do not reach.
std::string account(const char* id, const char* side, const char* open, const char* close) {
  return std::string("<Account><AccountID>") + id + "</AccountID><Opening" + side + "Balance>" + open + "</Opening" +
         side + "Balance><Closing" + side + "Balance>" + close + "</Closing" + side + "Balance></Account>";
}

// One debit line and one credit line share `amount`, so a transaction built here balances by
// itself. Faults in the cases must then come from the accounts, the header or the account named.
std::string transaction(const char* debit_account, const char* credit_account, const char* amount) {
  // Both lines carry a tax block of 99.00 as a trap: a reader that summed every Amount of a line
  // would reach 30.50 + 99.00 = 129.50 on each side for a transaction of 30.50, and the case that
  // adds up would fail.
  auto line = [&](const char* acct, const char* element) {
    // The tax block's own Amount is no movement.
    return std::string("<TransactionLine><AccountID>") + acct + "</AccountID><" + element + "><Amount>" + amount +
           "</Amount></" + element + "><TaxInformation><TaxAmount><Amount>99.00</Amount></TaxAmount>"
           "</TaxInformation></TransactionLine>";
  };
  return "<Transaction>" + line(debit_account, "DebitAmount") + line(credit_account, "CreditAmount") +
         "</Transaction>";
}

std::string header(const char* count, const char* debit, const char* credit) {
  return std::string("<NumberOfEntries>") + count + "</NumberOfEntries><TotalDebit>" + debit +
         "</TotalDebit><TotalCredit>" + credit + "</TotalCredit>";
}

// Each case starts from the file that adds up and changes one thing, so the errors listed belong
// to that change. With debits positive, the closing balances of the good file are 69.50 - 100.00 +
// 30.50 = 0.00.
TEST(D406Readback, FindsEachWayAFileFailsToAddUp) {
  // 5121 opens at 100.00 debit against 1012's 100.00 credit; 5121 pays
  // 30.50 to 44281 (an analytic account of 4428, listed at its own level),
  // which then holds 30.50 debit: the balances add up to nothing at either
  // end.
  const std::string bank = account("5121", "Debit", "100.00", "69.50");
  // No entry touches 1012. It is there as the counterweight, counted as -100.00, without which the
  // sum of the balances could not come to 0.00 at either end.
  const std::string capital = account("1012", "Credit", "100.00", "100.00");
  const std::string vat = account("44281", "Debit", "0.00", "30.50");
  // The debited account comes first: 44281 moves by +30.50 and 5121 by -30.50, which takes the
  // bank from 100.00 to 69.50.
  const std::string pay = transaction("44281", "5121", "30.50");
  struct Case {
    const char* what;
    std::string xml;
    // The comparison is of whole vectors, so the order counts: unlisted accounts first, then
    // accounts that do not roll forward, then the sum of the closing balances.
    std::vector<std::string> want;
  };
  // The sum of the closing balances is a check of its own. A bank closing of 70.00 leaves 70.00 -
  // 100.00 + 30.50 = 0.50, and 44281 on the credit side leaves 69.50 - 100.00 - 30.50 = -61.00.
  // With 30.50 on 4428 alone the sum is still 0.00 and only the accounts' own checks find the
  // fault, because an entry on 44281 is not carried up to 4428. With 30.50 on both rows each entry
  // account is listed, yet the sum is 30.50 too high.
  const Case cases[] = {
      {"adds up", small_file(bank + capital + vat, header("1", "30.50", "30.50"), pay), {}},
      {"a closing balance the entries do not reach",
       small_file(account("5121", "Debit", "100.00", "70.00") + capital + vat, header("1", "30.50", "30.50"), pay),
       {"Account 5121: opening 100.00 + movements -30.50 = 69.50, closing 70.00 (debit balances positive)",
        "the closing balances of the accounts add up to 0.50, not 0.00"}},
      {"a credit-side account",
       small_file(bank + capital + account("44281", "Credit", "0.00", "30.50"), header("1", "30.50", "30.50"), pay),
       {"Account 44281: opening 0.00 + movements 30.50 = 30.50, closing -30.50 (debit balances positive)",
        "the closing balances of the accounts add up to -61.00, not 0.00"}},
      {"an entry account the file does not list",
       small_file(bank + capital + vat, header("2", "31.50", "31.50"), pay + transaction("4426", "5121", "1.00")),
       {"AccountID '4426' of GeneralLedgerEntries is no Account of the file",
        "Account 5121: opening 100.00 + movements -31.50 = 68.50, closing 69.50 (debit balances positive)"}},
      {"an analytic account's amounts in its synthetic row only",
       small_file(bank + capital + account("4428", "Debit", "0.00", "30.50"), header("1", "30.50", "30.50"), pay),
       {"AccountID '44281' of GeneralLedgerEntries is no Account of the file",
        "Account 4428: opening 0.00 + movements 0.00 = 0.00, closing 30.50 (debit balances positive)"}},
      {"an amount in two listed rows",
       small_file(bank + capital + account("4428", "Debit", "0.00", "30.50") + vat, header("1", "30.50", "30.50"),
                  pay),
       {"Account 4428: opening 0.00 + movements 0.00 = 0.00, closing 30.50 (debit balances positive)",
        "the closing balances of the accounts add up to 30.50, not 0.00"}},
      {"a count and totals that are not the file's",
       small_file(bank + capital + vat, header("2", "30.51", "30.49"), pay),
       {"NumberOfEntries '2', the file holds 1 Transaction elements",
        "TotalDebit '30.51', the debit lines add up to 30.50", "TotalCredit '30.49', the credit lines add up to 30.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::D406Readback r = harness::read_d406_back(c.xml);
    // An exact match makes a superfluous error fail as surely as a missing one; the empty list of
    // the first case shows that a good file raises none.
    EXPECT_EQ(r.errors, c.want);
  }
}

// ---- from the documents to their postings ----

// A tax block: code, rate, base and tax.
std::string tax_block(const char* code, const char* rate, const char* base, const char* tax) {
  // The arguments follow the order in which the read-back prints a block, code/rate/base/tax, as
  // in 300204/21/100.00/21.00. The invoice and the journal lines are both built here, so a
  // difference between them comes only from the values passed.
  return std::string("<TaxInformation><TaxType>300</TaxType><TaxCode>") + code + "</TaxCode><TaxPercentage>" + rate +
         "</TaxPercentage><TaxBase>" + base + "</TaxBase><TaxAmount><Amount>" + tax +
         "</Amount></TaxAmount></TaxInformation>";
}

// A journal line of document 9 naming a supplier.
std::string supplier_line(const char* acct, const char* element, const char* amount, const char* supplier,
                          const std::string& tax) {
  // SourceDocumentID and SupplierID together lead from the line to its invoice, so changing
  // `supplier` detaches a line from invoice 9. CustomerID 0 stands for no customer.
  return std::string("<TransactionLine><AccountID>") + acct + "</AccountID><SourceDocumentID>9</SourceDocumentID>" +
         "<CustomerID>0</CustomerID><SupplierID>" + supplier + "</SupplierID><" + element + "><Amount>" + amount +
         "</Amount></" + element + ">" + tax + "</TransactionLine>";
}

// Invoice 9 of 01DE1, an intra-community acquisition: 100.00 at 21 %, its
// VAT of 21.00 self-assessed; the supplier's master data moves from 0.00 to
// `closing` credit. The journal posts 371 = 401 100.00 with `block` on both
// lines (the supplier's own lines naming `on_401`), then 44281 = 44282
// 21.00 without a base.
std::string purchase_file(const std::string& block, const char* on_401, const char* closing, bool invoice = true) {
  // These accounts are the same in every case and close at 100.00 - 100.00 + 21.00 - 21.00 = 0.00.
  // The general ledger always adds up here, which leaves the tax blocks and the supplier's balance
  // as the only sources of errors.
  const std::string accounts = account("371", "Debit", "0.00", "100.00") + account("401", "Credit", "0.00", "100.00") +
                               account("44281", "Debit", "0.00", "21.00") +
                               account("44282", "Credit", "0.00", "21.00");
  // The self-assessment lines carry this block, which has no code, rate or base. They name
  // document 9 as well but are not held against the invoice: the good case expects 2 compared
  // lines, not 4.
  const std::string zero = "<TaxInformation><TaxType>000</TaxType><TaxAmount><Amount>0.00</Amount></TaxAmount>"
                           "</TaxInformation>";
  // All four lines may name the supplier, but only the one on 401, the account of its master data,
  // moves its balance. The 21.00 credited to 44282 stays out, so the movement is -100.00 and not
  // -121.00. The header's totals take in everything: 100.00 + 21.00 = 121.00 on each side.
  const std::string lines = "<Transaction>" + supplier_line("371", "DebitAmount", "100.00", "01DE1", block) +
                            supplier_line("401", "CreditAmount", "100.00", on_401, block) +
                            supplier_line("44281", "DebitAmount", "21.00", "01DE1", zero) +
                            supplier_line("44282", "CreditAmount", "21.00", "01DE1", zero) + "</Transaction>";
  // The invoice's block is fixed, so `block` changes the journal's side of the comparison alone.
  // Without the invoice an empty PurchaseInvoices remains, and the lines of document 9 find
  // nothing to be compared with.
  const std::string invoices =
      invoice ? "<Invoice><InvoiceNo>9</InvoiceNo><SupplierInfo><SupplierID>01DE1</SupplierID></SupplierInfo>"
                "<InvoiceLine>" + tax_block("300204", "21", "100.00", "21.00") + "</InvoiceLine></Invoice>"
              : "";
  return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><MasterFiles><GeneralLedgerAccounts>" + accounts +
         "</GeneralLedgerAccounts><Suppliers><Supplier><SupplierID>01DE1</SupplierID><AccountID>401</AccountID>"
         "<OpeningCreditBalance>0.00</OpeningCreditBalance><ClosingCreditBalance>" + closing +
         "</ClosingCreditBalance></Supplier></Suppliers></MasterFiles><GeneralLedgerEntries>" +
         header("1", "121.00", "121.00") + "<Journal>" + lines + "</Journal></GeneralLedgerEntries>" +
         "<SourceDocuments><PurchaseInvoices>" + invoices + "</PurchaseInvoices></SourceDocuments></AuditFile>";
}

// The two lines of the purchase are judged one by one, so a wrong block or a missing invoice gives
// the same message twice, once for 371 and once for 401.
TEST(D406Readback, FollowsForeignPurchasesAndPartnersFromTheirDocuments) {
  const std::string good = tax_block("300204", "21", "100.00", "21.00");
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::string> want;
    // Counts the lines that were compared with an invoice, whether or not they agreed: 2 for a
    // wrong block, 0 when there is no invoice, 1 when the 401 line names another supplier and only
    // the 371 line still leads to invoice 9.
    uint64_t foreign_lines;
  };
  // In the last two cases the blocks are right and the balance is at fault. With the 401 line
  // under 00123, supplier 01DE1 moves 0.00 against -100.00 in its master data, while the
  // suppliers' sum still equals the account. With a closing of 90.00 both checks fail: -100.00
  // against -90.00 for the supplier, and -90.00 against -100.00 for account 401.
  const Case cases[] = {
      {"the invoice's block, the supplier's movement", purchase_file(good, "01DE1", "100.00"), {}, 2},
      {"the gross value as base and no tax",
       purchase_file(tax_block("300204", "21", "121.00", "0.00"), "01DE1", "100.00"),
       {"entry line of document 9 of supplier 01DE1: tax block 300204/21/121.00/0.00, the invoice's "
        "300204/21/100.00/21.00 (code/rate/base/tax)",
        "entry line of document 9 of supplier 01DE1: tax block 300204/21/121.00/0.00, the invoice's "
        "300204/21/100.00/21.00 (code/rate/base/tax)"},
       2},
      {"the foreign rate in place of the document's",
       purchase_file(tax_block("300204", "19", "100.00", "21.00"), "01DE1", "100.00"),
       {"entry line of document 9 of supplier 01DE1: tax block 300204/19/100.00/21.00, the invoice's "
        "300204/21/100.00/21.00 (code/rate/base/tax)",
        "entry line of document 9 of supplier 01DE1: tax block 300204/19/100.00/21.00, the invoice's "
        "300204/21/100.00/21.00 (code/rate/base/tax)"},
       2},
      {"no invoice", purchase_file(good, "01DE1", "100.00", false),
       {"document 9 of supplier 01DE1 has entry lines with a tax block and no Invoice in PurchaseInvoices",
        "document 9 of supplier 01DE1 has entry lines with a tax block and no Invoice in PurchaseInvoices"},
       0},
      {"the supplier's line under the unit's own code", purchase_file(good, "00123", "100.00"),
       {"Supplier 01DE1 on account 401: its entry lines move 0.00, its master data -100.00 (debit positive)"}, 1},
      {"a master data that moves otherwise", purchase_file(good, "01DE1", "90.00"),
       {"Supplier 01DE1 on account 401: its entry lines move -100.00, its master data -90.00 (debit positive)",
        "the suppliers on account 401 close at -90.00, the account at -100.00 (debit positive)"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::D406Readback r = harness::read_d406_back(c.xml);
    EXPECT_EQ(r.errors, c.want);
    // Checked beside the errors because an empty error list would also come from a read-back that
    // compared nothing.
    EXPECT_EQ(r.foreign_purchase_lines, c.foreign_lines);
    // The supplier counts as followed even where its movement is faulty, so the number is 1 in
    // every case.
    EXPECT_EQ(r.partners, 1u);
  }
}

// One customer kept on 4111 and on 4118 (a fiscal code on two records):
// 4111 closes at 100.00, 4118 at 50.00, each moved by an invoice of its
// record. Listed once on each account, the file adds up; listed once with
// both records' balances, 4111's customers close at 150.00 and 4118 has
// none, while its invoice names a customer the master data does not list
// there.
TEST(D406Readback, ThePartnersOfAnAccountAddUpToIt) {
  // The parameter `account` hides the function of that name inside this lambda and the next one;
  // neither calls it.
  auto customer = [](const char* account, const char* closing) {
    return std::string("<Customer><CustomerID>RO41000008</CustomerID><AccountID>") + account +
           "</AccountID><OpeningDebitBalance>0.00</OpeningDebitBalance><ClosingDebitBalance>" + closing +
           "</ClosingDebitBalance></Customer>";
  };
  // The line on 707 names the customer too. It must not move the customer's balance, or each sale
  // would cancel itself out: 100.00 debit on 4111 less 100.00 credit on 707.
  auto sale = [](const char* account, const char* amount) {
    auto line = [&](const char* acct, const char* element) {
      return std::string("<TransactionLine><AccountID>") + acct + "</AccountID><CustomerID>RO41000008</CustomerID><" +
             element + "><Amount>" + amount + "</Amount></" + element + "></TransactionLine>";
    };
    return "<Transaction>" + line(account, "DebitAmount") + line("707", "CreditAmount") + "</Transaction>";
  };
  // Only the customers' master data varies. Accounts, entries and the invoice stay the same, and
  // the accounts close at 100.00 + 50.00 - 150.00 = 0.00.
  auto file = [&](const std::string& customers) {
    const std::string accounts = account("4111", "Debit", "0.00", "100.00") + account("4118", "Debit", "0.00", "50.00") +
                                 account("707", "Credit", "0.00", "150.00");
    // The invoice states its own AccountID, 4118, so a partner has to be looked up by identifier
    // and account together; the identifier alone would be found on 4111.
    return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><MasterFiles><GeneralLedgerAccounts>" + accounts +
           "</GeneralLedgerAccounts><Customers>" + customers + "</Customers></MasterFiles><GeneralLedgerEntries>" +
           header("2", "150.00", "150.00") + "<Journal>" + sale("4111", "100.00") + sale("4118", "50.00") +
           "</Journal></GeneralLedgerEntries><SourceDocuments><SalesInvoices><Invoice><InvoiceNo>2</InvoiceNo>"
           "<CustomerInfo><CustomerID>RO41000008</CustomerID></CustomerInfo><AccountID>4118</AccountID>"
           "</Invoice></SalesInvoices></SourceDocuments></AuditFile>";
  };
  EXPECT_EQ(harness::read_d406_back(file(customer("4111", "100.00") + customer("4118", "50.00"))).errors,
            std::vector<std::string>{});
  // One wrong row shows in three places: the customer's movement (100.00 against 150.00), the sum
  // for account 4111, and the invoice on 4118. Account 4118 gets no sum error of its own, as no
  // customer is listed there. The parentheses around the vector keep the macro from splitting it
  // at its commas.
  EXPECT_EQ(harness::read_d406_back(file(customer("4111", "150.00"))).errors,
            (std::vector<std::string>{
                "Customer RO41000008 on account 4111: its entry lines move 100.00, its master data 150.00 (debit "
                "positive)",
                "the customers on account 4111 close at 150.00, the account at 100.00 (debit positive)",
                "a sales invoice of RO41000008 4118 (partner, account): no such partner on that account in the master "
                "data"}));
}

// A journal Transaction of `id` in `period`.
std::string posting(const char* id, const char* period) {
  // The ID and the period are all that the check of transaction IDs needs here, so the posting has
  // no lines or amounts.
  return std::string("<Transaction><TransactionID>") + id + "</TransactionID><Period>" + period +
         "</Period></Transaction>";
}

// A file of these journal Transactions and SourceDocuments.
std::string posted_file(const std::string& transactions, const std::string& documents) {
  return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><GeneralLedgerEntries><Journal>" + transactions +
         "</Journal></GeneralLedgerEntries><SourceDocuments>" + documents + "</SourceDocuments></AuditFile>";
}

TEST(D406Readback, EachDocumentPointsAtAPostingAndEachPostingHasOnePeriod) {
  // The payment points at "02-3", a note number with its month in front. The ID must be met in
  // full: a posting "3" of period 02 does not satisfy it.
  const std::string payment = "<Payments><Payment><PaymentRefNo>77</PaymentRefNo>"
                              "<TransactionID>02-3</TransactionID></Payment></Payments>";
  const std::string invoice = "<SalesInvoices><Invoice><InvoiceNo>6101</InvoiceNo>"
                              "<TransactionID>915_6101</TransactionID></Invoice></SalesInvoices>";
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::string> want;
  };
  // An ID may repeat within one period, as 02-3 does, but not across periods. ID 3 stands in 01,
  // 02 and 03 and is reported once, with the first two periods. That case leaves the payment out,
  // since its 02-3 would add a second fault. In the last case the faults follow the order of the
  // documents, payment before invoice.
  const Case cases[] = {
      {"a quarter's notes 3 told by their month, a note of two records in one month",
       posted_file(posting("01-3", "01") + posting("02-3", "02") + posting("02-3", "02") +
                       posting("915_6101", "03"),
                   payment + invoice),
       {}},
      {"note 3 of two months under one ID",
       posted_file(posting("3", "01") + posting("3", "02") + posting("3", "03") + posting("915_6101", "03"), invoice),
       {"Transaction 3: in Period 01 and in Period 02"}},
      {"documents pointing at no posting", posted_file(posting("3", "02"), payment + invoice),
       {"Payment 77: TransactionID '02-3' is no Transaction of GeneralLedgerEntries",
        "Invoice 6101: TransactionID '915_6101' is no Transaction of GeneralLedgerEntries"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(harness::d406_transaction_id_faults(c.xml), c.want);
  }
}

// A file of this master data (customers, suppliers, tax table) and these
// entry lines and invoices.
std::string referencing_file(const std::string& master, const std::string& uses) {
  // The unit's RegistrationNumber, 12345674, is there for the case of the unit as its own partner:
  // 0012345674 is that number behind two zeros. The lines go straight into Journal, with no
  // Transaction around them.
  return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><Header><Company><RegistrationNumber>12345674"
         "</RegistrationNumber></Company></Header><MasterFiles>" + master +
         "</MasterFiles><GeneralLedgerEntries><Journal>" + uses + "</Journal></GeneralLedgerEntries></AuditFile>";
}

// The identifier and the registration number are separate so that a case can make them disagree.
// `kind` names the elements, "Customer" giving CustomerID. Without an account AccountID is left
// empty, and a duplicate is then reported without naming one.
std::string partner(const char* kind, const char* id, const char* name, const char* registration,
                    const char* account = "") {
  return std::string("<") + kind + "><" + kind + "ID>" + id + "</" + kind + "ID><CompanyStructure><Name>" + name +
         "</Name><RegistrationNumber>" + registration + "</RegistrationNumber></CompanyStructure><AccountID>" +
         account + "</AccountID></" + kind + ">";
}

// Customers and suppliers are separate lists: RO41000008 is a listed customer, yet a line naming
// it as SupplierID is a fault.
TEST(D406Readback, EveryPartnerAndTaxCodeUsedIsListedOnceInTheMasterData) {
  const std::string customers = "<Customers>" + partner("Customer", "RO41000008", "ALFA", "RO41000008") + "</Customers>";
  const std::string suppliers = "<Suppliers>" + partner("Supplier", "RO14399840", "BETA", "RO14399840") + "</Suppliers>";
  const std::string taxes = "<TaxTable><TaxTableEntry><TaxType>300</TaxType><TaxCodeDetails><TaxCode>310309"
                            "</TaxCode><TaxPercentage>21</TaxPercentage></TaxCodeDetails></TaxTableEntry></TaxTable>";
  const std::string master = customers + suppliers + taxes;
  // `side` is the element's name, CustomerID or SupplierID. Leaving `percentage` null omits
  // TaxPercentage altogether, and a line without a rate is checked for its code only.
  auto line = [](const char* side, const char* id, const char* code, const char* percentage = nullptr) {
    return std::string("<TransactionLine><") + side + ">" + id + "</" + side + "><TaxInformation><TaxType>300"
           "</TaxType><TaxCode>" + code + "</TaxCode>" +
           (percentage ? std::string("<TaxPercentage>") + percentage + "</TaxPercentage>" : std::string()) +
           "</TaxInformation></TransactionLine>";
  };
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::string> want;
  };
  // Rates are compared as numbers, so 21.00 and 21 agree; registration numbers are compared as
  // written, so 41000008 is not RO41000008. Repeated uses give one fault, in order of first
  // appearance. A partner is a duplicate only within one account: of three rows on 4111, 4118 and
  // 4118, just the second 4118 is reported.
  const Case cases[] = {
      {"all listed; no partner",
       referencing_file(master, line("CustomerID", "RO41000008", "310309") + line("SupplierID", "RO14399840", "310309") +
                                    line("CustomerID", "0", "310309") + line("SupplierID", "0", "310309")),
       {}},
      // The unit's own code names the unit as its own partner (goods it
      // invoices itself), never a line without one: it must be listed.
      {"the unit as its own partner, not listed",
       referencing_file(master, line("SupplierID", "0012345674", "310309")),
       {"SupplierID 0012345674 not in the master data"}},
      // A line carries the rate its code has in the TaxTable, however
      // written; one at another rate is named once.
      {"lines at their codes' rate",
       referencing_file(master, line("CustomerID", "RO41000008", "310309", "21.00") +
                                    line("CustomerID", "RO41000008", "310309", "21")),
       {}},
      {"a line at another rate than its code's",
       referencing_file(master, line("CustomerID", "RO41000008", "310309", "0") +
                                    line("SupplierID", "RO14399840", "310309", "0")),
       {"TaxType/TaxCode 300/310309 at TaxPercentage 0: the TaxTable lists it at 21"}},
      {"a partner and a tax code not listed, each said once",
       referencing_file(master, line("CustomerID", "RO99", "310309") + line("CustomerID", "RO99", "310301") +
                                    line("SupplierID", "RO41000008", "310301")),
       {"CustomerID RO99 not in the master data", "TaxType/TaxCode 300/310301 not in the TaxTable",
        "SupplierID RO41000008 not in the master data"}},
      {"a partner listed twice, under another registration number, a name under two identifiers",
       referencing_file("<Customers>" + partner("Customer", "RO41000008", "ALFA", "RO41000008") +
                            partner("Customer", "RO41000008", "ALFA", "41000008") +
                            partner("Customer", "080000000000000", "ALFA", "080000000000000") + "</Customers>" +
                            suppliers +
                            "<TaxTable><TaxTableEntry><TaxType>300</TaxType><TaxCodeDetails><TaxCode>310309"
                            "</TaxCode></TaxCodeDetails></TaxTableEntry></TaxTable>",
                        ""),
       {"Customer RO41000008 listed twice", "Customer RO41000008: RegistrationNumber 41000008",
        "Customer ALFA has two identifiers: RO41000008 and 080000000000000", "TaxTable 300/310309 has no rate"}},
      {"one partner on two accounts, listed on each; twice on one of them",
       referencing_file("<Customers>" + partner("Customer", "RO41000008", "ALFA", "RO41000008", "4111") +
                            partner("Customer", "RO41000008", "ALFA", "RO41000008", "4118") +
                            partner("Customer", "RO41000008", "ALFA", "RO41000008", "4118") + "</Customers>" + suppliers +
                            taxes,
                        line("CustomerID", "RO41000008", "310309")),
       {"Customer RO41000008 listed twice on account 4118"}},
      {"not well formed", "<AuditFile><MasterFiles>", {"not well formed"}},
  };
  // One path serves all the cases, each overwriting the text of the one before.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "d406_references_test.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(harness::d406_reference_faults(c.xml), c.want);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the next line reads it. Binary mode keeps the bytes equal to those checked in
    // memory.
    std::ofstream(file, std::ios::binary) << c.xml;
    // The check by path must give the same faults in the same order as the check on the text,
    // including for the file that is not well formed.
    EXPECT_EQ(harness::d406_file_reference_faults(file.string()), c.want);
  }
  // A failed EXPECT does not leave the test, so the file is removed after mismatches too.
  std::filesystem::remove(file);
}

// The whole chains' files are read back by the chain tests (d406_chains).

}  // namespace
