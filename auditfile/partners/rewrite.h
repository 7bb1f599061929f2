// Rewriting a ledger file that a repair changed: the records are written
// whole through the all-or-nothing write, so that an interruption leaves
// either the old file or the new one, never a file half written.
#pragma once
#include <cstdint>
#include <string>

#include "records/partner_files.h"
#include "toolkit/files.h"

namespace partners {

// folder ends in its separator.
template <class R>
void rewrite_records(const std::string& folder, const PartnerFile<R>& f) {
  write_file_whole(folder.c_str(), f.name.c_str(), f.records.data(),
                   static_cast<uint64_t>(f.records.size()) * sizeof(R));
}

}  // namespace partners
