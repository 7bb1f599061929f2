// The D406 launchers: each checks that the unit files the D406 for the kind
// of period it serves, then starts the pieces of the file in their fixed
// order, with a menu of seven steps or all of them in one sequence.
//
// A piece is started as an argument vector: the program folder and the
// piece's name, the system drive letter, the parameter string unchanged;
// the launcher waits for it. The pieces of a run write the period's file
// all or nothing: a piece that is missing, fails or is stopped ends the
// run and the launcher (naming it, exit code 1), the file as it was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/declaration.h"

namespace ledger {

enum class Filer : uint8_t { Monthly, Quarterly };

// The generation columns of the two tables of pieces: monthly A, B, C and
// quarterly L, M. Each table, piece row and edition is typed by its own
// columns, so an edition can name no column its table does not fill.
enum class MonthlyGeneration : uint8_t { A, B, C };
enum class QuarterlyGeneration : uint8_t { L, M };
inline constexpr MonthlyGeneration kGenA = MonthlyGeneration::A;
inline constexpr MonthlyGeneration kGenB = MonthlyGeneration::B;
inline constexpr MonthlyGeneration kGenC = MonthlyGeneration::C;
inline constexpr QuarterlyGeneration kGenL = QuarterlyGeneration::L;
inline constexpr QuarterlyGeneration kGenM = QuarterlyGeneration::M;

template <class Generation>
struct GenerationTable;
template <>
struct GenerationTable<MonthlyGeneration> {
  static constexpr int kColumns = 3;
  static constexpr Filer kFiler = Filer::Monthly;
};
template <>
struct GenerationTable<QuarterlyGeneration> {
  static constexpr int kColumns = 2;
  static constexpr Filer kFiler = Filer::Quarterly;
};

// One piece of a step: its name in every generation column. Pieces of the
// partner sections have one name in every column.
template <class Generation>
struct PieceRow {
  uint8_t option;  // menu option 1 to 7 that runs it
  const char* name[GenerationTable<Generation>::kColumns];
};

// Whether every row names a piece in every column (checked at compile time
// on each table).
template <class Generation, size_t N>
constexpr bool every_column_named(const PieceRow<Generation> (&rows)[N]) {
  for (const PieceRow<Generation>& r : rows)
    for (const char* name : r.name)
      if (name == nullptr || name[0] == '\0') return false;
  return true;
}

template <class Generation>
struct Pipeline {
  const PieceRow<Generation>* rows;  // in the order the pieces run
  int count;
  static constexpr Filer filer = GenerationTable<Generation>::kFiler;
};

extern const Pipeline<MonthlyGeneration> kMonthlyPipeline;
extern const Pipeline<QuarterlyGeneration> kQuarterlyPipeline;

// From this period on, the pieces of `column` run.
template <class Generation>
struct GenerationFrom {
  uint16_t year;
  uint8_t month;
  Generation column;
};

template <class Generation>
struct LauncherEditionOf {
  // The declaration record demanded; nullptr: the record of the period's
  // form (a menu launcher serves every form's periods).
  const DeclarationEdition* declaration;
  const Pipeline<Generation>* pipeline;
  GenerationFrom<Generation> from[2];            // newest first; year 0 ends the list
  Generation default_column;                     // before every period of `from`
  uint8_t menu_column;                           // column of the menu's answer; 0: no menu, run all
};
using MonthlyLauncher = LauncherEditionOf<MonthlyGeneration>;
using QuarterlyLauncher = LauncherEditionOf<QuarterlyGeneration>;

// The generation column for a period.
template <class Generation>
constexpr Generation generation_column(const LauncherEditionOf<Generation>& e, unsigned year, unsigned month) {
  for (const GenerationFrom<Generation>& g : e.from) {
    if (g.year == 0) break;
    if (year > g.year || (year == g.year && month >= g.month)) return g.column;
  }
  return e.default_column;
}

// main of every launcher.
[[noreturn]] void run_launcher(const MonthlyLauncher& edition, int argc, char** argv);
[[noreturn]] void run_launcher(const QuarterlyLauncher& edition, int argc, char** argv);

}  // namespace ledger
