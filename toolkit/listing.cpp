// The paged listing and its destinations: the viewer, a named text file,
// an HTML file in a browser.
#include "toolkit/choices.h"
#include "toolkit/listing.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/letters.h"
#include "toolkit/start_program.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"


const char kHtmlHead[] =
    "<html><head><meta http-equiv=Content-Type content='text/html;charset=UTF-8'></head><body><pre><tt>";
const char kHtmlEnd[] = "\n</tt></pre></body></html>";

namespace {

constexpr const char* kViewerListing = "L.LST";
constexpr uint16_t kDefaultRows = 24;  // what the destination choices enlarge
constexpr uint16_t kViewerRows = 85;
constexpr uint16_t kFileRows = 65520;

// The buffer in front of the listing file (the system's buf); a write that
// fails is remembered and reported when the file is closed.
struct ListingBuffer {
  char bytes[64 * 1024];
  size_t used = 0;
  bool failed = false;
  int64_t kept = -1;  // appending: the file's length before; -1 created anew

  void flush() {
    if (used && plat::write_fully(listing.fis, bytes, used) != used) failed = true;
    used = 0;
  }
  void add(const char* p, size_t n) {
    if (n <= sizeof bytes - used) {  // room for all of it: the usual case
      std::memcpy(bytes + used, p, n);
      used += n;
      return;
    }
    while (n > 0) {
      if (used == sizeof bytes) flush();
      size_t k = std::min(n, sizeof bytes - used);
      std::memcpy(bytes + used, p, k);
      used += k;
      p += k;
      n -= k;
    }
  }
};
ListingBuffer buf;

// Box character of code page 852 -> its plain replacement (0: none).
struct FrameTable {
  char plain[256] = {};
  constexpr FrameTable() {
    for (uint8_t c : {218, 196, 194, 191, 192, 193, 217}) plain[c] = '-';
    for (uint8_t c : {195, 197, 180, 179}) plain[c] = '|';
  }
};
constexpr FrameTable kFrames;

// A line break as the system's text-mode streams wrote it: CR LF.
void line_break() { buf.add("\r\n", 2); }

// Adds n bytes of text as the system's text-mode streams wrote it: "\n"
// as CR LF. An HTML listing gets its code page 852 text as UTF-8 (browsers
// know no code page 852); text listings keep their bytes.
void put(const char* s, size_t n) {
  const bool html = listing.tip_iesire == kHtmlFile;
  while (n > 0) {
    // The bytes up to the next one that changes go in at once.
    size_t k = 0;
    if (html) {
      while (k < n && s[k] != '\n' && static_cast<uint8_t>(s[k]) < 0x80) ++k;
    } else {
      const void* nl = std::memchr(s, '\n', n);
      k = nl ? static_cast<size_t>(static_cast<const char*>(nl) - s) : n;
    }
    buf.add(s, k);
    s += k;
    n -= k;
    if (n == 0) return;
    if (*s == '\n') {
      line_break();
    } else {
      char utf8[3];
      buf.add(utf8, plat::cp852_to_utf8(static_cast<uint8_t>(*s), utf8));
    }
    ++s;
    --n;
  }
}
void put(const char* s) { put(s, std::strlen(s)); }

// A program that ends without closing its listing (exit_program) still
// leaves in the file every row it wrote, as the system's streams did; and
// while it waits for a key the file holds every row written so far.
void flush_held_rows() {
  if (listing.fis >= 0) buf.flush();
}

// A listing made anew over an earlier file of the program's own: a file of
// its own, with the rights of a new file (plat::let_go_earlier).
int replace_listing(const char* name) {
  if (plat::let_go_earlier(name) < 0) return -1;
  return plat::open_file(name, plat::kWriteOnly | plat::kCreate | plat::kExclusive, 0666);
}

// Opens the listing file: "w" anew or "a" for appending; -1 when it cannot
// be opened.
int open_stream(const char* name, char mode) {
  static const bool flushed_at_exit = std::atexit(flush_held_rows) == 0;
  (void)flushed_at_exit;
  plat::on_key_wait(flush_held_rows);
  int flags = plat::kWriteOnly | plat::kCreate | (mode == 'w' ? plat::kTruncate : plat::kAppend);
  buf.used = 0;
  buf.failed = false;
  int fd = mode == 'w' ? replace_listing(name) : -1;
  if (fd < 0) fd = plat::open_file(name, flags, 0666);
  // A listing made anew over a plain file this user may not write
  // (another user's) or may not write in place (a file of several names):
  // that name is removed and a file of its own made, never written
  // through. A link, a FIFO or a device at the name is refused, naming it,
  // as at every output's name. Where the name cannot be removed either,
  // the open's own reason is said (a folder this user may not write:
  // EACCES, not the absent file's ENOENT of the removal).
  const int open_error = errno;
  const bool replaceable = fd < 0 && mode == 'w' && !plat::not_a_file_at(name);
  errno = open_error;
  if (replaceable && (errno == plat::kNotAPlainFile || errno == EACCES || errno == EPERM)) {
    const int refused = errno;
    if (plat::unlink_file(name) == 0)
      fd = plat::open_file(name, plat::kWriteOnly | plat::kCreate | plat::kExclusive, 0666);
    else
      errno = refused;
  }
  buf.kept = mode == 'w' || fd < 0 ? -1 : plat::file_length(fd);
  return fd;
}

void open_listing(char mode) {
  listing.fis = open_stream(listing.nume_fisier, mode);
  if (listing.fis >= 0) return;
  // Out of handles is what the system's message means; any other refusal
  // names the file and the system's reason.
  if (errno == EMFILE || errno == ENFILE) fail_fast("\nProbabil FILES din CONFIG.SYS prea mic");
  const std::string refused = file_refusal(listing.nume_fisier);
  if (!refused.empty()) fail_fast("%s", refused.c_str());
  fail_fast("\nNu pot crea fisierul %s: %s.", listing.nume_fisier, std::strerror(errno));
}

// Closes the listing file; a write that failed on the way is reported now.
void close_listing() {
  if (listing.fis < 0) return;
  buf.flush();
  bool failed = buf.failed;
  // A listing cut short is not left as if whole: one appended to goes back
  // to what it held, one created anew goes.
  if (failed && buf.kept >= 0) (void)!::ftruncate(listing.fis, buf.kept);
  if (::close(listing.fis) != 0) failed = true;
  listing.fis = -1;
  if (failed && buf.kept < 0) plat::unlink_file(listing.nume_fisier);
  if (failed) fail_fast("\nEROARE de SCRIERE pe DISC sau DISC PLIN\n\nFisier %s.", listing.nume_fisier);
}

void enlarge_page(uint16_t rows) {
  if (listing.nrpag == kDefaultRows) listing.nrpag = rows;
}

// Options e and w: "L.LST" created anew, shown with the viewer.
void open_viewer_listing(uint8_t destination) {
  listing.tip_iesire = destination;
  enlarge_page(kViewerRows);
  start.margine_stanga = 0;
  std::strcpy(listing.nume_fisier, kViewerListing);
  open_listing('w');
}

// "Fisier de iesire:" and a field of 40 characters showing "L"; Enter on
// it takes "L"; trailing blanks are dropped.
// A name of the listing file refused: ".lst" is added to it.
constexpr char kNoFileName[] = "Tastati un nume fara punct si fara spatii: se adauga .lst.";
// Why the listing's other questions refuse an answer.
constexpr char kFileNameKeys[] = "Tastati numele fisierului si Enter (Enter singur da L).";
constexpr char kPageRows[] = "O pagina are intre 10 si 999 de randuri.";
constexpr char kFromColumn[] = "Coloana de inceput este intre 001 si 999.";
constexpr char kToColumn[] = "Coloana de sfarsit este intre %03u si 999.";
constexpr char kRecreateOrAppend[] = "Tastati 1 (il recreati) sau 2 (adaugati in el).";

void ask_file_name() {
  cprintf("\nFisier de iesire:");
  int x = wherex(), y = wherey();
  cprintf("L%40s", "");
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    char out[41];
    int rc = cit_text(40, out);
    if (rc == 13) {
      std::strcpy(listing.nume_fisier, "L");
      return;
    }
    if (rc != 0) {
      note.refuse(kFileNameKeys);
      continue;
    }
    int n = 40;
    while (n > 0 && out[n - 1] == ' ') --n;
    std::memcpy(listing.nume_fisier, out, static_cast<size_t>(n));
    listing.nume_fisier[n] = '\0';
    return;
  }
}

