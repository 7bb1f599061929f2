// Half-year financial statements of micro entities, the older edition fsmh2025.
#include "statements/interim/halfyear.h"

int main(int argc, char** argv) { interim::run_interim(interim::kFsmh2025, argc, argv); }
