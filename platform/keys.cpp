// Terminal key sequences decoded into getch bytes: the forms of xterm and
// the terminals that follow it (VTE, tmux, screen), VT220, rxvt and the
// Linux console, with their modifiers, the keypad in application mode and
// Alt sent as an Esc before the key.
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
// The keypad's middle key (5 without Num Lock): the console gives it no
// extended code the programs use.
constexpr ScanCodes kBegin {kScanNoRole, kScanNoRole, kScanNoRole, kScanNoRole};

constexpr uint8_t kShiftTab = 15;

// Modifier bits as xterm counts them (its parameter is 1 plus these).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// Keys by the final byte of "ESC [ 1 ; m X" or "ESC O X".
struct ByFinal {
  char final;
  const ScanCodes* key;
};
constexpr ByFinal kByFinal[] = {
    {'A', &kUp},   {'B', &kDown}, {'C', &kRight}, {'D', &kLeft}, {'H', &kHome}, {'F', &kEnd},
    {'P', &kF1},   {'Q', &kF2},   {'R', &kF3},    {'S', &kF4},   {'E', &kBegin}, {'G', &kBegin},
};

// rxvt's modified arrows: "ESC [ a" Shift+Up ..., "ESC O a" Ctrl+Up ...
constexpr const ScanCodes* kRxvtArrows[] = {&kUp, &kDown, &kRight, &kLeft};

// Keys by the number of "ESC [ n ; m ~" (rxvt: "ESC [ n ^", "$", "@").
// The Linux console and rxvt send Shift+F1 to Shift+F10 as F11 to F20;
// F13 to F20 have numbers of their own (F11 and F12 cannot be told from
// the keys they share them with, and stay F11 and F12).
struct ByNumber {
  int number;
  const ScanCodes* key;
  int modifier;  // bits the number itself carries
};
constexpr ByNumber kByNumber[] = {
    {1, &kHome, 0},   {2, &kIns, 0},    {3, &kDel, 0},    {4, &kEnd, 0},    {5, &kPgUp, 0},
    {6, &kPgDn, 0},   {7, &kHome, 0},   {8, &kEnd, 0},    {11, &kF1, 0},    {12, &kF2, 0},
    {13, &kF3, 0},    {14, &kF4, 0},    {15, &kF5, 0},    {17, &kF6, 0},    {18, &kF7, 0},
    {19, &kF8, 0},    {20, &kF9, 0},    {21, &kF10, 0},   {23, &kF11, 0},   {24, &kF12, 0},
    {25, &kF3, kShift}, {26, &kF4, kShift}, {28, &kF5, kShift}, {29, &kF6, kShift},
    {31, &kF7, kShift}, {32, &kF8, kShift}, {33, &kF9, kShift}, {34, &kF10, kShift},
};

// The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
constexpr const ScanCodes* kConsoleF[] = {&kF1, &kF2, &kF3, &kF4, &kF5};

// The keypad in application mode: "ESC O" and these finals type the
// key's character.
struct Keypad {
  char final;
  char typed;
};
constexpr Keypad kKeypad[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'n', '.'}, {'l', ','}, {'k', '+'}, {'m', '-'},
    {'j', '*'}, {'o', '/'}, {'X', '='},
};

const ScanCodes* by_final(int c) {
  for (const ByFinal& k : kByFinal)
    if (k.final == c) return k.key;
  return nullptr;
}

void push(KeyBytes& out, int byte) {
  if (out.n < static_cast<int>(sizeof out.b)) out.b[out.n++] = static_cast<uint8_t>(byte);
}

// A key sequence the programs give no role: one extended key whose scan
// code is no command key, refused where it is read.
void push_no_role(KeyBytes& out) {
  out.n = 0;
  push(out, 0xE0);
  push(out, kScanNoRole);
}

// The console's code of a key with modifier bits: Alt (or Meta) before
// Ctrl before Shift. A key with no known code has no role.
void push_extended(KeyBytes& out, const ScanCodes* key, int bits) {
  if (!key) return push_no_role(out);
  push(out, 0xE0);
  push(out, bits & (kAlt | kMeta) ? key->alt : bits & kCtrl ? key->ctrl : bits & kShift ? key->shift : key->plain);
}

