// The VAT chain's marks of success.
#include "vat/chain_stamp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "records/customer_ledger.h"
#include "records/d394_work.h"
#include "records/file_names.h"
#include "records/partner_files.h"
#include "records/supplier_ledger.h"
#include "toolkit/files.h"
#include "vat/messages.h"
#include "vat/transaction.h"

namespace vat {

namespace {

constexpr char kGenerationStamp[] = "aaTXuuuu.Gll";
constexpr char kImportStamp[] = "aaACuuuu.Ill";
constexpr char kHeader[] = "vat-chain 1";

// A file whose last change lies this close to the moment its state was
// taken (or after it) may change again with the same times.
constexpr int64_t kClockMargin = 2'000'000'000;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The bytes of the open file `fd`, from where it stands, hashed as they are
// read (ContentHash, below); the file closed.
bool hash_open_file(int fd, uint64_t& out) {
  // One buffer of 128 KB for every file a thread hashes, never zeroed: only
  // what a read filled is hashed. A larger one costs a fault on the first
  // touch of each of its pages, and its bytes fall out of the processor's
  // cache between the read and the hash.
  constexpr size_t kChunk = 128 << 10;
  thread_local const std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunk]);
  ContentHash h;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.get(), kChunk);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    h.add(chunk.get(), static_cast<size_t>(n));
  }
  ::close(fd);
  out = h.value();
  return true;
}

bool hash_file(const std::string& sys_path, uint64_t& out) {
  int fd = plat::open_file(sys_path.c_str(), plat::kReadOnly | plat::kBinary);
  return fd >= 0 && hash_open_file(fd, out);
}

std::string in_folder(const char* folder, const std::string& name) { return std::string(folder) + name; }

// A mark's text; empty when there is none (or it cannot be read).
std::string read_mark(const char* folder, const std::string& name) {
  std::string text;
  if (!try_read_file_whole(in_folder(folder, name).c_str(), text)) text.clear();
  return text;
}

std::string state_text(const FileState& f) {
  char t[160];
  std::snprintf(t, sizeof t, "%d %" PRId64 " %" PRId64 " %" PRId64 " %" PRIu64 " %d %" PRIu64, f.exists ? 1 : 0, f.size,
                f.mtime_ns, f.ctime_ns, f.inode, f.hashed ? 1 : 0, f.hash);
  return t;
}

bool parse_state(std::istringstream& in, FileState& f) {
  int exists = 0, hashed = 0;
  if (!(in >> exists >> f.size >> f.mtime_ns >> f.ctime_ns >> f.inode >> hashed >> f.hash)) return false;
  f.exists = exists != 0;
  f.hashed = hashed != 0;
  return true;
}

// The file's state with its bytes hashed: a file copied or restored whole
// has other times and another inode, and is still the same file.
FileState taken_state(const std::string& path) {
  FileState f = file_state(path);
  if (f.exists) f.hashed = hash_file(path, f.hash);
  return f;
}

bool same_times(const FileState& a, const FileState& b) {
  return a.exists == b.exists && a.size == b.size && a.mtime_ns == b.mtime_ns && a.ctime_ns == b.ctime_ns &&
         a.inode == b.inode;
}

// Whether a file holds what it held when its state `then` was taken. The
// same size, times and inode say so at once, unless the file changed so
// close to the moment its state was taken (`recent`) that a later change
// may bear the same times; otherwise its bytes are hashed and compared.
bool unchanged(const std::string& path, const FileState& then, bool recent) {
  FileState now = file_state(path);
  if (!then.exists || !now.exists) return then.exists == now.exists;
  if (same_times(now, then) && !recent) return true;
  if (!then.hashed || now.size != then.size) return false;
  uint64_t h = 0;
  return hash_file(path, h) && h == then.hash;
}

// A ledger file the generation read, as the run's unit (data folder
// `folder`) has it: the file of that name in the unit's ledger folder of its
// kind (the supplier ledger's FR and FF, the customer ledger's CL, CF and
// CG), wherever the generation found it, so that a unit copied elsewhere
// is checked on its own files.
std::string in_run_unit(const std::string& recorded, const char* folder) {
  const size_t cut = recorded.find_last_of('\\');
  const std::string name = cut == std::string::npos ? recorded : recorded.substr(cut + 1);
  if (name.size() < 4) return recorded;
  char kind[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(name[2]))),
                  static_cast<char>(std::toupper(static_cast<unsigned char>(name[3]))), 0};
  const bool supplier = !std::strcmp(kind, "FR") || !std::strcmp(kind, "FF");
  const bool customer = !std::strcmp(kind, "CL") || !std::strcmp(kind, "CF") || !std::strcmp(kind, "CG");
  if (!supplier && !customer) return recorded;
  return replace_parent_folder(folder, supplier ? "SPL5" : "CST5") + name;
}

