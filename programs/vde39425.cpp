// D394 data entry, August to December 2025 edition: XM starts the 2025
// writer.
#include "vat/d394/edition.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("vde39425", argc, argv);
  static constexpr d394::WriterRow kWriters[] = {
      {2025, 8, "VXM39425.EXE"},
      {2026, 1, nullptr},  // the 2026 edition's periods
  };
  static constexpr d394::EntryEdition kEdition{.title = "V D E 3 9 4 2 5", .writers = kWriters, .writer_count = 2};
  d394::run_d394_entry(kEdition, argc, argv);
}
