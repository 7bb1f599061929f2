// Memory for blocks the size of a file.
#include "toolkit/large_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace {

[[maybe_unused]] size_t whole_large_pages(size_t bytes) { return (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock; }

// The file a FileBackedBlock names for the next large block.
struct PendingMapping {
  int handle = -1;
  size_t bytes = 0;
  bool taken = false;
};
thread_local PendingMapping pending;

}  // namespace

FileBackedBlock::FileBackedBlock(int handle, size_t bytes) { pending = {handle, bytes, false}; }
FileBackedBlock::~FileBackedBlock() { pending = {}; }
bool FileBackedBlock::taken() const { return pending.taken; }

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer large blocks come from the heap: its leak
// checker looks for pointers in heap blocks, never in pages mapped apart,
// so a vector of records that own memory would be reported as leaking.
// No block is then a file's mapping: its records are read.
void* allocate_large(size_t bytes) { return ::operator new(bytes); }

void release_large(void* p, size_t) noexcept { ::operator delete(p); }
#else
void* allocate_large(size_t bytes) {
  if (pending.handle >= 0 && !pending.taken && pending.bytes == bytes) {
    // Mapped over the same whole large pages as an anonymous block, so that
    // release_large unmaps it alike; nothing reads past the file's end.
    void* m = mmap(nullptr, whole_large_pages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE, pending.handle, 0);
    if (m != MAP_FAILED) {
      pending.taken = true;
      // The file's pages put in place at once, readable, as the file cache
      // holds them: a fault for every few of them costs more. A page the
      // program changes is still copied then, alone. Where the system does
      // not do this, the pages come as they are first read.
      const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
      madvise(m, (bytes + page - 1) / page * page, MADV_POPULATE_READ);
      return m;
    }
  }
  // Mapped one page over and trimmed to a 2 MB boundary, so that every
  // page of the block can be a large one.
  const size_t size = whole_large_pages(bytes), mapped = size + kLargeBlock;
  void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t at = reinterpret_cast<uintptr_t>(m), aligned = (at + kLargeBlock - 1) & ~(kLargeBlock - 1);
  if (aligned > at) munmap(m, aligned - at);
  if (aligned + size < at + mapped) munmap(reinterpret_cast<void*>(aligned + size), at + mapped - aligned - size);
  void* p = reinterpret_cast<void*>(aligned);
  // Large pages over the block's whole 2 MB pages, and over its last one
  // only when the block fills at least half of it: a large page is resident
  // whole once touched, so a block ending a little way into one would hold
  // up to 2 MB it never uses.
  const size_t large = (bytes + kLargeBlock / 2) / kLargeBlock * kLargeBlock;
  if (large > 0) madvise(p, large, MADV_HUGEPAGE);
  return p;
}

void release_large(void* p, size_t bytes) noexcept { munmap(p, whole_large_pages(bytes)); }
#endif

FileView::FileView(int handle, uint64_t offset, uint64_t bytes) {
  if (bytes == 0) return;
  // Mapped from the page the bytes begin in; their pages put in place at
  // once, which costs less than a fault for every few of them.
  const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t from = offset / page * page, lead = offset - from;
  if (lead + bytes > SIZE_MAX) return;
  void* m = mmap(nullptr, lead + bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, handle, static_cast<off_t>(from));
  if (m == MAP_FAILED) return;
  mapping_ = m;
  mapped_ = lead + bytes;
  data_ = static_cast<const char*>(m) + lead;
}

FileView::~FileView() {
  if (mapping_) munmap(mapping_, mapped_);
}
