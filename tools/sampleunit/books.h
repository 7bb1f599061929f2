// Posts a sample unit's documents, register rows and notes month by month
// and derives every file the unit's programs read: the journals, the
// account archive, the partner ledgers' document, open-item and payment
// files, the cash and bank registers and the VAT-return amounts.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/cash_bank.h"
#include "records/customer_ledger.h"
#include "records/journal.h"
#include "records/supplier_ledger.h"
#include "tools/sampleunit/unit_model.h"

namespace sample {

// A payment or receipt of a partner in a month (aaFY, aaCY), with the
// documents it pays, in the order the register row names them (none: it
// pays no document).
struct PartnerPayment {
  uint16_t code;
  Money amount;
  std::vector<paid_document> documents{};
};

// The month's VAT-return rows, in hundredths, by row code.
struct VatRowSums {
  std::string code;
  Money base = 0, vat = 0;
};

struct Books {
  std::vector<account_balance_record> archive;  // in chart order
  // Index m - 1 for month m.
  std::vector<std::vector<journal_entry>> journal;
  std::vector<std::vector<cash_bank_entry>> cash_bank;
  std::vector<std::vector<supplier_document>> purchases;
  std::vector<std::vector<customer_invoice>> invoices;            // aaCF
  std::vector<std::vector<customer_invoice>> receipt_invoices;    // aaCG
  std::vector<std::vector<PartnerPayment>> supplier_payments;
  std::vector<std::vector<PartnerPayment>> customer_receipts;
  std::vector<std::vector<VatRowSums>> vat_rows;
  // The D394's VAT on collection of each VAT period, in whole lei, in the
  // block of its last month, by the D394's rates (21, 11, 19, 9, 5 %): the
  // VAT deducted as paid to suppliers that apply VAT on collection
  // (column 0), that deducted as paid to other suppliers and the VAT
  // collected as cashed (columns 1 and 2, of a unit that applies it).
  std::vector<std::array<std::array<Money, 3>, 5>> on_collection;
  // The register entries of earlier years that made the advances open on
  // 1 January (an item on an advance account under a cash or bank
  // document), by the month's register they stand in (year * 100 + month):
  // the audit file finds an advance's account by its entry.
  std::map<int, std::vector<cash_bank_entry>> earlier_registers;
  // Open at the start of month m (index m - 1), for months 1 to months + 1.
  std::vector<std::vector<supplier_open_item>> supplier_items;
  std::vector<std::vector<customer_open_item>> customer_items;
};

// Throws InputError on an account outside the chart, a partner or
// destination that does not exist, a document paid twice or beyond what is
// open, a "*" that finds nothing to pay, and open items that do not add up
// to their partners' accounts.
Books post(const Unit& u);

}  // namespace sample
