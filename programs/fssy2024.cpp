// Annual financial statements, edition fssy2024.
#include "statements/annual/state.h"

int main(int argc, char** argv) { annual::run_annual(annual::kFssy2024, argc, argv); }
