// The D406 file adds up as the books do: the read-back of a finished file
// (every account rolls forward from its opening to its closing balance
// through the entries, the entries' count and totals are those of the
// transactions held) on small files that show each fault.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/d406_readback.h"

namespace {

// ---- the read-back on small files ----

// A file of two accounts and the entries between them.
std::string small_file(const std::string& accounts, const std::string& header, const std::string& lines) {
  return "<?xml version='1.0'?><AuditFile xmlns='urn:x'><MasterFiles><GeneralLedgerAccounts>" + accounts +
         "</GeneralLedgerAccounts></MasterFiles><GeneralLedgerEntries>" + header + "<Journal>" + lines +
         "</Journal></GeneralLedgerEntries></AuditFile>";
}

std::string account(const char* id, const char* side, const char* open, const char* close) {
  return std::string("<Account><AccountID>") + id + "</AccountID><Opening" + side + "Balance>" + open + "</Opening" +
         side + "Balance><Closing" + side + "Balance>" + close + "</Closing" + side + "Balance></Account>";
}

std::string transaction(const char* debit_account, const char* credit_account, const char* amount) {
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

TEST(D406Readback, FindsEachWayAFileFailsToAddUp) {
  // 5121 opens at 100.00 debit, 4428 at 0; 5121 pays 30.50 to 44281 (an
  // analytic account of 4428), then 4428 holds 30.50 debit.
  const std::string bank = account("5121", "Debit", "100.00", "69.50");
  const std::string vat = account("4428", "Debit", "0.00", "30.50");
  const std::string pay = transaction("44281", "5121", "30.50");
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"adds up", small_file(bank + vat, header("1", "30.50", "30.50"), pay), {}},
      {"a closing balance the entries do not reach",
       small_file(account("5121", "Debit", "100.00", "70.00") + vat, header("1", "30.50", "30.50"), pay),
       {"Account 5121: opening 100.00 + movements -30.50 = 69.50, closing 70.00 (debit balances positive)"}},
      {"a credit-side account",
       small_file(bank + account("4428", "Credit", "0.00", "30.50"), header("1", "30.50", "30.50"), pay),
       {"Account 4428: opening 0.00 + movements 30.50 = 30.50, closing -30.50 (debit balances positive)"}},
      {"an entry account the file does not list",
       small_file(bank + vat, header("2", "31.50", "31.50"), pay + transaction("4426", "5121", "1.00")),
       {"AccountID '4426' of GeneralLedgerEntries is no Account of the file",
        "Account 5121: opening 100.00 + movements -31.50 = 68.50, closing 69.50 (debit balances positive)"}},
      {"a count and totals that are not the file's",
       small_file(bank + vat, header("2", "30.51", "30.49"), pay),
       {"NumberOfEntries '2', the file holds 1 Transaction elements",
        "TotalDebit '30.51', the debit lines add up to 30.50", "TotalCredit '30.49', the credit lines add up to 30.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::D406Readback r = harness::read_d406_back(c.xml);
    EXPECT_EQ(r.errors, c.want);
  }
}

// The whole chains' files are read back by the chain tests (d406_chains).

}  // namespace
