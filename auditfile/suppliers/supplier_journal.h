// The supplier transactions of the D406 journal: one Transaction for every
// line of a supplier document (invoice, receipt, fiscal receipt), with the
// debit and credit lines its shape gives, written after the general-ledger
// transactions; the month's last piece closes the Journal and the
// GeneralLedgerEntries.
//
// A shape is a table of lines, each naming its account, description, side,
// amount and tax block; one writer writes every shape.
#pragma once
#include <cstdint>

#include "auditfile/ledger/journal_entries.h"
#include "records/supplier_ledger.h"

namespace suppliers {

enum class JournalShape : uint8_t {
  foreign,                // category 2 and above: 2 lines
  foreign_retail,         // the same with markup and retail VAT: 6 lines
  zero_rate,              // domestic without VAT: 2 lines
  zero_rate_retail,       // 6 lines
  reverse_charge,         // domestic reverse charge: 2 lines
  reverse_charge_retail,  // 6 lines
  half_deductible,        // VAT and cost deductible at 50 %: 8 lines
  domestic_retail,        // domestic with a rate, goods at retail price: 8 lines
  domestic,               // domestic with a rate: 4 lines
};

// The shape of a document line of a supplier of that category (never 3),
// with its destination (nullptr: the line names none).
JournalShape journal_shape(const supplier_document& doc, uint8_t category, const expense_destination* dest);

// Month and year the transactions are written in: the month of the
// documents read.
struct JournalMonth {
  unsigned month;
  unsigned year;
};

// Writes the Transaction of one document line through the D406 writer.
void write_transaction(const JournalMonth& when, const supplier_document& doc, const supplier_record& supplier,
                       const expense_destination* dest);

// The one transaction write_transaction writes for a document line: its
// debit and credit sums as the lines print them, in hundredths.
ledger::EntryTally transaction_tally(const supplier_document& doc, const supplier_record& supplier,
                                     const expense_destination* dest);

}  // namespace suppliers
