// Quarterly financial statements, edition fssq2025.
#include "statements/interim/quarterly.h"

int main(int argc, char** argv) { interim::run_interim(interim::kFssq2025, argc, argv); }