// xterm's modifier parameter (1 plus the bits; 0 or 1 for none).
int bits_of(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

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
  if (c >= 0xF8) {
    out.malformed = true;
    return;
  }
  push(out, c);
}

// "ESC [": parameters (digits and ';'), then the final byte. Reports the
// terminal sends of itself (focus, mouse, answers to queries: private or
// intermediate bytes) are read to their end and stand for no key; any other
// sequence is a key, refused when it names none the programs use.
void decode_csi(KeyBytes& out, const std::function<int()>& next) {
  int c = next();
  if (c == '[') {
    c = next();
    if (c >= 'A' && c <= 'E')
      push_extended(out, kConsoleF[c - 'A'], 0);
    else
      push_no_role(out);
    return;
  }
  int param[3] = {0, 0, 0};
  int count = 0;  // parameters begun
  bool other = false;
  for (int read = 0;; ++read, c = next()) {
    if (c < 0 || read > 32) return;
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (count <= 3 && param[count - 1] < 1000) param[count - 1] = param[count - 1] * 10 + (c - '0');
    } else if (c == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (c == '$' && count > 0 && !other) {
      break;  // rxvt's Shift form, "ESC [ 2 $"
    } else if (c >= 0x20 && c <= 0x3F) {
      other = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      return;
    }
  }
  if (other) return;
  // Focus in and out.
  if ((c == 'I' || c == 'O') && count == 0) return;
  if (count > 2) return push_no_role(out);  // xterm's other modified keys
  if (c == '~' || c == '^' || c == '$' || c == '@') {
    for (const ByNumber& k : kByNumber) {
      if (k.number != param[0]) continue;
      int bits = k.modifier | bits_of(param[1]);
      if (c == '^') bits |= kCtrl;
      if (c == '$') bits |= kShift;
      if (c == '@') bits |= kCtrl | kShift;
      return push_extended(out, k.key, bits);
    }
    return push_no_role(out);
  }
  if (c == 'Z' && count == 0) {
    push(out, 0xE0);
    push(out, kShiftTab);
    return;
  }
  if (c >= 'a' && c <= 'd' && count == 0) return push_extended(out, kRxvtArrows[c - 'a'], kShift);
  push_extended(out, by_final(c), bits_of(param[1]));
}

// "ESC O": an optional modifier, then the final byte: a cursor or function
// key, keypad Enter, or a keypad key in application mode.
void decode_ss3(KeyBytes& out, const std::function<int()>& next) {
  int modifier = 0;
  int c = next();
  while ((c >= '0' && c <= '9') || c == ';') {
    modifier = c == ';' ? 0 : modifier * 10 + (c - '0');
    c = next();
  }
  if (c < 0) return push_no_role(out);
  if (c == 'M' && modifier <= 1) return push(out, 13);  // keypad Enter
  if (modifier <= 1)
    for (const Keypad& k : kKeypad)
      if (k.final == c) return push(out, k.typed);
  if (c >= 'a' && c <= 'd' && modifier == 0) return push_extended(out, kRxvtArrows[c - 'a'], kCtrl);
  push_extended(out, by_final(c), bits_of(modifier));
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
  } else if (c < 0) {
    push(out, 27);  // Esc alone
  } else if (c == 0x1B) {
    // Esc before an escape sequence is Alt with that key (rxvt, the Linux
    // console); Esc twice is Esc, twice.
    KeyBytes second = decode_terminal_key(c, next);
    if (second.n == 1 && second.b[0] == 27) {
      push(out, 27);
      push(out, 27);
    } else {
      push_no_role(out);
    }
  } else {
    // Alt and a key, sent as Esc before it: no key the programs use. The
    // key's own bytes (a whole UTF-8 character) go with it.
    KeyBytes alt;
    push_plain(alt, c, next);
    push_no_role(out);
  }
  return out;
}

}  // namespace plat
