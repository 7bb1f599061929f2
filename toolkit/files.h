// Start-up (command line, parameter string, settings, system drive) and
// fail-fast file access by handle.
//
// Every failure of OPEN, Open, READ, WRITE, CLOSE and LSEEK prints its
// fixed message naming the file, waits for one key and ends the program
// through fail_fast (exit code 1), so callers open, read, write and close in straight
// lines.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "toolkit/globals.h"

// Browsers by the settings file's byte 1; a program passes how many of
// them it offers ("MsEdge" is the fourth).
extern const char browsere[4][10];

// The one routine of every "message, a key, end" of a program that stops
// without doing its job (a refusal, a damaged, absent or busy file):
// prints the message at the cursor, waits for a key and ends the program
// with code 1 (plat::kExitRefused).
[[noreturn]] void fail_fast(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same for a program whose job is done ("SFARSIT PROGRAM."): code 0.
// Either ends with its code also when a key script ends at its key.
[[noreturn]] void end_after_key(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// fail_fast for a program that has written its part but leaves the file
// wrong (a header it could not put right): code 1 even in a chain, which
// then keeps the file it had.
[[noreturn]] void fail_after_part(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// What a program makes of the month of its parameter string.
enum class MonthRule {
  calendar,  // 1 to 12 only: 0 and 13 to 99 are refused
  any,       // a program that gives month 0 or 13 a meaning of its own
};

// The command line: exactly two arguments, the program folder and the
// parameter string; anything else is refused with "INTRATI CORECT." and,
// on the next line, what is wrong: no parameter string (the layout is
// shown), one shorter than 11 characters, a month outside 01 to 12 (under
// MonthRule::calendar), a year that is not two digits, a program or data
// folder longer than kFolderMax. Fills `start` from them.
// Once any replacement of the unit's files left half-done is settled, what
// stopped programs of the unit left in its data folder (outputs' and
// replacements' temporaries) is cleared and named on the screen, unless the
// program clears it itself over all the folders it writes (`by_program`).
enum class StartLeftovers { cleared, by_program };
void parse_command_line(int argc, char** argv, MonthRule months = MonthRule::calendar,
                        StartLeftovers leftovers = StartLeftovers::cleared);
// "INTRATI CORECT." and, on the next line, what is wrong with the command
// line, so that the user need not guess; a key, then code 1.
[[noreturn]] void refuse_command_line(const char* why);
// The program folder (start.pathp) from the program's argv[0], for the
// suite's other programs beside it; parse_command_line takes it so, and a
// program without a parameter string calls it itself.
void take_program_folder(const char* argv0);
// The start of a program that takes no argument (its data compiled in):
// `--help` says what it does and ends (code 0); any other argument is
// refused with "INTRATI CORECT." and the argument named (code 1), so that
// nothing runs on arguments it would ignore. Then take_program_folder.
void take_no_arguments(int argc, char** argv);
// The settings file setari.tvs in the parent of the current folder.
void read_settings();
// Whether browsere[setari[1]] of `browser_count` entries is found.
void probe_browser(int browser_count);
// The system drive letter.
void read_system_drive();

// A name (a path, a folder) as the screen shows it: the names of this
// machine are UTF-8, the screen's text code page 852, so the letters typed
// in a folder's name (ă, ş ...) are shown as typed; a name that is not
// UTF-8 is shown as it is.
std::string screen_name(std::string_view name);

// A file another program is writing (platform claim_file): refused, kept.
inline constexpr char kFileBusy[] = "\nFisier %s folosit de alt program.";
// kFileBusy for the file and, on the next line, the program that holds it
// when it can be found: "Il foloseste programul budpay26, proces 4711.".
std::string busy_message(const char* path);
// A hold that could not be made for another reason than another program's
// (plat::hold_key's errno other than EWOULDBLOCK): what was to be held
// ("unitatea DEMO", "fisierul 406_0126.xml"), the folder named, why, and
// what to do. Read right after the failed hold.
std::string hold_failure_message(const char* what, const char* folder, const char* key);
// What the file layer refuses about a file, for the screen, read from
// errno right after the failure: a file that is no plain file or lies in a
// folder that is a link (plat::kNotAPlainFile, named), a hold of the
// program gone (plat::kHoldLost, its lock file named). Empty for any
// other failure.
std::string file_refusal(const char* path);
// Ends the program for a file that is not found: "Fisier <path> absent.",
// or, where a folder of its path is a link (or no folder), the refusal
// naming that folder (file_refusal): a link is never said to be absent.
[[noreturn]] void refuse_absent(const char* path);
// Claims the file at a path of the system's form for this program's writes
// until it ends (platform claim_file), and its name with it (platform
// hold_key), so that the claim holds also while the file does not exist
// yet: a program that reads a file, lets the user change it and writes it
// back claims it before reading, so that a second one refuses with
// kFileBusy rather than one undoing the other. A name that cannot be held
// is refused too (hold_failure_message): no program runs as if alone.
void claim_for_writing(const char* path);
// What stopped programs left beside the file at `path` (system form):
// its temporaries of a write not finished, kept and staged copies,
// cleared (a kept copy whose file is gone put back) and named on the
// screen, whatever process now bears the number in their names. The
// caller holds the file's name (claim_for_writing): no other program
// writes it meanwhile.
void clear_file_leftovers(const char* path);

// A unit another program reads or writes against this one's use of it.
inline constexpr char kUnitBusy[] = "\nUnitatea %s este folosita de alt program.";
// Holds the unit (its code) of the data folder as asked (platform
// hold_key, for the rest of the run): a program that reads a unit's files
// to write from them holds it as a reader, one that replaces or appends to
// them as a writer; readers share it, a writer shares it with nobody.
// Empty when held; else why not, for the screen: another program holds it
// the other way (kUnitBusy and, on the next line, the program that holds
// it when it can be found: "O foloseste programul combiner, proces
// 4711."), or no hold can be made in the folder
// (hold_failure_message: read-only, absent, a lock file that is no plain
// file), which is a refusal too, never a run as if alone. A data folder
// that does not exist holds nothing, and is no refusal: no writer can
// hold the unit there either.
std::string unit_hold_refusal(const char* folder, const char* unit, plat::Hold how);
bool try_hold_unit(const char* folder, const char* unit, plat::Hold how);
// unit_hold_refusal or the end of the program with its message (code 1),
// before anything is changed.
void hold_unit(const char* folder, const char* unit, plat::Hold how);
// hold_unit for the unit of the command line, in its data folder.
void hold_unit(plat::Hold how);
// Lets go of a unit's hold.
void release_unit(const char* folder, const char* unit);
// hold_unit of the command line's unit for a stretch of a program (an
// option of a menu), let go at the end of the scope.
class UnitHold {
 public:
  explicit UnitHold(plat::Hold how);
  ~UnitHold();
  UnitHold(const UnitHold&) = delete;
  UnitHold& operator=(const UnitHold&) = delete;
};

// What a program cleared or put back of what stopped programs left beside
// its files, said on the screen one line each ("sters" / "pus la loc ca"),
// then a key waited for; nothing when none. Names shown as typed. Whether
// anything was said.
bool say_leftovers(const std::string& folder, const std::vector<plat::Leftover>& done);

// ---- fail-fast file access ----
constexpr int kModeCreate = 256;
constexpr int kModeRead = 0x8000;
constexpr int kModeReadWrite = 0x8002;
constexpr int kModeAppend = 9;

// The most READ and WRITE move at once; a larger count is the calling
// code's error and stops the program (it is never cut to 16 bits).
constexpr unsigned kMaxTransfer = 0xFFFF;

int16_t OPEN(const char* path, int mode);
int16_t Open(const char* folder, const char* name, int mode);
// Opens a declaration all-or-nothing (mode kModeCreate or kModeAppend):
// the file stays as it was unless the program ends it with CLOSE (for the
// XML writer, its close()). Whatever else ends the program (a failed write
// and its message, an input refused, the keys running out, Ctrl+C) puts it
// back: a created file never appears, one appended to is cut back to its
// length at open. Absent for appending: "Fisier %s absent."; other failures
// as OPEN's.
int16_t open_declaration(const char* path, int mode);
unsigned READ(int handle, void* buf, unsigned count);
unsigned WRITE(int handle, const void* buf, unsigned count);
// Writes bytes as the whole file folder + name through open_declaration:
// the file takes its new contents only once every byte is written, so an
// interruption or a failed write leaves the old file as it was.
// A file marked read-only is refused ("Fisier %s protejat.") and kept.
void write_file_whole(const char* folder, const char* name, const void* bytes, uint64_t size);
// How a whole-file write ended, for a caller that answers a failure itself.
enum class WholeWrite {
  done,          // the file holds the new bytes
  read_only,     // the file is marked read-only: not touched
  not_created,   // its temporary could not be created, or another
                 // program is writing the file (kFileBusy): not touched
  not_written,   // a write failed (disk full ...): temporary removed
  not_replaced,  // the temporary could not be closed or renamed over it
};
// write_file_whole that hands a failure back instead of ending the program:
// whatever the outcome other than done, the file is left as it was and
// `message` holds the toolkit's own message for the failure (the one
// write_file_whole ends with).
WholeWrite try_write_file_whole(const char* folder, const char* name, const void* bytes, uint64_t size,
                                std::string& message);
// A whole file written in pieces, with write_file_whole's guarantees and
// outcomes: the file takes its new contents only at finish(), once every
// piece is in, and is left as it was on any other end. A failure to open
// or to write is kept (later pieces are only counted) and answered by
// finish() with write_file_whole's message, as if every byte handed over
// had been written at once.
// With WriteBack::early the disk is started on the bytes every few
// megabytes as they are written, and finish() waits only for what it has
// not yet taken; the guarantees and outcomes are the same. For a large
// file whose writer then syncs it: one that is removed or replaced soon
// after would cost the disk for nothing.
enum class WriteBack { at_finish, early };
class WholeFileWriter {
 public:
  WholeFileWriter(const char* folder, const char* name, WriteBack write_back = WriteBack::at_finish);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  void write(const void* bytes, uint64_t n);
  // Whether the file could not be opened or a write failed already: what
  // finish() will answer is known.
  bool failed() const { return outcome_ != WholeWrite::done; }
  WholeWrite finish(std::string& message);
  // finish() that ends the program with the message on a failure.
  void finish();
  // Abandons the write: the file stays as it was.
  void discard();
  // The bytes written so far, and taking back those after the first `bytes`.
  uint64_t written() const { return size_; }
  void rewind(uint64_t bytes);
  // With WriteBack::early, starts the disk on the bytes written and not
  // yet handed to it (the last few megabytes), without waiting.
  void start_write_back();

 private:
  std::string full_;
  int handle_ = -1;
  WholeWrite outcome_ = WholeWrite::done;
  int open_error_ = 0;
  uint64_t size_ = 0, put_ = 0;
  bool early_ = false;
  uint64_t handed_ = 0;  // the bytes the disk was started on
};
// The whole file at a path of the system's form, for a caller that answers
// a failure itself; false when it is absent or cannot be read.
bool try_read_file_whole(const char* path, std::string& bytes);
// A text a person gives a program to import (a file's bytes, or a list
// compiled in), as code page 852 text: UTF-8 when it is UTF-8, else the
// page's bytes (plat::imported_text_to_cp852). A character the page cannot
// hold refuses the import before anything is written, naming `what` (the
// file), the line and the character; exit 1.
std::string imported_text(std::string_view bytes, const std::string& what);
// Closes the handle; a declaration (open_declaration) becomes final here.
int CLOSE(int handle);
long LSEEK(int handle, long offset, int origin);

// Length of an open file.
int64_t file_length(int handle);

// Record count of an open record file of `record_size` bytes after a
// header of `header_size` bytes; a length that does not fit ends the
// program with "Fisier <name> corupt.". With `exact` the file must hold
// exactly one record.
uint32_t record_count(int handle, const char* name, uint32_t record_size,
                      uint32_t header_size = 0, bool exact = false);

// Whole-file reads and writes of any length, in as few calls as the
// system allows; failures end the program as READ's and WRITE's do.
void read_all(int handle, void* buf, uint64_t count);
void write_all(int handle, const void* buf, uint64_t count);
