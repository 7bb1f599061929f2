// The verdicts the differential tests of the D406 reader compare (see
// d406_scan_judge.h), compiled once and optimised: a table of thousands of
// mutations runs the reader in one sequence and in parts on each.
#include "tests/auditfile_ledger/d406_scan_judge.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "auditfile/readback/d406_readback.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace d406_judge {

namespace {

// A handler that keeps nothing: the reader's verdict alone.
struct Quiet {
  void start(scan::Decl) {}
  void end(scan::Decl) {}
  void text(scan::Decl, std::string_view) {}
};

// Gives null when the parser context cannot be made or the text is no usable schema. The empty
// error callback only keeps messages quiet, so null is the one sign of failure. The caller owns
// the result and frees it with xmlSchemaFree.
xmlSchemaPtr parse_schema(const std::string& text) {
  xmlSchemaParserCtxtPtr p = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
  if (!p) return nullptr;
  xmlSchemaSetParserStructuredErrors(
      p, [](void*, auto) {}, nullptr);
  xmlSchemaPtr s = xmlSchemaParse(p);
  xmlSchemaFreeParserCtxt(p);
  return s;
}

// A template, so that the same run serves Recorder and Quiet without virtual calls. `fault` is
// filled whatever the status, so callers go by the status.
template <class H>
scan::Status read_whole(std::string_view doc, H& h, std::string* fault) {
  scan::Validator v(doc, namespace_of(doc));
  v.start_document();
  const scan::Status st = v.run(h, kNoLimit);
  if (fault) *fault = v.fault();
  return st;
}

}  // namespace

std::string schema_path() { return (harness::source_dir() / "tests/data/anaf/Ro_SAFT_Schema_v249_2025.xsd").string(); }

bool general_accepts(const std::string& doc) {
  return readback::read_d406_text(doc, readback::kSchema, schema_path()).errors.empty();
}

