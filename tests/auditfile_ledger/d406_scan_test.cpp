// The D406 schema's own validating reader: the sample unit's January file
// read whole and read in parts (each transaction, invoice and payment by a
// reader of its own) with the same events, and small changes to it each
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "auditfile/readback/d406_scan.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace {

namespace scan = readback::scan;
using harness::Sandbox;

// Drives one validating reader over the sample's file and compares what it hands on. Log turns the
// events into one string, so two ways of reading are equal when their strings are. To read in
// parts, a sequential reader stops before an element, a second reader starts there with the same
// list of open elements, and the first then takes the position the second reached. The take must
// come before the first reader runs on, or that reader would read the element itself and its
// events would be logged twice.
constexpr char kNamespace[] = "mfp:anaf:dgti:d406:declaratie:v1";

// The events a reader hands on, written down one after another.
struct Log {
  std::string* out;
  // The declaration number stands beside the name, as in "<AuditFile#1>", so the same name
  // declared at two places in the schema gives different events.
  void start(scan::Decl d) { *out += "<" + std::string(scan::name_text(scan::name_of(d))) + "#" + std::to_string(d) + ">"; }
  // The brackets mark where a value begins and ends: a text handed on in two pieces would give
  // "[5:KI][5:VO]", not "[5:KIVO]".
  void text(scan::Decl d, std::string_view v) { *out += "[" + std::to_string(d) + ":" + std::string(v) + "]"; }
  void end(scan::Decl d) { *out += "</" + std::to_string(d) + ">"; }
};

// The sample's January D406, made once.
const std::string& sample_file() {
  // The static is filled on the first call and shared by the tests. The sandbox is gone when the
  // lambda returns, so the file's content is kept, not its path. EXPECT is used because ASSERT
  // needs a function that returns void.
  static const std::string file = [] {
    Sandbox sb;
    harness::Run made = harness::lay_sample_unit(sb);
    EXPECT_EQ(made.exit_code, 0) << made.stderr_text;
    harness::Run r = sb.run_deliverable("runr426l", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, std::string(400, '\r'));
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    return harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0126.xml");
  }();
  return file;
}

// Appends to events, so the caller passes an empty string. With SIZE_MAX as the limit and no stops
// set, a sound file ends in kDone; the fault's words are copied out before the reader goes.
scan::Status read_whole(std::string_view doc, std::string& events, std::string* why = nullptr) {
  scan::Validator v(doc, kNamespace);
  v.start_document();
  Log log{&events};
  const scan::Status st = v.run(log, SIZE_MAX);
  if (why) *why = v.fault();
  return st;
}

TEST(D406Scan, TheSamplesFileReadWhole) {
  const std::string& doc = sample_file();
  ASSERT_NE(doc.find("</AuditFile>"), std::string::npos);
  std::string events, why;
  EXPECT_EQ(read_whole(doc, events, &why), scan::Status::kDone) << why;
  EXPECT_NE(events.find("<AuditFile#1>"), std::string::npos);
  EXPECT_EQ(events.substr(events.size() - 4), "</1>");

  // Read again in steps of 1000 bytes: each step ends at the first token
  // past its limit; the events are the same.
  scan::Validator v(doc, kNamespace);
  v.start_document();
  std::string stepped;
  Log log{&stepped};
  scan::Status st = scan::Status::kLimit;
  // The limit is an offset in the document, not a length per step, and the same reader runs on
  // from where it halted: 1000, 2000, 3000 and so on.
  for (size_t limit = 1000; st == scan::Status::kLimit; limit += 1000) {
    st = v.run(log, limit);
    if (st == scan::Status::kLimit) {
      EXPECT_GE(v.position(), limit);
      // The upper bound keeps the next limit ahead of the position, so the next run has something
      // to read. It holds as long as no token of the sample carries the reader a whole step
      // further.
      EXPECT_LT(v.position(), limit + 1000);
    }
  }
  EXPECT_EQ(st, scan::Status::kDone) << v.fault();
  EXPECT_EQ(stepped, events);
}

