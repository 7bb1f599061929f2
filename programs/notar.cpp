// The notaries' B900 declaration program.
#include "declarations/b900.h"

int main(int argc, char** argv) { b900::run_notar(argc, argv); }
