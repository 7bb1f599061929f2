// Annual financial statements, edition fsmy2025.
#include "statements/annual/state.h"

int main(int argc, char** argv) { annual::run_annual(annual::kFsmy2025, argc, argv); }
