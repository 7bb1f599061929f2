// The validator's error file of a validation run: each run makes a folder
// of its own, <scratch>/1-xxxxxx/, and the validator writes 1.err there.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace harness {

// The error file of the latest run under the scratch folder (C:\1 as this
// machine names it); an empty path when no run made its folder.
inline std::filesystem::path verdict_file(const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  fs::path newest;
  fs::file_time_type when{};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(scratch, ec)) {
    const std::string n = e.path().filename().string();
    if (!e.is_directory() || n.rfind("1-", 0) != 0) continue;
    if (newest.empty() || e.last_write_time() > when) {
      newest = e.path() / "1.err";
      when = e.last_write_time();
    }
  }
  return newest;
}

// Its name as the screen shows it, on drive C: C:\1\1-xxxxxx\1.err.
inline std::string verdict_name(const std::filesystem::path& scratch) {
  const std::filesystem::path f = verdict_file(scratch);
  return f.empty() ? std::string() : "C:\\1\\" + f.parent_path().filename().string() + "\\1.err";
}

// Whether `folder` is a run's own folder of the scratch folder: named
// "1-" and six letters or digits.
inline bool run_folder_in(const std::filesystem::path& folder, const std::filesystem::path& scratch) {
  const std::string n = folder.filename().string();
  return folder.parent_path() == scratch && n.size() == 8 && n.rfind("1-", 0) == 0 &&
         n.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 2) == std::string::npos;
}

// The runs' own folders that stand under the scratch folder (a link of
// such a name is none).
inline std::vector<std::filesystem::path> run_folders(const std::filesystem::path& scratch) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(scratch, ec))
    if (!e.is_symlink() && e.is_directory() && run_folder_in(e.path(), scratch)) out.push_back(e.path());
  return out;
}

}  // namespace harness
