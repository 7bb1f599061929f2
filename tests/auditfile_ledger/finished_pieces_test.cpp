// Every D406 piece, run by hand in its chain's order on the sample unit
// (and the whole files, and the fixed-asset file), ends with 0 once its
// part is written, also when its key script ends at
// its last "press a key": twin units run each piece, one with an Enter for
// every key the piece reads, the other with one key fewer where the piece
// ends on a key; both end 0 and hold the same finished file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Sandbox;

const std::string kEnters(400, '\r');
constexpr char kLastKey[] = "SFARSIT PROGRAM. Apasa o tasta...";
constexpr char kScriptEnded[] = "end of the key script";

void lay_sample(Sandbox& sb, const std::string& vat_period) {
  fs::path examples = sb.root() / "examples";
  fs::copy(harness::source_dir() / "examples" / "sample", examples);
  std::string ini = harness::read_file(examples / "unit.ini");
  ini.replace(ini.find("vat_period = 1"), 14, "vat_period = " + vat_period);
  harness::write_file(examples / "unit.ini", ini);
  ASSERT_EQ(sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()}).exit_code, 0);
}

// Runs the pieces in order on twin units of the VAT period; returns the
// pieces that ended on a key. `entries`: the file holds the period's
// entries (not the balances alone, nor the fixed assets).
std::vector<std::string> run_twins(const std::vector<std::string>& pieces, const std::string& vat_period,
                                   const std::string& month, const std::string& file, bool entries = true) {
  Sandbox full, short_keys;
  lay_sample(full, vat_period);
  lay_sample(short_keys, vat_period);
  const std::vector<std::string> args = {"C", "DEMO" + month + "26001C:\\GLX70\\DEMO\\"};
  std::vector<std::string> on_key;
  for (const std::string& piece : pieces) {
    SCOPED_TRACE(piece);
    harness::Run a = full.run_deliverable(piece, args, kEnters);
    EXPECT_EQ(a.exit_code, 0) << a.stderr_text << a.last().text();
    const size_t n = harness::keys_read(a);
    // A piece that ends on a key has its message on the screen of its
    // last key; the twin's script ends there.
    const bool ends_on_key = n > 0 && a.screens[n - 1].text().find(kLastKey) != std::string::npos;
    if (ends_on_key) on_key.push_back(piece);
    harness::Run b = short_keys.run_deliverable(piece, args, kEnters.substr(0, ends_on_key ? n - 1 : n));
    EXPECT_EQ(b.exit_code, 0) << b.stderr_text << b.last().text();
    EXPECT_EQ(b.stderr_text.find(kScriptEnded) != std::string::npos, ends_on_key) << b.stderr_text;
  }
  const fs::path a_file = full.drive('C') / "xml" / "913572461" / file;
  const fs::path b_file = short_keys.drive('C') / "xml" / "913572461" / file;
  EXPECT_TRUE(fs::exists(a_file));
  const std::string written = harness::read_file(a_file);
  EXPECT_NE(written.find("AuditFile>\r\n", written.size() - 14), std::string::npos);  // the document closed
  EXPECT_EQ(harness::read_file(b_file), written);
  // The file the pieces finished passes the schema; one with the period's
  // entries adds up as the books do.
  EXPECT_EQ(ledger_test::schema_errors(a_file), std::vector<std::string>{});
  if (entries) {
    const harness::D406Readback back = harness::read_d406_file_back(a_file.string());
    EXPECT_GT(back.transactions, 0u);
    for (const std::string& e : back.errors) ADD_FAILURE() << e;
    for (const std::string& f : harness::d406_file_transaction_id_faults(a_file.string())) ADD_FAILURE() << f;
  }
  return on_key;
}

TEST(FinishedPieces, TheMonthlyChainsPiecesEndWithZeroAtTheirLastKey) {
  const std::vector<std::string> pieces = {"audflcl1", "audfcsn",  "audfspn",  "audflcl2", "audfcsn2", "audfspn2",
                                           "audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"};
  const std::vector<std::string> on_key = run_twins(pieces, "1", "01", "406_0126.xml");
  // The ledger's pieces and the master data end on a key; the sections
  // end when written.
  EXPECT_EQ(on_key, (std::vector<std::string>{"audflcl1", "audfcsn", "audfspn", "audflcl2", "audflcl3"}));
}

TEST(FinishedPieces, TheQuarterlyChainsPiecesEndWithZeroAtTheirLastKey) {
  const std::vector<std::string> pieces = {
      "audflm01", "audfcs01", "audfsp01", "audflm02", "audfcs-2", "audfcs-1", "audfcs-0", "audfsp-2", "audfsp-1",
      "audfsp-0", "audfcs00", "audfcs_2", "audfcs_1", "audfcs_0", "audfcs!2", "audfcs!1", "audfcs!0", "audfsp00",
      "audfsp_2", "audfsp_1", "audfsp_0", "audflm00", "audflm_2", "audflm_1", "audflm_0"};
  const std::vector<std::string> on_key = run_twins(pieces, "3", "03", "406_0326.xml");
  EXPECT_EQ(on_key, (std::vector<std::string>{"audflm01", "audfcs01", "audfsp01", "audflm02", "audflm00", "audflm_2",
                                              "audflm_1", "audflm_0"}));
}

TEST(FinishedPieces, TheWholeFilesEndWithZeroAtTheirLastKey) {
  EXPECT_EQ(run_twins({"audflcl"}, "1", "01", "406_0126.xml"), std::vector<std::string>{"audflcl"});
  EXPECT_EQ(run_twins({"audflclt"}, "3", "03", "406_0326.xml", false), std::vector<std::string>{"audflclt"});
  EXPECT_EQ(run_twins({"audffxa0"}, "1", "12", "406_1226_Mijloace_Fixe.xml", false), std::vector<std::string>{"audffxa0"});
}

}  // namespace
