// The D205 beneficiary editor, 2026 edition.
#include "declarations/d205.h"
#include "toolkit/editions.h"

// Checks the period before the editor starts, then runs the shared D205 code with a 16 percent
// dividend rate.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("ben20526", argc, argv);
  // dividend_percent and the figure in type8_line must agree, here 16.
  static constexpr d205::Edition kEdition{
      .title = "B E N 2 0 5 2 6",
      .subtitle = "DECLARATIA 205/2026",
      .dividend_percent = 16,
      .type8_line = "08 Dividende (16)",
  };
  d205::run_d205(kEdition, argc, argv);
}
