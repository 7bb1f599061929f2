// Rewriting a ledger file that a repair changed: the records go whole into
// a temporary file beside it, which is then renamed over the old one, so
// that an interruption leaves either the old file or the new one, never a
// file half written.
#pragma once
#include <cstdint>
#include <string>

#include "records/partner_files.h"

namespace partners {

// folder ends in its separator; name is the file's name in it.
void rewrite_whole(const std::string& folder, const std::string& name, const void* bytes, uint64_t size);

template <class R>
void rewrite_records(const std::string& folder, const PartnerFile<R>& f) {
  rewrite_whole(folder, f.name, f.records.data(), static_cast<uint64_t>(f.records.size()) * sizeof(R));
}

}  // namespace partners
