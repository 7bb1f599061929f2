// The payroll program's staff file aaPPuuuu.Fll of one month, in the
// payroll folder: a 48-byte header giving the record size as decimal text,
// then one record per employment contract, of which the first 236 bytes are
// read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)

struct payroll_staff_header {
  uint8_t unread_0[4];   // 0
  char record_size[4];   // 4  RCSP as decimal text, leading blanks allowed
  uint8_t unread_8[40];  // 8
};

// `payroll_staff_record`: the part of a record that is read (RCSp).
struct payroll_staff_record {
  uint32_t in_use;            // 0   0 = empty record, skipped
  uint8_t unread_4[62];       // 4
  uint32_t end_date;          // 66  yyyymmdd
  uint32_t start_date;        // 70  yyyymmdd
  uint8_t unread_74[133];     // 74
  uint8_t norm;               // 207 hours per day of a full-time contract
  uint8_t unread_208[8];      // 208
  uint8_t hours_tenths;       // 216 contracted hours per day, in tenths
  uint8_t unread_217[18];     // 217
  uint8_t kind;               // 235 contract kind
};

#pragma pack(pop)

constexpr uint32_t kStaffHeaderSize = 48;
constexpr uint32_t RCSp = 236;  // bytes read of each record

static_assert(sizeof(payroll_staff_header) == kStaffHeaderSize);
static_assert(offsetof(payroll_staff_header, record_size) == 4);
static_assert(offsetof(payroll_staff_header, unread_8) == 8);
static_assert(sizeof(payroll_staff_record) == RCSp);
static_assert(offsetof(payroll_staff_record, in_use) == 0);
static_assert(offsetof(payroll_staff_record, unread_4) == 4);
static_assert(offsetof(payroll_staff_record, end_date) == 66);
static_assert(offsetof(payroll_staff_record, start_date) == 70);
static_assert(offsetof(payroll_staff_record, unread_74) == 74);
static_assert(offsetof(payroll_staff_record, norm) == 207);
static_assert(offsetof(payroll_staff_record, unread_208) == 208);
static_assert(offsetof(payroll_staff_record, hours_tenths) == 216);
static_assert(offsetof(payroll_staff_record, unread_217) == 217);
static_assert(offsetof(payroll_staff_record, kind) == 235);

// The header's record size (RCSP): its four characters read as a decimal
// number up to the first non-digit; 0 when there is none.
int32_t staff_record_size(const payroll_staff_header& h);

// Reads a month's staff file into `out`. An absent file, or one that is not
// usable (shorter than 48 bytes, a size field that is not positive, or a
// length whose excess over 48 is not a multiple of it), is skipped without
// a message: false, `out` empty. Each record is read at 48 + i x size, its
// first 236 bytes; a short read there ends the program with the file
// layer's read message.
bool read_payroll_staff(const char* folder, const char* name, std::vector<payroll_staff_record>& out);
// Writes a header with the size field and records of `record_size` bytes
// (at least 236), the bytes past 236 zero.
void write_payroll_staff(const char* folder, const char* name, const std::vector<payroll_staff_record>& staff,
                         uint32_t record_size = RCSp);
// The file write_payroll_staff writes, as bytes.
std::vector<uint8_t> payroll_staff_bytes(const std::vector<payroll_staff_record>& staff, uint32_t record_size = RCSp);

// The days of month yyyymm on which a contract is active: false when it is
// not active in that month (start / 100 <= yyyymm <= end / 100, so an end
// date of 0 is never active); else first and last are its start day (when
// it starts in the month) or 1, and its end day (when it ends in the month)
// or the month's length.
bool contract_days(const payroll_staff_record& r, uint32_t yyyymm, unsigned month_length, unsigned& first,
                   unsigned& last);
