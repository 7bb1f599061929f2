// The firm register, read whole and with bounds.
#include "vat/d394/firm_register.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fileio.h"
#include "records/record_file.h"
#include "toolkit/files.h"

namespace d394 {

namespace {

// A length of zero or less gives an empty vector.
std::vector<uint8_t> read_whole(const std::string& folder, const char* name) {
  int16_t h = Open(folder.c_str(), name, kModeRead);
  int64_t len = file_length(h);
  std::vector<uint8_t> bytes(static_cast<size_t>(len > 0 ? len : 0));
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  return bytes;
}

}  // namespace

std::string suite_root(const char* program_folder) {
  // Trailing separators go first; otherwise the cut below would find the last one and return the
  // program folder itself.
  std::string p = program_folder;
  while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  size_t cut = p.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

void FirmRegister::open(const std::string& root) {
  // Set again only after both files are read, since desfac and look_up test it before using the
  // buffers.
  present_ = false;
  if (!record_file_exists(root.c_str(), nume_baza) || !record_file_exists(root.c_str(), nume_rest)) return;
  index_ = read_whole(root, nume_baza);
  rest_ = read_whole(root, nume_rest);
  present_ = true;
}

firm_register_entry FirmRegister::desfac(uint32_t n) const {
  firm_register_entry e;
  std::memset(&e, ' ', sizeof e);
  if (!present_ || n == 0 || n > entries()) return e;
  // Entry n starts at byte 6 * (n - 1), often unaligned, hence the memcpy into offset and length.
  const uint8_t* ix = index_.data() + 6 * static_cast<size_t>(n - 1);
  uint32_t offset;
  uint16_t length;
  std::memcpy(&offset, ix, 4);
  std::memcpy(&length, ix + 4, 2);
  if (length == 0) return e;
  // The packed entry, within its buffer and within the file.
  char buf[kPackedMax + 1] = {};
  // With length 2000 and offset 100 in a 600-byte file, take goes from 1024 to 500.
  size_t take = std::min<size_t>(length, kPackedMax);
  if (offset < rest_.size()) take = std::min<size_t>(take, rest_.size() - offset);
  else take = 0;
  if (take) std::memcpy(buf, rest_.data() + offset, take);
  struct Field {
    char* at;
    size_t width;
  } const fields[7] = {{e.vat_status, 25}, {e.text2, 20}, {e.name, 80}, {e.text4, 16},
                       {e.text5, 60},      {e.text6, 60}, {e.text7, 60}};
  size_t pos = 0;
  for (const Field& f : fields) {
    size_t len = pos < take ? strnlen(buf + pos, take - pos) : 0;
    std::memcpy(f.at, buf + pos, std::min(len, f.width));
    // Moves by the whole string, not the part copied: a 90-character name fills its 80 places, and
    // the next string starts 91 bytes on.
    pos += len + 1;
  }
  if (e.vat_status[0] >= '0' && e.vat_status[0] <= '9') {
    std::memset(e.vat_status, ' ', sizeof e.vat_status);
    std::memcpy(e.vat_status, "DA", 2);
  }
  // Runs after the digit test, whose "DA" passes here; a blank status becomes "NU".
  if (e.vat_status[0] != 'N' && e.vat_status[0] != 'D') {
    std::memset(e.vat_status, ' ', sizeof e.vat_status);
    std::memcpy(e.vat_status, "NU", 2);
  }
  return e;
}

bool FirmRegister::look_up(double code, char* name, int width) const {
  // The negated test also turns away NaN.
  if (!present_ || !(code >= 0)) return false;
  // Drops the last digit: 12345678 looks up entry 1234567. The range is checked before the cast to
  // uint32_t.
  double n = std::floor(code / 10);
  if (n < 1 || n > entries()) return false;
  firm_register_entry e = desfac(static_cast<uint32_t>(n));
  if (e.name[0] == ' ') return false;
  // Copies at most 40 characters, blank-padded and without a terminating NUL.
  std::memcpy(name, e.name, static_cast<size_t>(std::min(width, 40)));
  return true;
}

bool FirmRegister::look_up(double code, char (&name)[40]) const { return look_up(code, name, 40); }

}  // namespace d394
