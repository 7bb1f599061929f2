// Annual financial statements, edition fsmy2024.
#include "statements/annual/state.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fsmy2024", argc, argv);
  annual::run_annual(annual::kFsmy2024, argc, argv);
}
