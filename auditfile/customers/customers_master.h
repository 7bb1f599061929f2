// The customers' master data of the D406 file: one Customer for every
// customer with open items, invoices or receipts in the period, with its
// identification, county and opening and closing debit balances.
#pragma once

#include "auditfile/partners/master_data.h"

namespace customers {

extern const partners::MasterEdition kMonthlyMaster;    // audfcsn
extern const partners::MasterEdition kQuarterlyMaster;  // audfcs01

// main of audfcsn and audfcs01.
[[noreturn]] void run_customers_master(const partners::MasterEdition& edition, int argc, char** argv);

// The element of one customer, written through xml_out.
void write_customer(const customer_record& c, const partners::MasterPartner& id,
                    const partners::partner_sums_record& sums,
                    const partners::MasterEdition& edition);

}  // namespace customers
