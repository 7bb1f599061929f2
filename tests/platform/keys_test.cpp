// What a terminal sends for a key, turned into the bytes the key reader
// returns: characters, Enter, Backspace, Esc, and the extended keys with
// the console's scan codes, modifiers included.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes the terminal sent for one key; the decoder reads them in
// order and then sees nothing more (a timeout).
std::vector<int> decoded(const std::string& sent) {
  size_t at = 1;
  plat::KeyBytes k = plat::decode_terminal_key(static_cast<uint8_t>(sent[0]), [&] {
    return at < sent.size() ? static_cast<uint8_t>(sent[at++]) : -1;
  });
  EXPECT_EQ(at, sent.size()) << "every byte of the key is read";
  return std::vector<int>(k.b, k.b + k.n);
}

std::vector<int> ext(int scan) { return {0xE0, scan}; }
// A key the programs give no role (refused where it is read).
const std::vector<int> kNoRole = {0xE0, plat::kScanNoRole};

TEST(TerminalKeys, DecodeIntoTheKeyReadersBytes) {
  struct Case {
    const char* name;
    std::string sent;
    std::vector<int> want;
  } const cases[] = {
      {"letter", "a", {'a'}},
      {"Enter", "\r", {13}},
      {"Ctrl+J as Enter", "\n", {13}},
      {"Backspace as DEL", "\x7f", {8}},
      {"Ctrl+V", "\x16", {22}},
      {"Esc alone", "\x1b", {27}},
      {"Esc twice", "\x1b\x1b", {27, 27}},
      {"letter with a breve", "\xC4\x83", {0xC7}},       // ă
      {"box character", "\xE2\x94\x80", {0xC4}},         // ─
      {"character code page 852 lacks", "\xE2\x82\xAC", {}},  // €
      {"s with a comma below", "\xC8\x99", {0xAD}},          // ș as ş
      {"capital T with a comma below", "\xC8\x9A", {0xDD}},  // Ț as Ţ
      // The command keys of the editors, as the scan codes of their table.
      {"Ins", "\x1b[2~", ext(82)},
      {"Del", "\x1b[3~", ext(83)},
      {"End", "\x1b[F", ext(79)},
      {"End, VT220", "\x1b[4~", ext(79)},
      {"End, application mode", "\x1bOF", ext(79)},
      {"Right", "\x1b[C", ext(77)},
      {"Left", "\x1b[D", ext(75)},
      {"Up", "\x1b[A", ext(72)},
      {"Up, application mode", "\x1bOA", ext(72)},
      {"Down", "\x1b[B", ext(80)},
      {"F1", "\x1bOP", ext(59)},
      {"F2", "\x1bOQ", ext(60)},
      {"F3", "\x1bOR", ext(61)},
      {"F4", "\x1bOS", ext(62)},
      {"F1, VT220", "\x1b[11~", ext(59)},
      {"F5", "\x1b[15~", ext(63)},
      {"F6", "\x1b[17~", ext(64)},
      {"F7", "\x1b[18~", ext(65)},
      {"F8", "\x1b[19~", ext(66)},
      {"F9", "\x1b[20~", ext(67)},
      {"F10", "\x1b[21~", ext(68)},
      {"F11", "\x1b[23~", ext(133)},
      {"F12", "\x1b[24~", ext(134)},
      {"Home", "\x1b[H", ext(71)},
      {"Home, VT220", "\x1b[1~", ext(71)},
      {"Home, rxvt", "\x1b[7~", ext(71)},
      {"End, rxvt", "\x1b[8~", ext(79)},
      {"PgUp", "\x1b[5~", ext(73)},
      {"PgDn", "\x1b[6~", ext(81)},
      // The Linux console's function keys.
      {"F1, Linux console", "\x1b[[A", ext(59)},
      {"F5, Linux console", "\x1b[[E", ext(63)},
      // Modifiers give the console's own codes.
      {"Ctrl+Left", "\x1b[1;5D", ext(115)},
      {"Ctrl+Right", "\x1b[1;5C", ext(116)},
      {"Ctrl+Home", "\x1b[1;5H", ext(119)},
      {"Ctrl+End", "\x1b[1;5F", ext(117)},
      {"Ctrl+Up", "\x1b[1;5A", ext(141)},
      {"Ctrl+Down", "\x1b[1;5B", ext(145)},
      {"Ctrl+PgUp", "\x1b[5;5~", ext(132)},
      {"Ctrl+PgDn", "\x1b[6;5~", ext(118)},
      {"Ctrl+Del", "\x1b[3;5~", ext(147)},
      {"Alt+Left", "\x1b[1;3D", ext(155)},
      {"Shift+Left", "\x1b[1;2D", ext(75)},
      {"Shift+F1", "\x1b[1;2P", ext(84)},
      {"Ctrl+F1", "\x1bO5P", ext(94)},
      {"Alt+F4", "\x1b[1;3S", ext(107)},
      {"Shift+F5", "\x1b[15;2~", ext(88)},
      {"Ctrl+F10", "\x1b[21;5~", ext(103)},
      {"Alt+F10", "\x1b[21;3~", ext(113)},
      {"Shift+F12", "\x1b[24;2~", ext(136)},
      {"Ctrl+Alt+Left counts as Alt", "\x1b[1;7D", ext(155)},
      {"Shift+Tab", "\x1b[Z", ext(15)},
      {"keypad Enter", "\x1bOM", {13}},
      // Meta counts as Alt.
      {"Meta+Left", "\x1b[1;9D", ext(155)},
      {"Ctrl+Shift+F5", "\x1b[15;6~", ext(98)},
      // rxvt's modified keys.
      {"Ctrl+Ins, rxvt", "\x1b[2^", ext(146)},
      {"Ctrl+F1, rxvt", "\x1b[11^", ext(94)},
      {"Shift+F1, rxvt", "\x1b[11$", ext(84)},
      {"Ctrl+Shift+Del, rxvt", "\x1b[3@", ext(147)},
      {"Shift+Up, rxvt", "\x1b[a", ext(72)},
      {"Ctrl+Left, rxvt", "\x1bOd", ext(115)},
      {"Ctrl+Down, rxvt", "\x1bOb", ext(145)},
      // The Linux console's and rxvt's Shift+F3 to Shift+F10 (F13 to F20).
      {"Shift+F3, Linux console", "\x1b[25~", ext(86)},
      {"Shift+F5, Linux console", "\x1b[28~", ext(88)},
      {"Shift+F10, Linux console", "\x1b[34~", ext(93)},
      // An old xterm's modified F1 to F4.
      {"Shift+F1, SS3 form", "\x1bO2P", ext(84)},
      {"Ctrl+F4, SS3 form", "\x1bO5S", ext(97)},
      // The keypad in application mode types its characters.
      {"keypad 0", "\x1bOp", {'0'}},
      {"keypad 5", "\x1bOu", {'5'}},
      {"keypad 9", "\x1bOy", {'9'}},
      {"keypad point", "\x1bOn", {'.'}},
      {"keypad comma", "\x1bOl", {','}},
      {"keypad plus", "\x1bOk", {'+'}},
      {"keypad minus", "\x1bOm", {'-'}},
      {"keypad times", "\x1bOj", {'*'}},
      {"keypad divide", "\x1bOo", {'/'}},
      // Alt with a key, sent as Esc before it (xterm's metaSendsEscape, VTE,
      // the Linux console, tmux, screen): a key of no role, never Esc and
      // the letter; the key's bytes go with it.
      {"Alt+x", "\x1b" "x", kNoRole},
      {"Alt+Enter", "\x1b\r", kNoRole},
      {"Alt+a with a breve", "\x1b\xC4\x83", kNoRole},
      {"Alt+Up, rxvt", "\x1b\x1b[A", kNoRole},
      {"Alt+F1, rxvt", "\x1b\x1bOP", kNoRole},
      // Key sequences of no known key: of no role.
      {"unknown number", "\x1b[99~", kNoRole},
      {"keypad 5 without Num Lock", "\x1b[E", kNoRole},
      {"keypad 5, Linux console", "\x1b[G", kNoRole},
      {"keypad 5, SS3", "\x1bOE", kNoRole},
      {"Linux console, unknown", "\x1b[[Z", kNoRole},
      {"modifyOtherKeys", "\x1b[27;5;13~", kNoRole},
      {"CSI u", "\x1b[97;5u", kNoRole},
      // What the terminal reports of itself is no key, and gives nothing.
      {"mouse report", "\x1b[<0;10;5M", {}},
      {"focus in", "\x1b[I", {}},
      {"focus out", "\x1b[O", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoded(c.sent), c.want);
  }
}

}  // namespace

