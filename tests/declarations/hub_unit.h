// The unit of the hub's end-to-end tests: DEMO in C:\GLX70\DEMO\, fiscal
// code 12345674, its payroll folder C:\PAY9\DEMO\, and the outside
// programs a run sees: none found unless a test names one.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "declarations/editor.h"
#include "records/declaration.h"
#include "builders/declaration_files.h"
#include "builders/unit_files.h"
#include "tests/harness/harness.h"
#include "tests/harness/verdict.h"

namespace hub_test {

namespace fs = std::filesystem;

inline constexpr char kUnitFolder[] = "C:\\GLX70\\DEMO\\";

// "DEMO", month, year within the century, margin 00, viewer mode 1, folder.
inline std::string params(int month, int year = 2026) {
  char p[16];
  std::snprintf(p, sizeof p, "DEMO%02d%02d001", month, year % 100);
  return p + std::string(kUnitFolder);
}

struct HubUnit {
  const DeclarationEdition* edition = &decl_2026;
  int year = 2026;
  builders::DeclarationValues declaration;  // fiscal code RO12345674
  // The VAT return's totals laid as given; otherwise they are worked out
  // from the rows given, as the editor leaves them.
  bool totals_as_given = false;
  std::optional<builders::PayrollUnitValues> payroll;
};

// A quarterly VAT unit with a D300 of March to write.
inline HubUnit march_d300() {
  HubUnit u;
  u.declaration.vat_period = 3;
  builders::DeclarationMonth m;
  m.month = 3;
  m.vat_rows = {{"9", 1000, 210}};
  u.declaration.months.push_back(m);
  return u;
}

inline fs::path unit_dir(harness::Sandbox& sb) { return sb.drive('C') / "GLX70" / "DEMO"; }
inline fs::path payroll_dir(harness::Sandbox& sb) { return sb.drive('C') / "PAY9" / "DEMO"; }
// The declaration folder and the scratch folder.
inline fs::path xml_dir(harness::Sandbox& sb) { return sb.drive('C') / "XML" / "12345674"; }
inline fs::path scratch(harness::Sandbox& sb) { return sb.drive('C') / "1"; }

inline builders::UnitFiles unit_files(harness::Sandbox& sb, int year) {
  builders::UnitFiles u;
  u.data_folder = unit_dir(sb);
  u.payroll_folder = payroll_dir(sb);
  u.unit = "DEMO";
  u.year = year;
  return u;
}

// Lays the unit and sets what the runs see: no Java, no PDF reader, no
// browser; the stand-in validator and the viewer of bin/.
inline void lay_unit(harness::Sandbox& sb, const HubUnit& u = {}) {
  builders::UnitFiles files = unit_files(sb, u.year);
  fs::create_directories(files.data_folder);
  DeclarationRecord record = builders::make_declaration(*u.edition, u.declaration);
  if (const editor::VatTotals* totals = editor::vat_totals_of(*u.edition->tva); totals && !u.totals_as_given)
    for (const builders::DeclarationMonth& m : u.declaration.months)
      editor::compute_vat_totals(record, static_cast<unsigned>(m.month), *totals, 0, INT32_MIN);
  write_declaration(files.data().c_str(), files.name(nume_decl), record);
  if (u.payroll) {
    fs::create_directories(files.payroll_folder);
    builders::write_payroll_unit(files, *u.payroll);
  }
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
  sb.set_env("BROWSER", (sb.root() / "no-browser").string());
}

// An executable shell script.
inline void write_script(const fs::path& p, const std::string& body) {
  harness::write_file(p, "#!/bin/sh\n" + body);
  ::chmod(p.c_str(), 0755);
}

// Shell lines writing a script's arguments, one a line, to `to`; a file
// handed on by its handle (/proc/self/fd/N, or a name in a folder handed
// so) is written as the path it stands for.
inline std::string arguments_to(const fs::path& to) {
  return "for a in \"$@\"; do case \"$a\" in /proc/self/fd/*) a=$(readlink -f \"$a\");; esac; "
         "printf '%s\\n' \"$a\"; done > \"" +
         to.string() + "\"\n";
}

// Puts a recorder in place of the validator: it writes its arguments, one
// a line, to validator_args.txt, the clipboard as it finds it to
// clipboard_during.txt, and runs the stand-in.
inline void record_validator(harness::Sandbox& sb) {
  fs::path rec = sb.root() / "record-validator";
  write_script(rec, arguments_to(sb.root() / "validator_args.txt") + "[ -n \"$CLIPBOARD_FILE\" ] && cat \"$CLIPBOARD_FILE\" > \"" +
                        (sb.root() / "clipboard_during.txt").string() + "\"\nexec \"" +
                        (harness::bin_dir() / "validator").string() + "\" \"$@\"\n");
  sb.set_env("VALIDATOR", rec.string());
}

// VALIDATOR for two validations at once: `verdict` (shell lines writing
// the error file "$4", and what else the run needs), then a meeting
// through a named pipe: the run whose XML ("$3") holds `mark` reads it,
// the other writes it, so that neither program reads its verdict before
// both validators have written theirs.
inline void meeting_validator(harness::Sandbox& sb, const std::string& verdict, const std::string& mark) {
  const fs::path barrier = sb.root() / "barrier";
  EXPECT_EQ(::mkfifo(barrier.c_str(), 0600), 0);
  const std::string pipe = "\"" + barrier.string() + "\"";
  write_script(sb.root() / "meeting-validator", verdict + "\nif grep -q '" + mark + "' \"$3\"; then cat " + pipe +
                                                    " > /dev/null; else echo x > " + pipe + "; fi\n");
  sb.set_env("VALIDATOR", (sb.root() / "meeting-validator").string());
}

// One program and its keys, for run_at_once.
struct KeyedRun {
  fs::path program;
  std::vector<std::string> args;
  std::string keys;
};
// Two programs started together, their keys sent, both finished.
inline std::pair<harness::Run, harness::Run> run_at_once(harness::Sandbox& sb, const KeyedRun& a, const KeyedRun& b) {
  harness::Started first(sb, a.program, a.args), second(sb, b.program, b.args);
  first.send(a.keys);
  second.send(b.keys);
  harness::Run one = first.finish();
  return {std::move(one), second.finish()};
}

// A program that writes its arguments, one a line, to <name>.txt.
inline fs::path recorder(harness::Sandbox& sb, const std::string& name) {
  fs::path rec = sb.root() / name;
  write_script(rec, arguments_to(sb.root() / (name + ".txt")));
  return rec;
}

inline std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> out;
  std::string t = harness::read_file(p), line;
  for (char c : t) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// The error file of the latest validation, and its name on the screen.
inline fs::path verdict_file(harness::Sandbox& sb) { return harness::verdict_file(sb.drive('C') / "1"); }
inline std::string verdict_name(harness::Sandbox& sb) { return harness::verdict_name(sb.drive('C') / "1"); }
// A text with the shared name C:\1\1.err given as the run's own.
inline std::string with_verdict_name(harness::Sandbox& sb, std::string text) {
  const std::string shared = "C:\\1\\1.err";
  const size_t at = text.find(shared);
  if (at != std::string::npos) text.replace(at, shared.size(), verdict_name(sb));
  return text;
}

// Whether any screen of the run shows the text.
inline bool shown(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

// A D406 the published schema accepts, in the production namespace.
inline std::string valid_d406() {
  std::string t = harness::read_file(harness::source_dir() / "tests/data/anaf/samples/d406t-minimal.xml");
  const std::string test_ns = "d406t:declaratie", production = "d406:declaratie";
  for (size_t at = t.find(test_ns); at != std::string::npos; at = t.find(test_ns, at)) t.replace(at, test_ns.size(), production);
  return t;
}

}  // namespace hub_test
