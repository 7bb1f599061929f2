// A section header rewritten in place and cut short (its mark left beside
// the file) is never finished as sound: the next piece of the chain that
// opens the file puts the header right, or refuses with code 1 and leaves
// the file as it was. Run by hand on the sample unit's January, piece by
// piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_references.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = harness::fs;

const std::string kParams = "DEMO0126001C:\\GLX70\\DEMO\\";
const std::string kEnoughKeys(40, '\r');

struct CutRewrite : ::testing::Test {
  harness::Sandbox sb;
  fs::path file;

  void SetUp() override {
    const fs::path examples = harness::source_dir() / "examples" / "sample";
    harness::Run made = sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    file = sb.drive('C') / "xml" / "913572461" / "406_0126.xml";
  }
  // Runs the pieces in order; each must end with 0.
  void run_pieces(const std::vector<std::string>& pieces) {
    for (const std::string& p : pieces) {
      harness::Run r = sb.run_deliverable(p, {"C", kParams}, kEnoughKeys);
      ASSERT_EQ(r.exit_code, 0) << p << "\n" << r.last().text();
    }
  }
  harness::Run run_piece(const std::string& p) { return sb.run_deliverable(p, {"C", kParams}, kEnoughKeys); }
};

// Replaces the first `from` after `after` with `to` of the same length.
void patch_after(std::string& text, const std::string& after, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  const size_t at = text.find(from, text.find(after));
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The sales invoices' header half rewritten, its mark beside the file:
// the purchase invoices piece puts it right first and says so.
TEST_F(CutRewrite, AMarkedClosedSectionIsRecountedByTheNextPiece) {
  run_pieces({"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfspn2", "audfcsn0", "audfcsn1",
              "audfcsn3"});
  const std::string sound = harness::read_file(file);
  std::string cut = sound;
  patch_after(cut, "<SalesInvoices>", "<NumberOfEntries>8</NumberOfEntries>", "<NumberOfEntries>6</NumberOfEntries>");
  harness::write_file(file, cut);
  harness::write_file(file.string() + ".sales.part", "");

  harness::Run r = run_piece("audfspn1");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("Nr. si totalurile facturilor catre clienti: corectate (8 scrise)."),
            std::string::npos)
      << r.last().text();
  EXPECT_FALSE(fs::exists(file.string() + ".sales.part"));
  const std::string now = harness::read_file(file);
  EXPECT_EQ(now.substr(0, sound.size()), sound);
  run_pieces({"audflcl3"});
  const std::string xml = harness::read_file(file);
  for (const std::string& f : harness::d406_invoice_total_faults(xml)) ADD_FAILURE() << f;
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

// The journal's lowering by a partner journal piece, cut after its first
// line: the mark names the file's length and the values before and after.
// On the file it was cut in the next piece finishes it; a mark of another
// length is dropped; values that are neither stop the piece, the file kept.
TEST_F(CutRewrite, ACutLoweringOfTheJournalHeaderIsFinishedOrRefused) {
  run_pieces({"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2"});
  const std::string sound = harness::read_file(file);
  const size_t header = sound.find("<GeneralLedgerEntries>");
  ASSERT_NE(header, std::string::npos);
  // The header as the journal step wrote it: 54 transactions, 288913.60.
  ASSERT_NE(sound.find("<NumberOfEntries>54</NumberOfEntries>", header), std::string::npos);
  ASSERT_NE(sound.find("<TotalDebit>288913.60</TotalDebit>", header), std::string::npos);
  const std::string size = std::to_string(sound.size());
  const std::string mark = file.string() + ".entries.part";
  std::string cut = sound;
  patch_after(cut, "<GeneralLedgerEntries>", "<NumberOfEntries>54</NumberOfEntries>",
              "<NumberOfEntries>50</NumberOfEntries>");

  struct Case {
    const char* name;
    std::string mark;
    int exit_code;
    const char* debit_after;  // the TotalDebit line the header then holds
    const char* entries_after;
  } const cases[] = {
      {"the file it was cut in", size + " 54 28891360 28891360 50 28000000 28000000\n", 0,
       "<TotalDebit>280000.00</TotalDebit>", "<NumberOfEntries>50</NumberOfEntries>"},
      {"a mark of another length", "12 54 28891360 28891360 50 28000000 28000000\n", 0,
       "<TotalDebit>288913.60</TotalDebit>", "<NumberOfEntries>50</NumberOfEntries>"},
      {"values that are neither before nor after", size + " 60 28891360 28891360 52 28000000 28000000\n", 1,
       "<TotalDebit>288913.60</TotalDebit>", "<NumberOfEntries>50</NumberOfEntries>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::write_file(file, cut);
    harness::write_file(mark, c.mark);
    harness::Run r = run_piece("audfspn2");
    EXPECT_EQ(r.exit_code, c.exit_code) << r.last().text();
    const std::string now = harness::read_file(file);
    EXPECT_NE(now.find(c.debit_after, header), std::string::npos);
    EXPECT_NE(now.find(c.entries_after, header), std::string::npos);
    if (c.exit_code == 0) {
      EXPECT_FALSE(fs::exists(mark));
      EXPECT_GT(now.size(), cut.size());
    } else {
      EXPECT_NE(r.last().text().find("rescrierea lor s-a intrerupt"), std::string::npos) << r.last().text();
      EXPECT_TRUE(fs::exists(mark));
      EXPECT_EQ(now, cut);
    }
  }
}

}  // namespace
