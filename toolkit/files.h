// Start-up (command line, parameter string, settings, system drive) and
// fail-fast file access by handle.
//
// Every failure of OPEN, Open, READ, WRITE, CLOSE and LSEEK prints its
// fixed message naming the file, waits for one key and ends the program
// with exit code 0, so callers open, read, write and close in straight
// lines.
#pragma once
#include <cstdarg>
#include <cstdint>

// ---- start-up globals, written once while the program starts ----
struct StartupGlobals {
  char pathp[64] = "";          // program folder, with its final separator
  uint8_t lg_pathp = 0;
  char pathd[64] = "";          // unit's data folder, ending in '\'
  uint8_t lg_pathd = 0;
  char paths[64] = "";          // payroll folder: pathd with \GLX70\ as \PAY9\.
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

// Steps 1 to 3 of start-up: exactly two arguments, the program folder and
// the parameter string; anything else is refused with "INTRATI CORECT.".
void parse_command_line(int argc, char** argv);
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

// Names recorded for handles 1 to 99, shown by the failure messages.
extern char adrese[99][128];

int16_t OPEN(const char* path, int mode);
int16_t Open(const char* folder, const char* name, int mode);
unsigned READ(int handle, void* buf, unsigned count);
unsigned WRITE(int handle, const void* buf, unsigned count);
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
