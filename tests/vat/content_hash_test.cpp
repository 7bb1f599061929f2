// The hash the VAT chain's marks keep of a file: the same for the bytes
// given whole or in pieces of any size, as a file read back in chunks and
// a base hashed as it is written must agree; and changed by any byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vat/chain_stamp.h"

namespace {

uint64_t whole(const std::string& bytes) {
  vat::ContentHash h;
  h.add(bytes.data(), bytes.size());
  return h.value();
}

TEST(ContentHash, PiecesOfAnySizeHashAsTheWhole) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 37 % 251));
  for (size_t piece : {1u, 3u, 31u, 32u, 33u, 64u, 999u}) {
    SCOPED_TRACE(piece);
    vat::ContentHash h;
    for (size_t at = 0; at < bytes.size(); at += piece) h.add(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_EQ(h.size(), bytes.size());
    EXPECT_EQ(h.value(), whole(bytes));
  }
}

TEST(ContentHash, EveryByteAndTheLengthCount) {
  const std::string bytes(100, 'a');
  const uint64_t h = whole(bytes);
  for (size_t at : {0u, 31u, 32u, 95u, 96u, 99u}) {
    std::string changed = bytes;
    changed[at] = 'b';
    EXPECT_NE(whole(changed), h) << at;
  }
  EXPECT_NE(whole(bytes + '\0'), h);
  EXPECT_NE(whole(""), whole(std::string(1, '\0')));
}

}  // namespace