// A number of up to `digits` digits at the cursor, `shown` written there
// first; Enter on the empty field gives `if_empty`. Asked again, with the
// beep and `why` on the status line, until `ok` takes the value.
template <typename Ok>
unsigned ask_number(uint8_t digits, const char* shown, unsigned if_empty, const char* why, Ok ok) {
  unsigned v = 0;
  ask_at_cursor(shown, [&](StatusLine& note) {
    char out[8];
    // A one-digit answer is a menu's choice: it is taken as typed.
    const int rc = citire_numar(digits, 0, 0, out, digits == 1);
    v = rc == 13 ? if_empty : static_cast<unsigned>(std::atoi(out));
    if ((rc == 0 || rc == 13) && ok(v)) return true;
    note.refuse(why);
    return false;
  });
  return v;
}

// Option c: the column window.
void ask_column_window() {
  cprintf("\nDin coloana (001-999):");
  int x = wherex(), y = wherey();
  listing.LEFT = static_cast<uint16_t>(ask_number(3, "", 0, kFromColumn, [](unsigned v) { return v != 0; }));
  gotoxy(x + 3 + 4, y);
  cprintf("Pana in coloana (%u-999):", listing.LEFT);
  char why[64];
  std::snprintf(why, sizeof why, kToColumn, listing.LEFT);
  listing.RIGHT = static_cast<uint16_t>(ask_number(3, "", 0, why, [](unsigned v) { return v >= listing.LEFT; }));
}

