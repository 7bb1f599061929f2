// Annual financial statements, edition fsgy2025.
#include "statements/annual/state.h"

int main(int argc, char** argv) { annual::run_annual(annual::kFsgy2025, argc, argv); }
