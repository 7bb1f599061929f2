// Annual financial statements, edition fssy2025.
#include "statements/annual/state.h"

int main(int argc, char** argv) { annual::run_annual(annual::kFssy2025, argc, argv); }
