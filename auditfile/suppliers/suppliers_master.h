// The suppliers' master data of the D406 file: one Supplier for every
// supplier with open items, documents or payments in the period, with its
// identification and its opening and closing credit balances.
#pragma once

#include "auditfile/partners/master_data.h"

namespace suppliers {

extern const partners::MasterEdition kMonthlyMaster;    // audfspn
extern const partners::MasterEdition kQuarterlyMaster;  // audfsp01

// main of audfspn and audfsp01.
[[noreturn]] void run_suppliers_master(const partners::MasterEdition& edition, int argc, char** argv);

// The element of one supplier, written through xml_out.
void write_supplier(const supplier_record& s, const partners::MasterPartner& id,
                    const partners::partner_sums_record& sums,
                    const partners::MasterEdition& edition);

}  // namespace suppliers
