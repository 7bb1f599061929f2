// The monthly journal of accounting notes: 50-byte records, no header.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "records/file_names.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "toolkit/files.h"
#include "toolkit/large_blocks.h"
#include "builders/ledger_files.h"
#include "tests/records/probe.h"
#include "tests/harness/by_value.h"

namespace {

// Writes monthly journals with the builder and reads them back in three ways: read_journal for the
// whole list, the probe for its screen output, and each_record for a visit from the current file
// position. The number of notes comes from the file length alone, so an empty file is a valid
// journal with no notes. The month passed when writing must be passed again when reading, as it is
// part of the file name.
TEST(Journal, EmptyJournalHoldsNoNotes) {
  ProbeUnit p;
  builders::fs::path f = builders::write_journal(p.unit, 3, {});
  EXPECT_EQ(builders::fs::file_size(f), 0u);
  EXPECT_TRUE(read_journal(p.unit.data().c_str(), p.unit.name(nume_doc, 3)).empty());
  harness::Run r = p.run("journal", 3);
  EXPECT_EQ(r.last().row(20), "notes=0");
}

TEST(Journal, NotesReadBackInEntryOrder) {
  ProbeUnit p;
  builders::fs::path f = builders::write_journal(p.unit, 2,
                                                 {{.number = 7, .debit = "401", .credit = "5121", .lei = 1234.56, .day = 15},
                                                  {.number = 0, .debit = "6022", .credit = "401", .lei = 10},
                                                  {.number = 8, .debit = "4111", .credit = "704", .lei = 0.01, .day = 28,
                                                   .kind = 10, .explanation = 3, .partner = 90001}});
  EXPECT_EQ(f.filename(), "26DD0001.L02");
  auto n = read_journal(p.unit.data().c_str(), p.unit.name(nume_doc, 2));
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(harness::by_value(n[0].number), 7);
  EXPECT_EQ(harness::by_value(n[0].debit), 1094824698u);  // 401
  // Amounts are stored in hundredths: 1234.56 lei becomes 123456, and 0.01 becomes 1.
  EXPECT_EQ(harness::by_value(n[0].amount), 123456.0);
  EXPECT_EQ(harness::by_value(n[0].day), 15);
  // The notes give only a day; the month comes from the journal being written and the year, in two
  // digits, from the unit.
  EXPECT_EQ(harness::by_value(n[0].month), 2);
  EXPECT_EQ(harness::by_value(n[0].year), 26);
  EXPECT_EQ(harness::by_value(n[1].number), 0);  // an empty record is still a record of the file
  EXPECT_EQ(harness::by_value(n[2].kind), 10);
  EXPECT_EQ(harness::by_value(n[2].explanation), 3);
  EXPECT_EQ(harness::by_value(n[2].partner), 90001u);
  EXPECT_EQ(harness::by_value(n[2].amount), 1.0);
}

TEST(Journal, LengthNotAMultipleOf50IsCorruptAndKept) {
  ProbeUnit p;
  builders::fs::path f = builders::write_journal(p.unit, 1, {{.number = 1, .debit = "5311", .credit = "411", .lei = 5}});
  // One byte past a single whole record, so the length no longer divides by 50.
  builders::fs::resize_file(f, 51);
  harness::Run r = p.run("journal", 1);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "Fisier 26DD0001.L01 corupt.");
  EXPECT_EQ(builders::fs::file_size(f), 51u);
}

TEST(Journal, AbsentJournalCanBeAskedForFirst) {
  ProbeUnit p;
  EXPECT_FALSE(record_file_exists(p.unit.data().c_str(), p.unit.name(nume_doc, 4)));
  // A journal without notes still exists as a file, which is what sets it apart from an absent
  // one.
  builders::write_journal(p.unit, 4, {});
  EXPECT_TRUE(record_file_exists(p.unit.data().c_str(), p.unit.name(nume_doc, 4)));
}

// A journal longer than two views of the file, visited from a record past
// its start (an offset inside a page): every record once, in file order,
// numbered from where the visit began.
TEST(Journal, ALongJournalIsVisitedWholeInOrderFromWhereItStands) {
  ProbeUnit p;
  const uint32_t count = 2 * kViewBytes / kJournalEntrySize + 1001, skipped = 3;
  std::vector<journal_entry> notes(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The number is 16 bits wide, so it wraps at 60000 and stays between 1 and 60000. The partner
    // holds the full index and is what identifies a record below.
    notes[i].number = static_cast<uint16_t>(i % 60000 + 1);
    notes[i].partner = i;
  }
  builders::fs::path f = builders::write_journal(p.unit, 5, {});
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is opened for reading.
  std::ofstream(f, std::ios::binary)
      .write(reinterpret_cast<const char*>(notes.data()), static_cast<std::streamsize>(count * sizeof(journal_entry)));
  CheckedFile open = open_checked_records(p.unit.data().c_str(), p.unit.name(nume_doc, 5), kJournalEntrySize);
  ASSERT_EQ(open.count, count);
  // The visit starts at the handle's position, here byte 3 * 50 = 150, so the count passed below
  // must leave out the skipped records.
  LSEEK(open.handle, skipped * kJournalEntrySize, 0);
  uint32_t seen = 0, out_of_order = 0;
  each_record<journal_entry>(open.handle, count - skipped, [&](uint32_t i, const journal_entry& e) {
    // Index 0 must bring partner 3. Mismatches are counted and checked once at the end, which
    // avoids a failure message for each of very many records.
    if (i != seen || harness::by_value(e.partner) != i + skipped) ++out_of_order;
    ++seen;
  });
  EXPECT_EQ(seen, count - skipped);
  EXPECT_EQ(out_of_order, 0u);
}

}  // namespace
