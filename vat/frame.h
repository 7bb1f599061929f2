// What the generator and the control list share: the declaration record
// read for identification, the ledger folders, the read passes' progress
// line, the summary of partner errors per side, and the transaction base
// read whole.
#pragma once
#include "toolkit/choices.h"
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/declaration.h"
#include "records/record_file.h"
#include "vat/transaction.h"

namespace vat {

// The records of a base in memory.
using BaseRecords = RecordVector<vat_transaction_record>;

// Counts of (side, error code): purchases row 0, sales row 1.
using ErrorCounts = uint32_t[2][kErrorCodes];

// The command line (a month outside 1-12 refused like a bad one), the
// banner, the settings and the system drive. From here on every refusal
// (fail_fast) ends the program with exit code 1.
void start_vat_program(int argc, char** argv, const char* title, const char* subtitle);

// The unit's declaration record read for its identification part: the file
// must exist (else `absent_message`) and hold one of the three editions'
// lengths (else "\nFisier %s corupt.", the file kept).
declaration_identification read_declaration_for_vat(const char* absent_message);

// A count at the cursor as cprintf("%lu") shows it, by its digits: for
// the counts shown every tenth record.
void put_count(uint32_t v);

// "\n<name> citire:<count>/", then the index of every tenth record at the
// position after it, and the count when the pass ends.
class Progress {
 public:
  Progress(const char* name, uint32_t count);
  void tick(uint32_t i) {
    if (i % 10 == 0) show(i);
  }
  void done() { show(count_); }

 private:
  void show(uint32_t v);
  int x_, y_;
  uint32_t count_;
  // The digits drawn last: the next count puts only those from its first
  // changed one on (the cells before it hold them already).
  char shown_[10];
  size_t shown_length_ = 0;
};

// The 21-row summary screen: per error code its text, the counts of both
// sides and the action labels of `actions`; an "Eroare" label of a
// non-zero count is highlighted. The cursor ends at column 1 of row 21.
void show_summary(const ErrorCounts& counts, const ActionTable& actions);
// The template's 21 rows of 80 characters (code page 852), for tests.
const char* summary_template();

// Adds every record of side 1 or 2 whose error code is 0-7 to the counts.
void count_errors(std::span<const vat_transaction_record> base, ErrorCounts& counts);

// The base or an exchange file read whole; `count_ok` false when its
// length is not a multiple of 230 (nothing is read then).
struct BaseFile {
  bool length_ok = true;
  BaseRecords records;
};
BaseFile read_base(const char* folder, const char* name);

// Writes the records into folder + name through a temporary file renamed
// over it at the end, so that an interrupted run leaves the old file.
void write_base(const char* folder, const char* name, std::span<const vat_transaction_record> records);

// Answers after a question, each read where the question ends after a
// blank is shown there; anything not allowed is refused with the reason on
// the status line and asked again.
// "DA" or "NU" (two characters, any case):
bool ask_da_nu(const char* question);
// One character, upper-cased, among `allowed`:
char ask_letter(const char* question, const char* allowed);
// A drive letter of `allowed` whose folder exists (or '0' where allowed):
// a drive that names no folder is said on the status line and the question
// comes again, the key that takes the message away its first answer.
char ask_drive(const char* question, const char* allowed);
// One digit among `allowed`, read as a number field:
int ask_digit(const char* question, const char* allowed);

// The in-memory tables of a run stay within the memory arena (ALLOC),
// which grows as they need unless MEMORIE sets its size (`arena_need`).
void arena_check(uint64_t bytes);

// Months as yyyy x 100 + mm: "08.2025-12.2025", "din 01.2026" (to 0: no
// end), "pana la 03.2022" (from 0: no beginning).
std::string months_text(unsigned from, unsigned to);

// The base's name for the run's month.
std::string base_name();


}  // namespace vat
