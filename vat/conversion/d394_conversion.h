// The conversion of a D394 XML back into a transaction exchange file: the
// `op1` elements before the first `op2` (each with its `op11` products)
// become `vat_transaction_record`s in 394_MMYY_uuuu.FFF at the root of the
// drive the XML was found on, for the generator's cumulation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vat/transaction.h"

namespace vat {

// The most product slots one element may fill (`cereal`'s 26 rows).
constexpr int kConversionSlots = 26;

// One `op1` element as read (`d394_conversion_record`): amounts in whole lei.
struct ConversionProduct {
  uint8_t row;  // the product's row in `cereal`; 0 for a code not in it
  double base = 0, vat = 0;
  uint32_t count = 0;
};
struct ConversionRecord {
  char type[2] = {' ', ' '};  // tip, blank-padded
  uint8_t partner_type = 0;
  double fiscal_code = 0;
  uint8_t rate = 0;
  char partner_name[40];  // denP decoded, code page 852, blank-padded
  double base = 0, vat = 0;
  uint32_t invoice_count = 0;
  std::vector<ConversionProduct> products;
};

struct ConversionRead {
  std::vector<ConversionRecord> records;  // elements without a fiscal code left out
  std::string error;                      // the message that ends the program; empty when read
};

// Reads the `op1` elements of the file (a path of this machine) with
// libxml2's reader. A file that is no XML, or has no `op1` before its first
// `op2`, a fiscal code that fails the check, a value wider than its
// attribute allows, an invoice count above 65535 or an element with more
// than 26 products gives the error (`shown` names the file in messages).
ConversionRead read_d394_operations(const std::string& path, const std::string& shown);

// The exchange records of the elements, in order, for the month.
std::vector<vat_transaction_record> exchange_records(const std::vector<ConversionRecord>& records, uint8_t month);

// The program: the drive, the file, the exchange file.
void run_conversion(int argc, char** argv);

}  // namespace vat
