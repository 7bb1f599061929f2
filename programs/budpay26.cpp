// Treasury payment orders, 2026 edition.
#include "treasury/state.h"

int main(int argc, char** argv) { treasury::run_budpay(treasury::kBudpay26, argc, argv); }
