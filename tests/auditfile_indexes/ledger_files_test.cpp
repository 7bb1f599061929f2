// The partner-ledger readers end to end: each file of the right length is
// read whole, any other length ends the program with "Fisier <name>
// corupt." after a key.
#include <gtest/gtest.h>

#include <string>

#include "records/cash_bank.h"
#include "records/customer_ledger.h"
#include "records/supplier_ledger.h"
#include "builders/partner_builders.h"
#include "tests/harness/harness.h"
#include "tests/harness/by_value.h"

namespace {

using namespace harness;

// Runs the record readers in a separate program, because a bad file ends the process and the test
// has to outlive that. A test puts a file of chosen length on the sandbox's C drive, names it in
// the PROBE variable, and starts the probe with the kind of reader and the directory. It then
// judges the exit code and the last screen: a record count on row 20 when the file was read, or an
// error message when it was refused.
fs::path probe() { return testbin_dir() / "partners_probe"; }

struct Probe {
  int exit_code;
  // Holds "records=N" after a successful read and is empty when the file was refused as corrupt.
  std::string row20;
  std::string text;
};

// Writes the bytes under the given name before the run, so successive calls in one sandbox replace
// the file of the call before. The input "k" is the key that the error message waits for.
Probe read_through_probe(Sandbox& sb, const std::string& kind, const std::string& name, const std::string& bytes) {
  write_file(sb.drive('C') / "SPL5" / "DEMO" / name, bytes);
  sb.set_env("PROBE", name);
  harness::Run r = sb.run(probe(), {kind, "C:\\SPL5\\DEMO\\"}, "k");
  return {r.exit_code, r.last().row(20), r.last().text()};
}

TEST(LedgerFiles, RecordFilesOfAWholeNumberOfRecordsAreReadAndOthersAreCorrupt) {
  struct Case {
    const char* kind;
    const char* name;
    // Length of one record in bytes; the file lengths tried below are derived from it.
    size_t size;
  };
  const Case cases[] = {
      {"supplier", "26FRDEMO.HHH", 75},          {"supplier_document", "26FFDEMO.F03", 80},
      {"supplier_open_item", "26FSDEMO.F04", 40}, {"expense_destination", "26DSDEMO.HHH", 64},
      {"vehicle", "26MSDEMO.HHH", 50},            {"currency", "VALUDEMO.BAL", 28},
      {"exchange_rate", "CURSDEMO.BAL", 1491},    {"customer", "26CLDEMO.HHH", 367},
      {"customer_invoice", "26CFDEMO.F03", 60},   {"customer_open_item", "26CSDEMO.F04", 40},
      {"revenue_destination", "26DSDEMO.HHH", 64}, {"agent", "AGENDEMO.HHH", 25},
      {"cash_bank", "26CBDEMO.L03", 50},
  };
  Sandbox sb;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Zero bytes are enough here because the count comes from the length alone: 3 x 75 = 225 bytes
    // are three supplier records, even though their codes are all 0.
    Probe ok = read_through_probe(sb, c.kind, c.name, std::string(3 * c.size, '\0'));
    EXPECT_EQ(ok.exit_code, 0);
    EXPECT_EQ(harness::by_value(ok.row20), "records=3");
    Probe empty = read_through_probe(sb, c.kind, c.name, "");
    EXPECT_EQ(harness::by_value(empty.row20), "records=0");
    // One byte too many and one too few: for 75-byte records, 226 and 74. The second is less than
    // a single record and must not pass as an empty file.
    for (size_t len : {3 * c.size + 1, c.size - 1}) {
      Probe bad = read_through_probe(sb, c.kind, c.name, std::string(len, '\0'));
      EXPECT_EQ(bad.exit_code, 1);
      EXPECT_NE(bad.text.find(std::string("Fisier ") + c.name + " corupt."), std::string::npos) << bad.text;
      EXPECT_EQ(harness::by_value(bad.row20), "");
    }
  }
}

