// Cell buffer, console output semantics, the two backends and the trace.
#include "platform/console.h"
#include "platform/end_of_keys.h"
#include "platform/job_control.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
#include <memory>

#include "platform/charset.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/keys.h"
#include "platform/paths.h"

namespace plat {
namespace {

// The terminal's own keys: a read takes every byte waiting, so a paste
// comes whole; a resize that interrupts the wait redraws the screen.
class TerminalKeys final : public KeySource {
 public:
  int read(uint8_t* buf, int cap, int timeout_ms) override;
  void flush() override { tcflush(STDIN_FILENO, TCIFLUSH); }
};

// The byte that stands for an extended key's first byte among the decoded
// keys: the terminal's own byte 0xE0 is the character Ó.
constexpr int kExtendedMark = 0x1E0;

struct Backend {
  bool terminal = false;
  bool tty = false;         // stdin is a terminal
  bool dumb = false;        // TERM=dumb: no colours, no cursor moves
  TerminalCharset charset;
  std::unique_ptr<TerminalCharset> own_charset;  // while tests feed keys in another set
  std::string last_dumb;    // what a dumb terminal was last shown
  bool raw = false;
  bool ended = false;
  termios saved{};
  TerminalKeys own_keys;
  KeySource* keys = &own_keys;
  std::deque<uint8_t> burst;  // bytes of the last read (a script's marked burst) not yet handed out
  std::deque<int> pending;    // bytes of a decoded key still to hand out
  const char* trace = nullptr;
  int trace_fd = -2;        // the trace's handle; -2 not opened yet, -1 none
  unsigned long keys_read = 0;
  std::string out;          // terminal output being composed
  long long shown_at = -1000;  // when the terminal was last drawn, in ms
  bool small = false;          // the request for room is shown, not the screen
  bool in_burst = false;       // the last byte handed out came with other keys
  unsigned long pasted = 0;    // bytes handed out that came with other keys
  bool malformed = false;      // bytes that are no UTF-8 came since the last take_malformed_input
  bool extended = false;       // the last byte handed out began an extended key
  bool scan_next = false;      // script backend: the next byte is a scan code
};

ScreenBuffer g_screen;
Backend* g_backend = nullptr;
void (*g_key_wait)() = nullptr;
void (*g_dropped)(char32_t, bool) = nullptr;
void (*g_malformed)() = nullptr;
// The exit code at the end of the input; -1: the backend's own (3, 0).
int g_end_of_keys_code = -1;

// The terminal's size, read at every drawing; a resize interrupts the wait
// for a key so the screen is drawn again at once, as does a return from
// Ctrl+Z (the terminal may show anything by then).
volatile sig_atomic_t g_resized = 0;
// A hang-up (the window closed): the key reader ends the program as it
// would end after its last key, what it holds saved by its hang-up routine.
volatile sig_atomic_t g_hung_up = 0;
void (*g_hang_up)() = nullptr;
// Ctrl+Z where nothing would bring the program on again: it goes on as it
// was, and the key reader has the note shown.
volatile sig_atomic_t g_stop_unavailable = 0;
void (*g_stop_note)() = nullptr;
// The terminal's modes while the program has it, for the signal handlers.
volatile sig_atomic_t g_raw_now = 0;
termios g_raw_modes{};
termios g_saved_modes{};
// Where the screen goes: standard output when it is the terminal, else the
// terminal the keys come from.
int g_out = STDOUT_FILENO;
// TERM=dumb: the screen is sent as lines of text, with no control sequence.
volatile sig_atomic_t g_dumb = 0;
int g_term_rows = kRows, g_term_cols = kCols;
// Where the cursor goes when the program leaves the terminal (formatted
// beforehand: the signal handler writes it as it is): the row below the
// screen, so the last screen stays whole and the prompt starts under it.
char g_below[32] = "\x1b[26;1H";
size_t g_below_len = 7;

void on_resize(int) { g_resized = 1; }

void read_terminal_size() {
  winsize ws{};
  if (::ioctl(g_out, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    g_term_rows = ws.ws_row;
    g_term_cols = ws.ws_col;
  }
  // A terminal of 25 rows or fewer has no row below the screen: the
  // prompt's line pushes the first row up, as nothing else can make room.
  const char* below = g_dumb ? "\r\n" : g_term_rows > kRows ? "\x1b[26;1H" : "\x1b[25;1H\r\n";
  g_below_len = std::strlen(below);
  std::memcpy(g_below, below, g_below_len + 1);
}

// The one line shown while the terminal is smaller than the screen.
constexpr char kTooSmall[] = "Terminal prea mic: marimea minima este 80 x 24";
// The rows a terminal needs: the screen's 25, or 24 with the status line
// shown over the 24th while it holds something (see view_rows).
constexpr int kMinRows = kRows - 1;

void write_all(int fd, const char* p, size_t n) {
  if (fd >= 0) write_fully(fd, p, n, Writer::console);
}

// What the terminal gets back when the program leaves it: default colours,
// the cursor shown in its own shape.
constexpr char kResetLook[] = "\x1b[0m\x1b[0 q\x1b[?25h";

void enter_raw(Backend& b) {
  if (!b.tty || b.raw) return;
  termios t = b.saved;
  cfmakeraw(&t);
  // Ctrl+C (and Ctrl+\) still interrupt the program, which restores the
  // terminal on its way out; Ctrl+Z stops it, the terminal given back
  // first and taken again, the screen drawn anew, when it goes on.
  t.c_lflag |= ISIG;
  g_raw_modes = t;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &t);
  b.raw = true;
  g_raw_now = 1;
}

void leave_raw(Backend& b) {
  if (!b.tty || !b.raw) return;
  g_raw_now = 0;
  if (!g_dumb) write_all(g_out, kResetLook, sizeof kResetLook - 1);
  write_all(g_out, g_below, g_below_len);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &b.saved);
  b.raw = false;
}

// The trace file CONSOLE_TRACE names, opened once for the run through the
// file layer: its folders walked with no link followed, no link at its
// name, never waited on (a FIFO is opened without waiting and refused, as
// is anything but a plain file), and only a file of this user is written
// (made for this user alone when absent). -1 when there is none or it is
// refused (said once on standard error).
int trace_handle(Backend& b) {
  if (b.trace_fd != -2) return b.trace_fd;
  b.trace_fd = -1;
  if (!b.trace || !*b.trace) return -1;
  int fd = open_beneath(b.trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
    ::close(fd);
    fd = -1;
    errno = kNotAPlainFile;
  }
  if (fd < 0) {
    const std::string why = errno == kNotAPlainFile || errno == ELOOP || errno == ENXIO
                                ? "not a plain file of this user, or a folder of its path is a link"
                                : std::strerror(errno);
    std::fprintf(stderr, "CONSOLE_TRACE %s refused: %s; no trace is written.\n", b.trace, why.c_str());
    return -1;
  }
  if (fd <= 2) {
    // Handles 0, 1 and 2 are the console's.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
  }
  b.trace_fd = fd;
  return fd;
}

void append_trace(const char* what) {
  Backend& b = *g_backend;
  const int fd = trace_handle(b);
  if (fd < 0) return;
  char head[64];
  std::snprintf(head, sizeof head, "--- %s cursor %d,%d ---\n", what, g_screen.x + 1, g_screen.y + 1);
  std::string text = head + screen_text();
  write_all(fd, text.data(), text.size());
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
    if (g_hung_up) return -1;
    ssize_t r = ::read(STDIN_FILENO, buf, static_cast<size_t>(cap));
    if (r > 0) return static_cast<int>(r);
    if (r < 0 && errno == EINTR) {
      if (g_hung_up) return -1;
      const bool noted = g_stop_unavailable && g_stop_note;
      if (g_stop_unavailable) {
        g_stop_unavailable = 0;
        if (g_stop_note) g_stop_note();
      }
      if (g_resized || noted) refresh();
      continue;
    }
    // A terminal in raw mode reads nothing, or fails (EIO), only once it
    // is gone: the window closed, which the hang-up signal may tell later
    // or never. Either way it is the same hang-up.
    g_hung_up = 1;
    return -1;
  }
}

