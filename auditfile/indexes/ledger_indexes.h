// Builders of the partner-section programs' indexes from the ledger files
// read whole: which records each index keeps and what its entry holds,
// each sorted stably by its comparator. A file with more records than a
// 16-bit record number can name is refused with a message naming it.
#pragma once
#include <vector>

#include "auditfile/indexes/partner_index.h"
#include "records/partner_files.h"
#include "records/record_file.h"

namespace auditfile {

// Ends the program when the file holds more records than an index entry
// can number.
void require_record_numbers(const std::string& name, size_t count);

// Currencies with a non-zero code, by code (fcv).
RecordVector<small_code_entry> currency_index(const PartnerFile<currency_record>& f);
// Agents with a non-zero code, by code (fca).
RecordVector<small_code_entry> agent_index(const PartnerFile<agent_record>& f);
// Vehicles with a non-zero code valid in month (a bound of 0 is open;
// the bounds are months x 100), by code (fcms).
RecordVector<small_code_entry> vehicle_index(const PartnerFile<vehicle_record>& f, int month);
// Destinations with a non-zero code, by the packed code of the digits
// among the first 12 characters of their account (Fcnd).
RecordVector<destination_entry> destination_index(const PartnerFile<expense_destination>& f);
RecordVector<destination_entry> destination_index(const PartnerFile<revenue_destination>& f);
// Suppliers' open items of kind 2 with a non-zero supplier.
RecordVector<open_item_entry> open_item_index(const PartnerFile<supplier_open_item>& f);
// Names of every partner with a non-zero code, for the rank repair (fcq).
RecordVector<name_entry> name_index(const PartnerFile<supplier_record>& f);
RecordVector<name_entry> name_index(const PartnerFile<customer_record>& f);
// Suppliers by ordinal, customers by name rank, non-zero codes (fc).
RecordVector<rank_entry> partner_index(const PartnerFile<supplier_record>& f);
RecordVector<rank_entry> partner_index(const PartnerFile<customer_record>& f);
// The same in two steps, for a reader that looks at the entries before they
// are sorted: the entries in file order, then the index made of them.
RecordVector<rank_entry> partner_entries(const PartnerFile<supplier_record>& f);
RecordVector<rank_entry> partner_entries(const PartnerFile<customer_record>& f);
RecordVector<rank_entry> sorted_partner_index(RecordVector<rank_entry> entries);
// Every document line, empty records included (fcff / fccf).
RecordVector<document_entry> document_index(const PartnerFile<supplier_document>& f);
RecordVector<document_entry> document_index(const PartnerFile<customer_invoice>& f);

}  // namespace auditfile
