// Annual financial statements, edition fsmy2024.
#include "statements/annual/state.h"

int main(int argc, char** argv) { annual::run_annual(annual::kFsmy2024, argc, argv); }
