// What the D406 file holds at its end, and the check every appending piece
// of the chain makes before it opens the file: the file must end with the
// part its piece follows (a finished file, or one that lacks that part, is
// refused and kept byte for byte), and a section header whose rewrite was
// cut is put right first, or the piece refuses.
#pragma once
#include <cstdint>

namespace ledger {

// The part a D406 file ends with, in the order the chain writes them.
enum class D406Stage : uint8_t {
  unknown,           // none of the parts below: no file of the chain
  accounts,          // </GeneralLedgerAccounts>
  customers,         // </Customers>
  suppliers,         // </Suppliers>
  journal,           // inside GeneralLedgerEntries: its totals, the Journal's opening or a Transaction
  entries,           // </GeneralLedgerEntries>
  sales,             // inside SalesInvoices
  sales_closed,      // </SalesInvoices>
  purchases,         // inside PurchaseInvoices
  purchases_closed,  // </PurchaseInvoices>
  payments,          // inside Payments
  finished,          // </AuditFile>
};

// The stage of the file at `path` (the system's form) from its last
// landmark tag; the file is read from its end back to that tag only.
D406Stage d406_stage(const char* path);

// Whether the file at `path` is a quarter's: its header's comment is T.
bool d406_quarterly(const char* path);

// Whether the file at `path` ends inside an open Journal (its opening or a
// Transaction last), rather than with the entries' totals alone.
bool d406_journal_open(const char* path);

// Before a piece appends to the D406 file at `path`, once every input is
// read and checked: a header whose rewrite was cut (its mark left beside
// the file) is put right or the piece refuses (code 1); then a file that
// does not end with `follows` is refused (code 1), naming what it ends
// with, and left as it was; in a chain, so is, before anything, a file
// that does not begin as the chain's first step writes it (the XML
// declaration, the D406 root and its Header) or holds none of the chain's
// parts (an empty file among them). A piece run alone takes a file without
// any part of the chain, writing its own part alone. An absent file
// passes: the opening names it.
void check_d406_before_append(const char* path, D406Stage follows);

}  // namespace ledger