// The system's form of a listing name: every '/' as '\'.
std::string system_form(const char* name) {
  std::string s = name;
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// The file behind a listing name as a path of this machine, absolute, as
// a browser is handed it.
std::string absolute_path(const char* name) {
  std::string p = plat::resolve_path(system_form(name));
  if (!p.empty() && p[0] == '/') return p;
  char dir[4096];
  if (!::getcwd(dir, sizeof dir)) return p;
  return std::string(dir) + "/" + p;
}

// The suite's viewer from the program folder, with the viewer mode and
// the file; the program waits until it ends.
void show_with_viewer(const char* name) {
  sh(std::string(start.pathp) + "VWR", {std::to_string(start.tip_prn), system_form(name)});
}

}  // namespace

int apasa() {
  switch (listing.tip_iesire) {
    case kTextFile:
    case kViewerFile:
      put("\f");
      return 0;
    case kHtmlFile:
      put(kHtmlEnd);
      put(kHtmlHead);
      return 0;
  }
  // The prompt goes on a new line at every turn, the page scrolling: a
  // refusal says why after the answer, on the prompt's own line.
  auto refuse = refuse_on_line;
  for (;;) {
    cprintf("\nPag:%u (e,x,d,?,i,w,c,Enter):", listing.pag + 1u);
    char answer[4] = {};
    int rc = read_choice(1, answer);
    if (rc == 13) {
      answer[0] = 'E';
    } else if (rc != 0) {
      refuse(kNotAnOption);
      continue;
    }
    switch (std::toupper(static_cast<unsigned char>(answer[0]))) {
      case 'E':
        if (listing.nume_fisier[0]) return 0;
        open_viewer_listing(kViewerFile);
        return 0;
      case 'W':
        open_viewer_listing(kTextFile);
        return 0;
      case 'D': {
        if (listing.nume_fisier[0]) return 0;
        enlarge_page(kFileRows);
        listing.tip_iesire = kTextFile;
        for (;;) {
          ask_file_name();
          // A name left empty (only blanks typed) is refused as well.
          if (listing.nume_fisier[0] && !std::strpbrk(listing.nume_fisier, ". ")) break;
          refuse(kNoFileName);
        }
        size_t n = std::strlen(listing.nume_fisier);
        bool append = listing.nume_fisier[n - 1] == '+';
        if (append) listing.nume_fisier[--n] = '\0';
        std::strcat(listing.nume_fisier, ".lst");
        if (append) {
          bool existed = plat::access_file(listing.nume_fisier) == 0;
          open_listing('a');
          if (existed) put("\f");
        } else {
          open_listing('w');
        }
        return 0;
      }
      case 'I':
        ask_file_name();
        listing.nrpag = kFileRows;
        start.margine_stanga = 0;
        listing.tip_iesire = kHtmlFile;
        upper_case(listing.nume_fisier, std::strlen(listing.nume_fisier));
        std::strcat(listing.nume_fisier, ".HTM");
        open_listing('w');
        put(kHtmlHead);
        return 0;
      case '?':
        cernrpag();
        continue;
      case 'C':
        ask_column_window();
        continue;
      case 'X':
        return 1;
      default:
        // No destination yet: this page goes nowhere, the question comes
        // back at the next page break.
        return 0;
    }
  }
}

