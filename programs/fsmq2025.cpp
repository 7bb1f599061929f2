// Quarterly financial statements, edition fsmq2025.
#include "statements/interim/quarterly.h"

int main(int argc, char** argv) { interim::run_interim(interim::kFsmq2025, argc, argv); }
