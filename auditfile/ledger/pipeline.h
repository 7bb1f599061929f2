// The D406 launchers: each checks that the unit files the D406 for the kind
// of period it serves, then starts the pieces of the file in their fixed
// order, with a menu of seven steps or all of them in one sequence.
//
// A piece is started as an argument vector: the program folder and the
// piece's name, the system drive letter, the parameter string unchanged;
// the launcher waits for it and ignores its exit status.
#pragma once
#include <cstdint>

#include "records/declaration.h"

namespace ledger {

enum class Filer : uint8_t { Monthly, Quarterly };

// One piece of a step; the name by generation column (monthly A, B, C;
// quarterly L, M). Pieces of the partner sections have one name in every
// column.
inline constexpr uint8_t kGenA = 0, kGenB = 1, kGenC = 2;  // monthly
inline constexpr uint8_t kGenL = 0, kGenM = 1;              // quarterly

struct PieceRow {
  uint8_t option;        // menu option 1 to 7 that runs it
  const char* name[3];
};

struct Pipeline {
  Filer filer;
  const PieceRow* rows;  // in the order the pieces run
  int count;
};

extern const Pipeline kMonthlyPipeline;
extern const Pipeline kQuarterlyPipeline;

// From this period on, the pieces of `column` run.
struct GenerationFrom {
  uint16_t year;
  uint8_t month;
  uint8_t column;
};

struct LauncherEdition {
  const DeclarationEdition* declaration;  // the declaration record demanded
  const Pipeline* pipeline;
  GenerationFrom from[2];         // newest first; year 0 ends the list
  uint8_t default_column;         // before every period of `from`
  uint8_t menu_column;            // column of the menu's answer; 0: no menu, run all
};

// The generation column for a period.
int generation_column(const LauncherEdition& edition, unsigned year, unsigned month);

// main of every launcher.
[[noreturn]] void run_launcher(const LauncherEdition& edition, int argc, char** argv);

}  // namespace ledger