namespace {

// SCR of a row of n bytes: its columns LEFT to RIGHT (option c; all of
// them unless the user chose a window).
void scr_row(const char* row, size_t n) {
  if (listing.fis < 0) return;
  const size_t from = listing.LEFT > 0 ? listing.LEFT - 1u : 0u;
  row += std::min(from, n);
  n -= std::min(from, n);
  if (listing.RIGHT >= listing.LEFT) n = std::min<size_t>(n, listing.RIGHT - from);
  line_break();
  if (listing.tip_iesire != kHtmlFile) {
    put(row, n);
    return;
  }
  // A row is text, never markup: a name holding '<' or '&' shows as it is
  // and starts nothing in the browser.
  char escaped[kGhilimezMax];
  for (size_t at = 0; at < n; at += 255) {
    uint8_t k = static_cast<uint8_t>(std::min<size_t>(255, n - at));
    ghilimez(row + at, k, escaped);
    put(escaped);
  }
}

}  // namespace

void SCR(const char* row) { scr_row(row, std::strlen(row)); }

void Scr(char* row) { listing_row(row, std::strlen(row)); }

void listing_row(char* row, size_t n) {
  if (start.tip_prn == 4) plain_frames(row, n);
  scr_row(row, n);
}

void listing_raw(const char* text) {
  if (listing.fis < 0) return;
  put(text);
}

void end_listing_file() { close_listing(); }

void reset_listing() {
  close_listing();
  listing.tip_iesire = kNoDestination;
  listing.nume_fisier[0] = '\0';
}

void plain_frames(char* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (char c = kFrames.plain[static_cast<uint8_t>(text[i])]) text[i] = c;
}

void cernrpag() {
  cprintf("\nNumar de randuri pe pagina:");
  listing.nrpag = static_cast<uint16_t>(ask_number(3, "85 ", kViewerRows, kPageRows, [](unsigned v) { return v > 9; }));
  listing.nr = static_cast<uint16_t>(listing.nrpag + 1);
}

void gatov() {
  if (_alloc) DEALLOC();
  switch (listing.tip_iesire) {
    case kHtmlFile: {
      put(kHtmlEnd);
      put("\n");
      close_listing();
      // "Iexplore" is whatever the table of outside programs puts behind
      // that name.
      if (!plat::outside_program_found("Iexplore")) end_html_unshown("\nNu pot lansa Internet Explorer.");
      sh("Iexplore", absolute_path(listing.nume_fisier));
      plat::exit_program(0);
    }
    case kTextFile:
    case kViewerFile:
      close_listing();
      show_with_viewer(listing.nume_fisier);
      plat::exit_program(0);
  }
  end_after_key("\nSFARSIT PROGRAM. Apasa o tasta...");
}

