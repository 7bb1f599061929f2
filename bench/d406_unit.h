// A unit made by `mksample large` in a temporary folder, for the
// benchmarks that run the monthly D406 chain (January 2026) or read the
// file it writes: at 1/`scale` of the default large unit (50,000 partners
// a side, about 1,000,000 journal lines, 60,000 invoice lines a side).
// The folder is removed at the end unless `keep_env` is set.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_bench.h"

namespace bench {

struct D406Unit {
  fs::path root;
  fs::path drive, work, keys;
  std::vector<std::string> env;
  const char* keep_env;
  const std::string params = "DEMO0126001C:\\GLX70\\DEMO\\";

  D406Unit(const std::string& name, int scale, const char* keep)
      : root(fs::temp_directory_path() / (name + "." + std::to_string(getpid()) + "." + std::to_string(scale))),
        drive(root / "c"),
        work(drive / "suite" / "work"),
        keys(root / "keys"),
        keep_env(keep) {
    fs::create_directories(work);
    std::vector<std::string> make{fs::path(SUITE_BIN_DIR) / "mksample", "large", SUITE_EXAMPLES_DIR, drive.string()};
    if (scale > 1)
      for (int n : {50000, 1000000, 60000}) make.push_back(std::to_string(n / scale));
    ProcessRun r = run_process(make, root, {});
    if (r.status != 0) throw std::runtime_error("mksample failed");
    // Enter at every prompt and every "press a key".
    std::ofstream(keys, std::ios::binary) << std::string(400, '\r');
    env = {"DRIVE_C=" + drive.string(), "SystemDrive=C:", "HOME=" + (root / "home").string()};
  }
  ~D406Unit() {
    if (!std::getenv(keep_env)) fs::remove_all(root);
  }
  D406Unit(const D406Unit&) = delete;
  D406Unit& operator=(const D406Unit&) = delete;

  // The month's file, once the chain wrote it; empty before.
  fs::path output() const {
    if (!fs::exists(drive / "xml")) return {};
    for (const auto& e : fs::recursive_directory_iterator(drive / "xml"))
      if (e.path().filename() == "406_0126.xml") return e.path();
    return {};
  }
  void clear_output() const {
    std::error_code ec;
    fs::remove_all(drive / "xml", ec);
  }
  ProcessRun run(const std::string& program) const {
    return run_process({(fs::path(SUITE_BIN_DIR) / program).string(), "C", params}, work, keys, env);
  }
};

}  // namespace bench