TEST(LedgerFiles, HeadersMustBeExactly151And148Bytes) {
  struct Case {
    const char* kind;
    size_t length;
    bool ok;
  };
  // A header is a single record, so 302 bytes, twice 151, is refused just as an empty file is. A
  // customer header of 151 bytes fails although that length suits a supplier's.
  const Case cases[] = {
      {"supplier_header", 151, true},  {"supplier_header", 150, false}, {"supplier_header", 152, false},
      {"supplier_header", 302, false}, {"supplier_header", 0, false},   {"customer_header", 148, true},
      {"customer_header", 147, false}, {"customer_header", 149, false}, {"customer_header", 151, false},
  };
  Sandbox sb;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " of " + std::to_string(c.length));
    Probe p = read_through_probe(sb, c.kind, "ANTEDEMO.HHH", std::string(c.length, ' '));
    if (c.ok)
      EXPECT_EQ(harness::by_value(p.row20), "records=1");
    else
      EXPECT_NE(p.text.find("Fisier ANTEDEMO.HHH corupt."), std::string::npos) << p.text;
  }
}

TEST(LedgerFiles, CountedFilesTakeTheirRecordSizeFromTheirHeader) {
  using builders::Paid;
  struct Case {
    const char* kind;
    std::string bytes;
    // Either the expected row 20 or the word "corupt", which selects the check of the error
    // message instead.
    std::string want;
  };
  std::string payments = builders::supplier_payments_file(3, {{1, 100}, {2, 200}});  // 2 x 43 bytes
  std::string receipts = builders::customer_receipts_file(0, {{1, 100}});           // 1 x 27 bytes
  // The two zero bytes are given with an explicit length, since a plain C string would end at the
  // first of them and repeat the empty case. Two bytes are a complete header that announces no
  // records; one byte is not even a header.
  const Case cases[] = {
      {"supplier_payment", payments, "records=2"},
      {"supplier_payment", std::string("\0\0", 2), "records=0"},
      {"supplier_payment", payments + "x", "corupt"},
      {"supplier_payment", payments.substr(0, payments.size() - 5), "corupt"},
      {"supplier_payment", "x", "corupt"},
      {"supplier_payment", "", "corupt"},
      {"customer_receipt", receipts, "records=1"},
      {"customer_receipt", receipts.substr(0, 28), "corupt"},
  };
  // Pins the sizes the builders give, 88 and 29 bytes, because the shortened cases above rely on
  // them: 28 bytes is a receipts file one byte short.
  ASSERT_EQ(payments.size(), 2u + 2 * 43);
  ASSERT_EQ(receipts.size(), 2u + 27);
  Sandbox sb;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " of " + std::to_string(c.bytes.size()) + " bytes");
    Probe p = read_through_probe(sb, c.kind, "26FYDEMO.F03", c.bytes);
    if (c.want == "corupt")
      EXPECT_NE(p.text.find("Fisier 26FYDEMO.F03 corupt."), std::string::npos) << p.text;
    else
      EXPECT_EQ(harness::by_value(p.row20), c.want);
  }
}

TEST(LedgerFiles, AFileTooLargeForSixteenBitRecordNumbersIsRefusedNotWrapped) {
  Sandbox sb;
  Probe fits = read_through_probe(sb, "supplier_index", "26FRDEMO.HHH", std::string(65535 * size_t{75}, '\0'));
  EXPECT_EQ(harness::by_value(fits.row20), "records=0");  // every slot empty, none indexed
  // One record more than 16 bits can number. A count cut to 16 bits would turn 65536 into 0 and
  // make the file look empty.
  Probe big = read_through_probe(sb, "supplier_index", "26FRDEMO.HHH", std::string(65536 * size_t{75}, '\0'));
  EXPECT_EQ(big.exit_code, 1);
  EXPECT_NE(big.text.find("Fisier 26FRDEMO.HHH prea mare: 65536 inregistrari, cel mult 65535."), std::string::npos)
      << big.text;
}

TEST(LedgerFiles, AnAbsentFileNamesItsPath) {
  Sandbox sb;
  sb.set_env("PROBE", "26CLDEMO.HHH");
  // Started directly, since read_through_probe would create the file. Unlike the message for a
  // corrupt file, this one gives the whole path.
  harness::Run r = sb.run(probe(), {"customer", "C:\\CST5\\DEMO\\"}, "k");
  EXPECT_NE(r.last().text().find("Fisier C:\\CST5\\DEMO\\26CLDEMO.HHH absent."), std::string::npos)
      << r.last().text();
}

}  // namespace
