// A section header rewritten in place and cut short (its mark left beside
// the file) is never finished as sound: the next piece of the chain that
// opens the file recounts the closed section and puts its header right, or
// refuses with code 1 and leaves the file as it was. A mark holds nothing
// that is read. Run by hand on the sample unit's January, piece by
// piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/d406_references.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace {

namespace fs = harness::fs;

const std::string kParams = "DEMO0126001C:\\GLX70\\DEMO\\";
const std::string kEnoughKeys(40, '\r');

struct CutRewrite : ::testing::Test {
  harness::Sandbox sb;
  fs::path file;

  void SetUp() override {
    harness::Run made = harness::lay_sample_unit(sb);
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

bool shown_on(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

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

// A mark beside the journal's entries, whatever it holds (a lowering cut
// short leaves an empty one; a damaged one holds text, numbers, or is a
// link): the entries are recounted once the journal is closed, by the next
// piece that opens the file, and the header becomes what the file holds.
// Nothing the mark holds is taken.
TEST_F(CutRewrite, AMarkBesideTheJournalMakesItsHeaderARecount) {
  run_pieces({"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2"});
  const std::string sound = harness::read_file(file);
  const size_t header = sound.find("<GeneralLedgerEntries>");
  ASSERT_NE(header, std::string::npos);
  // The header as the journal step wrote it: 56 transactions, 288735.50
  // (invoice 260110's 178.50 of VAT on collection stays on 44281, so
  // moves and sets off that much less and is paid that much more; the
  // VAT to pay, 722.80, is declared as 723: 6588 = 4423 by 0.20 and that
  // 0.20 closed into 121, two transactions and 0.40 more).
  ASSERT_NE(sound.find("<NumberOfEntries>56</NumberOfEntries>", header), std::string::npos);
  ASSERT_NE(sound.find("<TotalDebit>288735.50</TotalDebit>", header), std::string::npos);
  const std::string mark = file.string() + ".entries.part";
  std::string cut = sound;
  patch_after(cut, "<GeneralLedgerEntries>", "<NumberOfEntries>56</NumberOfEntries>",
              "<NumberOfEntries>50</NumberOfEntries>");

  enum class Kind { text, link_to_nothing, link_to_the_file };
  struct Case {
    const char* name;
    Kind kind;
    std::string text;
  } const cases[] = {
      {"empty", Kind::text, ""},
      {"text", Kind::text, "nu e un numar"},
      {"six numbers", Kind::text, "1 2 3 4 5 6\n"},
      {"the file's length and values that lower it to 0",
       Kind::text, std::to_string(cut.size()) + " 50 28891360 28891360 0 0 0\n"},
      {"a link to nothing", Kind::link_to_nothing, ""},
      {"a link to the file", Kind::link_to_the_file, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::write_file(file, cut);
    fs::remove(mark);
    if (c.kind == Kind::text) harness::write_file(mark, c.text);
    if (c.kind == Kind::link_to_nothing) fs::create_symlink(sb.root() / "nowhere", mark);
    if (c.kind == Kind::link_to_the_file) fs::create_symlink(file, mark);
    // The journal is still open: the supplier journal closes it, the mark
    // waits for the closed section.
    harness::Run r = run_piece("audfspn2");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(fs::is_symlink(mark) || fs::exists(mark));
    r = run_piece("audfcsn0");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_NE(r.last().text().find("Nr. si totalurile notelor: corectate (56 scrise)."), std::string::npos)
        << r.last().text();
    EXPECT_FALSE(fs::is_symlink(mark) || fs::exists(mark));
    const std::string now = harness::read_file(file);
    EXPECT_NE(now.find("<NumberOfEntries>56</NumberOfEntries>", header), std::string::npos);
    EXPECT_NE(now.find("<TotalDebit>288735.50</TotalDebit>", header), std::string::npos);
    EXPECT_NE(now.find("<TotalCredit>288735.50</TotalCredit>", header), std::string::npos);
  }
}

// A mark waiting for its recount stays through the lowering of a supplier
// journal asked for part of the suppliers: the entries are recounted once
// closed, and the finished file's header is what the journal holds.
TEST_F(CutRewrite, AWaitingMarkOutlivesALaterLowering) {
  run_pieces({"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2"});
  std::string cut = harness::read_file(file);
  patch_after(cut, "<GeneralLedgerEntries>", "<NumberOfEntries>56</NumberOfEntries>",
              "<NumberOfEntries>50</NumberOfEntries>");
  harness::write_file(file, cut);
  const std::string mark = file.string() + ".entries.part";
  harness::write_file(mark, "");
  harness::Run r = sb.run_deliverable("audfspn2", {"C", kParams}, "1\r3\r" + kEnoughKeys);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(fs::exists(mark));
  run_pieces({"audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"});
  EXPECT_FALSE(fs::exists(mark));
  EXPECT_TRUE(shown_on(r, "nr. si totalurile notelor corectate.")) << r.last().text();
  for (const std::string& e : harness::read_d406_back(harness::read_file(file)).errors) {
    const bool header = e.rfind("NumberOfEntries", 0) == 0 || e.rfind("TotalDebit", 0) == 0 ||
                        e.rfind("TotalCredit", 0) == 0;
    EXPECT_FALSE(header) << e;
  }
}

// A mark that cannot be removed (a folder in its place) stops the piece
// that would settle it, naming it and what to do, the file as it was; the
// first step, which begins the file anew, drops every mark an earlier file
// left, and refuses the same way, before it writes, one it cannot drop.
TEST_F(CutRewrite, MarksAreDroppedByTheFirstStepAndOneThatCannotBeIsNamed) {
  run_pieces({"audflcl1", "audfcsn", "audfspn", "audflcl2", "audfcsn2", "audfspn2"});
  const std::string closed = harness::read_file(file);
  const fs::path folder_mark = file.string() + ".entries.part";
  fs::create_directories(folder_mark / "inside");
  harness::Run r = run_piece("audfcsn0");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Marcajul C:\\xml\\913572461\\406_0126.xml.entries.part nu poate fi sters"),
            std::string::npos)
      << r.last().text();
  EXPECT_NE(r.last().text().find("Stergeti-l si reluati de la pasul 1."), std::string::npos) << r.last().text();
  EXPECT_EQ(harness::read_file(file), closed);

  r = run_piece("audflcl1");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Stergeti-l si reluati de la pasul 1."), std::string::npos) << r.last().text();
  EXPECT_EQ(harness::read_file(file), closed);

  fs::remove_all(folder_mark);
  for (const char* kind : {".entries.part", ".sales.part", ".purchases.part", ".payments.part"})
    harness::write_file(file.string() + kind, "1 2 3");
  run_pieces({"audflcl1"});
  for (const char* kind : {".entries.part", ".sales.part", ".purchases.part", ".payments.part"})
    EXPECT_FALSE(fs::exists(file.string() + kind)) << kind;
}

}  // namespace
