// Reads a finished D406 file back as an auditor reads the books in it, and
// says where it does not add up:
//   - every Account of GeneralLedgerAccounts rolls forward: its opening
//     balance plus the debits less the credits of the GeneralLedgerEntries
//     lines on it equals its closing balance, to the ban;
//   - every AccountID of an entry line or an invoice line is an Account of
//     the file, the very one (an analytic account, 44281, is listed at its
//     own level);
//   - the listed accounts hold the books once: their opening balances add
//     up to nothing, and so do their closing balances (an amount listed in
//     two rows would not);
//   - NumberOfEntries is the number of Transaction elements, TotalDebit and
//     TotalCredit the sums of their debit and credit lines;
//   - every entry line of a foreign supplier's document (a SupplierID of
//     kind 01 or 02) that carries a tax base carries the tax block of a line
//     of that document in PurchaseInvoices: code, rate, base and tax;
//   - for every Customer and Supplier of the master data, the entry lines
//     naming it on its AccountID move its balance from its opening to its
//     closing; a partner is listed once on an account (an identifier may
//     stand on two accounts), its account is an Account of the file, the
//     partners listed on an account add up to the account's opening and
//     closing balances, and every invoice's
//     partner is listed on the invoice's AccountID.
// The file is read as a stream, so a large unit's file costs no more memory
// than its accounts. Users link libxml2.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct D406Readback {
  std::vector<std::string> errors;  // one complaint a line; empty when the file adds up
  uint64_t accounts = 0;            // Account elements
  uint64_t transactions = 0;        // Transaction elements of GeneralLedgerEntries
  int64_t debit = 0, credit = 0;    // their lines' sums, in bani
  uint64_t foreign_purchase_lines = 0;  // entry lines whose tax block was matched to an invoice's
  uint64_t partners = 0;                // Customer and Supplier elements whose movement was checked
};

// The file's text (UTF-8).
D406Readback read_d406_back(const std::string& xml);

// The file itself, read as a stream (for files of any size).
D406Readback read_d406_file_back(const std::string& path);

// Every Invoice's and every Payment's TransactionID is the TransactionID
// of a Transaction of GeneralLedgerEntries (each complaint names the
// InvoiceNo or PaymentRefNo), and each TransactionID of GeneralLedgerEntries
// stands in one Period only: the transactions of one note share it, two
// months' notes never do; and an invoice's TransactionID stands for one
// document (its section, partner, InvoiceType and InvoiceNo): a partner's
// documents of one number and different types never share one. Empty when
// all is so. The file is read as a stream.
std::vector<std::string> d406_transaction_id_faults(const std::string& xml);
std::vector<std::string> d406_file_transaction_id_faults(const std::string& path);

}  // namespace harness
