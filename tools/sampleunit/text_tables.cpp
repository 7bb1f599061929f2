/*
 * Turns INI files and ';'-separated tables into values that callers look up by name. Both readers
 * take their lines from one filter, which drops blank and comment lines and converts the rest to
 * code page 852, so a stored field holds one byte per character. Values stay strings until a
 * lookup asks for a number, an amount or a date, so a malformed one is reported at that lookup,
 * not while the file is read. Failures are thrown as InputError; rows share one head that gives
 * their errors the path.
 */
#include "tools/sampleunit/text_tables.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/cp852.h"

namespace sample {

namespace {

// The 13 is written out here, so it has to change together with kAmountDigits.
constexpr const char* kNotAnAmount = " is not an amount in lei of at most 13 digits before the point";

// '\r' counts as a blank, so a file with CRLF line ends reads like one with LF.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Gives one field more than there are separators: "a;;b" is three fields, the middle one empty,
// and a trailing ';' adds an empty last field. There is no quoting, so a field cannot contain ';'.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> f;
  size_t i = 0;
  while (true) {
    size_t j = line.find(';', i);
    f.push_back(trim(line.substr(i, j == std::string::npos ? std::string::npos : j - i)));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return f;
}

// The lines of a file that are not comments, with their numbers, turned
// from UTF-8 into code page 852 as the programs' files hold text (as every
// imported text is read).
std::vector<std::pair<int, std::string>> content_lines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw InputError(path + ": cannot be read");
  std::vector<std::pair<int, std::string>> out;
  std::string line;
  // n also counts the skipped lines, so an error shows the line number an editor does.
  for (int n = 1; std::getline(in, line); ++n) {
    std::string t = trim(line);
    // '#' starts a comment only as the first character after the blanks; later in a line it is
    // kept as text.
    if (t.empty() || t[0] == '#') continue;
    char32_t refused = 0;
    std::string page = plat::imported_text_to_cp852(t, &refused, nullptr);
    if (refused != 0) {
      char cp[16];
      std::snprintf(cp, sizeof cp, "U+%04X", static_cast<unsigned>(refused));
      throw InputError(path + ":" + std::to_string(n) + ": character " + cp + " has no place in code page 852");
    }
    out.emplace_back(n, std::move(page));
  }
  return out;
}

// Digits only, an optional '-' before them: no blank, no '+', nothing the
// 64 bits cannot hold.
long parse_long(const std::string& s, bool& ok) {
  size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
  // The size test refuses both an empty string and a lone '-'.
  ok = s.size() > from && s.find_first_not_of("0123456789", from) == std::string::npos;
  if (!ok) return 0;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (errno == ERANGE) ok = false;
  return v;
}

}  // namespace