GeneralValidator::GeneralValidator() {
  std::ifstream in(schema_path(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string test = s.str();
  std::string production = test;
  const std::string from = kTestNamespace, to = kProductionNamespace;
  // The search resumes behind the text just put in: after a match at 100 it goes on at 132, the
  // production name being 32 characters long, one fewer than the test name.
  for (size_t at = production.find(from); at != std::string::npos; at = production.find(from, at + to.size()))
    production.replace(at, from.size(), to);
  // The order matters: accepts() picks the slot by a comparison, false for 0 and true for 1.
  schemas_[0] = parse_schema(test);
  schemas_[1] = parse_schema(production);
}

GeneralValidator::~GeneralValidator() {
  for (xmlSchemaPtr s : schemas_)
    if (s) xmlSchemaFree(s);
}

// The two schemas are shared by all calls; the validation context, plug and parser are made anew
// for each text, so no verdict carries over to the next.
bool GeneralValidator::accepts(const std::string& doc) const {
  xmlSchemaPtr schema = schemas_[namespace_of(doc) == kProductionNamespace];
  // A schema that failed to parse makes every text in its namespace refused.
  if (!schema) return false;
  xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(
      valid, [](void*, auto) {}, nullptr);
  xmlSAXHandler sax{};
  // Without this mark libxml2 takes the handler for an old SAX1 one and xmlSchemaSAXPlug declines
  // it.
  sax.initialized = XML_SAX2_MAGIC;
  sax.serror = [](void*, auto) {};
  xmlSAXHandlerPtr handler = &sax;
  void* user = nullptr;
  // The plug swaps `handler` and `user` for its own, which is why the parser is created after it
  // and from these two variables: its events then pass through the schema validation.
  xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(valid, &handler, &user);
  xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(handler, user, nullptr, 0, nullptr);
  xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  // Pieces of 1 MiB keep each length within an int; a text of 2.5 MiB goes in as 1, 1 and 0.5.
  constexpr size_t kPiece = 1 << 20;
  bool well_formed = true;
  for (size_t at = 0; at < doc.size() && well_formed; at += kPiece) {
    xmlParseChunk(parser, doc.data() + at, static_cast<int>(std::min(kPiece, doc.size() - at)), 0);
    well_formed = parser->wellFormed;
  }
  // The closing call tells the parser that the text has ended. Only then does a text cut off with
  // elements still open count as malformed, so wellFormed is read once more below.
  if (well_formed) xmlParseChunk(parser, nullptr, 0, 1);
  well_formed = well_formed && parser->wellFormed;
  // A DOCTYPE with an internal subset leaves the parser a document holding it.
  if (parser->myDoc) xmlFreeDoc(parser->myDoc);
  xmlFreeParserCtxt(parser);
  // The verdict is read while the context still exists. The parser was freed before the plug
  // because it holds the plug as its user data.
  const bool valid_doc = xmlSchemaIsValid(valid) == 1;
  xmlSchemaSAXUnplug(plug);
  xmlSchemaFreeValidCtxt(valid);
  return well_formed && valid_doc;
}

scan::Status read_sequentially(std::string_view doc, Recorder* events, std::string* fault) {
  if (events) return read_whole(doc, *events, fault);
  Quiet q;
  return read_whole(doc, q, fault);
}

std::vector<Part> parts_of(std::string_view doc) {
  // A declaration is looked up under its parent, so the Invoice of the sales section and that of
  // the purchases section are resolved separately though they share a name.
  auto in = [](scan::Decl parent, const char* name) { return scan::child(parent, scan::name_id(name)); };
  const scan::Decl root = scan::root();
  const scan::Decl entries = in(root, "GeneralLedgerEntries"), journal = in(entries, "Journal");
  const scan::Decl documents = in(root, "SourceDocuments"), sales = in(documents, "SalesInvoices"),
                   purchases = in(documents, "PurchaseInvoices"), payments = in(documents, "Payments");
  struct Cut {
    std::string_view tag;
    scan::Decl child;
    std::vector<scan::Decl> open;
  };
  const Cut transaction{"<Transaction>", in(journal, "Transaction"), {root, entries, journal}};
  const Cut sale{"<Invoice>", in(sales, "Invoice"), {root, documents, sales}};
  const Cut purchase{"<Invoice>", in(purchases, "Invoice"), {root, documents, purchases}};
  const Cut payment{"<Payment>", in(payments, "Payment"), {root, documents, payments}};
  const Cut* invoice = &sale;
  std::vector<Part> parts;
  // Looks at each '<' in turn, so the parts come out in ascending order of `at`, which
  // read_in_parts() relies on. Tags are compared as plain text up to the '>': "</Invoice>" and a
  // start tag with attributes make no cut. After "<PurchaseInvoices>", an "<Invoice>" is cut as a
  // purchase until "<SalesInvoices>" turns up.
  for (size_t at = doc.find('<'); at != std::string_view::npos; at = doc.find('<', at + 1)) {
    const std::string_view rest = doc.substr(at);
    if (rest.starts_with("<SalesInvoices>")) invoice = &sale;
    if (rest.starts_with("<PurchaseInvoices>")) invoice = &purchase;
    for (const Cut* c : {&transaction, invoice, &payment})
      if (rest.starts_with(c->tag)) parts.push_back({at, c->child, c->open});
  }
  return parts;
}

scan::Status read_in_parts(std::string_view doc, std::string& events, std::string* fault, PartCounts* counts) {
  const std::string_view ns = namespace_of(doc);
  const std::vector<Part> parts = parts_of(doc);
  struct Read {
    scan::Status status;
    size_t end;
    bool between;  // it ended between the siblings, none of them open
    std::string events;
  };
  std::vector<Read> reads;
  reads.reserve(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    scan::Validator w(doc, ns);
    w.start_siblings(parts[i].open, parts[i].child, parts[i].at);
    Recorder r;
    // With parts at 100, 250 and 400 the limits are 250, 400 and none.
    const scan::Status st = w.run(r, i + 1 < parts.size() ? parts[i + 1].at : kNoLimit);
    reads.push_back({st, w.position(), w.open().size() == parts[i].open.size(), std::move(r.events)});
  }
  scan::Validator s(doc, ns);
  s.start_document();
  // Stops are set by declaration, not by position, so the reader may also stop where no part was
  // cut.
  for (const Part& p : parts) s.stop_before(p.child);
  Recorder r;
  size_t next = 0;
  PartCounts ignored;
  if (!counts) counts = &ignored;
  *counts = {};
  for (;;) {
    const scan::Status st = s.run(r, kNoLimit);
    if (st != scan::Status::kStopped) {
      // Reached on a fault as well as at the end: `events` then holds what was handed over up to
      // the fault.
      events = std::move(r.events);
      if (fault) *fault = s.fault();
      return st;
    }
    // Parts that begin before this stop were passed over without one and are dropped. With parts
    // at 100, 250 and 400 and a stop at 400, `next` moves on to the third.
    const size_t at = s.position();
    while (next < parts.size() && parts[next].at < at) ++next;
    if (next == parts.size() || parts[next].at != at) continue;  // no part begins here: read on
    const Read& part = reads[next];
    const scan::Decl child = parts[next].child;
    ++next;
    // Going on without taking the part lets the whole-text reader read the same elements itself,
    // so any fault reported is its own.
    if (part.status == scan::Status::kFault || !part.between) {
      ++counts->read_again;
      continue;
    }
    // A refusal ends the comparison as a fault with a message of its own; `events` is left as the
    // caller passed it.
    if (!s.take_siblings(child, part.end)) {
      if (fault) *fault = "the part at " + std::to_string(at) + " not taken";
      return scan::Status::kFault;
    }
    // Appended before the whole-text reader resumes, which keeps the events in the text's order.
    r.events += part.events;
    ++counts->taken;
  }
}

// An empty string means that laying the sample or the run itself failed.
std::string sample_month() {
  harness::Sandbox sb;
  const harness::Run made = harness::lay_sample_unit(sb);
  if (made.exit_code != 0) return {};
  const harness::Run r = sb.run_deliverable("runr426l", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, std::string(400, '\r'));
  if (r.exit_code != 0) return {};
  return harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0126.xml");
}

std::string sample_quarter() {
  harness::Sandbox sb;
  const harness::fs::path examples = sb.root() / "examples";
  // The edit below is made on a copy in the sandbox, leaving the source tree as it is.
  harness::fs::copy(harness::source_dir() / "examples" / "sample", examples);
  std::string ini = harness::read_file(examples / "unit.ini");
  const size_t at = ini.find("vat_period = 1");
  // If the setting is not found the result is empty, rather than a file made with an unchanged
  // period.
  if (at == std::string::npos) return {};
  // The 14 characters are the length of "vat_period = 1". The change has to be written before
  // mksample runs, as that is given this directory.
  harness::write_file(examples / "unit.ini", ini.replace(at, 14, "vat_period = 3"));
  const harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
  if (made.exit_code != 0) return {};
  const harness::Run r = sb.run_deliverable("runr4162", {"C", "DEMO0326001C:\\GLX70\\DEMO\\"}, std::string(400, '\r'));
  if (r.exit_code != 0) return {};
  return harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0326.xml");
}

}  // namespace d406_judge
