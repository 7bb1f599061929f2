// The D394 declaration as the writer writes it: 394_MMYY.XML in the unit's
// declaration folder, from the aggregates of the work file, the unit's
// identification and the header record. Attribute values in single quotes,
// every text trimmed and escaped whole, UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/declaration.h"
#include "vat/d394_aggregate.h"
#include "vat/d394_header.h"

namespace vat {

struct D394Document {
  const D394Aggregate* agg;
  const declaration_identification* id;
  const d394_header_record* header;
  unsigned luna;        // the declared month
  unsigned an;          // the year
  double cod_fiscal;    // the unit's code, digits only
  std::string adresa;   // the composed address
  bool refund = false;  // the refund request of the run's month
};

// "%c:\xml\%.0f\394_%02u%02u.XML" for the drive, the code, the month of the
// command line and the year.
std::string d394_path(char drive, double code, unsigned month, unsigned year);

// The schema's places for `rezumat2`, one per rate.
inline constexpr size_t kRezumat2Places = 5;
// The rates of the `rezumat2` the document holds, in writing order: when
// more than kRezumat2Places of them hold amounts, all of those.
std::vector<unsigned> rezumat2_rates(const D394Aggregate& a);

// Writes the document all or nothing into `path` (the system's form).
void write_d394(const std::string& path, const D394Document& doc);

}  // namespace vat
