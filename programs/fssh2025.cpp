// Half-year financial statements of small entities, edition fssh2025.
#include "statements/interim/halfyear.h"

int main(int argc, char** argv) { interim::run_interim(interim::kFssh2025, argc, argv); }
