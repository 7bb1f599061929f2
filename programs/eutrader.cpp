// eutrader: the register of intra-community operators.
#include "utilities/eutrader_program.h"

int main(int argc, char** argv) { utilities::run_eutrader(argc, argv); }