// A run read apart is taken only where the element open can take it and
// take it again: accounts, not the header.
TEST(D406Scan, TakesARunOfSiblingsOnlyWhereTheSchemaRepeatsIt) {
  const std::string& doc = sample_file();
  // A declaration is found from its parent and its name, and 0 means the parent has no such child;
  // the assertions below catch a mistyped name.
  const scan::Decl header = scan::child(scan::root(), scan::name_id("Header"));
  const scan::Decl ledger = scan::child(scan::child(scan::root(), scan::name_id("MasterFiles")),
                                        scan::name_id("GeneralLedgerAccounts"));
  const scan::Decl account = scan::child(ledger, scan::name_id("Account"));
  ASSERT_NE(header, 0);
  ASSERT_NE(account, 0);
  std::string events;
  Log log{&events};
  scan::Validator v(doc, kNamespace);
  v.start_document();
  v.stop_before(header);
  v.stop_before(account);
  ASSERT_EQ(v.run(log, SIZE_MAX), scan::Status::kStopped);
  EXPECT_EQ(v.position(), doc.find("<Header>"));
  // Refused because the header may not repeat, though the reader does stand before it.
  EXPECT_FALSE(v.take_siblings(header, doc.find("<MasterFiles>")));
  // Refused because the element open here is the root, and accounts belong to the ledger further
  // in.
  EXPECT_FALSE(v.take_siblings(account, doc.find("<MasterFiles>")));
  // Running on from a stop reads the element stopped at, so this run passes the header and reaches
  // the next stop. It also shows that the two refusals left the reader usable.
  ASSERT_EQ(v.run(log, SIZE_MAX), scan::Status::kStopped);
  EXPECT_EQ(v.position(), doc.find("<Account>"));
  // Outermost element first, the parent of the run last; start_siblings below needs this list as
  // its context.
  const std::vector<scan::Decl> open(v.open().begin(), v.open().end());
  ASSERT_EQ(open.back(), ledger);

  // A limit inside the first account: read to its end, up to the blanks
  // after it.
  scan::Validator first(doc, kNamespace);
  first.start_siblings(open, account, v.position());
  std::string ignored;
  Log none{&ignored};
  // The limit is one byte past the account's "<", yet the reader does not halt inside a sibling:
  // it finishes the one it began.
  ASSERT_EQ(first.run(none, v.position() + 1), scan::Status::kLimit) << first.fault();
  EXPECT_EQ(first.position(), doc.find("</Account>") + std::strlen("</Account>"));
  EXPECT_EQ(first.open().size(), open.size());

  // The accounts read apart, up to the ledger's end tag.
  scan::Validator part(doc, kNamespace);
  part.start_siblings(open, account, v.position());
  // No stop was set on this reader: here kStopped means it met the end tag of the parent, which it
  // did not open itself.
  ASSERT_EQ(part.run(log, SIZE_MAX), scan::Status::kStopped) << part.fault();
  EXPECT_EQ(part.position(), doc.find("</GeneralLedgerAccounts>"));
  EXPECT_TRUE(v.take_siblings(account, part.position()));
  v.clear_stops();
  EXPECT_EQ(v.run(log, SIZE_MAX), scan::Status::kDone) << v.fault();
}

