// Start-up (command line, parameter string, settings, system drive) and
// fail-fast file access by handle.
//
// Every failure of OPEN, Open, READ, WRITE, CLOSE and LSEEK prints its
// fixed message naming the file, waits for one key and ends the program
// with exit code 0, so callers open, read, write and close in straight
// lines.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---- start-up globals, written once while the program starts ----
// The longest program or data folder taken: what the platform allows for
// a path. Nothing in the data files limits it.
constexpr size_t kFolderMax = 4096;

struct StartupGlobals {
  char pathp[kFolderMax + 1] = "";  // program folder, with its final separator
  uint16_t lg_pathp = 0;
  char pathd[kFolderMax + 1] = "";  // unit's data folder, ending in '\'
  uint16_t lg_pathd = 0;
  char paths[kFolderMax + 1] = "";  // payroll folder: pathd with \GLX70\ as \PAY9\.
  char unit_code[5] = "";       // parameter string 0-3
  char year_chars[3] = "";      // parameter string 6-7, the aa of file names
  char month_chars[3] = "";     // parameter string 4-5, the ll of file names
  uint16_t unitate = 0;         // unit code as a number, for programs that need it
  uint8_t ILUNA = 0;            // month
  uint16_t IANUL = 0;           // year
  uint8_t margine_stanga = 0;   // left margin of listings
  uint8_t tip_prn = 1;          // viewer mode; 4 = plain ASCII frames
  uint8_t setari[128] = {};     // settings_record
  char disk_sistem = 'C';       // system drive letter
  uint8_t mask_browser = 0;     // 1 when the chosen browser is installed
};
extern StartupGlobals start;

// Browsers by the settings file's byte 1 ("MsEdge" only where a Part lists it).
extern const char browsere[4][10];

// The one routine of every "message, a key, exit 0": prints the message at
// the cursor, waits for a key and ends the program.
[[noreturn]] void fail_fast(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// What a program makes of the month of its parameter string.
enum class MonthRule {
  calendar,  // 1 to 12 only: 0 and 13 to 99 are refused
  any,       // a program that gives month 0 or 13 a meaning of its own
};

// Steps 1 to 3 of start-up: exactly two arguments, the program folder and
// the parameter string; anything else is refused with "INTRATI CORECT.":
// a parameter string shorter than 11 characters, a month outside 1 to 12
// (under MonthRule::calendar), a program or data folder longer than
// kFolderMax (the message says so first).
void parse_command_line(int argc, char** argv, MonthRule months = MonthRule::calendar);
// Step 6: the settings file setari.tvs in the parent of the current folder.
void read_settings();
// Step 7: whether browsere[setari[1]] of `browser_count` entries is found.
void probe_browser(int browser_count);
// Step 8: the system drive letter.
void read_system_drive();

// ---- fail-fast file access ----
constexpr int kModeCreate = 256;
constexpr int kModeRead = 0x8000;
constexpr int kModeReadWrite = 0x8002;
constexpr int kModeAppend = 9;

// Names recorded for handles 1 to 99, shown by the failure messages (a
// folder of kFolderMax and a file name).
constexpr size_t kRecordedNameRoom = kFolderMax + 256;
extern char adrese[99][kRecordedNameRoom];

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

// Whole-file reads and writes beyond 65535 bytes go through these.
void read_all(int handle, void* buf, uint64_t count);
void write_all(int handle, const void* buf, uint64_t count);
