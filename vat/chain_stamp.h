// The marks the VAT chain's steps leave when they succeed, so that a step
// that writes from another step's file writes only from a file that stands.
//
// The generator (or the cumulation) drops its mark "aaTXuuuu.Gll" before it
// reads anything and writes it anew only once the base is written whole:
// the mark names the base it made, the state of every ledger file it read
// (or looked for) and the declaration data it used. The import drops its
// mark "aaACuuuu.Ill" the same way and writes it once the work file holds
// its lines, naming the generation it imported. The data entry drops the
// import's mark whenever it starts a work file anew (the lines are gone).
//
// A file's state is its size, times of change and inode, and a hash of its
// bytes. The same size, times and inode say at once that a file stands; when
// they differ (a file copied or restored whole), or the file changed within
// the clock's resolution of the moment its state was taken, its bytes are
// hashed again and compared: a file unchanged byte for byte stands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vat {

struct FileState {
  bool exists = false;
  int64_t size = 0, mtime_ns = 0, ctime_ns = 0;
  uint64_t inode = 0;
  bool hashed = false;
  uint64_t hash = 0;
};

// A generation that succeeded.
struct GenerationStamp {
  std::string id;          // unique to the run
  int64_t taken_ns = 0;    // when the inputs' states were taken
  bool cumulated = false;  // the base was gathered from exchange files
  unsigned vat_period = 0, on_collection = 0;  // the declaration data used
  FileState base;
  struct Input {
    std::string path;  // the system's path
    FileState state;
  };
  std::vector<Input> inputs;
};

// The hash a mark keeps of a file's bytes (a change detector, not a seal),
// in four lanes of 8 bytes run side by side, so that hashing costs about
// what reading the bytes from the cache does. Given the bytes in pieces of
// any size, in order, it gives what it gives for them whole: a file read
// back, or the bytes a program writes as it writes them.
class ContentHash {
 public:
  void add(const void* bytes, size_t n);
  uint64_t value() const;
  uint64_t size() const { return total_; }

 private:
  // `count` rounds of 32 bytes each from p.
  void rounds(const unsigned char* p, size_t count);
  uint64_t lane_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
  uint64_t total_ = 0;
  unsigned char pending_[32];
  size_t held_ = 0;
};

// The marks of the run's period (unit, year and month of the start-up).
std::string generation_stamp_name();  // aaTXuuuu.Gll
std::string import_stamp_name();      // aaACuuuu.Ill

// The files a generation of the months [first, last] reads or looks for:
// the two masters and each month's supplier documents, invoices and
// invoices with fiscal receipt, as system paths.
std::vector<std::string> ledger_inputs(const std::string& supplier_folder, const std::string& customer_folder, int first,
                                       int last);

// The generator's side: begin drops the earlier mark (so that a run that
// stops leaves none) and takes the inputs' states, their bytes hashed on a
// thread of their own while the generation runs; finish writes the mark
// once the base (folder + name) is whole and the hashes are done.
class GenerationMark {
 public:
  GenerationMark() = default;
  ~GenerationMark();
  GenerationMark(const GenerationMark&) = delete;
  GenerationMark& operator=(const GenerationMark&) = delete;
  void begin(const char* folder, const std::vector<std::string>& inputs, unsigned vat_period, unsigned on_collection,
             bool cumulated);
  void finish(const char* folder, const char* base_name);
  // The same for a base whose every byte went through `written` as it was
  // written: its hash taken from there, the file not read again.
  void finish(const char* folder, const char* base_name, const ContentHash& written);

 private:
  // Waits for the inputs' hashes that begin started.
  void inputs_hashed();
  GenerationStamp stamp_;
  std::thread hashing_;
};

// The refusal (a text for fail_fast) when the base of the run does not
// stand: no generation succeeded, the declaration data or a ledger file
// changed since, or the base is not the one it made; empty when it stands,
// the generation's mark then in `out`.
std::string base_refusal(const char* folder, unsigned vat_period, unsigned on_collection, GenerationStamp& out);
// The same for the import: empty when the work file holds the import of
// the generation `g` made, from the base as it is.
std::string import_refusal(const char* folder, const GenerationStamp& g);

// The import's mark: dropped when an import begins or the work file starts
// anew, written when the import has written its lines.
void drop_import_stamp(const char* folder);
void write_import_stamp(const char* folder, const GenerationStamp& g);

// ---- for the tests ----
FileState file_state(const std::string& sys_path);
std::string stamp_text(const GenerationStamp& s);
bool parse_stamp(const std::string& text, GenerationStamp& s);

}  // namespace vat
