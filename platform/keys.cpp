// Terminal key sequences (xterm and VT220 forms, the Linux console's
// function keys) decoded into getch bytes.
#include "platform/keys.h"

#include "platform/cp852.h"

namespace plat {
namespace {

// The scan codes the console gives a key plain, with Shift, with Ctrl and
// with Alt.
struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

//                        plain shift ctrl alt
constexpr ScanCodes kF1    {59,   84,   94, 104};
constexpr ScanCodes kF2    {60,   85,   95, 105};
constexpr ScanCodes kF3    {61,   86,   96, 106};
constexpr ScanCodes kF4    {62,   87,   97, 107};
constexpr ScanCodes kF5    {63,   88,   98, 108};
constexpr ScanCodes kF6    {64,   89,   99, 109};
constexpr ScanCodes kF7    {65,   90,  100, 110};
constexpr ScanCodes kF8    {66,   91,  101, 111};
constexpr ScanCodes kF9    {67,   92,  102, 112};
constexpr ScanCodes kF10   {68,   93,  103, 113};
constexpr ScanCodes kF11   {133, 135,  137, 139};
constexpr ScanCodes kF12   {134, 136,  138, 140};
constexpr ScanCodes kHome  {71,   71,  119, 151};
constexpr ScanCodes kUp    {72,   72,  141, 152};
constexpr ScanCodes kPgUp  {73,   73,  132, 153};
constexpr ScanCodes kLeft  {75,   75,  115, 155};
constexpr ScanCodes kRight {77,   77,  116, 157};
constexpr ScanCodes kEnd   {79,   79,  117, 159};
constexpr ScanCodes kDown  {80,   80,  145, 160};
constexpr ScanCodes kPgDn  {81,   81,  118, 161};
constexpr ScanCodes kIns   {82,   82,  146, 162};
constexpr ScanCodes kDel   {83,   83,  147, 163};

constexpr uint8_t kShiftTab = 15;

// Keys by the final byte of "ESC [ 1 ; m X" or "ESC O X".
struct ByFinal {
  char final;
  const ScanCodes* key;
};
constexpr ByFinal kByFinal[] = {
    {'A', &kUp},   {'B', &kDown}, {'C', &kRight}, {'D', &kLeft}, {'H', &kHome},
    {'F', &kEnd},  {'P', &kF1},   {'Q', &kF2},    {'R', &kF3},   {'S', &kF4},
};

// Keys by the number of "ESC [ n ; m ~".
struct ByNumber {
  int number;
  const ScanCodes* key;
};
constexpr ByNumber kByNumber[] = {
    {1, &kHome},  {2, &kIns},   {3, &kDel},   {4, &kEnd},   {5, &kPgUp},  {6, &kPgDn},
    {7, &kHome},  {8, &kEnd},   {11, &kF1},   {12, &kF2},   {13, &kF3},   {14, &kF4},
    {15, &kF5},   {17, &kF6},   {18, &kF7},   {19, &kF8},   {20, &kF9},   {21, &kF10},
    {23, &kF11},  {24, &kF12},
};

// The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
constexpr const ScanCodes* kConsoleF[] = {&kF1, &kF2, &kF3, &kF4, &kF5};

const ScanCodes* by_final(int c) {
  for (const ByFinal& k : kByFinal)
    if (k.final == c) return k.key;
  return nullptr;
}

const ScanCodes* by_number(int n) {
  for (const ByNumber& k : kByNumber)
    if (k.number == n) return k.key;
  return nullptr;
}

void push(KeyBytes& out, int byte) {
  if (out.n < static_cast<int>(sizeof out.b)) out.b[out.n++] = static_cast<uint8_t>(byte);
}

// xterm's modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4; the console
// gives Alt before Ctrl before Shift.
void push_extended(KeyBytes& out, const ScanCodes* key, int modifier) {
  if (!key) return;
  int bits = modifier > 1 ? modifier - 1 : 0;
  push(out, 0xE0);
  push(out, bits & 2 ? key->alt : bits & 4 ? key->ctrl : bits & 1 ? key->shift : key->plain);
}

// A byte that starts no escape sequence: DEL is Backspace, LF is Enter, a
// UTF-8 sequence its code page 852 byte (none when the page lacks it: the
// character is kept in `dropped`, for a note). A malformed sequence gives
// no key and eats nothing: the byte that broke it is a key of its own.
void push_plain(KeyBytes& out, int c, const std::function<int()>& next) {
  if (c == 127) c = 8;
  if (c == 10) c = 13;
  if (c >= 0x80 && c < 0xC0) {
    out.malformed = true;
    return;
  }
  if (c >= 0xC0 && c < 0xF8) {
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = static_cast<char32_t>(c & (0x3F >> extra));
    for (int i = 0; i < extra; ++i) {
      int cc = next();
      if (cc < 0 || (cc & 0xC0) != 0x80) {
        out.malformed = true;
        if (cc < 0) return;
        KeyBytes own = decode_terminal_key(cc, next);
        for (int k = 0; k < own.n; ++k) push(out, own.b[k]);
        out.dropped = own.dropped;
        return;
      }
      cp = (cp << 6) | static_cast<char32_t>(cc & 0x3F);
    }
    if (uint8_t byte = unicode_to_cp852(cp))
      push(out, byte);
    else
      out.dropped = cp;
    return;
  }
  push(out, c);
}

// "ESC [": parameters (digits and ';'), then the final byte. Sequences with
// private or intermediate bytes (mouse reports and the like) are read to
// their end and stand for no key.
void decode_csi(KeyBytes& out, const std::function<int()>& next) {
  int c = next();
  if (c == '[') {
    c = next();
    if (c >= 'A' && c <= 'E') push_extended(out, kConsoleF[c - 'A'], 0);
    return;
  }
  int param[2] = {0, 0};
  int count = 0;  // parameters begun
  bool other = false;
  for (int read = 0;; ++read, c = next()) {
    if (c < 0 || read > 32) return;
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && param[count - 1] < 1000) param[count - 1] = param[count - 1] * 10 + (c - '0');
    } else if (c == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (c >= 0x20 && c <= 0x3F) {
      other = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      return;
    }
  }
  if (other) return;
  if (c == '~') {
    push_extended(out, by_number(param[0]), param[1]);
  } else if (c == 'Z' && count == 0) {
    push(out, 0xE0);
    push(out, kShiftTab);
  } else {
    push_extended(out, by_final(c), param[1]);
  }
}

// "ESC O": an optional modifier, then the final byte.
void decode_ss3(KeyBytes& out, const std::function<int()>& next) {
  int modifier = 0;
  int c = next();
  while (c >= '0' && c <= '9') {
    modifier = modifier * 10 + (c - '0');
    c = next();
  }
  if (c == 'M') {
    push(out, 13);  // keypad Enter
    return;
  }
  push_extended(out, by_final(c), modifier);
}

}  // namespace

KeyBytes decode_terminal_key(int first, const std::function<int()>& next) {
  KeyBytes out;
  if (first != 0x1B) {
    push_plain(out, first, next);
    return out;
  }
  int c = next();
  if (c == '[') {
    decode_csi(out, next);
  } else if (c == 'O') {
    decode_ss3(out, next);
  } else {
    // Esc alone, or Esc and a character typed at once.
    push(out, 27);
    if (c >= 0) push_plain(out, c, next);
  }
  return out;
}

}  // namespace plat
