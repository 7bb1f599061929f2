// The program combiner: cumulation of several units of a year into one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace utilities {

[[noreturn]] void run_combiner(int argc, char** argv);

// Whether six typed keys (upper-cased) are the access word: the setting
// COMBINER_PAROLA when it is set, else the default word, which the program
// holds only as a hash.
bool access_word_matches(const char typed[6]);

// A file of the result unit as it will be written whole.
struct ResultFile {
  std::string folder;
  std::string name;
  std::vector<uint8_t> bytes;
};
// Writes the result unit's files, each whole, in order, only after every
// one that exists has been read back (to put it back) and none is marked
// read-only; a refusal then ends the program with nothing written. When a
// write fails part-way, the files already replaced are put back as they
// were (a file that did not exist is removed) and the program ends saying
// so, or listing the files it could not put back.
void write_result_files(const std::vector<ResultFile>& files);

}  // namespace utilities
