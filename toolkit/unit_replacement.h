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
// A journal is read for what the place it stands in allows, never for
// what it says of itself: in a unit's data folder, the files the
// cumulation and the closing write for that unit, under their head words
// and that unit's; in a declaration folder, the files of the declaration
// its name gives. Any other head word or line, or a journal not whole, is
// refused naming the journal and the line, and nothing is changed.
//
// A replacement that has finished never comes undone: its kept copies
// are removed and their folders synced before the journal goes, so that
// nothing of the earlier set can come back after it. A rename, removal or
// sync that fails while a journal is finished keeps the journal and every
// file it names, for the next program.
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

// The run that writes a journal, named by its head word: the cumulation,
// or the closing of a goods account (the month's journal and the account
// archive). The one journal of a unit serves both; the screen names the
// run that was stopped.
// A declaration and its PDF, replaced together in their folder, are a
// third run, whose journal stands in that folder and names that
// declaration's files only (foreign_in_set).
enum class Run { cumulation, closing, declaration };

// One line of the journal per file: its path (system form), its new file
// (kNone: the file is removed), its kept old one (kNone for none).
struct JournalLine {
  std::string path, fresh, old;
};

// The journal's name for a unit code of four characters.
std::string journal_name(const char* unit);
// A journal's text; `back`: its lines put the old files back (a new file
// of a line is then the kept old one).
std::string journal_text(uint16_t unit, const std::vector<JournalLine>& lines, bool back = false,
                         Run run = Run::cumulation);
// The same for a unit given by its number or its code of four characters.
std::string journal_text(const std::string& unit, const std::vector<JournalLine>& lines, bool back, Run run);
// The lines of a journal; false when it is not whole (its unit then 0).
// `code`: the unit as the journal names it (a number, or a code of four
// letters and digits; the unit is 0 for a code).
bool parse_journal(const std::string& text, uint16_t& unit, std::vector<JournalLine>& lines, bool* back = nullptr,
                   Run* run = nullptr, std::string* code = nullptr);
// The first of the lines that names anything but a file the cumulation
// writes for the unit `unit` (four digits) in the folders of the data
// folder `data_folder` (system form): the data folder and its ledger
// folders, by name ("aaKKuuuu.EXT" of the kinds cumulated), with its new
// and kept files beside it ("<name>.new-<pid>", "<name>.old-<pid>"); or
// lines.size() when every line does.
size_t foreign_line(const char* data_folder, const char* unit, const std::vector<JournalLine>& lines);
// The files one declaration run replaces together in its folder, by the
// name of its journal ("<stem>.JRN"): the declaration's XML and its PDFs
// (signed or not). The statements name the journal after their PDF
// ("FSRQ_2026_1_mic", "BILANT_2026"), whose XML is "FSRQ_2026_1.xml",
// "FSRY_2026.xml". Empty for a name that is no journal's.
std::vector<std::string> declaration_set(const std::string& journal_name);
// The first of the lines that names anything but a file of the folder
// `folder` (system form) of the declaration_set of `journal_name`, with
// its new and kept files beside it; or lines.size().
size_t foreign_in_set(const char* folder, const std::string& journal_name, const std::vector<JournalLine>& lines);
// The renames of a journal's lines from `from` on: each new file into
// place (one renamed already is in place), a file left absent removed.
// The line that failed (errno set), or lines.size().
size_t rename_into_place(const std::vector<JournalLine>& lines, size_t from);
// The kept second names removed, the files' blocks freed apart (claims on
// the replaced files moved to the new ones): before any journal names them.
void drop_old(const std::vector<JournalLine>& lines);
// The end of a replacement whose renames are all done: drop_old, and
// (`back`: the lines put the old files back) the second names of the
// copies put back removed, then every folder of the lines synced (the
// renames' removals with them). Only then may the journal go. False with
// `failed` naming the file or folder (errno set) when a removal or a sync
// fails: the journal then stays.
bool clear_kept(const std::vector<JournalLine>& lines, bool back, std::string& failed);