void drop(const char* folder, const std::string& name) {
  plat::unlink_file(in_folder(folder, name).c_str());
}

void write_text(const char* folder, const std::string& name, const std::string& text) {
  write_file_whole(folder, name.c_str(), text.data(), text.size());
}

}  // namespace

void ContentHash::add(const void* bytes, size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  total_ += n;
  // A round begun by an earlier piece is filled first.
  if (held_ > 0) {
    const size_t take = std::min(n, sizeof pending_ - held_);
    std::memcpy(pending_ + held_, p, take);
    held_ += take, p += take, n -= take;
    if (held_ < sizeof pending_) return;
    rounds(pending_, 1);
    held_ = 0;
  }
  const size_t whole = n / 32;
  rounds(p, whole);
  p += 32 * whole, n -= 32 * whole;
  std::memcpy(pending_, p, n);
  held_ = n;
}

void ContentHash::rounds(const unsigned char* p, size_t count) {
  // The lanes held in locals: stored through the byte pointer they would
  // otherwise be written back and read again every round.
  uint64_t lane[4] = {lane_[0], lane_[1], lane_[2], lane_[3]};
  for (; count > 0; --count, p += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + 8 * k, 8);
      lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
      lane[k] ^= lane[k] >> 29;
    }
  std::memcpy(lane_, lane, sizeof lane);
}

