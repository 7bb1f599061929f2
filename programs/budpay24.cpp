// Treasury payment orders, 2024 edition.
#include "treasury/state.h"

int main(int argc, char** argv) { treasury::run_budpay(treasury::kBudpay24, argc, argv); }
