// Customers' master data of the D406 file, quarterly filer.
#include "auditfile/customers/customers_master.h"

int main(int argc, char** argv) { customers::run_customers_master(customers::kQuarterlyMaster, argc, argv); }