// ---- the replacement of files together, under the unit's journal ----
// Each line's file that exists kept under its second name
// "<path>.old-<pid>" (line.old; kNone for a file that does not exist), for
// putting back: a second name of it where the file system allows one
// (nothing read), else a copy of its bytes. False with `message` set (the
// second names made so far removed) when a file is marked read-only or
// cannot be kept.
bool keep_old(std::vector<JournalLine>& lines, std::string& message);
// Every line's file claimed for this run's writes (platform claim_file)
// before anything is written beside it: false with `message` naming the
// first another program is writing (busy_message).
bool claim_all(const std::vector<JournalLine>& lines, std::string& message);
// How a replacement under a journal ended.
enum class Committed {
  done,          // every file new, the journal and the kept files gone
  unchanged,     // every file old (a failure, `message` says which)
  left_to_next,  // the journal stands: the next program of the unit
                 // finishes the replacement or puts the old files back
};
// The replacement of the files of `lines`, each new one written whole
// beside its file (line.fresh, kNone: the file is removed) and each old
// one kept (keep_old): the unit's journal `journal_name` in the data
// folder `folder` (of the unit `unit`, its number or code), written whole
// and synced, names them all, and only
// then are the new files renamed into place, the signals that end a
// program held back meanwhile (they take effect after, all new). A rename
// that fails puts back what was replaced under a journal of the other
// direction; what cannot be put back now is left to the next program of
// the unit under that journal (left_to_next, `message` naming the file
// and the journal). On `unchanged` the new files are removed as well.
// The caller holds the unit as its writer.
Committed commit_together(const char* folder, const std::string& journal_name, const std::string& unit, Run run,
                          const std::vector<JournalLine>& lines, std::string& message);
// commit_together that ends the program (code 1) when the files are not
// all new: its message, followed by `unchanged` when they are all old.
void commit_together_or_end(const char* folder, const std::string& journal_name, const std::string& unit, Run run,
                            const std::vector<JournalLine>& lines, const char* unchanged);
// A new file staged beside `path` for commit_together: "<path>.new-<pid>".
std::string staged_name(const std::string& path);

// Files of one folder outside the unit's (a declaration and its PDF),
// given by name and new contents (or removed), of the declaration_set of
// `journal_name` (any other is refused), replaced together under that
// journal of that folder, held meanwhile (its name, as a writer):
// an earlier replacement there left half-done is finished or undone
// first, and what a stopped one left beside the files cleared, the screen
// naming both; then the new files are staged whole, the old ones kept,
// and commit_together replaces them. True when every file is new; false
// with `message` for the screen (every file as it was, or the journal
// left to the next run, as the message says).
struct NewFile {
  std::string name;
  std::string bytes;
  bool removed = false;  // the file goes (its bytes unused)
};
bool replace_in_folder(const char* folder, const std::string& journal_name, const std::vector<NewFile>& files,
                       std::string& message);
// A declaration and its PDF as one set: replace_in_folder of the new
// `files`, every other file of the declaration_set of `journal_name` that
// exists removed with them (a new declaration validated without a PDF
// leaves no earlier PDF beside it).
bool replace_declaration(const char* folder, const std::string& journal_name, std::vector<NewFile> files,
                         std::string& message);

// Every program that opens a declaration folder `folder` (system form,
// with or without its final separator), before it reads or writes there:
// each journal standing in it ("<stem>.JRN", a declaration and its PDF
// replaced together by a run that was stopped) finished or undone, the
// screen naming it and waiting for a key. A journal whose replacement is
// running now (its name held by a writer) is left to that run; one the
// folder does not allow, or not whole, ends the program naming it and
// what to do (code 1), nothing changed. Then what stopped runs left
// beside the folder's files is cleared and named: copies of processes that
// have ended, and files being written that no program holds (a chain's
// copy of its file, held by the file's name, stays).
void settle_declaration_folder(const std::string& folder);

// A journal found in the data folder `folder` (system form, or as this
// machine names it) acted on, without a word on the screen: its renames
// finished (nothing when it is absent), `message` saying what was done or
// why nothing was (a rename, removal or sync that fails; a journal the
// data folder does not allow, with what to do).
// The caller holds the journal's unit as its writer.
enum class Settled { nothing, finished, put_back, refused };
Settled settle_journal(const char* folder, const std::string& name, std::string& message);
// A journal found in the data folder `folder` (system form): the renames
// it names are finished, and the screen says so and waits for a key.
// Nothing when it is absent; one the folder does not allow, or not
// whole, is refused. The caller holds the journal's unit as its writer.
// False, with `message` set for the screen, as settle_journal refuses.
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

// ---- a unit laid again by the sample generator ----
// While the generator renames the files of a unit it lays into place, a
// journal of its own stands under the unit's journal name (journal_name),
// headed "GENERARE <unit>" and naming no file. No program acts on it but
// the generator, which lays the whole unit again and removes it; every
// other program of the unit refuses the unit while it stands (settle_journal,
// settle_unit), naming it and saying to lay the unit again. A laying
// stopped before its journal leaves the unit as it was.
inline constexpr char kLayingHead[] = "GENERARE";
// The text of the laying's journal of the unit of code `unit`.
std::string laying_journal_text(const std::string& unit);
// Whether `text` is the journal of a laying of the unit `unit`: whole,
// headed kLayingHead and that unit's code, naming no file.
bool laying_journal(const std::string& text, const std::string& unit);

}  // namespace replacement
