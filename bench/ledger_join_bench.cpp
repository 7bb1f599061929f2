// The account-archive join of the D406 first step at scale: `audflcl1` on a
// unit whose archive holds 1,000,000 accounts, against `cat` reading the
// same input files, in one run. Prints the best of several runs of each and
// their ratio (the program should stay within 5 x cat).
//
//   ledger_join_bench [accounts] [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_files.h"
#include "records/account_archive.h"
#include "records/record_file.h"
#include "reference/chart.h"
#include "toolkit/account_code.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Accounts spread over every row of the chart: the row's digits and a
// five-digit analytic suffix, amounts in whole hundredths.
std::vector<account_balance_record> generated_archive(uint32_t n) {
  std::vector<account_balance_record> out;
  out.reserve(n);
  uint64_t seed = 20260101;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(seed >> 33);
  };
  for (uint32_t i = 0; i < n; ++i) {
    char digits[5];
    reference::chart_digits(reference::conturi1[i % reference::kChartRows], digits);
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "%s%05u", digits, (i / reference::kChartRows) % 100000);
    account_balance_record a{};
    a.account = impachetez_cont(symbol);
    a.debit[0] = next() % 1000000;
    a.credit[0] = next() % 1000000;
    for (int m = 1; m <= 12; ++m) {
      a.debit[m] = next() % 100000;
      a.credit[m] = next() % 100000;
    }
    out.push_back(a);
  }
  return out;
}

// Runs the argument vector with stdin from `keys` and stdout and stderr to
// /dev/null; returns the seconds it took.
double timed_run(const std::vector<std::string>& argv, const fs::path& keys) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, keys.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  auto t1 = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", args[0], status);
    std::exit(1);
  }
  return std::chrono::duration<double>(t1 - t0).count();
}

double best_of(int runs, const std::vector<std::string>& argv, const fs::path& keys) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) best = std::min(best, timed_run(argv, keys));
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t n = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  fs::path root = fs::temp_directory_path() / ("ledger_join_bench." + std::to_string(::getpid()));
  fs::path drive = root / "c";
  builders::UnitFiles unit;
  unit.data_folder = drive / "GLX70" / "DEMO";
  unit.unit = "DEMO";
  unit.year = 2026;
  fs::create_directories(unit.data_folder);
  fs::path header = builders::write_unit_header(unit);
  fs::path declaration = builders::write_declaration(unit, decl_2026);
  fs::path archive = unit.data_folder / unit.name(nume_arh).c_str();
  write_account_archive(unit.data().c_str(), unit.name(nume_arh), generated_archive(n));
  fs::path keys = root / "keys";
  { FILE* f = std::fopen(keys.c_str(), "wb"); std::fputs("k", f); std::fclose(f); }
  ::setenv("DRIVE_C", drive.c_str(), 1);

  const std::string program = std::string(SUITE_BIN_DIR) + "/audflcl1";
  std::vector<std::string> run_program = {program, "C", "DEMO0626001C:\\GLX70\\DEMO\\"};
  std::vector<std::string> run_cat = {"cat", archive.string(), declaration.string(), header.string()};
  // Once each first, so that both find the files in the page cache.
  timed_run(run_cat, keys);
  timed_run(run_program, keys);
  double cat_s = best_of(runs, run_cat, keys);
  double program_s = best_of(runs, run_program, keys);
  std::printf("accounts %u, archive %.1f MB, best of %d runs\n", n, fs::file_size(archive) / 1e6, runs);
  std::printf("cat       %8.1f ms\n", cat_s * 1e3);
  std::printf("audflcl1  %8.1f ms\n", program_s * 1e3);
  std::printf("ratio     %8.1f x cat\n", program_s / cat_s);
  fs::remove_all(root);
  return 0;
}
