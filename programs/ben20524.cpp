// The D205 beneficiary editor, 2024 edition.
#include "declarations/d205.h"
#include "toolkit/editions.h"

// Checks the period before the editor starts, then runs the shared D205 code with an 8 percent
// dividend rate.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("ben20524", argc, argv);
  // The rate stands twice, as 8 and inside type8_line; change both together.
  static constexpr d205::Edition kEdition{
      .title = "B E N 2 0 5 2 4",
      .subtitle = "DECLARATIA 205/2024",
      .dividend_percent = 8,
      .type8_line = "08 Dividende (8)",
  };
  d205::run_d205(kEdition, argc, argv);
}
