// Half-year financial statements of micro entities, the older edition fsmh2025.
#include "statements/interim/halfyear.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fsmh2025", argc, argv);
  interim::run_interim(interim::kFsmh2025, argc, argv);
}
