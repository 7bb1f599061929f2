// Launcher fsry2025: starts the edition its table names for the period.
#include "launchers/launcher.h"

int main(int argc, char** argv) { launchers::run_launcher(launchers::kFsry2025, argc, argv); }
