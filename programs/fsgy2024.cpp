// Annual financial statements, edition fsgy2024.
#include "statements/annual/state.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fsgy2024", argc, argv);
  annual::run_annual(annual::kFsgy2024, argc, argv);
}
