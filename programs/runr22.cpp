// Launcher runr22: starts the edition its table names for the period.
#include "launchers/launcher.h"

int main(int argc, char** argv) { launchers::run_launcher(launchers::kRunr22, argc, argv); }
