// The D394 header file aaABuuuu.Bll: who represents the unit and who
// prepared its D394, one 1552-byte record per unit and month, and the
// full-screen form the writer edits it with before every run. A new month
// starts from the latest earlier month's values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/declaration.h"

namespace vat {

inline constexpr char nume_394_nou[] = "aaABuuuu.Bll";  // the header file of month ll
constexpr uint32_t RCS_394_nou = 1552;

#pragma pack(push, 1)

// aaABuuuu.Bll, exactly one record; texts code page 852, blank-padded.
//   off  size  field
//     0     8  rep_code          fiscal representative or empowered firm; 0 = an individual
//     8    38  rep_name
//    46    20  rep_function
//    66    50  rep_address
//   116    10  rep_telephone
//   126    40  rep_email
//   166     8  preparer_code     a fiscal code below 1e11, else a personal numeric code
//   174    38  preparer_name
//   212    20  preparer_quality  quality (a firm) or function (a person)
//   232  1320  unused            zero
struct d394_header_record {
  double rep_code;
  char rep_name[38];
  char rep_function[20];
  char rep_address[50];
  char rep_telephone[10];
  char rep_email[40];
  double preparer_code;
  char preparer_name[38];
  char preparer_quality[20];
  uint8_t unused[1320];
};

#pragma pack(pop)

static_assert(sizeof(d394_header_record) == RCS_394_nou);
static_assert(offsetof(d394_header_record, rep_code) == 0);
static_assert(offsetof(d394_header_record, rep_name) == 8);
static_assert(offsetof(d394_header_record, rep_function) == 46);
static_assert(offsetof(d394_header_record, rep_address) == 66);
static_assert(offsetof(d394_header_record, rep_telephone) == 116);
static_assert(offsetof(d394_header_record, rep_email) == 126);
static_assert(offsetof(d394_header_record, preparer_code) == 166);
static_assert(offsetof(d394_header_record, preparer_name) == 174);
static_assert(offsetof(d394_header_record, preparer_quality) == 212);
static_assert(offsetof(d394_header_record, unused) == 232);

// A new record: zero codes, blank texts.
d394_header_record new_header();

// The defaults of a month: the record of that month or, failing it, of the
// nearest earlier month down to July 2016 whose file is exactly 1552 bytes;
// a new record when there is none.
d394_header_record header_defaults(const char* folder, const char* unit, int year, int month);

// A text as the form stores it: leading blanks dropped, each run of blanks
// made one, padded with blanks to the width (`n` characters of `typed`).
std::string normalise_text(const char* typed, size_t n);

// What the form shows of the unit besides the header record.
struct HeaderFormUnit {
  const declaration_identification* id;
  const char* address;  // the composed address
  double own_code;      // the unit's fiscal code
};

// The month's file (created from the defaults after "Da"; "Nu" ends the
// program), the form edited until Esc, the record written back whole.
// A file of another length than 1552 is refused as corrupt and kept.
d394_header_record edit_header(const HeaderFormUnit& unit);

// The form's 25 rows as drawn for a record (code page 852), for tests.
void draw_header_form(const HeaderFormUnit& unit, const d394_header_record& h, uint8_t cells[25][80][2]);

}  // namespace vat
