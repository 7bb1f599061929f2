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

#include "toolkit/globals.h"

// Browsers by the settings file's byte 1; a program passes how many of
// them it offers ("MsEdge" is the fourth).
extern const char browsere[4][10];

// The one routine of every "message, a key, exit 0": prints the message at
// the cursor, waits for a key and ends the program.
[[noreturn]] void fail_fast(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The command line: exactly two arguments, the program folder and the
// parameter string; anything else is refused with "INTRATI CORECT.". Fills
// `start` from them.
void parse_command_line(int argc, char** argv);
// The settings file setari.tvs in the parent of the current folder.
void read_settings();
// Whether browsere[setari[1]] of `browser_count` entries is found.
void probe_browser(int browser_count);
// The system drive letter.
void read_system_drive();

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

// Whole-file reads and writes of any length, in as few calls as the
// system allows; failures end the program as READ's and WRITE's do.
void read_all(int handle, void* buf, uint64_t count);
void write_all(int handle, const void* buf, uint64_t count);
