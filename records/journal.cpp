// Reading and writing a month's journal.
#include "records/journal.h"

#include "records/record_file.h"

// Binds the shared record-file reader and writer to journal_entry, adding no check on the notes of
// its own.
RecordVector<journal_entry> read_journal(const char* folder, const char* name) {
  return read_record_file<journal_entry>(folder, name);
}

void write_journal(const char* folder, const char* name, const std::vector<journal_entry>& notes) {
  write_record_file(folder, name, notes);
}
