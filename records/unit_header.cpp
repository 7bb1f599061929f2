// Reading and writing the unit header and the payroll unit record.
#include "records/unit_header.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "records/record_file.h"

// Loads and stores two fixed-layout records that describe a unit, and derives the manager's name
// and the password length from them. The reads treat a bad file differently: the unit header needs
// its exact length and a valid fiscal code or the program ends, while a short or absent payroll
// record comes back as zeros.
const char tip_token[7][13] = {"Fara", "aladdin", "athena", "gemalto", "oberthur", "safeNet", "schlumberger"};

bool fiscal_code_valid(double code) {
  // The limit is exclusive: 9999999999999 passes and 1e13 does not.
  return std::isfinite(code) && code >= 0 && code < kFiscalCodeLimit && code == std::floor(code);
}

void check_unit_header(const unit_header& h, const char* name) {
  if (!fiscal_code_valid(h.fiscal_code)) refuse_damaged(name);
}

unit_header read_unit_header(const char* folder, const char* name) {
  CheckedFile f = open_checked_records(folder, name, kUnitHeaderSize, 0, true);
  unit_header h;
  READ(f.handle, &h, sizeof h);
  CLOSE(f.handle);
  // The file is closed before this check because the check may not return.
  check_unit_header(h, name);
  return h;
}

void write_unit_header(const char* folder, const char* name, const unit_header& h) {
  write_record_file(folder, name, nullptr, 0, &h, sizeof h);
}

payroll_unit_record read_payroll_unit(const char* folder, const char* name) {
  payroll_unit_record r{};
  if (!record_file_exists(folder, name)) return r;
  int16_t h = Open(folder, name, kModeRead);
  if (file_length(h) >= static_cast<int64_t>(sizeof r)) READ(h, &r, sizeof r);
  CLOSE(h);
  return r;
}

void write_payroll_unit(const char* folder, const char* name, const payroll_unit_record& r) {
  write_record_file(folder, name, nullptr, 0, &r, sizeof r);
}

void manager_name(const unit_header& h, char out[32]) {
  // The longest result is 15 + 1 + 15 characters and the NUL, exactly the 32 bytes of out.
  size_t n = sizeof h.manager_first;
  while (n > 0 && h.manager_first[n - 1] == ' ') --n;
  std::memcpy(out, h.manager_first, n);
  out[n++] = ' ';
  std::memcpy(out + n, h.manager_second, sizeof h.manager_second);
  out[n + sizeof h.manager_second] = '\0';
}

unsigned token_password_length(const payroll_unit_record& r) {
  if (r.token_type < 1 || r.token_type > 6) return 0;
  unsigned n = sizeof r.token_password;
  while (n > 0 && (r.token_password[n - 1] == ' ' || r.token_password[n - 1] == '\0')) --n;
  return n;
}
