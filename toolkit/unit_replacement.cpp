#include "toolkit/unit_replacement.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"

namespace replacement {

namespace {

constexpr char kJournalHead[] = "CUMULARE";
constexpr char kJournalEnd[] = "SFARSIT";
constexpr char kFinished[] =
    "\nCumularea in unitatea %04u fusese oprita in timpul inlocuirii fisierelor (%s)."
    "\nInlocuirea a fost terminata acum: unitatea are toate fisierele noi.";
constexpr char kNotFinished[] =
    "\nCumularea in unitatea %04u fusese oprita in timpul inlocuirii fisierelor (%s)."
    "\nNu pot inlocui %s: %s.\nRelansati programul dupa ce fisierul poate fi scris.";
// A program that cannot finish the replacement it found.
constexpr char kPending[] =
    "\nUnitatea %s are o inlocuire de fisiere neterminata, de la o cumulare oprita (%s)."
    "\nProgramul nu o poate termina acum:";

// The test hook: SUITE_COMBINER_SIGNAL_AT "k:signal" raises the signal
// before the k-th rename, to stop the run there as a user or a crash would.
void signal_hook(size_t rename) {
  const char* at = std::getenv("SUITE_COMBINER_SIGNAL_AT");
  if (!at || !*at) return;
  char* rest = nullptr;
  const unsigned long k = std::strtoul(at, &rest, 10);
  if (k == rename && rest && *rest == ':') ::raise(std::atoi(rest + 1));
}

}  // namespace

std::string journal_name(const char* unit) { return std::string("CUMU") + unit + ".JRN"; }

std::string journal_text(uint16_t unit, const std::vector<JournalLine>& lines) {
  std::string t = std::string(kJournalHead) + " " + std::to_string(unit) + "\n";
  for (const JournalLine& l : lines) t += l.path + "\t" + l.fresh + "\t" + l.old + "\n";
  return t + kJournalEnd + "\n";
}

bool parse_journal(const std::string& text, uint16_t& unit, std::vector<JournalLine>& lines) {
  unit = 0;
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const std::string head = std::string(kJournalHead) + " ";
  if (rows.size() < 2 || rows.front().rfind(head, 0) != 0 || rows.back() != kJournalEnd) return false;
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    const size_t a = rows[i].find('\t'), b = a == std::string::npos ? a : rows[i].find('\t', a + 1);
    if (b == std::string::npos) return false;
    lines.push_back({rows[i].substr(0, a), rows[i].substr(a + 1, b - a - 1), rows[i].substr(b + 1)});
  }
  unit = static_cast<uint16_t>(std::atoi(rows.front().c_str() + head.size()));
  return true;
}

size_t rename_into_place(const std::vector<JournalLine>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i) {
    const JournalLine& l = lines[i];
    signal_hook(i + 1);
    if (l.fresh == kNone) {
      if (plat::unlink_file(l.path.c_str()) != 0 && errno != ENOENT) return i;
      continue;
    }
    // A file in place that keeps its second name (`old`) is taken away
    // first, so that the rename replaces nothing: renaming over a file
    // makes the file system write the new file's data out at once, and
    // the run would wait for it. Only while the new file is there to take
    // its place (a journal finished again may find it renamed already).
    if (l.old != kNone && plat::access_file(l.fresh.c_str()) == 0 && plat::unlink_file(l.path.c_str()) != 0 &&
        errno != ENOENT)
      return i;
    if (plat::rename_file(l.fresh.c_str(), l.path.c_str()) != 0 &&
        !(errno == ENOENT && plat::access_file(l.path.c_str()) == 0))
      return i;
  }
  return lines.size();
}

void drop_old(const std::vector<JournalLine>& lines) {
  std::vector<int> held;
  for (const JournalLine& l : lines) {
    const int claimed = plat::move_claim(l.path.c_str());
    if (claimed >= 0) held.push_back(claimed);
    if (l.old == kNone) continue;
    const int h = plat::open_replaced(l.old.c_str());
    if (h >= 0) held.push_back(h);
    plat::unlink_file(l.old.c_str());
  }
  plat::close_in_background(held.data(), held.size());
}

bool finish_journal(const char* folder, const std::string& name, std::string& message) {
  const std::string path = std::string(folder) + name;
  if (plat::access_file(path.c_str()) != 0) return true;
  if (!plat::claim_file(path.c_str())) {
    message = busy_message(path.c_str());
    return false;
  }
  std::string text;
  uint16_t unit = 0;
  std::vector<JournalLine> lines;
  if (!try_read_file_whole(path.c_str(), text)) {
    message = "\nEROARE CITIRE fisier " + screen_name(path) + ".";
    return false;
  }
  // A journal not whole was never acted on: the renames begin after it is.
  if (!parse_journal(text, unit, lines)) {
    plat::unlink_file(path.c_str());
    plat::release_file(path.c_str());
    return true;
  }
  for (const JournalLine& l : lines) {
    if (!plat::claim_file(l.path.c_str())) {
      message = busy_message(l.path.c_str());
      return false;
    }
  }
  const size_t failed = rename_into_place(lines, 0);
  if (failed < lines.size()) {
    std::vector<char> line(path.size() + lines[failed].path.size() + sizeof kNotFinished + 256);
    std::snprintf(line.data(), line.size(), kNotFinished, unit, screen_name(path).c_str(),
                  screen_name(lines[failed].path).c_str(), std::strerror(errno));
    message = line.data();
    return false;
  }
  drop_old(lines);
  plat::unlink_file(path.c_str());
  for (const JournalLine& l : lines) plat::release_file(l.path.c_str());
  plat::release_file(path.c_str());
  cprintf(kFinished, unit, screen_name(path).c_str());
  cprintf("\nApasa o tasta...");
  MYgetch();
  clrscr();
  return true;
}

void settle_unit(const char* folder, const char* unit, const std::string& name) {
  const std::string journal = std::string(folder) + name;
  std::vector<char> line(journal.size() + std::strlen(unit) + sizeof kPending + 64);
  std::snprintf(line.data(), line.size(), kPending, unit, screen_name(journal).c_str());
  const std::string refused = unit_hold_refusal(folder, unit, plat::Hold::writer);
  if (!refused.empty()) fail_fast("%s%s", line.data(), refused.c_str());
  std::string message;
  if (!finish_journal(folder, name, message)) fail_fast("%s", message.c_str());
  release_unit(folder, unit);
}

void settle_command_line_unit() {
  const std::string name = journal_name(start.unit_code);
  // Looked for by its exact name (the cumulation writes it so): one look,
  // no reading of the folder, at every program's start.
  std::string local = plat::resolve_path(start.pathd);
  if (!local.empty() && local.back() != '/') local += '/';
  if (::access((local + name).c_str(), F_OK) != 0) return;
  settle_unit(start.pathd, start.unit_code, name);
}

}  // namespace replacement
