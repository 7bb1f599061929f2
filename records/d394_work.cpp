// The D394 work file's reader and writer.
#include "records/d394_work.h"

// Moves the D394 work file between disk and memory as whole arrays of fixed-size records, leaving
// section contents uninterpreted.
D394WorkFile read_d394_work(const char* folder, const char* name) {
  return read_record_file<d394_work_record>(folder, name);
}

void write_d394_work(const char* folder, const char* name, const d394_work_record* records, uint32_t count) {
  write_file_whole(folder, name, records, static_cast<uint64_t>(count) * RCS_now);
}
