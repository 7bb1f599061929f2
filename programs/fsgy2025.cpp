// Annual financial statements, edition fsgy2025.
#include "statements/annual/state.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fsgy2025", argc, argv);
  annual::run_annual(annual::kFsgy2025, argc, argv);
}
