// Treasury payment orders, 2025 edition.
#include "treasury/state.h"
#include "toolkit/editions.h"

// Checks the period first, then runs the shared payment code with kBudpay25.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("budpay25", argc, argv);
  treasury::run_budpay(treasury::kBudpay25, argc, argv);
}
