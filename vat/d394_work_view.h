// The D394 work file aaACuuuu.Bll as the writer reads it: 256-byte records,
// each opening with its two-character section code, read whole and looked
// at through the offsets of their layout (values copied out, so that no
// misaligned field is ever referenced).
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>

#include "records/record_file.h"
#include "vat/d394_aggregate.h"

namespace vat {

constexpr uint32_t RCS_now = 256;

struct WorkRecordBytes {
  uint8_t b[RCS_now];
};
static_assert(sizeof(WorkRecordBytes) == RCS_now);

struct WorkRecord {
  const uint8_t* bytes;

  bool is(const char code[3]) const { return bytes[0] == code[0] && bytes[1] == code[1]; }
  uint8_t u8(uint32_t at) const { return bytes[at]; }
  uint16_t u16(uint32_t at) const { return get<uint16_t>(at); }
  uint32_t u32(uint32_t at) const { return get<uint32_t>(at); }
  int32_t i32(uint32_t at) const { return get<int32_t>(at); }
  double f64(uint32_t at) const { return get<double>(at); }
  // The partner line's side (1 purchases, 2 sales) and partner type (1-4).
  uint8_t side() const { return bytes[2]; }
  uint8_t partner_type() const { return bytes[3]; }

 private:
  template <class T>
  T get(uint32_t at) const {
    T v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
  }
};

// The aggregation of records already read (the work file's order).
std::unique_ptr<D394Aggregate> aggregate_work_records(const RecordVector<WorkRecordBytes>& file, unsigned delal,
                                                      unsigned pnlal);

}  // namespace vat
