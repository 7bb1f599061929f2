// Half-year financial statements of small entities, edition fssh2025.
#include "statements/interim/halfyear.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("fssh2025", argc, argv);
  interim::run_interim(interim::kFssh2025, argc, argv);
}
