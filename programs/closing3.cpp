// closing3: month-end closing of a retail goods account.
#include "utilities/closing_program.h"

int main(int argc, char** argv) { utilities::run_closing3(argc, argv); }
