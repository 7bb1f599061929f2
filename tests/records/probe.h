// The unit that the record tests lay out in a sandbox, and the probe run
// over it: unit 0001, year 2026, data folder C:\GLX70\UNIT\ and payroll
// folder C:\PAY9\UNIT\.
#pragma once
#include <cstdio>
#include <string>

#include "builders/common.h"
#include "tests/harness/harness.h"

struct ProbeUnit {
  harness::Sandbox sb;
  builders::UnitFiles unit;

  ProbeUnit() {
    unit.data_folder = sb.drive('C') / "GLX70" / "UNIT";
    unit.payroll_folder = sb.drive('C') / "PAY9" / "UNIT";
    std::filesystem::create_directories(unit.data_folder);
    std::filesystem::create_directories(unit.payroll_folder);
  }

  // Runs the probe reading `what` for the given month; one key answers a
  // refusal.
  harness::Run run(const std::string& what, int month = 1, const std::string& edition = "") {
    if (!edition.empty()) sb.set_env("PROBE", edition);
    char params[64];
    std::snprintf(params, sizeof params, "0001%02d26001C:\\GLX70\\UNIT\\", month);
    return sb.run(harness::testbin_dir() / "records_probe", {what, params}, "x");
  }
};