// The terminal put in `modes` from a signal handler, only while this
// process group has it: a program that no longer has it (the shell took it
// back already, as it does once a launcher before this program stopped)
// leaves it to the shell. SIGTTOU is held meanwhile, so that a change of
// hands between the test and the change never stops the program inside its
// handler. True when it was changed.
bool set_modes_if_foreground(const termios& modes) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  const bool foreground = ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
  if (foreground) tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return foreground;
}

// The terminal as the program found it, from a signal handler.
void give_terminal_back() {
  if (!g_raw_now || !set_modes_if_foreground(g_saved_modes)) return;
  if (!g_dumb) write_all(g_out, kResetLook, sizeof kResetLook - 1);
  write_all(g_out, g_below, g_below_len);
}

// The terminal in the program's modes again, once it has it; a program sent
// on in the background takes it when it is brought to the foreground, which
// continues it again.
void take_terminal_again() {
  if (g_raw_now) set_modes_if_foreground(g_raw_modes);
}

void on_signal(int sig) {
  rollback_outputs();
  give_terminal_back();
  g_raw_now = 0;
  signal(sig, SIG_DFL);
  raise(sig);
}

// The parent process of `pid` from /proc (-1 when unknown), with calls a
// signal handler may make.
pid_t parent_of(pid_t pid) {
  char path[40] = "/proc/";
  char digits[16];
  int n = 0;
  for (unsigned long v = static_cast<unsigned long>(pid); n == 0 || v != 0; v /= 10)
    digits[n++] = static_cast<char>('0' + v % 10);
  size_t at = 6;
  while (n > 0) path[at++] = digits[--n];
  std::memcpy(path + at, "/stat", 6);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  text[got] = '\0';
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const char* p = std::strrchr(text, ')');
  if (!p || p[1] != ' ' || p[2] == '\0' || p[3] != ' ') return -1;
  return static_cast<pid_t>(std::strtol(p + 4, nullptr, 10));
}

