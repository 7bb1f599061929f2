// Annual financial statements, edition fssy2025.
#include "statements/annual/state.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fssy2025", argc, argv);
  annual::run_annual(annual::kFssy2025, argc, argv);
}
