// File access by handle with the run-time library's flag values, on paths
// of the system's form (see paths.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Open flags as the system passes them.
enum OpenFlag : int {
  kReadOnly = 0x0000,
  kWriteOnly = 0x0001,
  kReadWrite = 0x0002,
  kAppend = 0x0008,
  kCreate = 0x0100,
  kTruncate = 0x0200,
  kExclusive = 0x0400,
  kText = 0x4000,
  kBinary = 0x8000,
};

// Writes the n bytes whole: a write cut short or interrupted by a signal
// (EINTR) is carried on from where it stopped. Returns the bytes written,
// fewer than n only when a write failed (errno tells why). Every writer of
// the suite goes through it.
size_t write_fully(int fd, const void* bytes, size_t n);
// Reads until n bytes are in or the file ends, carrying on after an
// interruption; returns the bytes read, fewer at the end of the file or when
// a read failed.
size_t read_fully(int fd, void* bytes, size_t n);

// A handle above 0, or -1.
int open_file(const char* sys_path, int flags, int perm = 0600);
// 0 when the file or folder exists, -1 otherwise.
int access_file(const char* sys_path);
// Length of an open file, or -1.
int64_t file_length(int handle);
int unlink_file(const char* sys_path);
int make_dir(const char* sys_path);
int rename_file(const char* from, const char* to);
// Names in a folder (not "." and ".."), unsorted; empty when absent.
std::vector<std::string> list_dir(const char* sys_folder);

}  // namespace plat
