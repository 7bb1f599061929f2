// The head of a new statements record and the fiscal-code checks.
#include "statements/annual/record_head.h"

#include <cctype>
#include <cstring>

#include "records/declaration.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"

namespace annual {

namespace {

// The county number of a unit whose trade-register number holds none.
inline constexpr uint8_t kDefaultCounty = 40;
// Starting values of a new head. The CAEN code gives way at once to the declaration record's, when
// one of an accepted length is found.
inline constexpr uint8_t kCreatedOwnership = 35;
inline constexpr uint16_t kCreatedCaen = 4711;
inline constexpr uint8_t kCreatedPreparerType = 4;

// Copies at most N bytes and fills the rest with spaces: 5 bytes into an 8-character field leave
// three spaces. No terminator is written, and `from` must have the copied bytes readable.
template <size_t N>
void copy_padded(char (&field)[N], const uint8_t* from, size_t width) {
  std::memset(field, ' ', N);
  std::memcpy(field, from, width < N ? width : N);
}

// Whether a length is one of the declaration record's editions: the
// program reads only the identification, which they share.
bool declaration_length(uint64_t n, uint32_t edition_length) {
  // The caller's own edition is tested first, so a length missing from the list below is still
  // accepted when the edition declares it.
  if (n == edition_length) return true;
  for (const DeclarationEdition* e : {&decl_2026, &decl_aug_dec_2025, &decl_2024_jul_2025})
    if (n == e->length()) return true;
  return false;
}

}  // namespace

// An empty file, or a length reported as negative, gives an empty vector; callers must test the
// size before using an offset. Both callers here also check that the file exists before opening
// it.
std::vector<uint8_t> read_whole(const std::string& folder, const std::string& name) {
  int16_t h = Open(folder.c_str(), name.c_str(), kModeRead);
  int64_t n = file_length(h);
  std::vector<uint8_t> bytes(n > 0 ? static_cast<size_t>(n) : 0);
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  return bytes;
}

// "J40/123" gives 40 and "J5/123" gives 5, as the slash ends the number. The scan does not stop at
// a null byte, so `reg` must have ten readable characters.
uint8_t county_from_register(const char* reg) {
  for (int i = 0; i < 10 && i < 18; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(reg[i]))) continue;
    if (i > 7) break;
    int n = reg[i] - '0';
    if (i + 1 < 18 && std::isdigit(static_cast<unsigned char>(reg[i + 1]))) n = n * 10 + (reg[i + 1] - '0');
    return static_cast<uint8_t>(n);
  }
  return kDefaultCounty;
}

// Later sources overwrite earlier ones: blanks, then the unit header, then the declaration record.
// The blanking must come first, because the copies of the manager's name write only its length and
// rely on the spaces already there.
void fill_new_head(BalanceSheetRecord& art, const unit_header& u, const std::string& folder,
                   uint32_t declaration_length_of_edition) {
  art.make_blank();
  balance_sheet_head& h = art.head();
  h.sector = 0;
  h.county = county_from_register(u.trade_register);
  h.ownership = kCreatedOwnership;
  h.caen = kCreatedCaen;
  h.fiscal_code = u.fiscal_code;
  h.entity_kind = u.entity_kind;
  h.preparer_type = kCreatedPreparerType;
  // The sizes are those of the unit header's fields, so each head field must be at least as wide
  // as its source.
  std::memcpy(h.name, u.name, sizeof u.name);
  std::memcpy(h.trade_register, u.trade_register, sizeof u.trade_register);
  std::memcpy(h.locality, u.locality, sizeof u.locality);
  std::memcpy(h.street, u.street, sizeof u.street);
  char manager[32];
  manager_name(u, manager);
  size_t n = std::strlen(manager);
  // The same limit of 30 characters applies to the administrator taken from the declaration below.
  // The preparer keeps the manager's name even when the administrator is replaced.
  if (n > 30) n = 30;
  std::memcpy(h.administrator, manager, n);
  std::memcpy(h.preparer, manager, n);

  FileName decl = patch_name(nume_decl);
  if (record_file_exists(folder.c_str(), decl)) {
    std::vector<uint8_t> d = read_whole(folder, decl.c_str());
    // The fixed offsets below hold only for the accepted lengths; with another length the values
    // from the unit header stay.
    if (declaration_length(d.size(), declaration_length_of_edition)) {
      std::memcpy(&h.caen, d.data() + 330, 2);
      copy_padded(h.street_number, d.data() + 110, 5);
      h.sector = d[139];
      copy_padded(h.street, d.data() + 86, 24);
      copy_padded(h.block, d.data() + 115, 4);
      copy_padded(h.apartment, d.data() + 134, 3);
      copy_padded(h.staircase, d.data() + 120, 2);
      copy_padded(h.telephone, d.data() + 200, 10);
      copy_padded(h.administrator, d.data() + 140, 30);
    }
  }
  art.clear_forms();
}

// The first name that exists settles the search. If that file is shorter than kBalanceHeadCopied
// the head stays as it was, and the older names are not tried.
void take_earlier_head(BalanceSheetRecord& art, const std::string& folder, const std::vector<std::string>& earlier) {
  for (const std::string& name : earlier) {
    if (!record_file_exists(folder.c_str(), name.c_str())) continue;
    std::vector<uint8_t> old = read_whole(folder, name);
    if (old.size() >= kBalanceHeadCopied) std::memcpy(art.data(), old.data(), kBalanceHeadCopied);
    break;
  }
}

// The earlier record must be applied after fill_new_head, which blanks the whole record. For 2025
// the names tried are those of 2024, 2023 and 2022, in that order.
void make_annual_record(BalanceSheetRecord& art, const unit_header& u, const std::string& folder,
                        uint32_t declaration_length_of_edition, int year) {
  fill_new_head(art, u, folder, declaration_length_of_edition);
  std::vector<std::string> earlier;
  for (int k = 1; k <= 3; ++k) earlier.push_back(patch_name(nume_bil, {.year = year - k}).c_str());
  take_earlier_head(art, folder, earlier);
}

// The range tests come before the check digit so that a missing code or a personal number gets its
// own message instead of the general one.
void check_fiscal_code(double cf) {
  if (cf < 100) fail_fast("\nCod fiscal absent.");
  if (cf > 10000000000.0) fail_fast("\nUnitatea este cu CNP. Nu face bilant.");
  if (val_CF(cf) != 0) fail_fast("\nCod fiscal eronat.");
}

// Only reports: the copy must be kept and the record recreated before the call, since the messages
// say both are done.
void report_recreated(const std::string& record, const std::string& copy) {
  cprintf("\nFisier %s de alta lungime. L-am pastrat ca %s.", record.c_str(), copy.c_str());
  cprintf("\nAm recreat fisierul.");
  cprintf("\nApasa o tasta...");
  MYgetch();
}

}  // namespace annual