// Each transaction, invoice and payment read by a reader of its own from
// where the whole-file reader stops before it, which takes the run as read
// and reads on: the same events as the file read whole.
TEST(D406Scan, TheSamplesFileReadInParts) {
  const std::string& doc = sample_file();
  std::string whole;
  ASSERT_EQ(read_whole(doc, whole), scan::Status::kDone);

  const std::vector<std::string> cut = {"<Transaction>", "<Invoice>", "<Payment>"};
  // Offset of the nearest of the three tags at or after from, or the document's size when none is
  // left: find then gives npos, which min discards. The closing ">" in the patterns keeps longer
  // names such as "<TransactionID>" out.
  auto next_cut = [&](size_t from) {
    size_t best = doc.size();
    for (const std::string& c : cut) best = std::min(best, doc.find(c, from));
    return best;
  };
  scan::Validator seq(doc, kNamespace);
  seq.start_document();
  // Stops are set per declaration, not per name, so the whole table is walked from 1 (0 means
  // none) to catch a name wherever it is declared.
  for (scan::Decl d = 1; d <= scan::decl_count(); ++d) {
    const std::string_view n = scan::name_text(scan::name_of(d));
    if (n == "Transaction" || n == "Invoice" || n == "Payment") seq.stop_before(d);
  }
  std::string parts;
  Log log{&parts};
  int read_apart = 0;
  for (;;) {
    const scan::Status st = seq.run(log, SIZE_MAX);
    if (st == scan::Status::kDone) break;
    ASSERT_EQ(st, scan::Status::kStopped) << seq.fault();
    const size_t at = seq.position();
    // The stop must be exactly at the tag's "<", not at blanks before it, as the name is cut out
    // from there.
    ASSERT_EQ(next_cut(at), at);
    const size_t name_end = doc.find('>', at);
    const std::vector<scan::Decl> open(seq.open().begin(), seq.open().end());
    const scan::Decl child = scan::child(open.back(), scan::name_id(doc.substr(at + 1, name_end - at - 1)));
    ASSERT_NE(child, 0);
    scan::Validator part(doc, kNamespace);
    part.start_siblings(open, child, at);
    // Searching from at + 1 skips the tag just stopped at, so the limit is the start of the next
    // one. The part ends in kLimit when another sibling follows, or in kStopped when the parent's
    // end tag comes first.
    const scan::Status pst = part.run(log, next_cut(at + 1));
    ASSERT_TRUE(pst == scan::Status::kLimit || pst == scan::Status::kStopped) << part.fault();
    ASSERT_EQ(part.open().size(), open.size());
    // Moves the sequential reader past the element without events of its own. Both readers write
    // to the same log in turn, which keeps the events in document order.
    ASSERT_TRUE(seq.take_siblings(child, part.position()));
    ++read_apart;
  }
  // 89 in all. A stop that was missed would leave the events unchanged, since the sequential
  // reader would read that element itself; this count is what shows it.
  EXPECT_EQ(read_apart, 56 + 15 + 18);
  EXPECT_EQ(parts, whole);
}

