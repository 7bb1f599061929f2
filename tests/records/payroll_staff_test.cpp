// The payroll staff files: a header with the record size as text, records
// of that size of which 236 bytes are read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "records/file_names.h"
#include "records/payroll_staff.h"
#include "builders/ledger_files.h"
#include "tests/records/probe.h"
#include "tests/harness/by_value.h"

namespace {

// Builds staff files from these three contracts, alters the header or the length where a test
// needs it, and reads them through read_payroll_staff or the probe. A file is a 48-byte header,
// with the record size as four characters at offset 4, followed by the records. A file whose size
// field does not fit its length is skipped quietly, while one that fits but ends too early is a
// read error. The last test needs no file and calls contract_days directly.
const std::vector<builders::Contract> kThree = {
    {.start_date = 20260115, .end_date = 20260320, .kind = 1},
    {.start_date = 20200101, .end_date = 20991231, .kind = 2},
    {.start_date = 20250601, .end_date = 0, .kind = 6},
};

// Overwrites the header's size field with four characters.
void set_size_field(const builders::fs::path& f, const char* text) {
  // Opening for both input and output keeps the existing contents; output alone would empty the
  // file.
  std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
  s.seekp(4);
  s.write(text, 4);
}

TEST(PayrollStaff, ReadsRecordsOfTheHeadersSize) {
  struct Case {
    uint32_t record_size;
  };
  // With 300 the reader must step by the header's size and pass over the last 64 bytes of each
  // record: the third starts at 48 + 2 * 300 = 648.
  for (Case c : {Case{236}, Case{300}}) {
    SCOPED_TRACE(c.record_size);
    ProbeUnit p;
    builders::fs::path f = builders::write_payroll_staff(p.unit, 1, kThree, c.record_size);
    EXPECT_EQ(builders::fs::file_size(f), 48u + 3 * c.record_size);
    std::vector<payroll_staff_record> staff;
    ASSERT_TRUE(read_payroll_staff(p.unit.payroll().c_str(), p.unit.name(nume_per, 1), staff));
    ASSERT_EQ(staff.size(), 3u);
    EXPECT_EQ(harness::by_value(staff[0].start_date), 20260115u);
    EXPECT_EQ(harness::by_value(staff[0].end_date), 20260320u);
    EXPECT_EQ(harness::by_value(staff[1].kind), 2);
    EXPECT_EQ(harness::by_value(staff[2].kind), 6);
    // The contracts above set neither the norm nor the hours, so these are the builder's defaults.
    EXPECT_EQ(harness::by_value(staff[2].norm), 8);
    EXPECT_EQ(harness::by_value(staff[2].hours_tenths), 80);
  }
}

TEST(PayrollStaff, UnusableFilesAreSkippedWithoutAMessage) {
  struct Case {
    const char* size_field;
    const char* want;
  };
  // Three records take 708 bytes, which 236 divides and 240 does not. A leading space is accepted
  // in the number; zero, letters and a negative size are not.
  const Case cases[] = {
      {"0236", "staff usable=1 records=3"},
      {" 236", "staff usable=1 records=3"},
      {"0240", "staff usable=0 records=0"},
      {"0000", "staff usable=0 records=0"},
      {"abcd", "staff usable=0 records=0"},
      {"-236", "staff usable=0 records=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size_field);
    ProbeUnit p;
    builders::fs::path f = builders::write_payroll_staff(p.unit, 2, kThree);
    set_size_field(f, c.size_field);
    harness::Run r = p.run("staff", 2);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.last().row(20), c.want);
    EXPECT_EQ(r.last().row(2), "");
  }
}

TEST(PayrollStaff, RecordsShorterThanThePartReadEndInAReadFailure) {
  // Seven records of 100 bytes: the 236 bytes read of the last one run
  // past the end of the file.
  ProbeUnit p;
  builders::fs::path f = builders::write_payroll_staff(p.unit, 3, kThree);
  set_size_field(f, "0100");
  // 700 bytes are exactly seven records of 100, so the size is accepted. The last record starts at
  // 648 and its 236 bytes would end at 884, past the end at 748.
  builders::fs::resize_file(f, 48 + 7 * 100);
  harness::Run r = p.run("staff", 3);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "EROARE CITIRE fisier 26PP0001.F03.");
  EXPECT_EQ(r.last().row(20), "");
}

TEST(PayrollStaff, AbsentOrShorterThanTheHeaderIsSkipped) {
  ProbeUnit p;
  harness::Run absent = p.run("staff", 5);
  EXPECT_EQ(absent.last().row(20), "staff usable=0 records=0");
  builders::fs::path f = builders::write_payroll_staff(p.unit, 5, {});
  // One byte less than the header.
  builders::fs::resize_file(f, 47);
  harness::Run short_file = p.run("staff", 5);
  EXPECT_EQ(short_file.last().row(20), "staff usable=0 records=0");
}

TEST(PayrollStaff, ActiveDaysOfAContractByMonth) {
  payroll_staff_record r = builders::make_contract({.start_date = 20260115, .end_date = 20260320});
  payroll_staff_record open_ended = builders::make_contract({.start_date = 20260115, .end_date = 0});
  struct Case {
    // Refers to the contracts declared above, which outlive the table.
    const payroll_staff_record& contract;
    uint32_t month;
    unsigned length;
    bool active;
    unsigned first, last;
  };
  // The days are cut to the month: January runs from 15 to 31, February is whole, and March ends
  // on the 20th. An end date of 0 makes the contract inactive even in the month it starts.
  const Case cases[] = {
      {r, 202512, 31, false, 0, 0},  {r, 202601, 31, true, 15, 31}, {r, 202602, 28, true, 1, 28},
      {r, 202603, 31, true, 1, 20},  {r, 202604, 30, false, 0, 0},  {open_ended, 202601, 31, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    unsigned first = 0, last = 0;
    EXPECT_EQ(contract_days(c.contract, c.month, c.length, first, last), c.active);
    // The days have a meaning only for an active month, so they are not compared otherwise.
    if (c.active) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(last, c.last);
    }
  }
}

}  // namespace
