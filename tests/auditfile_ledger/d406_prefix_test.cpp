// The tests' stand-in for the earlier pieces (harness::d406_prefix) is what
// they write: the monthly and the quarterly chains run piece by piece on a
// unit without books of the period (the sample unit's identity, its files
// without a line, its accounts without balances), and after each piece
// the file is, byte for byte, the prefix the next piece is given.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/d406_prefix.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::D406Part;

// The sample's examples with every table emptied (its column line kept)
// and every account's opening balance 0; `vat_period` 1 or 3.
void lay_empty_unit(harness::Sandbox& sb, const std::string& vat_period) {
  const fs::path examples = sb.root() / "examples";
  fs::copy(harness::source_dir() / "examples" / "sample", examples);
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".csv") continue;
    std::ifstream in(entry.path());
    std::string kept;
    bool columns = false;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      if (!columns) {
        kept += line + "\n";
        columns = true;
        continue;
      }
      // Every account stays, at 0: the documents' accounts must be known.
      if (entry.path().filename() == "accounts.csv") {
        const size_t name_end = line.find(';', line.find(';') + 1);
        kept += line.substr(0, name_end) + ";0.00;0.00\n";
      }
    }
    in.close();
    harness::write_file(entry.path(), kept);
  }
  std::string ini = harness::read_file(examples / "unit.ini");
  const std::string from = "vat_period = 1";
  ini.replace(ini.find(from), from.size(), "vat_period = " + vat_period);
  harness::write_file(examples / "unit.ini", ini);
  harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
}

harness::D406Unit sample_identity(int month, bool quarter) {
  harness::D406Unit u;
  u.fiscal_code = "913572461";
  u.month = month;
  u.quarter = quarter;
  u.name = "CASA EXEMPLU DISTRIBUTIE SRL";
  u.street = "STR. EXEMPLULUI";
  u.number = "10";
  u.city = "CLUJ-NAPOCA";
  u.postal_code = 400084;
  u.first_name = "MARIA";
  u.last_name = "DEMOIANU";
  u.telephone = "0264000000";
  u.email = "office@example.com";
  u.bank_account = "RO34DEMO0000000000000001";
  return u;
}

void expect_chain_leaves_the_prefixes(const std::string& vat_period, int month, const std::vector<std::string>& chain) {
  harness::Sandbox sb;
  lay_empty_unit(sb, vat_period);
  char params[64];
  std::snprintf(params, sizeof params, "DEMO%02d26001C:\\GLX70\\DEMO\\", month);
  char name[16];
  std::snprintf(name, sizeof name, "406_%02d26.xml", month);
  const fs::path file = sb.drive('C') / "xml" / "913572461" / name;
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(chain[i]);
    harness::Run r = sb.run_deliverable(chain[i], {"C", params}, std::string(20, '\r'));
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    if (i + 1 == chain.size()) break;
    const std::string& next = chain[i + 1];
    EXPECT_EQ(harness::read_file(file),
              harness::d406_prefix(sample_identity(month, harness::quarterly_piece(next)), harness::part_before(next)))
        << "before " << next;
  }
}

TEST(D406Prefix, IsWhatTheMonthlyChainsEarlierPiecesWrite) {
  expect_chain_leaves_the_prefixes("1", 1,
                                   {"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfspn2", "audfcsn0",
                                    "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"});
}

TEST(D406Prefix, IsWhatTheQuarterlyChainsEarlierPiecesWrite) {
  expect_chain_leaves_the_prefixes(
      "3", 3, {"audflm01", "audfcs01", "audfsp01", "audflm02", "audfcs-2", "audfcs-1", "audfcs-0", "audfsp-2",
               "audfsp-1", "audfsp-0", "audfcs00", "audfcs_2", "audfcs_1", "audfcs_0", "audfcs!2", "audfcs!1",
               "audfcs!0", "audfsp00", "audfsp_2", "audfsp_1", "audfsp_0", "audflm00", "audflm_2", "audflm_1",
               "audflm_0"});
}

}  // namespace
