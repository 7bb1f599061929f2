// combiner: cumulation of several units of a year into one.
#include "utilities/combiner_program.h"

int main(int argc, char** argv) { utilities::run_combiner(argc, argv); }