Ini Ini::read(const std::string& path) {
  Ini ini;
  ini.path_ = path;
  std::string section;
  for (const auto& [n, line] : content_lines(path)) {
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // Only the first '=' separates: "a = b=c" stores "b=c" under a. A key written twice in a
    // section keeps its last value.
    size_t eq = line.find('=');
    if (eq == std::string::npos) throw InputError(path + ":" + std::to_string(n) + ": not a key = value line");
    ini.values_[section + "." + trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return ini;
}

const std::string& Ini::text(const std::string& section, const std::string& key) const {
  auto it = values_.find(section + "." + key);
  if (it == values_.end()) throw InputError(path_ + ": [" + section + "] has no " + key);
  return it->second;
}

// A key that is present with nothing after its '=' gives the empty string, not the fallback.
std::string Ini::text_or(const std::string& section, const std::string& key, const std::string& fallback) const {
  auto it = values_.find(section + "." + key);
  return it == values_.end() ? fallback : it->second;
}

long Ini::number(const std::string& section, const std::string& key) const {
  bool ok;
  long v = parse_long(text(section, key), ok);
  if (!ok) throw InputError(path_ + ": [" + section + "] " + key + " is not a number");
  return v;
}

long Ini::number(const std::string& section, const std::string& key, long min, long max) const {
  long v = number(section, key);
  if (v < min || v > max)
    throw InputError(path_ + ": [" + section + "] " + key + " " + std::to_string(v) + " is outside " +
                     std::to_string(min) + " to " + std::to_string(max) + ", what its field holds");
  return v;
}

Table Table::read(const std::string& path) {
  Table t;
  auto lines = content_lines(path);
  // A header with no rows under it is accepted as an empty table; a file of only comments is not.
  if (lines.empty()) throw InputError(path + ": no header line");
  auto head = std::make_shared<TableHead>(TableHead{path, split(lines.front().second)});
  t.rows.reserve(lines.size());
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f = split(lines[i].second);
    if (f.size() != head->columns.size())
      throw InputError(path + ":" + std::to_string(lines[i].first) + ": " + std::to_string(f.size()) +
                       " fields for " + std::to_string(head->columns.size()) + " columns");
    t.rows.emplace_back(head, lines[i].first, std::move(f));
  }
  return t;
}

void Row::fail(const std::string& what) const {
  throw InputError(head_->path + ":" + std::to_string(line_) + ": " + what);
}

// Fails on an unknown column, and so does empty(), which calls this: an optional column is tested
// with has() first.
const std::string& Row::text(const char* column) const {
  for (size_t i = 0; i < head_->columns.size(); ++i)
    if (head_->columns[i] == column) return fields_[i];
  fail(std::string("no column ") + column);
}

// An empty field is refused too, so an optional number needs an empty() test before it.
long Row::number(const char* column) const {
  bool ok;
  long v = parse_long(text(column), ok);
  if (!ok) fail(std::string(column) + " is not a whole number");
  return v;
}

long Row::number(const char* column, long min, long max) const {
  long v = number(column);
  if (v < min || v > max)
    fail(std::string(column) + " " + std::to_string(v) + " is outside " + std::to_string(min) + " to " +
         std::to_string(max) + ", what its field holds");
  return v;
}

bool Row::has(const char* column) const {
  for (const std::string& c : head_->columns)
    if (c == column) return true;
  return false;
}

namespace {

// "1234.5" or "1234.56" as hundredths: digits, at most kAmountDigits of
// them before the point and one or two after it; false for anything else
// (a sign, a blank, "1.-5", "5. 5" included).
bool parse_hundredths(const std::string& s, int64_t& out) {
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  auto digits = [](const std::string& t) { return t.find_first_not_of("0123456789") == std::string::npos; };
  // digits() holds for an empty string, so an empty whole part is tested on its own: ".50" is
  // refused.
  if (whole.empty() || whole.size() > kAmountDigits || !digits(whole) || !digits(frac)) return false;
  if (dot != std::string::npos && (frac.empty() || frac.size() > 2)) return false;
  // Without the added zero, "1234.5" would give 123405 instead of 123450.
  if (frac.size() == 1) frac += '0';
  out = std::strtoll(whole.c_str(), nullptr, 10) * 100 + (frac.empty() ? 0 : std::strtoll(frac.c_str(), nullptr, 10));
  return true;
}

}  // namespace

int64_t Row::hundredths(const char* column) const {
  int64_t v;
  if (!parse_hundredths(text(column), v)) fail(std::string(column) + kNotAnAmount);
  return v;
}

// Takes off one '-' and leaves the rest to the unsigned parser: "-12.5" gives -1250, while "--5"
// is refused.
int64_t Row::signed_hundredths(const char* column) const {
  const std::string& s = text(column);
  const bool negative = !s.empty() && s[0] == '-';
  int64_t v;
  if (!parse_hundredths(negative ? s.substr(1) : s, v)) fail(std::string(column) + kNotAnAmount);
  return negative ? -v : v;
}

Date parse_date(const Row& row, const char* column) {
  const std::string& s = row.text(column);
  Date d;
  // The fixed length and point positions require leading zeros, as in "05.03.2024". sscanf alone
  // would also take signs and blanks, which the character test keeps out.
  if (s.size() != 10 || s[2] != '.' || s[5] != '.' ||
      s.find_first_not_of("0123456789.") != std::string::npos ||
      std::sscanf(s.c_str(), "%2d.%2d.%4d", &d.day, &d.month, &d.year) != 3 || d.month < 1 || d.month > 12 ||
      d.day < 1 || d.day > 31 || d.year < 1900)
    row.fail(std::string(column) + " is not a date dd.mm.yyyy");
  return d;
}

}  // namespace sample
