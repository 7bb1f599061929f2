// A D406 document around the customer sections, for checking them against
// the tax authority's schema: what the chain's earlier pieces leave for a
// piece (harness::d406_prefix, for unit 12345674 without other books),
// the supplier journal's end, and after the sales invoices what the schema
// requires.
#pragma once
#include <string>

#include "tests/auditfile_partners/partner_unit.h"

namespace customers_test {

// The file as the earlier pieces leave it for `piece` in the month.
inline std::string d406_before(const std::string& piece, int month, int year = 2026) {
  harness::D406Unit u;
  u.month = month;
  u.year = year;
  u.quarter = harness::quarterly_piece(piece);
  return harness::d406_prefix(u, harness::part_before(piece));
}
// Up to the journal's transactions.
inline std::string d406_before_journal(int month = 1) { return d406_before("audfcsn2", month); }

// From the end of the journal's transactions to the sales invoices.
// The supplier journal's end for a month without supplier documents, after
// a Journal the customers' transactions opened.
inline std::string d406_after_journal() {
  return partners_test::crlf({"        </Journal>", "    </GeneralLedgerEntries>"});
}

// After the sales invoices: the other source documents and the ends.
inline std::string d406_after_sales() {
  return partners_test::crlf({
      "  <PurchaseInvoices></PurchaseInvoices>",
      "  <Payments></Payments>",
      "  <MovementOfGoods></MovementOfGoods>",
      " </SourceDocuments>",
      "</AuditFile>",
  });
}

}  // namespace customers_test
