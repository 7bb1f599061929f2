// The unit of the partner-section tests, laid through the builders: unit
// DEMO with its general ledger in C:\GLX70\DEMO\, the supplier ledger in
// C:\SPL5\DEMO\, the customer ledger in C:\CST5\DEMO\, fiscal code
// 12345674, and its D406 folder C:\xml\12345674\.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builders/partner_builders.h"
#include "records/file_names.h"
#include "tests/harness/d406_prefix.h"
#include "tests/harness/harness.h"

namespace partners_test {

namespace fs = std::filesystem;
using harness::Sandbox;

// "DEMO", month, year within the century, margin 00, viewer mode 1, folder.
inline std::string params(int month, int year) {
  char p[64];
  std::snprintf(p, sizeof p, "DEMO%02d%02d001C:\\GLX70\\DEMO\\", month, year % 100);
  return p;
}

inline fs::path suppliers_dir(Sandbox& sb) { return sb.drive('C') / "SPL5" / "DEMO"; }
inline fs::path customers_dir(Sandbox& sb) { return sb.drive('C') / "CST5" / "DEMO"; }
inline fs::path d406_dir(Sandbox& sb) { return sb.drive('C') / "xml" / "12345674"; }
inline fs::path d406_file(Sandbox& sb, int month, int year) {
  char n[32];
  std::snprintf(n, sizeof n, "406_%02d%02d.xml", month, year % 100);
  return d406_dir(sb) / n;
}

// A template's name for unit DEMO (month -1: none).
inline std::string name(const char* tmpl, int year, int month = 1) {
  return patch_name(tmpl, {.unit = "DEMO", .year = year, .month = month}).text;
}

inline void put(const fs::path& folder, const std::string& file, const std::string& bytes) {
  fs::create_directories(folder);
  harness::write_file(folder / file, bytes);
}

// The D406 file as the earlier pieces leave it for `piece` (the frame's
// probe follows the journal, as a partner journal does), for the unit of
// fiscal code `fiscal_code`; what each file was laid with is kept for
// earlier_pieces.
inline std::map<std::string, std::string>& laid_d406() {
  static std::map<std::string, std::string> laid;
  return laid;
}
inline void lay_d406(Sandbox& sb, int month, int year, const std::string& piece = "frame_probe",
                     const std::string& fiscal_code = "12345674") {
  harness::D406Unit u;
  u.fiscal_code = fiscal_code;
  u.month = month;
  u.year = year;
  const fs::path file = fiscal_code == "12345674" ? d406_file(sb, month, year)
                                                  : sb.drive('C') / "xml" / fiscal_code / d406_file(sb, month, year).filename();
  laid_d406()[file.string()] = harness::write_d406_before(file, piece, u);
}
// What lay_d406 wrote in the period's file.
inline const std::string& earlier_pieces(Sandbox& sb, int month, int year) {
  return laid_d406()[d406_file(sb, month, year).string()];
}

inline std::string crlf(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find("\r\n", i);
    if (j == std::string::npos) j = text.size();
    lines.push_back(text.substr(i, j - i));
    i = j + 2;
  }
  return lines;
}

// What a piece appended to the D406 file, as lines (the earlier pieces'
// line must still stand first).
inline std::vector<std::string> appended(Sandbox& sb, int month, int year) {
  std::string text = harness::read_file(d406_file(sb, month, year));
  const std::string& earlier = earlier_pieces(sb, month, year);
  if (earlier.empty() || text.compare(0, earlier.size(), earlier) != 0) return {"<earlier pieces lost>"};
  return split_lines(text.substr(earlier.size()));
}

inline bool shows(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

}  // namespace partners_test
