// Cell buffer, console output semantics, the two backends and the trace.
#include "platform/console.h"
#include "platform/end_of_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/keys.h"

namespace plat {
namespace {

// The terminal's own keys: a read takes every byte waiting, so a paste
// comes whole; a resize that interrupts the wait redraws the screen.
class TerminalKeys final : public KeySource {
 public:
  int read(uint8_t* buf, int cap, int timeout_ms) override;
  void flush() override { tcflush(STDIN_FILENO, TCIFLUSH); }
};

struct Backend {
  bool terminal = false;
  bool tty = false;         // stdin and stdout are terminals
  bool raw = false;
  bool ended = false;
  termios saved{};
  TerminalKeys own_keys;
  KeySource* keys = &own_keys;
  std::deque<uint8_t> burst;  // bytes of the last read (a script's marked burst) not yet handed out
  std::deque<int> pending;    // bytes of a decoded key still to hand out
  const char* trace = nullptr;
  unsigned long keys_read = 0;
  std::string out;          // terminal output being composed
  long long shown_at = -1000;  // when the terminal was last drawn, in ms
  bool small = false;          // the request for room is shown, not the screen
  bool in_burst = false;       // the last byte handed out came with other keys
  unsigned long pasted = 0;    // bytes handed out that came with other keys
  bool malformed = false;      // bytes that are no UTF-8 came since the last take_malformed_input
};

ScreenBuffer g_screen;
Backend* g_backend = nullptr;
void (*g_key_wait)() = nullptr;
void (*g_dropped)(char32_t, bool) = nullptr;
// The exit code at the end of the input; -1: the backend's own (3, 0).
int g_end_of_keys_code = -1;

// The terminal's size, read at every drawing; a resize interrupts the wait
// for a key so the screen is drawn again at once.
volatile sig_atomic_t g_resized = 0;
int g_term_rows = kRows, g_term_cols = kCols;
// Where the cursor goes when the program leaves the terminal (formatted
// beforehand: the signal handler writes it as it is): the row below the
// screen, so the last screen stays whole and the prompt starts under it.
char g_below[32] = "\x1b[26;1H";
size_t g_below_len = 7;

void on_resize(int) { g_resized = 1; }

void read_terminal_size() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    g_term_rows = ws.ws_row;
    g_term_cols = ws.ws_col;
  }
  // A terminal of 25 rows or fewer has no row below the screen: the
  // prompt's line pushes the first row up, as nothing else can make room.
  const char* below = g_term_rows > kRows ? "\x1b[26;1H" : "\x1b[25;1H\r\n";
  g_below_len = std::strlen(below);
  std::memcpy(g_below, below, g_below_len + 1);
}

// The one line shown while the terminal is smaller than the screen.
constexpr char kTooSmall[] = "Terminal prea mic: marimea minima este 80 x 25";

void write_all(int fd, const char* p, size_t n) { write_fully(fd, p, n, Writer::console); }

// What the terminal gets back when the program leaves it: default colours,
// the cursor shown in its own shape.
constexpr char kResetLook[] = "\x1b[0m\x1b[0 q\x1b[?25h";

void enter_raw(Backend& b) {
  if (!b.tty || b.raw) return;
  termios t = b.saved;
  cfmakeraw(&t);
  // Ctrl+C (and Ctrl+\) still interrupt the program, which restores the
  // terminal on its way out; Ctrl+Z is a key, as a stopped program would
  // leave the terminal raw.
  t.c_lflag |= ISIG;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &t);
  b.raw = true;
}

void leave_raw(Backend& b) {
  if (!b.tty || !b.raw) return;
  write_all(STDOUT_FILENO, kResetLook, sizeof kResetLook - 1);
  write_all(STDOUT_FILENO, g_below, g_below_len);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &b.saved);
  b.raw = false;
}

void append_trace(const char* what) {
  Backend& b = *g_backend;
  if (!b.trace || !*b.trace) return;
  int fd = ::open(b.trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  char head[64];
  std::snprintf(head, sizeof head, "--- %s cursor %d,%d ---\n", what, g_screen.x + 1, g_screen.y + 1);
  std::string text = head + screen_text();
  write_all(fd, text.data(), text.size());
  ::close(fd);
}

void at_exit() {
  if (!g_backend || g_backend->ended) return;
  g_backend->ended = true;
  append_trace("end");
  if (g_backend->terminal) {
    refresh();
    leave_raw(*g_backend);
  }
}

int TerminalKeys::read(uint8_t* buf, int cap, int timeout_ms) {
  for (;;) {
    if (timeout_ms >= 0) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      int r = poll(&p, 1, timeout_ms);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return 0;
    }
    ssize_t r = ::read(STDIN_FILENO, buf, static_cast<size_t>(cap));
    if (r > 0) return static_cast<int>(r);
    if (r < 0 && errno == EINTR) {
      if (g_resized) refresh();
      continue;
    }
    return -1;
  }
}

