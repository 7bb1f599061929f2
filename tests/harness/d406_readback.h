// The tests' names for the D406 read-back (auditfile/readback): each
// check alone, on a text or a file.
//   read_d406_back        the books (d406_readback.h's "books");
//   d406_transaction_id_faults
//                         every Invoice's and Payment's TransactionID is a
//                         Transaction's, which stands in one Period, an
//                         invoice's for one document.
#pragma once
#include <string>
#include <vector>

#include "auditfile/readback/d406_readback.h"

namespace harness {

using D406Readback = readback::D406Readback;

inline D406Readback read_d406_back(const std::string& xml) { return readback::read_d406_text(xml, readback::kBooks); }
inline D406Readback read_d406_file_back(const std::string& path) {
  return readback::read_d406_file(path, readback::kBooks);
}

inline std::vector<std::string> d406_transaction_id_faults(const std::string& xml) {
  return readback::read_d406_text(xml, readback::kDocuments).errors;
}
inline std::vector<std::string> d406_file_transaction_id_faults(const std::string& path) {
  return readback::read_d406_file(path, readback::kDocuments).errors;
}

}  // namespace harness
