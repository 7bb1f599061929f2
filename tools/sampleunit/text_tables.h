// The readable files the sample unit is made from: INI files of
// `[section]` and `key = value` lines, and tables of `;`-separated fields
// under a header line that names the columns. Lines starting with '#' and
// empty lines are comments. Every error names the file and the line.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample {

// An input error, with the file and line it comes from.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Ini {
 public:
  static Ini read(const std::string& path);
  // The value of section.key; a missing key is an error.
  const std::string& text(const std::string& section, const std::string& key) const;
  long number(const std::string& section, const std::string& key) const;
  // The same, refused outside min to max (the field it goes to).
  long number(const std::string& section, const std::string& key, long min, long max) const;
  // The value of section.key, or `fallback` when the key is missing.
  std::string text_or(const std::string& section, const std::string& key, const std::string& fallback) const;

 private:
  std::string path_;
  std::map<std::string, std::string> values_;  // "section.key"
};

// The integer digits an amount may have: a record's double holds every
// hundredth exactly up to 2^53 (about 90,071,992,547,409.92 lei), so that
// sums of many such amounts stay exact as well.
inline constexpr size_t kAmountDigits = 13;

// The file and the columns a table's rows share.
struct TableHead {
  std::string path;
  std::vector<std::string> columns;
};

// One row of a table: its fields by column, with where it stands.
class Row {
 public:
  Row(std::shared_ptr<const TableHead> head, int line, std::vector<std::string> fields)
      : head_(std::move(head)), line_(line), fields_(std::move(fields)) {}
  const std::string& text(const char* column) const;
  long number(const char* column) const;            // an integer
  long number(const char* column, long min, long max) const;  // refused outside min to max
  bool has(const char* column) const;               // an optional column is there
  int64_t hundredths(const char* column) const;     // lei with up to two decimals
  int64_t signed_hundredths(const char* column) const;  // the same, '-' before it allowed
  bool empty(const char* column) const { return text(column).empty(); }
  // An error about this row.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::shared_ptr<const TableHead> head_;
  int line_;
  std::vector<std::string> fields_;
};

struct Table {
  std::vector<Row> rows;
  static Table read(const std::string& path);
};

// Parses "dd.mm.yyyy".
struct Date {
  int day = 0, month = 0, year = 0;
};
Date parse_date(const Row& row, const char* column);

}  // namespace sample
