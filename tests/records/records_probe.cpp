// A small program over the record readers for the end-to-end tests: its
// first word names the file to read from the unit of the parameter string
// (the environment variable PROBE names the declaration's edition), and it
// prints what it read on row 20. A refused file ends it inside the reader.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/d394_work.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/payroll_staff.h"
#include "records/unit_header.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

namespace {

const DeclarationEdition& edition_named(const char* name) {
  std::string n = name ? name : "";
  if (n == "aug_dec_2025") return decl_aug_dec_2025;
  if (n == "2024_jul_2025") return decl_2024_jul_2025;
  return decl_2026;
}

}  // namespace

int main(int argc, char** argv) {
  parse_command_line(argc, argv);
  std::string what = argv[1];
  // The result goes to row 20 once read, so a refusal shows at the top.
  char out[128] = "unknown file";
  if (what == "archive") {
    std::snprintf(out, sizeof out, "accounts=%zu", read_account_archive(start.pathd, patch_name(nume_arh)).size());
  } else if (what == "journal") {
    std::snprintf(out, sizeof out, "notes=%zu", read_journal(start.pathd, patch_name(nume_doc)).size());
  } else if (what == "unit") {
    unit_header h = read_unit_header(start.pathd, patch_name(nume_ant));
    std::snprintf(out, sizeof out, "unit=[%.38s]", h.name);
  } else if (what == "declaration") {
    DeclarationRecord r = read_declaration(start.pathd, patch_name(nume_decl), edition_named(std::getenv("PROBE")));
    std::snprintf(out, sizeof out, "declaration=%u name=[%.38s]", r.size(), r.id().name);
  } else if (what == "identification") {
    declaration_identification id = read_declaration_identification(start.pathd, patch_name(nume_decl));
    std::snprintf(out, sizeof out, "identification name=[%.38s]", id.name);
  } else if (what == "d394") {
    std::snprintf(out, sizeof out, "d394 records=%zu", read_d394_work(start.pathd, patch_name(nume_now)).size());
  } else if (what == "staff") {
    std::vector<payroll_staff_record> staff;
    bool usable = read_payroll_staff(start.paths, patch_name(nume_per), staff);
    std::snprintf(out, sizeof out, "staff usable=%d records=%zu", usable, staff.size());
  }
  gotoxy(1, 20);
  cprintf("%s", out);
  return 0;
}
