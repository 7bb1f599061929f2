// Quarterly financial statements, edition fssq2025.
#include "statements/interim/quarterly.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fssq2025", argc, argv);
  interim::run_interim(interim::kFssq2025, argc, argv);
}
