// Options IX and IY: a client's own converter program reads the client's
// file and leaves its invoices and ranges in MANX.MAN (19-byte records) in
// the current folder; these options load them into the work file. The
// converters are outside programs: a missing one is reported on the status
// line and nothing changes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"
#include "vat/d394/converters.h"
#include "vat/d394/lists.h"

namespace d394 {

namespace {

// The converter's records; false when it left no file or an empty one.
// A file left by an earlier run is removed first, so that only what this
// converter writes is loaded; a converter that cannot be started loads
// nothing.
bool run_converter(EntryState& s, const char* program, std::vector<converter_record>& out) {
  plat::unlink_file(kConverterFile);
  if (sh(std::string(start.pathp) + program, {s.first_argument, s.parameter_string}) < 0) {
    typed_key();
    return false;
  }
  if (!record_file_exists("", kConverterFile)) return false;
  RecordVector<converter_record> recs = read_record_file<converter_record>("", kConverterFile);
  if (recs.empty()) return false;
  out.assign(recs.begin(), recs.end());
  return true;
}

d394_work_record invoice_of(const char* code, const converter_record& c) {
  auto p = blank<d394_invoice_record>(code);
  std::memcpy(p.series, c.series, 10);
  p.number = c.first;
  return record_of(p);
}

void done() {
  plat::unlink_file(kConverterFile);
}

}  // namespace

void load_kantrix(EntryState& s, const std::vector<converter_record>& recs) {
  // The first record's kind names the section; any kind but 2 is taken as
  // a cancelled invoice.
  const char* code = recs.front().kind == 2 ? kRed : kCancelled;
  std::vector<d394_work_record> out;
  for (const converter_record& c : recs) out.push_back(invoice_of(code, c));
  s.rewrite_sections({code}, out);
}

void load_felda(EntryState& s, const std::vector<converter_record>& recs) {
  std::vector<Range> ranges;
  for (uint8_t kind : {uint8_t{1}, uint8_t{2}})
    for (const converter_record& c : recs) {
      if (c.kind != kind) continue;
      Range r{};
      std::memcpy(r.series, c.series, 10);
      r.allocated_from = c.first;
      r.allocated_to = c.second;
      if (kind == 2) {
        r.used_from = c.first;
        r.used_to = c.second;
      }
      ranges.push_back(r);
    }
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const Range& a, const Range& b) { return std::memcmp(a.series, b.series, 10) < 0; });
  std::vector<d394_work_record> out;
  for (const Range& e : ranges) {
    auto p = blank<d394_range_record>(kRange);
    std::memcpy(p.series, e.series, 10);
    p.allocated_from = e.allocated_from;
    p.allocated_to = e.allocated_to;
    p.used_from = e.used_from;
    p.used_to = e.used_to;
    out.push_back(record_of(p));
  }
  for (const converter_record& c : recs)
    if (c.kind >= 3) out.push_back(invoice_of(c.kind == 3 ? kRed : kCancelled, c));
  s.rewrite_sections({kRange, kCancelled, kRed}, out);
}

void import_kantrix(EntryState& s) {
  std::vector<converter_record> recs;
  if (!run_converter(s, "CNV4", recs)) return;
  load_kantrix(s, recs);
  done();
}

void import_felda(EntryState& s) {
  std::vector<converter_record> recs;
  if (!run_converter(s, "CNVFEL", recs)) return;
  load_felda(s, recs);
  done();
}

}  // namespace d394
