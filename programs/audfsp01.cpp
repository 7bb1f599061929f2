// Suppliers' master data of the D406 file, quarterly filer.
#include "auditfile/suppliers/suppliers_master.h"

int main(int argc, char** argv) { suppliers::run_suppliers_master(suppliers::kQuarterlyMaster, argc, argv); }
