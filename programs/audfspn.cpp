// Suppliers' master data of the D406 file, monthly filer.
#include "auditfile/suppliers/suppliers_master.h"

int main(int argc, char** argv) { suppliers::run_suppliers_master(suppliers::kMonthlyMaster, argc, argv); }