namespace {

// A character the page lacks gives no key; the decoder tells which it was,
// for the note that names it.
TEST(TerminalKeys, ACharacterThePageLacksIsTold) {
  const std::string euro = "\xE2\x82\xAC";
  size_t at = 1;
  plat::KeyBytes k = plat::decode_terminal_key(static_cast<uint8_t>(euro[0]), [&] {
    return at < euro.size() ? static_cast<uint8_t>(euro[at++]) : -1;
  });
  EXPECT_EQ(k.n, 0);
  EXPECT_EQ(k.dropped, U'\u20AC');
  plat::KeyBytes a = plat::decode_terminal_key('a', [] { return -1; });
  EXPECT_EQ(a.dropped, 0u);
}

}  // namespace

namespace {

// Bytes that are no UTF-8 character give no key and are told; the byte
// that broke a sequence is the key it begins, so nothing typed after them
// is eaten ("Mar\xE9 Ion" keeps its " Ion").
TEST(TerminalKeys, MalformedUtf8IsToldAndEatsNothing) {
  struct Case {
    const char* name;
    std::string sent;
    std::vector<int> want;
  } const cases[] = {
      {"a lead byte before a blank", "\xE9 ", {' '}},
      {"a lead byte before a letter", "\xC4I", {'I'}},
      {"a lead byte before Esc and a key", "\xE9\x1b[A", {0xE0, 72}},
      {"a stray continuation byte", "\x83", {}},
      // Alt in 8-bit meta mode sets a byte's high bit: no UTF-8.
      {"Alt+x as a meta byte", "\xF8", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t at = 1;
    plat::KeyBytes k = plat::decode_terminal_key(static_cast<uint8_t>(c.sent[0]), [&] {
      return at < c.sent.size() ? static_cast<uint8_t>(c.sent[at++]) : -1;
    });
    EXPECT_EQ(at, c.sent.size());
    EXPECT_EQ(std::vector<int>(k.b, k.b + k.n), c.want);
    EXPECT_TRUE(k.malformed);
  }
  EXPECT_FALSE(plat::decode_terminal_key('a', [] { return -1; }).malformed);
}

}  // namespace
