// D394 data entry, 2025 edition: XM starts the writer edition of the
// period's declaration format.
#include "vat/d394/edition.h"

int main(int argc, char** argv) {
  static constexpr d394::WriterRow kWriters[] = {
      {0, 1, "VXM39416.EXE"},
      {2022, 4, "VXM39422.EXE"},
      {2025, 8, "VXM39425.EXE"},
      {2026, 1, nullptr},  // the 2026 edition's periods
  };
  static constexpr d394::EntryEdition kEdition{.title = "V D E 3 9 4 2 5", .writers = kWriters, .writer_count = 4};
  d394::run_d394_entry(kEdition, argc, argv);
}
