// Keys of a terminal turned into the byte stream of the classic getch: a
// character as its code page 852 byte, Enter 13, Backspace 8, Esc 27, and
// an extended key as 0xE0 followed by the scan code the console gives it,
// with Shift, Ctrl or Alt as the console numbers those (Ctrl+Left is 115,
// Shift+F1 84 ...). A key the console has no code for (Alt with a
// character, sent as Esc before it; a key sequence of no known key) is the
// extended key kScanNoRole; none of these is a command key of the editors,
// and the toolkit refuses every such key with a note.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// The scan code of a key the programs give no role.
constexpr uint8_t kScanNoRole = 0xFD;

// The getch bytes of one key; n is 0 when the terminal sent nothing that
// stands for a key (an unknown escape sequence, a character code page 852
// lacks).
struct KeyBytes {
  int n = 0;
  uint8_t b[3] = {};
  // A character the terminal sent that code page 852 lacks (0 for none):
  // it gives no key, and the caller says which it was.
  char32_t dropped = 0;
  // Bytes that are no UTF-8 character (a stray continuation byte, a lead
  // byte not followed by its continuation bytes): they give no key, and a
  // byte after them that is not theirs is decoded as the key it begins.
  bool malformed = false;
};

// Decodes the key that begins with the byte `first`; `next` gives the
// following bytes of the same key, or a negative number when none came in
// time (so that Esc alone stays Esc).
KeyBytes decode_terminal_key(int first, const std::function<int()>& next);

// Where the terminal backend's keys come from. One `read` gives the bytes of
// one read of the terminal, so the keys of a paste, which arrive together,
// come in one burst.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits at most timeout_ms for bytes (for ever when negative): the count
  // stored, 0 when the time ran out, negative at the end of the input.
  virtual int read(uint8_t* buf, int cap, int timeout_ms) = 0;
  // Drops the bytes that wait unread.
  virtual void flush() = 0;
};

// The terminal backend's key reading fed from `source`, nothing drawn, the
// keys read in the character set `codeset` (for tests); nullptr goes back
// to the backend chosen at start-up.
void use_terminal_keys(KeySource* source, const std::string& codeset = "UTF-8");

}  // namespace plat
