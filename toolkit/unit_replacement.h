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
// naming the unit and the journal). A replacement that cannot finish puts
// the old files back under a journal of the other direction (REVENIRE),
// which the next program finishes the same way when the putting back
// cannot finish either.
//
// A journal names files of its unit's folders only, of the kinds the
// cumulation writes: any other line is refused, naming the journal and the
// line, and nothing is changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A folder path (either separator) with its parent component, the one
// before the last, replaced by `name`: the ledger folders SPL5 and CST5
// beside the data folder's GLX70 (C:\GLX70\DEMO\ gives C:\SPL5\DEMO\).
std::string replace_parent_folder(const char* path, const char* name);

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
// A journal's text; `back`: its lines put the old files back (a new file
// of a line is then the kept old one).
std::string journal_text(uint16_t unit, const std::vector<JournalLine>& lines, bool back = false);
// The lines of a journal; false when it is not whole (its unit then 0).
bool parse_journal(const std::string& text, uint16_t& unit, std::vector<JournalLine>& lines, bool* back = nullptr);
// The first of the lines that names anything but a file the cumulation
// writes for the unit `unit` (four digits) in the folders of the data
// folder `data_folder` (system form): the data folder and its ledger
// folders, by name ("aaKKuuuu.EXT" of the kinds cumulated), with its new
// and kept files beside it ("<name>.new-<pid>", "<name>.old-<pid>"); or
// lines.size() when every line does.
size_t foreign_line(const char* data_folder, const char* unit, const std::vector<JournalLine>& lines);
// The renames of a journal's lines from `from` on: each new file into
// place (one renamed already is in place), a file left absent removed.
// The line that failed (errno set), or lines.size().
size_t rename_into_place(const std::vector<JournalLine>& lines, size_t from);
// The kept second names removed, the files' blocks freed apart (claims on
// the replaced files moved to the new ones).
void drop_old(const std::vector<JournalLine>& lines);
// A journal found in the data folder `folder` (system form, or as this
// machine names it) acted on, without a word on the screen: its renames
// finished (nothing when it is absent; a journal not whole, written before
// any rename, removed), `message` saying what was done or why nothing
// was (a rename that fails, a line naming anything but the unit's files).
// The caller holds the journal's unit as its writer.
enum class Settled { nothing, finished, put_back, refused };
Settled settle_journal(const char* folder, const std::string& name, std::string& message);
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
