// Exchange files between units: the unit's base saved as a byte copy at
// the root of a drive, and the cumulation of a drive's exchange files of
// the run's month into the unit's base.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/yes_no.h"
#include "vat/chain_stamp.h"
#include "vat/generator.h"
#include "vat/messages.h"

namespace vat {

namespace {

// "394_llaa_" and the unit: the exchange file's name at the drive's root.
std::string export_name(const char* unit) {
  char name[32];
  std::snprintf(name, sizeof name, "394_%.2s%.2s_%.4s.FFF", start.month_chars, start.year_chars, unit);
  return name;
}

std::string on_drive(char letter, const std::string& name) { return std::string(1, letter) + ":\\" + name; }

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

void save_exchange(Generator&) {
  cprintf("\n0.   Nu salvez datele in vederea unei eventuale cumulari");
  cprintf("\nA-Z. Salvez datele pe discul cu litera respectiva");
  char c = ask_drive("\nOptiune (0, A-Z):", "0ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  if (c == '0') return;
  std::string name = base_name();
  BaseFile base = read_base(start.pathd, name.c_str());
  if (!base.length_ok) fail_fast("\nFisier %s%s corupt.", start.pathd, name.c_str());
  // Copied here, record for record, into a file that replaces the old
  // exchange file only once it is whole.
  std::string target = on_drive(c, export_name(start.unit_code));
  write_base("", target.c_str(), base.records);
  cprintf("\nS-au scris %lu inregistrari in %s.", static_cast<unsigned long>(base.records.size()), target.c_str());
}

void cumulate(Generator& g) {
  std::string pattern = export_name("****");
  char question[80];
  std::snprintf(question, sizeof question, "\nDisc cu fisierele %s (A-Z):", pattern.c_str());
  char drive = ask_drive(question, kLetters);
  ALLOC();

  // The units of the drive's exchange files of the run's month and year.
  std::set<uint16_t> units;
  std::string prefix = pattern.substr(0, 9);
  for (const std::string& f : plat::list_dir(plat::native_path(std::string(1, drive) + ":\\").c_str())) {
    if (f.size() != 17 || strncasecmp(f.c_str(), prefix.c_str(), 9) != 0 || strcasecmp(f.c_str() + 13, ".FFF") != 0)
      continue;
    bool digits = true;
    for (int i = 9; i < 13; ++i) digits = digits && std::isdigit(static_cast<unsigned char>(f[i]));
    if (!digits) continue;
    unsigned unit = static_cast<unsigned>(std::stoul(f.substr(9, 4)));
    if (unit != 0) units.insert(static_cast<uint16_t>(unit));
  }
  if (units.empty()) fail_fast("\nNu exista fisiere de importat pe discul specificat.");

  std::string name = base_name();
  // The unit's base is replaced only when the user says so.
  keep_or_replace_base();
  // A base gathered from other units' files stands on no ledger of this
  // unit: its mark names no inputs.
  GenerationMark mark;
  mark.begin(start.pathd, {}, g.decl.vat_period, applies_vat_on_collection(g.decl) ? 1u : 0u, true);

  std::vector<vat_transaction_record> base;
  for (uint16_t unit : units) {
    char code[8];
    std::snprintf(code, sizeof code, "%04u", unit);
    std::string file = on_drive(drive, export_name(code));
    if (!record_file_exists("", file.c_str())) continue;
    cprintf("\n%s (D,N):", file.c_str());
    if (!read_d_n()) continue;
    BaseFile in = read_base("", file.c_str());
    if (!in.length_ok) {
      cprintf("\nFisier %s corupt.", file.c_str());
      continue;
    }
    cprintf("\n%s --> %s%s:%lu/", file.c_str(), start.pathd, name.c_str(), static_cast<unsigned long>(in.records.size()));
    int x = wherex(), y = wherey();
    uint32_t bad = 0;
    for (uint32_t i = 0; i < in.records.size(); ++i) {
      if (i % 10 == 0) {
        gotoxy(x, y);
        cprintf("%u", i);
      }
      const vat_transaction_record& r = in.records[i];
      // A record from another machine is used only when every code in it
      // points into its table and every amount is a number.
      if (record_fault(r)) {
        ++bad;
        continue;
      }
      if (r.fiscal_code == 0) continue;
      arena_check((base.size() + 1) * sizeof r);
      base.push_back(r);
    }
    gotoxy(x, y);
    cprintf("%lu", static_cast<unsigned long>(in.records.size()));
    if (bad) cprintf(kBadRecords, file.c_str(), static_cast<unsigned long>(bad));
  }
  write_base(start.pathd, name.c_str(), base);
  mark.finish(start.pathd, name.c_str());
  cprintf("\nS-au scris in %s%s %lu inregistrari.", start.pathd, name.c_str(), static_cast<unsigned long>(base.size()));
  cprintf("\nPuteti continua cu 108 !");
  gatov();
}

}  // namespace vat
