// D394 data entry, 2026 edition: XM starts the 2026 writer.
#include "vat/d394/edition.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared data entry with a table naming the writer program to
// start.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("vde39426", argc, argv);
  // The single row starts at January 2026; writer_count must match the number of rows.
  static constexpr d394::WriterRow kWriters[] = {{2026, 1, "VXM39426.EXE"}};
  static constexpr d394::EntryEdition kEdition{.title = "V D E 3 9 4 2 6", .writers = kWriters, .writer_count = 1};
  d394::run_d394_entry(kEdition, argc, argv);
}
