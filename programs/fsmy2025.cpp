// Annual financial statements, edition fsmy2025.
#include "statements/annual/state.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fsmy2025", argc, argv);
  annual::run_annual(annual::kFsmy2025, argc, argv);
}
