// Memory for blocks the size of a file: whole 2 MB pages from the system,
// and an allocator for vectors that are filled whole by a read.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Blocks of more than kLargeFrom bytes come straight from the system, in
// 2 MB pages (kLargeBlock) where it has them: a page of 4 KB costs a fault
// on first touch, and on some virtual machines a whole file's worth of
// such faults costs many times reading the file, where one large page
// costs about what 8 small ones do. A block's last large page is taken
// only when the block fills half of it (the rest of it in small pages), so
// that no block holds more than half a large page it does not use. Throws
// std::bad_alloc when refused.
inline constexpr size_t kLargeBlock = size_t{2} << 20;
inline constexpr size_t kLargeFrom = size_t{128} << 10;
void* allocate_large(size_t bytes);
void release_large(void* p, size_t bytes) noexcept;

// An allocator whose new elements are left uninitialised when nothing is
// given to construct them from, so that a vector sized for a whole file is
// written once, by the read that fills it, never zero-filled before; large
// blocks through allocate_large.
template <class T>
struct NoFillAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = NoFillAllocator<U>;
  };
  NoFillAllocator() = default;
  template <class U>
  NoFillAllocator(const NoFillAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > kLargeFrom / sizeof(T)) return static_cast<T*>(allocate_large(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n > kLargeFrom / sizeof(T))
      release_large(p, n * sizeof(T));
    else
      std::allocator<T>::deallocate(p, n);
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Room for `n` elements in large pages however few they are: for a buffer
// filled and emptied again, or a table whose pages are all touched, one
// large page costs less than the small ones it replaces.
template <class T>
void reserve_large(std::vector<T, NoFillAllocator<T>>& v, size_t n) {
  v.reserve(std::max(n, kLargeFrom / sizeof(T) + 1));
}

// While it lives, the block of exactly `bytes` that allocate_large gives
// next is a private mapping of the open file `handle` from its start, where
// the system allows one: its pages come from the system's file cache as the
// records are first read, never zero-filled and copied, and a record the
// program changes is changed in its memory only.
class FileBackedBlock {
 public:
  FileBackedBlock(int handle, size_t bytes);
  ~FileBackedBlock();
  FileBackedBlock(const FileBackedBlock&) = delete;
  FileBackedBlock& operator=(const FileBackedBlock&) = delete;
  // Whether the block was given as that mapping.
  bool taken() const;
};

// A read-only view of `bytes` of an open file from `offset`, where the
// system allows one: the pages of the system's file cache mapped as they
// are, never copied into the program's memory. data() is null when there
// is no view (nothing to see, or a mapping refused); the reader then reads
// the bytes itself. Only for a file that no program writes in place while
// it is looked at. A reader looks at a long file kViewBytes at a time, so
// that it holds no more of it at once.
inline constexpr size_t kViewBytes = size_t{4} << 20;
class FileView {
 public:
  FileView(int handle, uint64_t offset, uint64_t bytes);
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  const void* data() const { return data_; }

 private:
  void* mapping_ = nullptr;
  size_t mapped_ = 0;
  const void* data_ = nullptr;
};
