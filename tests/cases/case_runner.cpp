// Runs the end-to-end cases kept as text files in this folder, one test
// each (`Cases.<file name>`). A case lays out a unit from its readable form,
// runs programs on it with their keys and checks what they leave; the
// format is described in README.md beside this file.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = harness::fs;

// A reading progress line ("<file> citire:<records>/<count>") whose count
// holds digits left from an earlier count: one larger than the records
// read, or begun with a 0 that was not the whole count. Empty when none.
std::string stale_count(const std::string& row) {
  for (size_t at = row.find("citire:"); at != std::string::npos; at = row.find("citire:", at + 1)) {
    size_t slash = row.find('/', at);
    if (slash == std::string::npos) continue;
    std::string records = row.substr(at + 7, slash - at - 7);
    size_t end = slash + 1;
    while (end < row.size() && std::isdigit(static_cast<unsigned char>(row[end]))) ++end;
    std::string count = row.substr(slash + 1, end - slash - 1);
    if (records.empty() || count.empty() || records.find_first_not_of("0123456789") != std::string::npos) continue;
    if ((count.size() > 1 && count[0] == '0') || std::stoull(count) > std::stoull(records))
      return count + " after " + records;
  }
  return "";
}

// One line of a case, with its number, and the block under it (for the
// commands that take one).
struct Step {
  int line = 0;
  std::string command;  // the first word
  std::string rest;     // the text after it
  std::vector<std::string> block;
};

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool takes_block(const std::string& command) {
  return command == "unit-file" || command == "file" || command == "file-has" || command == "screen-has";
}

std::vector<Step> parse_case(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  std::vector<Step> steps;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    Step s;
    s.line = n;
    size_t sp = t.find(' ');
    s.command = t.substr(0, sp);
    s.rest = sp == std::string::npos ? "" : trim(t.substr(sp + 1));
    if (takes_block(s.command)) {
      bool ended = false;
      while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "end") {
          ended = true;
          break;
        }
        s.block.push_back(line);
      }
      if (!ended) throw std::runtime_error(path.string() + ":" + std::to_string(s.line) + ": block without end");
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

// The words of a command line: blanks separate them; 'single quotes' keep
// blanks and backslashes as they are.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool any = false, quoted = false;
  for (char c : s) {
    if (c == '\'') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// Keys as written in a case: \r Enter, \e Esc, \b Backspace, \xNN any byte,
// \\ a backslash, every other character itself; "{up}" style names for the
// extended keys.
std::string keys_of(const std::string& s) {
  static const std::pair<const char*, int> named[] = {{"{up}", 72},   {"{down}", 80}, {"{left}", 75},
                                                      {"{right}", 77}, {"{home}", 71}, {"{end}", 79},
                                                      {"{del}", 83},  {"{ins}", 82},  {"{pgup}", 73},
                                                      {"{pgdn}", 81}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '{') {
      bool found = false;
      for (const auto& [name, scan] : named)
        if (s.compare(i, std::strlen(name), name) == 0) {
          out += harness::ext(scan);
          i += std::strlen(name) - 1;
          found = true;
          break;
        }
      if (found) continue;
    }
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'e') {
      out += '\x1b';
    } else if (c == 'b') {
      out += '\b';
    } else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// A line of text against an expected line where "..." stands for any run
// of characters.
bool line_matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = pattern.find("...", from)) != std::string::npos; from = at + 3)
    parts.push_back(pattern.substr(from, at - from));
  parts.push_back(pattern.substr(from));
  if (parts.size() == 1) return text == pattern;
  if (text.compare(0, parts.front().size(), parts.front()) != 0) return false;
  size_t pos = parts.front().size();
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    size_t at = text.find(parts[i], pos);
    if (at == std::string::npos) return false;
    pos = at + parts[i].size();
  }
  const std::string& last = parts.back();
  return text.size() >= pos + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Whole text against the expected lines; a line "..." alone stands for any
// number of lines. Empty when they agree, else what differs.
std::string compare_whole(const std::vector<std::string>& text, const std::vector<std::string>& expected) {
  // Memoised match of text[i..] against expected[j..].
  std::vector<std::vector<signed char>> memo(text.size() + 1, std::vector<signed char>(expected.size() + 1, -1));
  std::function<bool(size_t, size_t)> match = [&](size_t i, size_t j) -> bool {
    signed char& m = memo[i][j];
    if (m >= 0) return m;
    bool r;
    if (j == expected.size()) r = i == text.size();
    else if (expected[j] == "...") r = match(i, j + 1) || (i < text.size() && match(i + 1, j));
    else r = i < text.size() && line_matches(text[i], expected[j]) && match(i + 1, j + 1);
    return (m = r);
  };
  if (match(0, 0)) return {};
  // The first expected line that cannot be met in order, for the message.
  size_t i = 0;
  for (const std::string& e : expected) {
    if (e == "...") continue;
    while (i < text.size() && !line_matches(text[i], e)) ++i;
    if (i == text.size()) return "expected line not found in order: " + e;
    ++i;
  }
  return "the lines differ in number or order";
}

// Expected lines that appear in this order, anywhere.
std::string compare_has(const std::vector<std::string>& text, const std::vector<std::string>& expected) {
  size_t i = 0;
  for (const std::string& e : expected) {
    while (i < text.size() && !line_matches(text[i], e)) ++i;
    if (i == text.size()) return "line not found (in order): " + e;
    ++i;
  }
  return {};
}

