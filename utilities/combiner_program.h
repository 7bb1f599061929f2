// The program combiner: cumulation of several units of a year into one.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "utilities/combiner.h"

namespace utilities {

[[noreturn]] void run_combiner(int argc, char** argv);

// Whether six typed keys (upper-cased) are the access word: the setting
// COMBINER_PAROLA when it is set, else the default word, which the program
// holds only as a hash.
bool access_word_matches(const char typed[6]);

// One cumulated unit's file of a result month file, as checked before
// anything is written: its name, slot count (counted files), record
// count, and the maps of its unit's partner codes.
struct MonthPart {
  std::string name;
  uint16_t slots = 0;
  uint32_t count = 0;
  const CodeMap* suppliers = nullptr;
  const CodeMap* customers = nullptr;
  const DocumentMap* documents = nullptr;  // its partner documents' numbers in the result
};
// A file of the result unit as it will be written whole: its bytes built
// in memory (held by the caller until written), or, for a month file
// (`step` set), the kept records of its parts, read and written a piece at
// a time.
struct ResultFile {
  std::string folder;
  std::string name;
  std::span<const uint8_t> bytes;
  const MonthStep* step = nullptr;
  uint16_t slots = 0;  // a counted month file's
  std::vector<MonthPart> parts;
  bool absent = false;  // the result holds no such file: an earlier one is removed
};
// Replaces the result unit's files (of `unit`) as one transaction, only
// after every one has been claimed (one another program holds is
// refused), every one that exists has been kept (a second name of it, or
// its bytes where the file system gives none) to put it back, and none is
// marked read-only or unreadable: the new files are written whole beside
// them, then renamed into place under a journal, with the signals that end
// a program held back. A refusal or a failed write ends the program with
// the unit unchanged; a rename that fails puts back the files replaced
// (or lists those it could not put back).
void write_result_files(const std::vector<ResultFile>& files, uint16_t unit);
// A run killed while it renamed its files left its journal in the data
// folder: the renames are finished, the screen says so, and a key goes on.
// Every run does this first.
void finish_interrupted_cumulations();
// What runs stopped by force left beside the units' files of the folders
// (their new files and kept copies, of processes that have ended, and an
// unfinished journal) is removed, or a kept copy whose file is absent put
// back; the screen names each, and a key goes on. Every run does this after
// finish_interrupted_cumulations.
// With `held_unit` (four digits, held by this run as its writer), only
// that unit's, whatever process now bears the number in their names.
void clear_stopped_runs(const std::vector<std::string>& folders, const char* held_unit = nullptr);

}  // namespace utilities
