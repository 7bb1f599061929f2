// Files one run replaces together, checked at every point a power cut
// allows: the run is stopped outright (SUITE_CUT_AT, as by a power cut or
// kill -9) before each of its durable steps in turn, until a run ends
// whole; after each stop the files are all as before, or all as the whole
// run leaves them, or the replacement's journal stands to say which; the
// next run finishes or undoes what was left, naming it on its screens,
// and ends with the whole run's files and nothing left beside them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace harness {

// The names of a folder's files, sorted.
inline std::vector<std::string> file_names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a stopped run may leave beside the files it replaces: its
// temporaries, kept and staged copies, the replacement's journal.
inline std::vector<std::string> left_beside(const fs::path& folder) {
  std::vector<std::string> left;
  for (const std::string& n : file_names_in(folder)) {
    std::string upper = n;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find(".NEW-") != std::string::npos || upper.find(".OLD-") != std::string::npos ||
        upper.find(".PARTIAL") != std::string::npos ||
        (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".JRN") == 0))
      left.push_back(n);
  }
  return left;
}

// Whether some screen of the run shows `text` (line breaks of a long line
// ignored).
inline bool screens_show(const Run& r, const std::string& text) {
  for (const Screen& s : r.screens) {
    std::string t = s.text();
    std::erase(t, '\n');
    if (t.find(text) != std::string::npos) return true;
  }
  return false;
}

struct ReplacedTogether {
  std::string program;              // the program the cut stops (SUITE_FAIL_WRITES_PROGRAM)
  std::vector<std::string> files;   // the names replaced together, in `folder`
  std::string journal;              // the replacement's journal there
  // Lays the sandbox: the unit (the earlier files are laid after it,
  // each holding "earlier <name>").
  std::function<void(Sandbox&)> lay;
  // The folder of the files in a laid sandbox.
  std::function<fs::path(Sandbox&)> folder;
  // Runs the program; `after_stop`: a run after a stopped one, whose
  // screens say what was left (a journal, copies beside the files) when it
  // opens the folder, and wait for a key.
  std::function<Run(Sandbox&, bool after_stop)> run;
  // What the next run says of a journal it finished or undid, and of a
  // leftover it cleared.
  std::string finished = "fusese oprita";
  std::string cleared = "Ramas de la un program oprit";
};

// A file's bytes, or a mark for a file that is absent (a run may remove
// one of the set).
inline std::string bytes_or_absent(const fs::path& p) { return fs::exists(p) ? read_file(p) : "<absent>"; }

// The check of the header; returns the number of runs stopped.
inline int expect_replaced_together(const ReplacedTogether& t) {
  auto lay = [&t](Sandbox& sb) {
    t.lay(sb);
    for (const std::string& f : t.files) write_file(t.folder(sb) / f, "earlier " + f);
  };
  std::vector<std::string> whole;
  std::vector<std::string> whole_names;
  {
    Sandbox sb;
    lay(sb);
    const Run r = t.run(sb, false);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    for (const std::string& f : t.files) whole.push_back(bytes_or_absent(t.folder(sb) / f));
    whole_names = file_names_in(t.folder(sb));
  }
  int stopped = 0;
  for (int step = 1; step < 200; ++step) {
    SCOPED_TRACE("stopped before durable step " + std::to_string(step));
    Sandbox sb;
    lay(sb);
    const fs::path folder = t.folder(sb);
    std::vector<std::string> before;
    for (const std::string& f : t.files) before.push_back(bytes_or_absent(folder / f));
    const std::vector<std::string> names_before = file_names_in(folder);
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", t.program);
    sb.set_env("SUITE_CUT_AT", std::to_string(step));
    const Run cut = t.run(sb, false);
    if (cut.exit_code == 0) break;  // every step passed: the run was whole
    EXPECT_EQ(cut.exit_code, -1) << cut.stderr_text << cut.last().text();
    ++stopped;
    std::vector<std::string> now;
    for (const std::string& f : t.files) now.push_back(bytes_or_absent(folder / f));
    const bool pending = fs::exists(folder / t.journal);
    EXPECT_TRUE(now == before || now == whole || pending) << "the files of different runs, no journal to say so";
    const std::vector<std::string> names = file_names_in(folder);
    const bool left = names != names_before && names != whole_names;

    sb.set_env("SUITE_CUT_AT", "");
    const Run next = t.run(sb, pending || left);
    EXPECT_EQ(next.exit_code, 0) << next.stderr_text << next.last().text();
    if (pending) {
      EXPECT_TRUE(screens_show(next, t.finished)) << next.screens.front().text();
    } else if (left) {
      EXPECT_TRUE(screens_show(next, t.cleared)) << next.screens.front().text();
    }
    for (size_t i = 0; i < t.files.size(); ++i) EXPECT_EQ(bytes_or_absent(folder / t.files[i]), whole[i]) << t.files[i];
    EXPECT_EQ(left_beside(folder), std::vector<std::string>{});
    EXPECT_EQ(file_names_in(folder), whole_names);
  }
  return stopped;
}

}  // namespace harness
