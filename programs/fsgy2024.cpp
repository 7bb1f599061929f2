// Annual financial statements, edition fsgy2024.
#include "statements/annual/state.h"

int main(int argc, char** argv) { annual::run_annual(annual::kFsgy2024, argc, argv); }