// A path as the programs name it ("C:\xml\...") inside the sandbox; every
// folder and the file found whatever the case of its letters.
fs::path sandbox_path(harness::Sandbox& sb, const std::string& system_path) {
  if (system_path.size() < 3 || system_path[1] != ':') throw std::runtime_error("not a drive path: " + system_path);
  fs::path p = sb.drive(system_path[0]);
  std::string rest = system_path.substr(3);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  for (const auto& part : fs::path(rest)) {
    fs::path exact = p / part;
    if (!fs::exists(exact) && fs::is_directory(p)) {
      std::string want = part.string();
      std::transform(want.begin(), want.end(), want.begin(), ::tolower);
      for (const auto& e : fs::directory_iterator(p)) {
        std::string have = e.path().filename().string();
        std::transform(have.begin(), have.end(), have.begin(), ::tolower);
        // A `*` stands for any text (a name a run makes for itself).
        if (have == want || ::fnmatch(want.c_str(), have.c_str(), FNM_PERIOD) == 0) exact = e.path();
      }
    }
    p = exact;
  }
  return p;
}

void run_case(const fs::path& file) {
  std::vector<Step> steps = parse_case(file);
  harness::Sandbox sb;
  fs::path unit_form;  // the readable form being laid out, once copied
  std::string keys;
  harness::Run last;
  bool ran = false;
  int expected_exit = 0;
  auto where = [&](const Step& s) { return file.filename().string() + ":" + std::to_string(s.line); };
  Step last_run;
  auto check_exit = [&]() {
    if (ran) {
      EXPECT_EQ(last.exit_code, expected_exit) << where(last_run) << ": exit code\n" << last.stderr_text;
    }
  };
  auto lay_unit = [&]() {
    if (unit_form.empty()) return;
    harness::Run r = sb.run(harness::bin_dir() / "mksample", {"sample", unit_form.string(), sb.drive('C').string()});
    ASSERT_EQ(r.exit_code, 0) << file << ": mksample: " << r.stderr_text;
    unit_form.clear();
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(where(s));
    if (s.command == "unit") {
      unit_form = sb.root() / "unit-form";
      fs::copy(harness::source_dir() / "examples" / s.rest, unit_form, fs::copy_options::recursive);
    } else if (s.command == "unit-file") {
      ASSERT_FALSE(unit_form.empty()) << where(s) << ": unit-file before unit";
      std::string text;
      for (const std::string& l : s.block) text += l + "\n";
      harness::write_file(unit_form / s.rest, text);
    } else if (s.command == "keys") {
      keys = keys_of(s.rest);
    } else if (s.command == "env") {
      size_t eq = s.rest.find('=');
      ASSERT_NE(eq, std::string::npos) << where(s);
      sb.set_env(s.rest.substr(0, eq), s.rest.substr(eq + 1));
    } else if (s.command == "run") {
      lay_unit();
      check_exit();
      last_run = s;
      std::vector<std::string> w = words(s.rest);
      ASSERT_FALSE(w.empty()) << where(s);
      std::string program = w.front();
      w.erase(w.begin());
      last = sb.run_deliverable(program, w, keys);
      ran = true;
      keys.clear();
      expected_exit = 0;
    } else if (s.command == "exit") {
      expected_exit = std::stoi(s.rest);
    } else if (s.command == "file" || s.command == "file-has") {
      fs::path p = sandbox_path(sb, s.rest);
      ASSERT_TRUE(fs::exists(p)) << where(s) << ": no file " << s.rest;
      std::vector<std::string> text = lines_of(harness::read_file(p));
      std::string diff = s.command == "file" ? compare_whole(text, s.block) : compare_has(text, s.block);
      EXPECT_EQ(diff, "") << where(s) << ": " << s.rest;
    } else if (s.command == "screen-has") {
      ASSERT_TRUE(ran && !last.screens.empty()) << where(s) << ": no screen";
      EXPECT_EQ(compare_has(lines_of(last.last().text()), s.block), "")
          << where(s) << ": last screen\n" << last.last().text();
    } else if (s.command == "counts-whole") {
      ASSERT_TRUE(ran && !last.screens.empty()) << where(s) << ": no screen";
      for (const harness::Screen& screen : last.screens)
        for (const std::string& row : screen.rows) EXPECT_EQ(stale_count(row), "") << where(s) << ": " << row;
    } else if (s.command == "no-file") {
      EXPECT_FALSE(fs::exists(sandbox_path(sb, s.rest))) << where(s) << ": " << s.rest;
    } else if (s.command == "xml-valid") {
      std::vector<std::string> w = words(s.rest);
      ASSERT_FALSE(w.empty()) << where(s);
      fs::path p = sandbox_path(sb, w[0]);
      EXPECT_EQ(ledger_test::not_well_formed(p), "") << where(s) << ": " << w[0];
      EXPECT_TRUE(ledger_test::blank_edged_values(p).empty()) << where(s) << ": values edged with blanks";
      if (w.size() > 1 && w[1] == "d406") {
        std::vector<std::string> errors = ledger_test::schema_errors(p);
        EXPECT_TRUE(errors.empty()) << where(s) << ": " << (errors.empty() ? "" : errors.front());
      }
    } else {
      FAIL() << where(s) << ": unknown command " << s.command;
    }
  }
  lay_unit();
  check_exit();
}

class CaseTest : public testing::Test {
 public:
  explicit CaseTest(fs::path file) : file_(std::move(file)) {}
  void TestBody() override { run_case(file_); }

 private:
  fs::path file_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(harness::source_dir() / "tests/cases"))
    if (e.path().extension() == ".case") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    testing::RegisterTest("Cases", f.stem().string().c_str(), nullptr, nullptr, f.string().c_str(), 1,
                          [f]() -> testing::Test* { return new CaseTest(f); });
  return RUN_ALL_TESTS();
}
