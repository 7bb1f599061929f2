// The journal of accounting notes aaDDuuuu.Lll, one file per month, notes
// in entry order, no header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/record_file.h"

#pragma pack(push, 1)

// `journal_entry`
struct journal_entry {
  uint16_t kind;          // 0  document kind (the year-closing utility writes 10)
  uint16_t explanation;   // 2  explanation code, a key of the explanations file
  uint16_t number;        // 4  note number; 0 = empty record, skipped by every reader
  uint32_t debit;         // 6  debit account, packed_account_code
  uint32_t credit;        // 10 credit account, packed_account_code
  double amount;          // 14 amount_hundredths
  uint8_t day;            // 22
  uint8_t month;          // 23
  uint8_t year;           // 24 last two digits
  uint32_t partner;       // 25 partner code
  uint8_t unread_29[21];  // 29
};

#pragma pack(pop)

constexpr uint32_t kJournalEntrySize = 50;

static_assert(sizeof(journal_entry) == kJournalEntrySize);
static_assert(offsetof(journal_entry, kind) == 0);
static_assert(offsetof(journal_entry, explanation) == 2);
static_assert(offsetof(journal_entry, number) == 4);
static_assert(offsetof(journal_entry, debit) == 6);
static_assert(offsetof(journal_entry, credit) == 10);
static_assert(offsetof(journal_entry, amount) == 14);
static_assert(offsetof(journal_entry, day) == 22);
static_assert(offsetof(journal_entry, month) == 23);
static_assert(offsetof(journal_entry, year) == 24);
static_assert(offsetof(journal_entry, partner) == 25);
static_assert(offsetof(journal_entry, unread_29) == 29);

// Reads a whole journal; a length that is not a multiple of 50 ends the
// program with "\nFisier %s corupt." naming `name`. A 0-byte journal holds
// no notes. Readers that skip an absent journal ask record_file_exists first.
RecordVector<journal_entry> read_journal(const char* folder, const char* name);
void write_journal(const char* folder, const char* name, const std::vector<journal_entry>& notes);