void on_signal(int sig) {
  rollback_outputs();
  if (g_backend && g_backend->terminal && g_backend->raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_backend->saved);
    write_all(STDOUT_FILENO, kResetLook, sizeof kResetLook - 1);
    write_all(STDOUT_FILENO, g_below, g_below_len);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

Backend& backend() {
  if (g_backend) return *g_backend;
  g_backend = new Backend;
  Backend& b = *g_backend;
  b.terminal = b.tty = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  b.trace = std::getenv("CONSOLE_TRACE");
  // A write past the file-size limit fails (EFBIG) and is answered like a
  // full disk, instead of ending the program without a word.
  signal(SIGXFSZ, SIG_IGN);
  if (b.terminal) {
    tcgetattr(STDIN_FILENO, &b.saved);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
      signal(sig, on_signal);
    // No SA_RESTART: a resize interrupts the wait for a key.
    struct sigaction sa{};
    sa.sa_handler = on_resize;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, nullptr);
    read_terminal_size();
    enter_raw(b);
    static const char clear[] = "\x1b[0m\x1b[2J";
    write_all(STDOUT_FILENO, clear, sizeof clear - 1);
  } else if (const char* size = std::getenv("SUITE_TERMINAL_SIZE")) {
    int cols = 0, rows = 0;
    if (std::sscanf(size, "%dx%d", &cols, &rows) == 2 && cols > 0 && rows > 0) {
      g_term_cols = cols;
      g_term_rows = rows;
    }
  }
  std::atexit(at_exit);
  return b;
}

void scroll_up() {
  std::memmove(&g_screen.cells[0], &g_screen.cells[1], sizeof(Cell) * kCols * (kRows - 1));
  for (Cell& c : g_screen.cells[kRows - 1]) c = Cell{' ', g_screen.attr};
}

void new_line() {
  g_screen.x = 0;
  if (++g_screen.y >= kRows) {
    g_screen.y = kRows - 1;
    scroll_up();
  }
}

// Console colour index (bit 0 blue, 1 green, 2 red, 3 bright) to ANSI.
int ansi_colour(int i) { return ((i & 1) << 2) | (i & 2) | ((i & 4) >> 2); }

// One byte of stdin for the script backend, read alone: a program started
// from this one reads the rest of the same script.
int read_stdin_byte() {
  unsigned char c;
  for (;;) {
    ssize_t r = ::read(STDIN_FILENO, &c, 1);
    if (r == 1) return c;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}

// The next byte of the key script: the rest of a marked burst first; a
// burst's marks are taken out and its bytes, up to the closing mark, kept
// together as the terminal keeps the bytes of one read. -1 at the end.
int read_script_byte(Backend& b) {
  for (;;) {
    if (!b.pending.empty()) {
      int c = b.pending.front();
      b.pending.pop_front();
      return c;
    }
    b.in_burst = !b.burst.empty();
    if (b.in_burst) {
      int c = b.burst.front();
      b.burst.pop_front();
      return c;
    }
    int c = read_stdin_byte();
    if (c != 0) return c;
    // 0 begins a scan code: read it now (it follows at once in any script).
    int scan = read_stdin_byte();
    if (scan != kScriptBurstOpen) {
      if (scan >= 0) b.pending.push_back(scan);
      return 0;
    }
    for (;;) {
      int x = read_stdin_byte();
      if (x < 0) break;
      if (x == 0) {
        int y = read_stdin_byte();
        if (y == kScriptBurstClose || y < 0) break;
        b.burst.push_back(0);
        x = y;
      }
      b.burst.push_back(static_cast<uint8_t>(x));
    }
  }
}

// A read of the terminal that holds more than one character is a paste; a
// paste with a character the page lacks and has no nearest for is refused
// whole, and the note names that character.
bool refused_paste(const uint8_t* buf, int n) {
  int characters = 0;
  for (int i = 0; i < n; ++i) characters += (buf[i] & 0xC0) != 0x80;
  if (characters < 2) return false;
  char32_t refused = 0;
  utf8_paste_to_cp852(std::string_view(reinterpret_cast<const char*>(buf), static_cast<size_t>(n)), &refused);
  if (refused == 0) return false;
  if (g_dropped) {
    g_dropped(refused, true);
    refresh();
  }
  return true;
}

// The next byte of the terminal's keys: the rest of the last read first,
// else a new read, waiting at most timeout_ms (for ever when negative);
// -2 when the time ran out, -1 at the end of the input.
int next_terminal_byte(Backend& b, int timeout_ms) {
  while (b.burst.empty()) {
    uint8_t buf[4096];
    int n = b.keys->read(buf, sizeof buf, timeout_ms);
    if (n < 0) return -1;
    if (n == 0) return -2;
    if (refused_paste(buf, n)) {
      if (timeout_ms >= 0) return -2;
      continue;
    }
    b.burst.insert(b.burst.end(), buf, buf + n);
  }
  int c = b.burst.front();
  b.burst.pop_front();
  return c;
}

// Decodes one terminal key into the getch byte stream; the bytes of an
// escape sequence that has not all arrived are waited for a little, so
// that Esc alone stays Esc. `new_read`: the key began a read of the
// terminal. A character the page lacks gives, in a paste, the nearest the
// page has; typed alone it gives no key, and the note says which.
void decode_terminal_key(Backend& b, int c, bool new_read) {
  KeyBytes k = plat::decode_terminal_key(c, [&] { return next_terminal_byte(b, 40); });
  for (int i = 0; i < k.n; ++i) b.pending.push_back(k.b[i]);
  b.malformed = b.malformed || k.malformed;
  if (!k.dropped) return;
  const bool pasted = !new_read || !b.burst.empty();
  if (std::string_view near = cp852_nearest(k.dropped); pasted && !near.empty()) {
    // Its first byte is the key; the rest are keys of the paste ("EUR").
    b.pending.push_back(static_cast<uint8_t>(near[0]));
    b.burst.insert(b.burst.begin(), near.begin() + 1, near.end());
    return;
  }
  if (g_dropped) {
    g_dropped(k.dropped, false);
    refresh();
  }
}

}  // namespace