// Whether a stop from the terminal would stop this program: only where a
// process of its session outside its process group (a shell with job
// control) waits to take the terminal back and bring it on again. A group
// without one (script -c, luit, a terminal's -e command, ssh -t host cmd)
// is orphaned, and the system does not stop it.
bool stop_has_a_keeper() {
  const pid_t group = ::getpgrp(), session = ::getsid(0);
  pid_t p = ::getpid();
  for (int depth = 0; depth < 64; ++depth) {
    p = depth == 0 ? ::getppid() : parent_of(p);
    if (p <= 1) return false;
    const pid_t its_group = ::getpgid(p);
    if (its_group < 0) return false;
    if (its_group != group) return ::getsid(p) == session;
  }
  return false;
}

// Ctrl+Z: the terminal given back, then the stop itself; on going on (fg)
// the program's modes again and the whole screen drawn anew. Where nothing
// would bring it on again (no job control), the program and the terminal
// stay as they are and the key reader says why.
volatile sig_atomic_t g_continued = 0;

void on_stop(int sig) {
  const int saved_errno = errno;
  if (!stop_has_a_keeper()) {
    g_stop_unavailable = 1;
    errno = saved_errno;
    return;
  }
  give_terminal_back();
  signal(sig, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  g_continued = 0;
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);
  // Here once continued, or at once where the system would not stop the
  // program after all: then the terminal is taken again and redrawn.
  struct sigaction sa{};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
  if (!g_continued) {
    take_terminal_again();
    g_resized = 1;
    g_stop_unavailable = 1;
  }
  errno = saved_errno;
}

// Going on after a stop (Ctrl+Z, or a stop signal from elsewhere): the
// terminal in the program's modes, the screen to be drawn whole.
void on_continue(int) {
  const int saved_errno = errno;
  g_continued = 1;
  take_terminal_again();
  g_resized = 1;
  errno = saved_errno;
}

void on_hang_up_signal(int) { g_hung_up = 1; }

