// Annual financial statements, edition fssy2024.
#include "statements/annual/state.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fssy2024", argc, argv);
  annual::run_annual(annual::kFssy2024, argc, argv);
}
