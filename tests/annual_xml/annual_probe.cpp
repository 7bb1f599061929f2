// A small program over the statements library for the end-to-end tests,
// started with the program folder and the parameter string: PROBE names
// the operation (edit, validate, pdfform), the edition
// ("fsgy2025" ...) and, for validate, the token type and password of the
// payroll unit record, "|" between them. It reads the
// unit's record aaBAuuuu.BIL, runs the operation over it as the menu would
// and writes the record back whole after every pass.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "records/file_names.h"
#include "statements/annual/edition.h"
#include "statements/annual/statements_editor.h"
#include "statements/annual/submission.h"
#include "tests/harness/probe_values.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

int main(int argc, char** argv) {
  parse_command_line(argc, argv);
  // The program folder the test names (the blank forms lie there).
  std::snprintf(start.pathp, sizeof start.pathp, "%s", argv[1]);
  read_settings();
  read_system_drive();
  std::vector<std::string> v = harness::probe_values();
  std::string what = v[0];
  v.erase(v.begin());
  const annual::AnnualEdition* e = &annual::kFsgy2025;
  for (const annual::AnnualEdition* x : annual::kAnnualEditions)
    if (!v.empty() && v[0] == x->program) e = x;

  NameParts parts{.unit = start.unit_code, .year = start.IANUL};
  FileName name = patch_name(nume_bil, parts);
  BalanceSheetRecord art(*e->layout);
  int16_t h = Open(start.pathd, name, kModeRead);
  record_count(h, name, art.size(), 0, true);
  read_all(h, art.data(), art.size());
  CLOSE(h);
  auto save = [&] { write_file_whole(start.pathd, name, art.data(), art.size()); };

  char folder[64], archive[80];
  std::snprintf(folder, sizeof folder, "%c:\\xml\\%.0f", start.disk_sistem, art.head().fiscal_code);
  std::snprintf(archive, sizeof archive, "%s\\a%02u.zip", folder, start.IANUL % 100u);
  int64_t archive_size = 0;
  if (plat::access_file(archive) == 0) {
    int16_t a = OPEN(archive, kModeRead);
    archive_size = file_length(a);
    CLOSE(a);
  }
  payroll_unit_record antety{};
  if (v.size() > 2) {
    antety.token_type = static_cast<uint8_t>(std::atoi(v[1].c_str()));
    std::memset(antety.token_password, ' ', sizeof antety.token_password);
    std::memcpy(antety.token_password, v[2].data(), std::min(v[2].size(), sizeof antety.token_password));
  }
  annual::SubmissionContext sc{e,      &art,  &antety, art.head().entity_kind, 0, static_cast<uint64_t>(archive_size),
                               folder, archive};

  if (what == "edit") {
    uint16_t pozc = 0;
    annual::EditorContext c{e, &art, [] {}, save, &pozc};
    annual::actualizare(c);
  } else if (what == "validate") {
    annual::validate_statements(sc);
  } else if (what == "pdfform") {
    annual::open_pdf_form(sc);
  }
  cprintf("\nGATA");
  MYgetch();
  return 0;
}