ScreenBuffer& screen() {
  backend();
  return g_screen;
}

bool terminal_backend() { return backend().terminal; }

bool terminal_too_small() {
  backend();
  return g_term_rows < kRows || g_term_cols < kCols;
}

namespace {

// put_byte on the screen buffer, the backend made already.
void put_cell(uint8_t c) {
  ScreenBuffer& s = g_screen;
  switch (c) {
    case '\n':
      new_line();
      return;
    case '\r':
      s.x = 0;
      return;
    case '\b':
      if (s.x > 0) --s.x;
      return;
    case '\t':
      do put_cell(' ');
      while (s.x % 8 != 0);
      return;
    case '\a':
      bell();
      return;
  }
  s.cells[s.y][s.x] = Cell{c, s.attr};
  if (++s.x >= kCols) new_line();
}

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace

void put_byte(uint8_t c) {
  backend();
  put_cell(c);
}

void put_text(const char* p, size_t n) {
  Backend& b = backend();
  for (size_t i = 0; i < n; ++i) put_cell(static_cast<uint8_t>(p[i]));
  // What a program prints while it works (progress counts) shows as on a
  // console, the terminal drawn at most ten times a second.
  if (b.terminal && b.raw && now_ms() - b.shown_at >= 100) refresh();
}

std::string screen_text() {
  std::string out;
  out.reserve(kRows * (kCols + 1));
  for (int r = 0; r < kRows; ++r) {
    int end = kCols;
    while (end > 0 && g_screen.cells[r][end - 1].ch == ' ') --end;
    for (int c = 0; c < end; ++c) {
      uint8_t ch = g_screen.cells[r][c].ch;
      if (ch < 0x20) ch = ' ';
      append_utf8(out, ch);
    }
    out.push_back('\n');
  }
  return out;
}

void refresh() {
  Backend& b = backend();
  if (!b.raw) return;
  b.shown_at = now_ms();
  std::string& o = b.out;
  o.clear();
  bool resized = g_resized;
  g_resized = 0;
  read_terminal_size();
  if (terminal_too_small()) {
    // One line asking for room, cut to the width there is; keys still
    // work, and the screen comes back whole once the terminal is large
    // enough.
    o += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    o.append(kTooSmall, std::min<size_t>(sizeof kTooSmall - 1, static_cast<size_t>(g_term_cols)));
    o += "\x1b[?25h";
    b.small = true;
    write_all(STDOUT_FILENO, o.data(), o.size());
    return;
  }
  o += "\x1b[?25l";
  // What a resize or the request for room left around the screen goes.
  if (resized || b.small) o += "\x1b[0m\x1b[2J";
  b.small = false;
  o += "\x1b[H";
  int last = -1;
  for (int r = 0; r < kRows; ++r) {
    o += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = g_screen.cells[r][c];
      if (cell.attr != last) {
        int fg = cell.attr & 15, bg = cell.attr >> 4;
        o += "\x1b[0;";
        o += std::to_string((fg & 8 ? 90 : 30) + ansi_colour(fg & 7));
        o += ';';
        o += std::to_string((bg & 8 ? 100 : 40) + ansi_colour(bg & 7));
        o += 'm';
        last = cell.attr;
      }
      append_utf8(o, cell.ch < 0x20 ? ' ' : cell.ch);
    }
  }
  o += "\x1b[0m\x1b[" + std::to_string(g_screen.y + 1) + ";" + std::to_string(g_screen.x + 1) + "H";
  o += g_screen.cursor_type == 2 ? "\x1b[6 q" : "\x1b[2 q";
  o += "\x1b[?25h";
  write_all(STDOUT_FILENO, o.data(), o.size());
}

