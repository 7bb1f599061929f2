// The sales journal: one `Transaction` of the D406 `Journal` for every
// customer invoice line of a month ("Nota Contabila Clienti", notes 915),
// in one of four shapes chosen by the customer's category, the line's
// reverse-charge mark and its VAT rate. The lines go out through sc
// between the journal step's opening and the supplier journal's closing
// tags; this writer writes neither.
#pragma once
#include <cstdint>
#include <string>

#include "auditfile/customers/sales_lines.h"
#include "auditfile/ledger/journal_entries.h"
#include "records/customer_ledger.h"

namespace customers {

// Document types the journal takes: invoices (1), receipts (3), fiscal
// receipts (7).
bool journal_document_type(uint8_t document_type);
// Whether a line becomes a transaction: a journal document type, of a
// customer the ledger holds that is not kept out of the audit file
// (category 3). customer is nullptr when the ledger holds none.
bool journal_takes(const customer_invoice& line, const customer_record* customer);

enum class TransactionShape : uint8_t {
  foreign,         // category other than 0, 1 and 3: two lines
  reverse_charge,  // domestic, reverse charge: two lines
  rated,           // domestic with a VAT rate, or foreign charged VAT: two lines of the net, two of the VAT
  zero_rate,       // domestic without VAT: two lines
};
TransactionShape transaction_shape(const customer_invoice& line, const customer_record& customer);

// The one transaction SalesJournalWriter::write writes for a line: its
// debit and credit sums, in hundredths.
ledger::EntryTally transaction_tally(const customer_invoice& line, const customer_record& customer);

// Writes the transactions of one journal month. Values that depend only on
// the customer are worked out once for each run of its lines.
class SalesJournalWriter {
 public:
  // month: the journal's month (that of the invoice file read); year the
  // period's.
  SalesJournalWriter(const CustomerLedger& ledger, unsigned month, unsigned year, Reports reports = {});

  // One transaction for a line that journal_takes.
  void write(const customer_invoice& line, const customer_record& customer);

 private:
  void take_customer(const customer_record& customer);

  const CustomerLedger& ledger_;
  unsigned month_, year_;
  char period_[3];     // the month, two digits
  char year_text_[5];  // the year, four digits
  Reports reports_;
  const customer_record* customer_ = nullptr;
  std::string identifier_;  // the customer identifier, "" for none
  ledger::Escaped name_{};
};

}  // namespace customers
