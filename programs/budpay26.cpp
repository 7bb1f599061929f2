// Treasury payment orders, 2026 edition.
#include "treasury/state.h"
#include "toolkit/editions.h"

// Checks the period first, then runs the shared payment code with kBudpay26.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("budpay26", argc, argv);
  treasury::run_budpay(treasury::kBudpay26, argc, argv);
}