uint64_t ContentHash::value() const {
  uint64_t lane[4] = {lane_[0], lane_[1], lane_[2], lane_[3]};
  // The tail: the bytes after the last whole round, one by one.
  for (size_t i = 0; i < held_; ++i) {
    lane[0] = (lane[0] ^ pending_[i]) * 0x100000001B3ull;
    lane[0] ^= lane[0] >> 29;
  }
  uint64_t h = total_;
  for (uint64_t l : lane) {
    h = (h ^ l) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

FileState file_state(const std::string& sys_path) {
  FileState f;
  struct stat st;
  if (::stat(plat::local_path(sys_path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
  f.exists = true;
  f.size = st.st_size;
  f.mtime_ns = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  f.ctime_ns = int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  f.inode = st.st_ino;
  return f;
}

std::string generation_stamp_name() { return patch_name(kGenerationStamp).c_str(); }
std::string import_stamp_name() { return patch_name(kImportStamp).c_str(); }

std::vector<std::string> ledger_inputs(const std::string& supplier_folder, const std::string& customer_folder, int first,
                                       int last) {
  std::vector<std::string> v{supplier_folder + patch_name(nume_FR).c_str(), customer_folder + patch_name(nume_CL).c_str()};
  for (int m = first; m <= last; ++m) {
    v.push_back(supplier_folder + patch_name(nume_FF, {.month = m}).c_str());
    v.push_back(customer_folder + patch_name(nume_CF, {.month = m}).c_str());
    v.push_back(customer_folder + patch_name(nume_CG, {.month = m}).c_str());
  }
  return v;
}

std::string stamp_text(const GenerationStamp& s) {
  std::string t = std::string(kHeader) + "\n";
  char head[160];
  std::snprintf(head, sizeof head, "generation %s %" PRId64 " %d %u %u\n", s.id.c_str(), s.taken_ns, s.cumulated ? 1 : 0,
                s.vat_period, s.on_collection);
  t += head;
  t += "base " + state_text(s.base) + "\n";
  for (const GenerationStamp::Input& i : s.inputs) t += "input " + state_text(i.state) + " " + i.path + "\n";
  return t;
}

bool parse_stamp(const std::string& text, GenerationStamp& s) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return false;
  bool head = false, base = false;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "generation") {
      int cumulated = 0;
      head = static_cast<bool>(in >> s.id >> s.taken_ns >> cumulated >> s.vat_period >> s.on_collection);
      s.cumulated = cumulated != 0;
    } else if (word == "base") {
      base = parse_state(in, s.base);
    } else if (word == "input") {
      GenerationStamp::Input i;
      if (!parse_state(in, i.state)) return false;
      in.get();  // the blank before the path, which runs to the end
      std::getline(in, i.path);
      if (i.path.empty()) return false;
      s.inputs.push_back(i);
    } else {
      return false;
    }
  }
  return head && base;
}

void GenerationMark::begin(const char* folder, const std::vector<std::string>& inputs, unsigned vat_period,
                           unsigned on_collection, bool cumulated) {
  inputs_hashed();
  drop(folder, generation_stamp_name());
  stamp_ = {};
  stamp_.taken_ns = now_ns();
  stamp_.id = std::to_string(stamp_.taken_ns) + "." + std::to_string(::getpid());
  stamp_.cumulated = cumulated;
  stamp_.vat_period = vat_period;
  stamp_.on_collection = on_collection;
  // The inputs' states now, their bytes hashed on a thread of their own
  // while the generation reads them: the files are opened here, so that the
  // thread uses nothing of the program's but their handles and its own
  // buffer (a run that stops ends it wherever it is).
  std::vector<int> handles;
  for (const std::string& p : inputs) {
    stamp_.inputs.push_back({p, file_state(p)});
    handles.push_back(stamp_.inputs.back().state.exists ? plat::open_file(p.c_str(), plat::kReadOnly | plat::kBinary)
                                                        : -1);
  }
  if (handles.empty()) return;
  auto hash_inputs = [this, handles] {
    for (size_t k = 0; k < handles.size(); ++k)
      if (handles[k] >= 0) stamp_.inputs[k].state.hashed = hash_open_file(handles[k], stamp_.inputs[k].state.hash);
  };
  try {
    hashing_ = std::thread(hash_inputs);
  } catch (const std::system_error&) {
    hash_inputs();  // no thread to be had: hashed here
  }
}

GenerationMark::~GenerationMark() { inputs_hashed(); }

void GenerationMark::inputs_hashed() {
  if (hashing_.joinable()) hashing_.join();
}

void GenerationMark::finish(const char* folder, const char* base_name) {
  inputs_hashed();
  stamp_.base = taken_state(in_folder(folder, base_name));
  write_text(folder, generation_stamp_name(), stamp_text(stamp_));
}

void GenerationMark::finish(const char* folder, const char* base_name, const ContentHash& written) {
  inputs_hashed();
  stamp_.base = file_state(in_folder(folder, base_name));
  stamp_.base.hashed = stamp_.base.exists && static_cast<int64_t>(written.size()) == stamp_.base.size;
  stamp_.base.hash = written.value();
  write_text(folder, generation_stamp_name(), stamp_text(stamp_));
}

std::string base_refusal(const char* folder, unsigned vat_period, unsigned on_collection, GenerationStamp& out) {
  const std::string base = patch_name(nume_394).c_str();
  char text[512];
  out = {};
  if (!parse_stamp(read_mark(folder, generation_stamp_name()), out)) {
    std::snprintf(text, sizeof text, kNoGeneration, base.c_str());
    return text;
  }
  if (out.vat_period != vat_period || out.on_collection != on_collection) {
    std::snprintf(text, sizeof text, kDeclarationChanged, base.c_str());
    return text;
  }
  for (const GenerationStamp::Input& i : out.inputs) {
    const std::string path = in_run_unit(i.path, folder);
    if (!unchanged(path, i.state, i.state.mtime_ns >= out.taken_ns - kClockMargin)) {
      std::snprintf(text, sizeof text, kLedgerChanged, path.c_str(), base.c_str());
      return text;
    }
  }
  // The base was whole when its state was taken, after the generation.
  if (!unchanged(in_folder(folder, base), out.base, false)) {
    std::snprintf(text, sizeof text, kBaseChanged, base.c_str());
    return text;
  }
  return {};
}

std::string import_refusal(const char* folder, const GenerationStamp& g) {
  GenerationStamp imported;
  std::string text = read_mark(folder, import_stamp_name());
  if (!parse_stamp(text, imported) || imported.id != g.id || !same_times(imported.base, g.base)) {
    char t[512];
    std::snprintf(t, sizeof t, kNotImported, patch_name(nume_394).c_str());
    return t;
  }
  return {};
}

void drop_import_stamp(const char* folder) { drop(folder, import_stamp_name()); }

void write_import_stamp(const char* folder, const GenerationStamp& g) {
  // The generation imported, by its id and its base: the import's mark has
  // the generation's form without inputs.
  GenerationStamp s;
  s.id = g.id;
  s.taken_ns = g.taken_ns;
  s.cumulated = g.cumulated;
  s.vat_period = g.vat_period;
  s.on_collection = g.on_collection;
  s.base = g.base;
  write_text(folder, import_stamp_name(), stamp_text(s));
}

}  // namespace vat
