// A small program over the toolkit for the end-to-end tests: its first
// word picks a scenario, the environment variable PROBE gives its values
// ('|' between them), and it prints what came out on row 20.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/harness/probe_values.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/clipboard.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace {

int num(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 0)); }

void result(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void result(const char* fmt, ...) {
  gotoxy(1, 20);
  va_list ap;
  va_start(ap, fmt);
  vcprintf(fmt, ap);
  va_end(ap);
}

}  // namespace

int main(int argc, char** argv) {
  parse_command_line(argc, argv);
  std::string what = argv[1];
  std::vector<std::string> v = harness::probe_values();
  auto at = [&](size_t i) { return i < v.size() ? v[i] : std::string(); };

  if (what == "startup") {
    read_settings();
    read_system_drive();
    cprintf("pathp=[%s]\npathd=[%s]\npaths=[%s]\nILUNA=%u IANUL=%u margin=%u tip=%u unit=%s/%u aa=%s\n"
            "setari0=%02X setari1=%u drive=%c",
            start.pathp, start.pathd, start.paths, start.ILUNA, start.IANUL, start.margine_stanga,
            start.tip_prn, start.unit_code, start.unitate, start.year_chars, start.setari[0],
            start.setari[1], start.disk_sistem);
    return 0;
  }
  if (what == "banner") {
    banner = BannerTexts{"Balanta", "02-Ian-2025", "10:11:12", "15-Ian-2026", "08:09:10"};
    prez(at(0).c_str(), at(1).c_str());
    MYgetch();
    return 0;
  }
  if (what == "cit_text") {
    int len = num(at(0));
    gotoxy(5, 5);
    cprintf("%s", at(1).c_str());
    gotoxy(5, 5);
    char out[300];
    // A third value picks a rule: a cell of whole lei, or an IBAN.
    static constexpr AmountField kCell{15, 0, 1};
    TextRule rule;
    if (at(2) == "amount") rule.amount = &kCell;
    if (at(2) == "iban") rule = kIbanField;
    int rc = cit_text(static_cast<uint8_t>(len), out, rule);
    result("rc=%d out=[%s] ix=%u iy=%u", rc, out, ix, iy);
    return 0;
  }
  if (what == "citire_text") {
    char out[300];
    std::memset(out, 0, sizeof out);
    std::snprintf(out, sizeof out, "%s", at(1).c_str());
    gotoxy(5, 5);
    int rc = citire_text(static_cast<uint8_t>(num(at(0))), out);
    result("rc=%d out=[%s]", rc, out);
    return 0;
  }
  if (what == "numar") {
    char out[64];
    gotoxy(5, 5);
    int rc = citire_numar(static_cast<uint8_t>(num(at(0))), static_cast<uint8_t>(num(at(1))),
                          static_cast<int8_t>(num(at(2))), out);
    result("rc=%d out=[%s]", rc, out);
    return 0;
  }
  if (what == "suma") {
    char out[64];
    gotoxy(5, 5);
    cprintf("%s", at(3).c_str());  // what the field showed
    gotoxy(5, 5);
    AmountField f{static_cast<uint8_t>(num(at(0))), static_cast<uint8_t>(num(at(1))), static_cast<int8_t>(num(at(2)))};
    int rc = citire_suma(f, out);
    result("rc=%d out=[%s]", rc, out);
    return 0;
  }
  if (what == "cit_txt") {
    int width = num(at(0)), len = num(at(1));
    std::string text = at(2);
    text.resize(static_cast<size_t>(len), ' ');
    int rc = cit_txt(3, 3, width, len, text.data());
    result("rc=%d text=[%s]", rc, text.c_str());
    return 0;
  }
  if (what == "choice") {
    char out[16] = "";
    gotoxy(5, 5);
    int rc = read_choice(static_cast<uint8_t>(num(at(0))), out);
    result("rc=%d out=[%s]", rc, out);
    return 0;
  }
  if (what == "stop") {
    // A "press a key, x stops" wait, again and again: how many keys went on.
    int went_on = 0;
    while (!stop_typed()) ++went_on;
    result("stopped after %d", went_on);
    return 0;
  }
  if (what == "launch") {
    // A launcher: the text field's scenario run as a program of its own,
    // waited for, as the suite's launchers run their programs.
    const int rc = plat::run_found_program(argv[0], {argv[0], "cit_text", argc > 2 ? argv[2] : ""});
    return rc;
  }
  if (what == "last_message") {
    // A program's last message on row 24, then the wait for its last key.
    cprintf("primul rand");
    gotoxy(1, 24);
    cprintf("%s", at(0).c_str());
    end_after_key("\nSFARSIT PROGRAM. Apasa o tasta...");
  }
  if (what == "eroare") {
    eroare(at(0).c_str());
    result("after");
    return 0;
  }
  if (what == "files") {
    // op|args...: every failure ends the program inside the file layer.
    std::string op = at(0);
    if (op == "open") {
      int16_t h = OPEN(at(1).c_str(), num(at(2)));
      result("handle ok %d", h > 0);
    } else if (op == "read") {
      int16_t h = at(3).empty() ? OPEN(at(1).c_str(), kModeRead) : Open(at(3).c_str(), at(1).c_str(), kModeRead);
      LSEEK(h, num(at(2)), 2);
      char buf[1000];
      READ(h, buf, static_cast<unsigned>(num(at(4).empty() ? "100" : at(4))));
      result("read ok");
    } else if (op == "write") {
      signal(SIGXFSZ, SIG_IGN);
      // Files may not pass 1 MB: writing from 1 MB less the room asked for
      // leaves only that room (the trace file stays far below the limit).
      constexpr long kLimit = 1 << 20;
      rlimit lim{kLimit, kLimit};
      setrlimit(RLIMIT_FSIZE, &lim);
      int16_t h = OPEN(at(1).c_str(), kModeCreate);
      LSEEK(h, kLimit - num(at(2)), 0);
      std::string buf(static_cast<size_t>(num(at(3))), 'x');
      WRITE(h, buf.data(), static_cast<unsigned>(buf.size()));
      result("write ok");
    } else if (op == "close") {
      int16_t h = OPEN(at(1).c_str(), kModeRead);
      CLOSE(h);
      CLOSE(h);
      result("close ok");
    } else if (op == "lseek") {
      int16_t h = OPEN(at(1).c_str(), kModeRead);
      LSEEK(h, -10, 0);
      result("lseek ok");
    } else if (op == "bighandle") {
      int16_t h = OPEN(at(1).c_str(), kModeRead);
      int big = dup2(h, 150);
      LSEEK(big, 0, 2);
      char buf[10];
      READ(big, buf, 10);
      result("read ok");
    } else if (op == "records") {
      int16_t h = OPEN(at(1).c_str(), kModeRead);
      uint32_t n = record_count(h, at(1).c_str(), static_cast<uint32_t>(num(at(2))),
                                static_cast<uint32_t>(num(at(3))), at(4) == "exact");
      CLOSE(h);
      result("records=%u", n);
    }
    return 0;
  }
  if (what == "keys") {
    // Reads keys with MYgetch, as many as PROBE says, and shows their codes.
    std::string codes;
    for (int i = num(at(0)); i > 0; --i) {
      if (!codes.empty()) codes.push_back(' ');
      codes += std::to_string(MYgetch());
    }
    result("keys=%s", codes.c_str());
    return 0;
  }
  if (what == "busy") {
    // Prints, then works without reading a key until the file named exists.
    cprintf("working");
    while (::access(at(0).c_str(), F_OK) != 0) {
    }
    return 0;
  }
  if (what == "clipb") {
    clipb(at(0).c_str());
    result("copied");
    MYgetch();
    return 0;
  }
  if (what == "alloc") {
    ALLOC();
    result("GOL=%u alloc=%u", GOL, _alloc);
    DEALLOC();
    return 0;
  }
  if (what == "date") {
    int yd = fill_date(std::atoll(at(0).c_str()));
    result("weekday=%u yday=%d %04u-%02u-%02u", d.weekday, yd, d.year, d.month, d.day);
    return 0;
  }
  if (what == "declaration") {
    // Creates or appends to a declaration (PROBE: create or append, the
    // file, the count of lines of 98 characters and CR LF, "wait" for a key
    // before the close) and closes it.
    int h = open_declaration(at(1).c_str(), at(0) == "append" ? kModeAppend : kModeCreate);
    xml_out.attach(h);
    std::string line(98, 'x');
    for (int i = num(at(2)); i > 0; --i) xml_out.line(line.c_str());
    // "wait": the lines handed to the file, then a key before the close.
    if (at(3) == "wait") {
      xml_out.flush();
      MYgetch();
    }
    xml_out.close();
    result("closed");
    return 0;
  }
  result("unknown scenario");
  return 0;
}
