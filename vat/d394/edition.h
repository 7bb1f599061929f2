// What differs between the editions of the D394 data entry: the banner
// title and which writer edition option XM starts for a period.
#pragma once
#include <cstdint>

namespace d394 {

// The writer started for periods from (year, month) on; rows in ascending
// order, the last one that applies wins. A row without a program ends the
// periods the edition serves; a period before the first row is not served.
struct WriterRow {
  uint16_t from_year;
  uint8_t from_month;
  const char* program;  // "VXM39426.EXE", as the system names it
};

struct EntryEdition {
  const char* title;  // "V D E 3 9 4 2 6"
  const WriterRow* writers;
  int writer_count;
};

// The data entry program: start-up, the work file, the menu until TP, DL or XM.
void run_d394_entry(const EntryEdition& edition, int argc, char** argv);

}  // namespace d394
