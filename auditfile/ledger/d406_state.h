// What the D406 file holds at its end, and the check every appending piece
// of the chain makes before it opens the file: the file must end with the
// part its piece follows (a finished file, or one that lacks that part, is
// refused and kept byte for byte), and a section header whose rewrite was
// cut is put right first, or the piece refuses.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ledger {

// The namespace of the D406 file's root.
constexpr char kD406Namespace[] = "mfp:anaf:dgti:d406:declaratie:v1";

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

// The period a piece serves, as the file's header states it: a monthly
// filer's month (HeaderComment L, the month's days) or a quarterly filer's
// quarter ending in the month (T, the quarter's days).
enum class D406Period : uint8_t { month, quarter };

// Before a piece appends to the D406 file at `path` (the period's own file
// of the unit, for start.ILUNA and start.IANUL), once every input is read
// and checked; whoever started the piece, a chain or a person. The file
// must hold what the earlier pieces write, in their shape, else the piece
// refuses (code 1) naming the file and what it lacks, and the file is left
// as it was:
// - it begins as the first step writes it: the XML declaration, the D406
//   root, a Header of `period`'s kind and days and of the unit whose folder
//   holds the file, then MasterFiles and GeneralLedgerAccounts;
// - it ends with the part `follows` (a finished file, or one ending with
//   another part, is refused naming what it ends with), that part whole
//   at the file's end and the elements still open those the chain leaves
//   open there (d406_tail_fault);
// - a header whose rewrite was cut (its mark left beside the file) is put
//   right first, or the piece refuses.
// A chain's copy the environment names elsewhere than beside the file is
// refused before anything. An absent file passes: the opening names it.
void check_d406_before_append(const char* path, D406Stage follows, D406Period period);

// The rule the check applies to a file's end: `tail` is the file's last
// bytes (`whole`: the whole file). Empty when the tail ends as the pieces
// leave a file of stage `follows`; otherwise what it lacks, for the screen.
// Only the tail is read, so that a piece's check costs the same on a file
// of any size.
std::string d406_tail_fault(std::string_view tail, bool whole, D406Stage follows);

}  // namespace ledger
