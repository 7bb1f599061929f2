// Treasury payment orders, 2025 edition.
#include "treasury/state.h"

int main(int argc, char** argv) { treasury::run_budpay(treasury::kBudpay25, argc, argv); }
