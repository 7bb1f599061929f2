// Reads a finished D406 file back and checks that it names only what it
// lists: every partner identifier its entries, invoices and payments use is
// a Customer or Supplier of its master data, one identifier to a partner;
// every TaxType/TaxCode pair it uses is in its TaxTable; and each invoice
// section's count and total are those of the invoices it holds, every line
// amount without VAT. Users link libxml2.
#pragma once
#include <string>
#include <vector>

#include "auditfile/readback/d406_readback.h"

namespace harness {

// One text per fault, empty when there is none. A text that does not parse
// gives one fault.
//
// Partners: a CustomerID or SupplierID outside the master data is "0" (a
// line without a partner), "00" and the unit's own code, or one of the
// master data's; an identifier stands once on an account of each side
// (one partner kept on two accounts is listed on each), and no two of one
// side's entries with the same name have different identifiers.
// Tax codes: every element holding a TaxType and a TaxCode outside the
// TaxTable names a pair of a TaxTableEntry, which carries a TaxPercentage.
// The text is read as a stream; so is the file, of any size
// (auditfile/readback's "references").
inline std::vector<std::string> d406_reference_faults(const std::string& xml) {
  return readback::read_d406_text(xml, readback::kReferences | readback::kNames).errors;
}
inline std::vector<std::string> d406_file_reference_faults(const std::string& path) {
  return readback::read_d406_file(path, readback::kReferences | readback::kNames).errors;
}

// SalesInvoices and PurchaseInvoices: NumberOfEntries is the count of
// Invoice elements, the section's total (TotalCredit of the sales,
// TotalDebit of the purchases) the sum of their InvoiceLineAmount, and each
// InvoiceLineAmount equals its line's TaxBase. A section without totals
// must hold no invoice.
std::vector<std::string> d406_invoice_total_faults(const std::string& xml);

}  // namespace harness
