#include "auditfile/partners/rewrite.h"

#include "auditfile/partners/messages.h"
#include "platform/fileio.h"
#include "toolkit/files.h"

namespace partners {

void rewrite_whole(const std::string& folder, const std::string& name, const void* bytes, uint64_t size) {
  // The temporary file's name differs from every ledger file's: a ledger
  // name never ends in '$'.
  std::string tmp = name + "$";
  int16_t h = Open(folder.c_str(), tmp.c_str(), kModeCreate);
  write_all(h, bytes, size);
  CLOSE(h);
  std::string from = folder + tmp;
  std::string to = folder + name;
  // The old file is found as the ledger wrote its name (any letter case),
  // so the new one takes its place rather than lying beside it.
  if (plat::rename_file(from.c_str(), to.c_str()) != 0) {
    plat::unlink_file(from.c_str());
    fail_fast(msg::kNotReplaced, name.c_str());
  }
}

}  // namespace partners