// Small changes to the sample's file: each refused, or (the last ones)
// taken with the text they give.
TEST(D406Scan, RefusesEachSmallChange) {
  const std::string& doc = sample_file();
  // Several cases sit in pairs on both sides of a bound. Length counts characters, not bytes: the
  // two-byte letter and 17 more make 18 and pass, one more fails. For decimals, 16 digits before
  // the point and 2 after make 18 and pass, even between blanks; 17 and 2 fail.
  struct Case {
    const char* what;
    std::string from, to;
    scan::Status want;
    // Empty means nothing more is checked. With ":" in front and "]" behind, as in ":KIVO]", the
    // value must come whole in a single event.
    std::string text;  // kDone: a text event it gives
  } const cases[] = {
      {"an element missing", "<AccountType>Pasiv</AccountType>", "", scan::Status::kFault, ""},
      {"one extra", "<AccountID>1012</AccountID>", "<AccountID>1012</AccountID><AccountID>1012</AccountID>",
       scan::Status::kFault, ""},
      {"two swapped", "<AccountID>1012</AccountID><AccountDescription>Capital subscris varsat</AccountDescription>",
       "<AccountDescription>Capital subscris varsat</AccountDescription><AccountID>1012</AccountID>",
       scan::Status::kFault, ""},
      {"a required child missing at the end", "<LastName>DEMOIANU</LastName>", "", scan::Status::kFault, ""},
      {"a text one character too long", "<SoftwareVersion>2026</SoftwareVersion>",
       "<SoftwareVersion>\xC4\x83" "bcdefghijklmnopqrs</SoftwareVersion>", scan::Status::kFault, ""},
      {"a text as long as it may be", "<SoftwareVersion>2026</SoftwareVersion>",
       "<SoftwareVersion>\xC4\x83" "bcdefghijklmnopqr</SoftwareVersion>", scan::Status::kDone, "\xC4\x83" "bcdefghijklmnopqr"},
      {"a decimal of 3 decimals", ">20000.00<", ">20000.000<", scan::Status::kFault, ""},
      {"a decimal of 19 digits", ">20000.00<", ">12345678901234567.89<", scan::Status::kFault, ""},
      {"a decimal of 18 digits", ">20000.00<", "> 1234567890123456.78\n<", scan::Status::kDone, ""},
      {"a decimal of no digit before its point", ">20000.00<", ">.50<", scan::Status::kFault, ""},
      {"29 February 2026", "<AuditFileDateCreated>2026-01-31", "<AuditFileDateCreated>2026-02-29",
       scan::Status::kFault, ""},
      {"29 February 2024", "<AuditFileDateCreated>2026-01-31", "<AuditFileDateCreated>2024-02-29", scan::Status::kDone,
       ""},
      {"a date between blanks", "<AuditFileDateCreated>2026-01-31", "<AuditFileDateCreated> 2026-01-31 ",
       scan::Status::kFault, ""},
      {"an unknown element", "<HeaderComment>L</HeaderComment>", "<HeaderRemark>L</HeaderRemark>", scan::Status::kFault,
       ""},
      {"another namespace", "xmlns='mfp:anaf:dgti:d406:declaratie:v1'", "xmlns='mfp:anaf:dgti:d406t:declaratie:v1'",
       scan::Status::kFault, ""},
      {"an end tag that does not match", "</SoftwareID>", "</SoftwareId>", scan::Status::kFault, ""},
      {"a bad UTF-8 sequence", "Capital subscris", "Capit\xC3l subscris", scan::Status::kFault, ""},
      {"an overlong sequence", "Capital subscris", "Capital\xC0\xAFsubscris", scan::Status::kFault, ""},
      {"a surrogate", "Capital subscris", "Capital\xED\xA0\x80subscris", scan::Status::kFault, ""},
      {"a stray '&'", "TORVA SOFT", "TORVA & SOFT", scan::Status::kFault, ""},
      {"an unknown entity", "TORVA SOFT", "TORVA &nbsp; SOFT", scan::Status::kFault, ""},
      {"an attribute below the root", "<Header>", "<Header id='1'>", scan::Status::kFault, ""},
      {"CDATA", "<SoftwareID>KIVO</SoftwareID>", "<SoftwareID><![CDATA[KIVO]]></SoftwareID>", scan::Status::kFault, ""},
      {"a DOCTYPE", "<!-- Declaratie", "<!DOCTYPE AuditFile><!-- Declaratie", scan::Status::kFault, ""},
      {"a carriage return in a text", "TORVA SOFT", "TORVA\rSOFT", scan::Status::kFault, ""},
      {"an element inside a text", "<SoftwareID>KIVO</SoftwareID>", "<SoftwareID>KI<Name/>VO</SoftwareID>",
       scan::Status::kFault, ""},
      {"text between elements", "<SoftwareID>KIVO</SoftwareID>", "<SoftwareID>KIVO</SoftwareID>x",
       scan::Status::kFault, ""},
      {"\"--\" in a comment", "<!-- Declaratie", "<!-- Declaratie --", scan::Status::kFault, ""},
      {"a value not in its list", "<AccountType>Pasiv<", "<AccountType>pasiv<", scan::Status::kFault, ""},
      {"a second root", "</AuditFile>", "</AuditFile><AuditFile/>", scan::Status::kFault, ""},
      {"an XML declaration after the start", "<!-- Declaratie", "<?xml version='1.0'?><!-- Declaratie",
       scan::Status::kFault, ""},
      {"references resolved", "TORVA SOFT", "TORVA &amp;&#x20;&#83;OFT", scan::Status::kDone, ":TORVA & SOFT]"},
      {"a text cut by a comment", "<SoftwareID>KIVO</SoftwareID>", "<SoftwareID>KI<!-- x -->VO</SoftwareID>",
       scan::Status::kDone, ":KIVO]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case, so changes do not pile up.
    std::string changed = doc;
    // Only the first occurrence is changed. If the sample no longer holds the words, the assertion
    // ends the test rather than let a case pass on an unchanged file.
    const size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, c.from.size(), c.to);
    std::string events, why;
    EXPECT_EQ(read_whole(changed, events, &why), c.want) << why;
    if (!c.text.empty()) {
      EXPECT_NE(events.find(c.text), std::string::npos);
    }
  }
}

}  // namespace
