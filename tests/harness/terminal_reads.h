// A terminal for in-process tests of the terminal backend's keys: every
// read hands over the bytes given for it, as one read of a terminal brings
// a paste whole; and the scope in which the backend reads from it.
#pragma once
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "toolkit/console.h"

namespace harness {

class Reads final : public plat::KeySource {
 public:
  explicit Reads(const std::vector<std::string>& reads) : reads_(reads.begin(), reads.end()) {}
  int read(uint8_t* buf, int cap, int timeout_ms) override {
    if (reads_.empty()) return timeout_ms >= 0 ? 0 : -1;
    std::string b = reads_.front();
    reads_.pop_front();
    int n = std::min(cap, static_cast<int>(b.size()));
    std::memcpy(buf, b.data(), static_cast<size_t>(n));
    return n;
  }
  void flush() override {}
  size_t left() const { return reads_.size(); }

 private:
  std::deque<std::string> reads_;
};

// The terminal backend reads its keys from `source` for a scope, on a clear
// screen with the cursor at (x, y); its own keys again after, a failed
// assertion included.
class TerminalKeys {
 public:
  TerminalKeys(plat::KeySource& source, int x, int y) {
    plat::use_terminal_keys(&source);
    clrscr();
    gotoxy(x, y);
  }
  ~TerminalKeys() { plat::use_terminal_keys(nullptr); }
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;
};

}  // namespace harness