void inapoi() {
  if (listing.tip_iesire != kViewerFile) gatov();
  close_listing();
  // A column window chosen for this listing is not the next one's.
  listing.LEFT = ListingState{}.LEFT;
  listing.RIGHT = ListingState{}.RIGHT;
  show_with_viewer(kViewerListing);
  clrscr();
  cprintf("\nCum vrei sa scrii de acum incolo in fisierul %s ?", listing.nume_fisier);
  cprintf("\n1.Il recreezi din nou (de la inceput)");
  cprintf("\n2.Adaugi in el (in continuare)");
  cprintf("\nOptiune (1,2):");
  unsigned choice = ask_number(1, "1", 1, kRecreateOrAppend, [](unsigned v) { return v == 1 || v == 2; });
  listing.fis = open_stream(listing.nume_fisier, choice == 1 ? 'w' : 'a');
  if (listing.fis < 0) fail_fast("\nNu pot deschide %s.", listing.nume_fisier);
  if (choice == 2) put("\f");
}

// The file stays where the user named it: a browser may hand it to an
// instance already running and end at once, and the page is the user's
// listing, kept like a text listing is.
void GATA() {
  close_listing();
  std::string path = absolute_path(listing.nume_fisier);
  clrscr();
  unsigned i = start.setari[1];
  if (i >= sizeof browsere / sizeof browsere[0]) i = 0;
  sh(browsere[i], path);
  plat::exit_program(0);
}

void end_html_unshown(const char* lead) {
  unsigned i = start.setari[1];
  if (i >= sizeof browsere / sizeof browsere[0]) i = 0;
  end_after_key("%s\n%s\nListarea este in fisierul %s\nSFARSIT PROGRAM. Apasa o tasta...", lead,
                missing_outside(browsere[i]).c_str(), absolute_path(listing.nume_fisier).c_str());
}

void Semigrafice(char* area, int rows, int cols) {
  constexpr uint8_t kH = 196, kV = 179;
  auto at = [&](int r, int c) -> uint8_t& { return reinterpret_cast<uint8_t*>(area)[r * cols + c]; };
  auto letter = [&](int r, int c) {
    if (c < 0 || c >= cols) return false;
    uint8_t ch = at(r, c);
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      uint8_t& ch = at(r, c);
      if (ch == '|') ch = kV;
      if (ch != '-') continue;
      // A hyphen inside a word stays.
      bool word = c == 0 ? letter(r, 1) : c == cols - 1 ? letter(r, c - 1) : letter(r, c - 1) || letter(r, c + 1);
      if (!word) ch = kH;
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        bool left = c > 0 && at(r, c - 1) == kH;
        bool right = c < cols - 1 && at(r, c + 1) == kH;
        bool above = r > 0 && at(r - 1, c) == kV;
        bool below = r < rows - 1 && at(r + 1, c) == kV;
        int k = (left ? 8 : 0) | (right ? 4 : 0) | (above ? 2 : 0) | (below ? 1 : 0);
        uint8_t& ch = at(r, c);
        switch (k) {
          case 0b1111: ch = 197; break;  // ┼
          case 0b1101: ch = 194; break;  // ┬
          case 0b1110: ch = 193; break;  // ┴
          case 0b0111: ch = 195; break;  // ├
          case 0b0101: ch = 218; break;  // ┌
          case 0b0110: ch = 192; break;  // └
          case 0b1011: ch = 180; break;  // ┤
          case 0b1001: ch = 191; break;  // ┐
          case 0b1010: ch = 217; break;  // ┘
          case 0b0011:
            if (c > 0 && c < cols - 1) ch = kV;
            break;
        }
      }
    }
  }
}
