// The replacement of a unit's files as one transaction (the cumulation's
// result), and its finishing by whatever program next opens the unit.
//
// The new files are written whole beside the unit's files first
// ("<name>.new-<pid>"), each old one kept under a second name
// ("<name>.old-<pid>"); nothing of the unit has changed yet. Then a journal
// CUMUuuuu.JRN in the data folder names every file, its new file (or none:
// the file is removed) and its kept one, and only then are the new files
// renamed into place. A stop before the journal leaves the unit all old; a
// stop during the renames leaves the journal, and the next program that
// opens the unit finishes them before it reads anything (or refuses,
// naming the unit and the journal).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace replacement {

inline constexpr char kJournalTemplate[] = "CUMUuuuu.JRN";
inline constexpr char kNone[] = "-";

// One line of the journal per file: its path (system form), its new file
// (kNone: the file is removed), its kept old one (kNone for none).
struct JournalLine {
  std::string path, fresh, old;
};

// The journal's name for a unit code of four characters.
std::string journal_name(const char* unit);
std::string journal_text(uint16_t unit, const std::vector<JournalLine>& lines);
// The lines of a journal; false when it is not whole (its unit then 0).
bool parse_journal(const std::string& text, uint16_t& unit, std::vector<JournalLine>& lines);
// The renames of a journal's lines from `from` on: each new file into
// place (one renamed already is in place), a file left absent removed.
// The line that failed (errno set), or lines.size().
size_t rename_into_place(const std::vector<JournalLine>& lines, size_t from);
// The kept second names removed, the files' blocks freed apart (claims on
// the replaced files moved to the new ones).
void drop_old(const std::vector<JournalLine>& lines);
// A journal found in the data folder `folder` (system form): the renames
// it names are finished, and the screen says so and waits for a key.
// Nothing when it is absent; a journal not whole (written before any
// rename) is removed. The caller holds the journal's unit as its writer.
// False, with `message` set for the screen, when a rename fails.
bool finish_journal(const char* folder, const std::string& name, std::string& message);

// The replacement of `unit` whose journal `name` stands in the data
// folder `folder` (system form) finished, the unit held as its writer
// meanwhile; a unit another program holds, or a rename that fails, ends
// the program naming the unit and the journal (code 1).
void settle_unit(const char* folder, const char* unit, const std::string& name);
// Every program that opens a unit: a replacement of the unit of the
// command line left half-done is finished first, the unit held as its
// writer meanwhile; a unit another program holds, or a rename that fails,
// ends the program naming the unit and the journal (code 1).
void settle_command_line_unit();

}  // namespace replacement
