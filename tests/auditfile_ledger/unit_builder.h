// The sample unit of the audit-file ledger tests, laid through the fixture
// builders: unit DEMO in C:\GLX70\DEMO\, fiscal code 12345674, county Cluj,
// declaration data named "A & B SRL".
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "records/declaration.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_files.h"
#include "tests/harness/harness.h"

namespace ledger_test {

namespace fs = std::filesystem;

// The unit's folder as the parameter string names it.
inline constexpr char kUnitFolder[] = "C:\\GLX70\\DEMO\\";

// "DEMO", month, year within the century, margin 00, viewer mode 1, folder.
inline std::string params(int month, int year) {
  auto two = [](int v) {
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
  };
  return "DEMO" + two(month) + two(year % 100) + "001" + kUnitFolder;
}

// Lei by month (1 to 12), the rest 0.
inline std::array<double, 12> months(std::initializer_list<std::pair<int, double>> lei) {
  std::array<double, 12> a{};
  for (auto [m, x] : lei) a[m - 1] += x;
  return a;
}

// The header's and the declaration data's fields differ wherever both hold
// one, so that a file shows which of them it was taken from.
inline builders::UnitHeaderValues sample_header() {
  builders::UnitHeaderValues h;
  h.name = "A SI B SRL";
  h.street = "Calea Antetului";
  h.street_number = "99";
  h.locality = "Floresti";
  h.county = "Cluj";
  h.postal_code = 400001;
  return h;
}

inline builders::DeclarationValues sample_declaration() {
  builders::DeclarationValues d;
  d.fiscal_code = "RO18";  // not the header's: the files take the header's
  d.name = "A & B SRL";
  d.county = "Cluj";
  d.locality = "Cluj-Napoca";
  d.manager = "Ion Popescu";
  d.telephone = "0264123456789";
  d.email = "office@ab.ro";
  return d;
}

struct UnitValues {
  int year = 2026;
  const DeclarationEdition* edition = &decl_2026;
  int declaration_length = -1;  // another length than the edition's spoils the file
  builders::UnitHeaderValues header = sample_header();
  builders::DeclarationValues declaration = sample_declaration();
  std::vector<builders::Account> accounts;
  bool with_archive = true;
};

inline fs::path unit_dir(harness::Sandbox& sb) { return sb.drive('C') / "GLX70" / "DEMO"; }

inline void lay_unit(harness::Sandbox& sb, const UnitValues& v) {
  builders::UnitFiles unit;
  unit.data_folder = unit_dir(sb);
  unit.unit = "DEMO";
  unit.year = v.year;
  fs::create_directories(unit.data_folder);
  builders::write_unit_header(unit, v.header);
  fs::path decl = builders::write_declaration(unit, *v.edition, v.declaration);
  if (v.declaration_length >= 0) fs::resize_file(decl, static_cast<uintmax_t>(v.declaration_length));
  if (v.with_archive) builders::write_account_archive(unit, v.accounts);
}

// The unit's D406 folder on drive C.
inline fs::path d406_dir(harness::Sandbox& sb) { return sb.drive('C') / "xml" / "12345674"; }

}  // namespace ledger_test
