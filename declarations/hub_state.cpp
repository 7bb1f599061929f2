// The pure steps of the hub's start-up: status texts, fiscal-code digits,
// signature status, gathering of obligations, clean-up and the address.
#include "declarations/hub_state.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>

#include "records/obligations.h"
#include "toolkit/xml_writer.h"
#include "toolkit/shared.h"

namespace hub {

// Each row of `ert` holds 46 bytes, and the longest text, the one with the unit and year, fills
// its row exactly: 45 characters and the terminator. A longer wording would be cut by snprintf,
// and any change before the question marks moves the offsets patched below.
void signature_texts(char ert[7][46], const char* unit_code, unsigned year) {
  static constexpr const char* kTexts[7] = {
      "Semnatura OK",
      "Unitatea ???? absenta in REDIZEZ in anul ????",
      "Cod fiscal absent in REDIZEZ",
      "Cod fiscal diferit in REDIZEZ",
      "Tip token absent in REDIZEZ",
      "Tip token incorect in REDIZEZ",
      "Parola absenta in REDIZEZ",
  };
  for (int i = 0; i < 7; ++i) std::snprintf(ert[i], 46, "%s", kTexts[i]);
  char year_text[8];
  // The modulo keeps the year at four digits, so the copy of 4 bytes takes all of it and leaves
  // the row's own terminator in place.
  std::snprintf(year_text, sizeof year_text, "%04u", year % 10000);
  std::memcpy(ert[1] + 9, unit_code, strnlen(unit_code, 4));  // "Unitatea " is 9 characters
  std::memcpy(ert[1] + 41, year_text, 4);                      // "... in anul " ends at 41
}

// Scans the full width without stopping at a NUL, so digits after one are taken too. "RO 123"
// gives "123"; a field without digits gives an empty string.
std::string fiscal_code_digits(const char* field, size_t width) {
  std::string d;
  for (size_t i = 0; i < width; ++i)
    if (field[i] >= '0' && field[i] <= '9') d += field[i];
  return d;
}

// Only trailing blanks go; leading and inner ones stay part of the password. strnlen bounds the
// read, as a full field has no terminator.
std::string token_password(const payroll_unit_record& r) {
  size_t n = strnlen(r.token_password, sizeof r.token_password);
  while (n > 0 && r.token_password[n - 1] == ' ') --n;
  return std::string(r.token_password, n);
}

// The checks run in order and the first that fails is the status returned. Whatever follows the
// last digit is ignored: "1234  " matches "1234".
uint8_t signature_status(const payroll_unit_record& r, const std::string& cod_fiscal) {
  const char* f = r.fiscal_code;
  int last = static_cast<int>(sizeof r.fiscal_code) - 1;
  while (last >= 0 && !(f[last] >= '0' && f[last] <= '9')) --last;
  if (last < 0) return kNoPayrollFiscalCode;
  // The text up to its last digit, whatever it holds, must be the digits
  // of the declaration record: a prefix or a blank inside makes it differ.
  if (std::string(f, static_cast<size_t>(last) + 1) != cod_fiscal) return kOtherPayrollFiscalCode;
  if (r.token_type == 0) return kNoTokenType;
  if (r.token_type >= 7) return kBadTokenType;
  if (token_password(r).empty()) return kNoPassword;
  return kSignatureOk;
}

namespace {

// Looks at the first character only: a field starting with a dot is blanked over its full width,
// whatever follows the dot.
template <size_t N>
void blank_if_dot(char (&field)[N]) {
  if (field[0] == '.') std::memset(field, ' ', N);
}

template <size_t N>
void nul_to_blank(char (&field)[N]) {
  for (char& c : field)
    if (c == '\0') c = ' ';
}

}  // namespace

void clean_identification(declaration_identification& id) {
  nul_to_blank(id.bank);
  nul_to_blank(id.iban);
  blank_if_dot(id.name);
  blank_if_dot(id.county);
  blank_if_dot(id.locality);
  blank_if_dot(id.street);
  blank_if_dot(id.street_number);
  blank_if_dot(id.block);
  blank_if_dot(id.staircase);
  blank_if_dot(id.floor);
  blank_if_dot(id.apartment);
  blank_if_dot(id.manager);
  blank_if_dot(id.manager_function);
  blank_if_dot(id.telephone);
  blank_if_dot(id.bank);
  blank_if_dot(id.iban);
}

std::string declarant_attributes(const declaration_identification& id) {
  const ManagerName name = manager_name(id);
  return " nume_declar='" + ghilimez_text(name.surname) + "' prenume_declar='" + ghilimez_text(name.first_names) +
         "' functie_declar='" + ghilimez_text(xml_value(id.manager_function, sizeof id.manager_function)) + "'";
}

std::string unit_address(const declaration_identification& id) {
  std::string a;
  // A sector replaces the county. The county's label is written even when its value is empty,
  // while the parts below are dropped together with their labels.
  if (id.sector != 0)
    a = "Sector:" + std::to_string(id.sector);
  else
    a = "Judet:" + trimmed(id.county);
  auto add = [&](const char* label, const std::string& value) {
    if (!value.empty()) a += label + value;
  };
  add(" loc:", trimmed(id.locality));
  add(" str:", trimmed(id.street));
  add(" numar:", trimmed(id.street_number));
  add(" bloc:", trimmed(id.block));
  add(" scara:", trimmed(id.staircase));
  add(" etaj:", trimmed(id.floor));
  add(" apt:", trimmed(id.apartment));
  uint32_t postal = id.postal_code;
  if (postal != 0) {
    char p[24];
    // Padded to six digits, so 10101 is written as 010101.
    std::snprintf(p, sizeof p, " Cod postal:%06lu", static_cast<unsigned long>(postal));
    a += p;
  }
  return without_separators(a);
}

std::string without_separators(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c == ',' || c == '#') c = ' ';
  return std::string(xml_value(t.data(), t.size()));
}

}  // namespace hub
