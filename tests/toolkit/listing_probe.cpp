// A small program over the listing and the shared helpers for the
// end-to-end tests: its first word picks a scenario, the environment
// variable PROBE gives its values ('|' between them).
//
//   report   nrpag|pages|end|cell|row
//                              a listing of `pages` pages, ended by gatov,
//                              inapoi, or "twice" (two listings through
//                              inapoi, then gatov); PROBE_LOG, when set,
//                              gets "back" after each inapoi; `cell`, when
//                              given, in place of the table's text "ab";
//                              `row` "known": the table's middle row goes
//                              through listing_row with its length
//   gata     name|content      an HTML file written and closed, then GATA
//   xml      name|limit|lines  lines through sc, the file size limited
//   sh       program|words...  start and wait, the result on row 20
//   clipb    text|other        text on the clipboard, then other copied
//                              over it when given; the program ends
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/probe_values.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/clipboard.h"
#include "toolkit/start_program.h"
#include "toolkit/xml_writer.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"

namespace {

void log_line(const char* text) {
  if (const char* f = std::getenv("PROBE_LOG")) {
    if (FILE* out = std::fopen(f, "ab")) {
      std::fprintf(out, "%s\n", text);
      std::fclose(out);
    }
  }
}

// One listing of `pages` pages, each a title and a small framed table, by
// the page protocol; false when the user stopped it.
bool listing_pages(int pages, const std::string& cell, bool known_length) {
  for (int p = 0; p < pages; ++p) {
    if (apasa()) return false;
    ++listing.pag;
    std::snprintf(man, sizeof man, "Lista Pag:%u", listing.pag);
    Scr(man);
    std::snprintf(man, sizeof man, "\xDA\xC4\xC4\xC2\xC4\xC4\xBF");
    Scr(man);
    int n = std::snprintf(man, sizeof man, "\xB3%2u\xB3%s\xB3", listing.pag, cell.empty() ? "ab" : cell.c_str());
    if (known_length)
      listing_row(man, static_cast<size_t>(n));
    else
      Scr(man);
    std::snprintf(man, sizeof man, "\xC0\xC4\xC4\xC1\xC4\xC4\xD9");
    Scr(man);
    listing.nr = static_cast<uint16_t>(listing.nr + 4);
  }
  return true;
}

void start_listing(int nrpag) {
  listing.nrpag = static_cast<uint16_t>(nrpag);
  listing.nr = listing.nrpag;
  listing.pag = 0;
}

}  // namespace

int main(int argc, char** argv) {
  parse_command_line(argc, argv);
  read_settings();
  std::string what = argv[1];
  std::vector<std::string> v = harness::probe_values();
  auto at = [&](size_t i) { return i < v.size() ? v[i] : std::string(); };

  if (what == "report") {
    start_listing(std::atoi(at(0).c_str()));
    const bool known = at(4) == "known";
    bool done = listing_pages(std::atoi(at(1).c_str()), at(3), known);
    std::fprintf(stderr, "nrpag=%u columns=%u-%u margin=%u\n", listing.nrpag, listing.LEFT, listing.RIGHT,
                 start.margine_stanga);
    if (done && at(2) == "inapoi") {
      inapoi();
      log_line("back");
    } else if (done && at(2) == "twice") {
      inapoi();
      log_line("back");
      start_listing(listing.nrpag);
      listing_pages(std::atoi(at(1).c_str()), at(3), known);
      inapoi();
      log_line("back");
    }
    gatov();
  }
  if (what == "gata") {
    std::snprintf(listing.nume_fisier, sizeof listing.nume_fisier, "%s", at(0).c_str());
    FILE* f = std::fopen(at(0).c_str(), "wb");
    std::fputs(at(1).c_str(), f);
    std::fclose(f);
    GATA();
  }
  if (what == "xml") {
    signal(SIGXFSZ, SIG_IGN);
    rlim_t limit = static_cast<rlim_t>(std::atol(at(1).c_str()));
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    xml_out.attach(OPEN(at(0).c_str(), kModeCreate));
    int lines = std::atoi(at(2).c_str());
    for (int i = 0; i < lines; ++i) {
      std::snprintf(man, sizeof man, "<Line>%06d</Line>", i);
      sc();
    }
    xml_out.close();
    cprintf("written");
    return 0;
  }
  if (what == "clipb") {
    // text|other: other, when given, is what the user copies afterwards.
    clipb(at(0).c_str());
    if (!at(1).empty()) {
      FILE* f = std::fopen(std::getenv("CLIPBOARD_FILE"), "wb");
      std::fputs(at(1).c_str(), f);
      std::fclose(f);
    }
    cprintf("placed");
    return 0;
  }
  if (what == "sh") {
    std::vector<std::string> words(v.begin() + 1, v.end());
    int rc = sh(at(0), words);
    gotoxy(1, 20);
    cprintf("rc=%d", rc);
    return 0;
  }
  cprintf("unknown scenario");
  return 0;
}
