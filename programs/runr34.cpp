// Launcher runr34: starts the edition its table names for the period.
#include "launchers/launcher.h"

int main(int argc, char** argv) { launchers::run_launcher(launchers::kRunr34, argc, argv); }
