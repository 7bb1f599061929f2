// The D205 editor's state and the operations its menu runs, shared by the
// editor's files.
#pragma once
#include <cstdint>
#include <vector>

#include "declarations/d205.h"
#include "declarations/editor_screen.h"

namespace d205 {

// The program's state (the system's globals of the editor).
struct Ben {
  const Edition* ed = nullptr;
  UnitPart unit{};
  FileName file{};  // aaIGuuuu.BAL
  WorkCopy w;
  int pozt = 0;     // first row of the country pick list
  RefusalNote note;  // why the last key of a screen was refused
};

// An entry of the browse list (MI, SI, LC).
struct ListEntry {
  char name[32];
  double cnp;
  uint8_t type;
  uint32_t rec;
};

// `fc1`: the name without regard to case, then the CNP, then the type.
bool fc1(const ListEntry& a, const ListEntry& b);
// The valid entries of the index in `fc1` order.
std::vector<ListEntry> browse_list(const WorkCopy& w);

// The records of a beneficiary file of the data folder. A broken length,
// or an income type other than 0 (no record) and those of `Taxe`, is
// refused with "corupt" naming the file, the file kept: no screen, listing
// or declaration knows such a type, so none could show or declare it.
std::vector<beneficiary_record> read_beneficiary_file(const char* name);
inline constexpr char kUnknownType[] = "\nFisier %s corupt: inregistrarea %lu are tipul de venit %u.";
// Reads the beneficiary file into the work copy.
void load(Ben& b);
// `golesc`: the beneficiary file rewritten whole from the work copy, then
// the work copy rebuilt from it.
void golesc(Ben& b);
// The beneficiary file rewritten whole from the work copy, which stays as
// it is (a line added or modified is kept at once).
void save_typed(const Ben& b);

// Names a taxed line that lacks its base or tax (VI, SD).
void name_missing(const beneficiary_record& r, MissingParts m);

// The menu options kept in d205_bulk.cpp.
void lista(Ben& b);
void verificare(Ben& b);
void sterg_taxa(Ben& b);
void anul_taxa(Ben& b);
void recod_taxa(Ben& b);
[[noreturn]] void preluare(Ben& b);

// The old beneficiary file copied beside it (".OLD") before a command
// makes it anew.
void keep_old_file(const Ben& b);
void write_beneficiary_file(const Ben& b, const std::vector<beneficiary_record>& recs);

}  // namespace d205
