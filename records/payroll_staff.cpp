// Reading and writing the payroll staff files.
#include "records/payroll_staff.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/record_file.h"

// Turns a payroll staff file into records in memory and back, and works out which days of a month
// a contract covers. The size in the header's text sets the distance between records both ways,
// while the part copied for each stays 236 bytes. That text has no terminator, so it is copied and
// closed with a NUL before atoi reads it.
int32_t staff_record_size(const payroll_staff_header& h) {
  char text[sizeof h.record_size + 1];
  std::memcpy(text, h.record_size, sizeof h.record_size);
  text[sizeof h.record_size] = '\0';
  return std::atoi(text);
}

bool read_payroll_staff(const char* folder, const char* name, std::vector<payroll_staff_record>& out) {
  out.clear();
  if (!record_file_exists(folder, name)) return false;
  int16_t h = Open(folder, name, kModeRead);
  int64_t len = file_length(h);
  payroll_staff_header head{};
  int32_t size = 0;
  if (len >= kStaffHeaderSize) {
    READ(h, &head, sizeof head);
    size = staff_record_size(head);
  }
  // A file under 48 bytes leaves size at 0, and testing that first keeps the remainder from
  // dividing by zero. With size 236, a file of 520 bytes passes: 472 / 236 = 2 records.
  if (size <= 0 || (len - kStaffHeaderSize) % size != 0) {
    CLOSE(h);
    return false;
  }
  uint32_t n = static_cast<uint32_t>((len - kStaffHeaderSize) / size);
  // The records read whole in one go, then the 236 bytes at each record's
  // place taken from memory. Records shorter than that overlap the next;
  // the first whose bytes run past the end fails as its read would.
  RecordVector<uint8_t> body(static_cast<size_t>(len - kStaffHeaderSize));
  LSEEK(h, kStaffHeaderSize, 0);
  read_all(h, body.data(), body.size());
  out.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    size_t at = static_cast<size_t>(i) * static_cast<size_t>(size);
    if (at + sizeof out[i] > body.size()) {
      LSEEK(h, static_cast<long>(kStaffHeaderSize + static_cast<int64_t>(at)), 0);
      READ(h, &out[i], sizeof out[i]);  // the short read's message
    }
    std::memcpy(&out[i], body.data() + at, sizeof out[i]);
  }
  CLOSE(h);
  return true;
}

std::vector<uint8_t> payroll_staff_bytes(const std::vector<payroll_staff_record>& staff, uint32_t record_size) {
  assert(record_size >= RCSp);
  payroll_staff_header head{};
  char text[8];
  // 236 becomes "0236": four digits fill the field, and the terminator is left out of the copy.
  std::snprintf(text, sizeof text, "%04u", record_size % 10000);
  std::memcpy(head.record_size, text, sizeof head.record_size);
  std::vector<uint8_t> bytes(sizeof head + static_cast<size_t>(record_size) * staff.size(), 0);
  std::memcpy(bytes.data(), &head, sizeof head);
  for (size_t i = 0; i < staff.size(); ++i) std::memcpy(&bytes[sizeof head + i * record_size], &staff[i], sizeof staff[i]);
  return bytes;
}

void write_payroll_staff(const char* folder, const char* name, const std::vector<payroll_staff_record>& staff,
                         uint32_t record_size) {
  // The bytes already begin with the header, so none is passed separately.
  const std::vector<uint8_t> bytes = payroll_staff_bytes(staff, record_size);
  write_record_file(folder, name, nullptr, 0, bytes.data(), bytes.size());
}

bool contract_days(const payroll_staff_record& r, uint32_t yyyymm, unsigned month_length, unsigned& first,
                   unsigned& last) {
  // Dividing by 100 drops the day. A contract from 20240115 to 20240310 gives 15 to month_length
  // for 202401, and 1 to 10 for 202403.
  uint32_t from = r.start_date / 100, to = r.end_date / 100;
  if (from > yyyymm || to < yyyymm) return false;
  first = from == yyyymm ? r.start_date % 100 : 1;
  last = to == yyyymm ? r.end_date % 100 : month_length;
  return true;
}