Backend& backend() {
  if (g_backend) return *g_backend;
  g_backend = new Backend;
  Backend& b = *g_backend;
  // Keys from a terminal make the terminal backend; the screen goes to
  // standard output when that is the terminal, else to the terminal itself
  // (standard error, or the process's terminal), so that a redirected
  // output never turns the terminal's keys into a script.
  b.terminal = b.tty = isatty(STDIN_FILENO);
  if (b.tty && !isatty(STDOUT_FILENO)) {
    g_out = isatty(STDERR_FILENO) ? STDERR_FILENO : ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  }
  b.trace = std::getenv("CONSOLE_TRACE");
  b.charset = make_terminal_charset("UTF-8", false);
  // A write past the file-size limit fails (EFBIG) and is answered like a
  // full disk, instead of ending the program without a word.
  signal(SIGXFSZ, SIG_IGN);
  if (b.terminal) {
    tcgetattr(STDIN_FILENO, &b.saved);
    g_saved_modes = b.saved;
    const char* term = std::getenv("TERM");
    b.dumb = term && std::strcmp(term, "dumb") == 0;
    g_dumb = b.dumb;
    b.charset = make_terminal_charset(locale_codeset(), b.dumb);
    for (int sig : {SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
      signal(sig, on_signal);
    // No SA_RESTART: a resize, a return from Ctrl+Z and a hang-up
    // interrupt the wait for a key.
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_resize;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = on_continue;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = on_stop;
    sigaction(SIGTSTP, &sa, nullptr);
    // A program started to ignore hang-ups (nohup) goes on ignoring them.
    struct sigaction before{};
    sigaction(SIGHUP, nullptr, &before);
    if (before.sa_handler != SIG_IGN) {
      sa.sa_handler = on_hang_up_signal;
      sigaction(SIGHUP, &sa, nullptr);
    }
    read_terminal_size();
    enter_raw(b);
    if (!b.dumb) {
      static const char clear[] = "\x1b[0m\x1b[2J";
      write_all(g_out, clear, sizeof clear - 1);
    }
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
    uint8_t raw[4096];
    int n = b.keys->read(raw, sizeof raw, timeout_ms);
    if (n < 0) return -1;
    if (n == 0) return -2;
    // A terminal of another set than UTF-8: its bytes as UTF-8, a byte the
    // set does not map as one that is no UTF-8 (refused with its note).
    const std::string text =
        terminal_bytes_to_utf8(b.charset, std::string_view(reinterpret_cast<const char*>(raw), static_cast<size_t>(n)));
    const auto* buf = reinterpret_cast<const uint8_t*>(text.data());
    n = static_cast<int>(text.size());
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
  for (int i = 0; i < k.n; ++i) b.pending.push_back(i == 0 && k.n == 2 && k.b[0] == 0xE0 ? kExtendedMark : k.b[i]);
  if (k.malformed && k.n == 0 && !k.dropped && g_malformed) {
    // Nothing typed with them: their note now, not at the next key.
    g_malformed();
    refresh();
  } else {
    b.malformed = b.malformed || k.malformed;
  }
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
  return g_term_rows < kMinRows || g_term_cols < kCols;
}

const std::string& terminal_codeset() { return backend().charset.name; }

bool terminal_is_utf8() { return backend().charset.utf8; }

int terminal_output_fd() {
  backend();
  return g_out;
}

void on_hang_up(void (*save)()) { g_hang_up = save; }

void on_stop_unavailable(void (*note)()) { g_stop_note = note; }

void on_malformed_input(void (*hook)()) { g_malformed = hook; }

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

namespace {

bool row_blank(int r) {
  for (const Cell& c : g_screen.cells[r])
    if (c.ch != ' ' && c.ch >= 0x20) return false;
  return true;
}

// The screen's rows the terminal shows, top to bottom. A terminal of 25
// rows or more shows all 25; one of 24 shows the first 24 while the status
// line (row 25) is blank and the cursor is not on it, else the status line
// in place of row 24, or, while the cursor is on row 24 or 25, rows 2 to
// 25: the lines a program printed last (its last message on row 24, then
// "press a key" on row 25) and a note beside a field on row 25 show whole.
int view_rows(int rows[kRows]) {
  int n = 0;
  if (g_term_rows >= kRows) {
    for (int r = 0; r < kRows; ++r) rows[n++] = r;
    return n;
  }
  const bool status = g_screen.y == kRows - 1 || !row_blank(kRows - 1);
  const int from = status && g_screen.y >= kRows - 2 ? 1 : 0;
  for (int r = from; n < kMinRows; ++r)
    if (!(status && from == 0 && r == kRows - 2)) rows[n++] = r;
  return n;
}

// The request for room, broken at blanks to the terminal's width, so that
// the size it names is shown whole.
std::string too_small_lines() {
  std::string out, line;
  const size_t width = static_cast<size_t>(std::max(g_term_cols, 1));
  std::string_view text = kTooSmall;
  while (!text.empty()) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\r\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  return out + line;
}

// A dumb terminal gets the screen as lines of text, each time it changes.
void refresh_dumb(Backend& b) {
  std::string text;
  int rows[kRows];
  const int n = view_rows(rows);
  for (int i = 0; i < n; ++i) {
    std::string line;
    for (const Cell& c : g_screen.cells[rows[i]]) line += b.charset.shown[c.ch < 0x20 ? ' ' : c.ch];
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\r\n";
  }
  if (text == b.last_dumb) return;
  b.last_dumb = text;
  write_all(g_out, text.data(), text.size());
}

}  // namespace

void refresh() {
  Backend& b = backend();
  if (!b.raw) return;
  b.shown_at = now_ms();
  std::string& o = b.out;
  o.clear();
  bool resized = g_resized;
  g_resized = 0;
  read_terminal_size();
  if (b.dumb) return refresh_dumb(b);
  if (terminal_too_small()) {
    // The request for room alone; keys do nothing, and the screen comes
    // back whole once the terminal is large enough.
    o += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    o += too_small_lines();
    o += "\x1b[?25h";
    b.small = true;
    write_all(g_out, o.data(), o.size());
    return;
  }
  o += "\x1b[?25l";
  // What a resize or the request for room left around the screen goes.
  if (resized || b.small) o += "\x1b[0m\x1b[2J";
  b.small = false;
  o += "\x1b[H";
  int last = -1;
  int rows[kRows];
  const int n = view_rows(rows);
  int cursor_row = n;
  for (int i = 0; i < n; ++i) {
    const int r = rows[i];
    if (r == g_screen.y) cursor_row = i + 1;
    o += "\x1b[" + std::to_string(i + 1) + ";1H";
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
      o += b.charset.shown[cell.ch < 0x20 ? ' ' : cell.ch];
    }
  }
  o += "\x1b[0m\x1b[" + std::to_string(cursor_row) + ";" + std::to_string(g_screen.x + 1) + "H";
  o += g_screen.cursor_type == 2 ? "\x1b[6 q" : "\x1b[2 q";
  o += "\x1b[?25h";
  write_all(g_out, o.data(), o.size());
}

void on_key_wait(void (*hook)()) { g_key_wait = hook; }

void on_dropped_character(void (*hook)(char32_t, bool)) { g_dropped = hook; }

void set_end_of_keys_code(int code) { g_end_of_keys_code = code; }

namespace {

// The window closed: what the program holds is saved as its normal end
// would save it, and it ends as a program stopped before its job was
// done (or as its job decided, where it had said so).
[[noreturn]] void hang_up() {
  if (void (*save)() = g_hang_up) {
    g_hang_up = nullptr;
    save();
  }
  exit_program(g_end_of_keys_code < 0 ? kExitRefused : g_end_of_keys_code);
}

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
      if (c < 0 && g_hung_up) hang_up();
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
  if (b.terminal) {
    b.extended = k == kExtendedMark;
    if (b.extended) k = 0xE0;
  } else {
    b.extended = !b.scan_next && (k == 0 || k == 0xE0);
    b.scan_next = b.extended;
  }
  return k;
}

bool key_byte_extended() { return backend().extended; }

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

void use_terminal_keys(KeySource* source, const std::string& codeset) {
  Backend& b = backend();
  b.keys = source ? source : &b.own_keys;
  b.terminal = source ? true : b.tty;
  if (source) {
    if (!b.own_charset) b.own_charset = std::make_unique<TerminalCharset>(b.charset);
    b.charset = make_terminal_charset(codeset, false);
  } else if (b.own_charset) {
    b.charset = *b.own_charset;
    b.own_charset.reset();
  }
  b.burst.clear();
  b.pending.clear();
  b.scan_next = false;
}

void bell() {
  Backend& b = backend();
  if (b.raw) write_all(g_out, "\a", 1);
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
