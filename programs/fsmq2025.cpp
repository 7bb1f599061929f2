// Quarterly financial statements, edition fsmq2025.
#include "statements/interim/quarterly.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fsmq2025", argc, argv);
  interim::run_interim(interim::kFsmq2025, argc, argv);
}
