// Another program using a file, as the programs see it: holds the file's
// advisory lock (flock) while it lives, exclusive for a writer, shared for
// a reader. The file must exist.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace harness {

class HeldLock {
 public:
  HeldLock(const std::filesystem::path& file, int operation) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0 || ::flock(fd_, operation | LOCK_NB) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("cannot lock " + file.string());
    }
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

struct WriterLock : HeldLock {
  explicit WriterLock(const std::filesystem::path& file) : HeldLock(file, LOCK_EX) {}
};

struct ReaderLock : HeldLock {
  explicit ReaderLock(const std::filesystem::path& file) : HeldLock(file, LOCK_SH) {}
};

}  // namespace harness