void on_key_wait(void (*hook)()) { g_key_wait = hook; }

void on_dropped_character(void (*hook)(char32_t, bool)) { g_dropped = hook; }

void unread_key(const int* bytes, int n) {
  Backend& b = backend();
  for (int i = n - 1; i >= 0; --i) b.pending.push_front(bytes[i]);
}

void set_end_of_keys_code(int code) { g_end_of_keys_code = code; }

namespace {

// The first byte of the next key; the rest of it waits in `pending`
// (terminal) or in the script.
int read_first_key_byte(Backend& b) {
  // Keys of a paste already read are no wait.
  if (g_key_wait && b.burst.empty()) g_key_wait();
  ++b.keys_read;
  append_trace(("key " + std::to_string(b.keys_read)).c_str());
  if (b.terminal) {
    refresh();
    // A key is pasted when the read that brought it brought others too.
    bool first_of_read = b.burst.empty();
    while (b.pending.empty()) {
      const bool new_read = b.burst.empty();
      int c = next_terminal_byte(b, -1);
      if (c < 0) exit_program(g_end_of_keys_code < 0 ? 0 : g_end_of_keys_code);
      decode_terminal_key(b, c, new_read);
    }
    b.in_burst = !first_of_read || !b.burst.empty();
    int k = b.pending.front();
    b.pending.pop_front();
    return k;
  }
  int c = read_script_byte(b);
  if (c < 0) {
    static const char msg[] = "console: end of the key script\n";
    write_all(STDERR_FILENO, msg, sizeof msg - 1);
    exit_program(g_end_of_keys_code < 0 ? 3 : g_end_of_keys_code);
  }
  return c;
}

}  // namespace

int read_key_byte() {
  Backend& b = backend();
  int k;
  if (!b.pending.empty()) {
    k = b.pending.front();
    b.pending.pop_front();
  } else {
    for (;;) {
      k = read_first_key_byte(b);
      if (!terminal_too_small()) break;
      // The screen is hidden: the key goes whole, its scan code too.
      if (b.terminal)
        b.pending.clear();
      else if (k == 0 || k == 0xE0)
        read_script_byte(b);
    }
  }
  if (b.in_burst) ++b.pasted;
  return k;
}

void discard_typeahead() {
  Backend& b = backend();
  if (!b.terminal) return;
  // What arrived after the read that brought the last key was typed ahead;
  // the rest of that read (a paste) is kept. A key decoded from the same
  // bytes as the last one (Esc and a key typed at once) goes too.
  b.pending.clear();
  b.keys->flush();
}

unsigned long pasted_key_bytes() { return backend().pasted; }

bool take_malformed_input() {
  Backend& b = backend();
  const bool was = b.malformed;
  b.malformed = false;
  return was;
}

bool keys_waiting() {
  Backend& b = backend();
  return !b.burst.empty() || !b.pending.empty();
}

std::string drop_waiting_keys() {
  Backend& b = backend();
  std::string dropped(b.pending.begin(), b.pending.end());
  dropped.append(b.burst.begin(), b.burst.end());
  b.burst.clear();
  b.pending.clear();
  return dropped;
}

void use_terminal_keys(KeySource* source) {
  Backend& b = backend();
  b.keys = source ? source : &b.own_keys;
  b.terminal = source ? true : b.tty;
  b.burst.clear();
  b.pending.clear();
}

void bell() {
  Backend& b = backend();
  if (b.raw) write_all(STDOUT_FILENO, "\a", 1);
}

void sleep_ms(int ms) {
  Backend& b = backend();
  if (!b.raw || ms <= 0) return;
  refresh();
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void suspend_console() {
  Backend& b = backend();
  if (b.terminal) {
    refresh();
    leave_raw(b);
  }
}

void resume_console() {
  Backend& b = backend();
  if (b.terminal) {
    enter_raw(b);
    refresh();
  }
}

[[noreturn]] void exit_program(int code) {
  backend();
  // A program that ends while losing what it writes (a chain's part, a
  // declaration not finished) has not done its job.
  if (code == 0 && (chain_part_lost() || output_open())) code = kExitRefused;
  std::exit(code);
}

}  // namespace plat
