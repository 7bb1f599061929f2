// Treasury payment orders, 2024 edition.
#include "treasury/state.h"
#include "toolkit/editions.h"

// Checks the period first, then runs the shared payment code with kBudpay24.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("budpay24", argc, argv);
  treasury::run_budpay(treasury::kBudpay24, argc, argv);
}
