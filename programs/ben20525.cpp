// The D205 beneficiary editor, 2025 edition.
#include "declarations/d205.h"
#include "toolkit/editions.h"

// Checks the period before the editor starts, then runs the shared D205 code with a 10 percent
// dividend rate.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("ben20525", argc, argv);
  // dividend_percent and the figure in type8_line must agree, here 10.
  static constexpr d205::Edition kEdition{
      .title = "B E N 2 0 5 2 5",
      .subtitle = "DECLARATIA 205/2025",
      .dividend_percent = 10,
      .type8_line = "08 Dividende (10)",
  };
  d205::run_d205(kEdition, argc, argv);
}
