// The two verdicts on a D406 text that the differential tests compare: the
// general validator's (libxml2 with the published schema, the file loaded
// as the read-back loads it) and the D406 reader's own, read in one
// sequence or in parts as the read-back reads a large file. The reader is
// sound when it never accepts what the general validator refuses; read in
// parts it must end as the one sequence does, with the same elements and
// texts handed over.
#pragma once
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/readback/d406_readback.h"
#include "auditfile/readback/d406_scan.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace d406_judge {

namespace scan = readback::scan;

inline constexpr char kProductionNamespace[] = "mfp:anaf:dgti:d406:declaratie:v1";
inline constexpr char kTestNamespace[] = "mfp:anaf:dgti:d406t:declaratie:v1";
inline constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

inline std::string schema_path() {
  return (harness::source_dir() / "tests/data/anaf/Ro_SAFT_Schema_v249_2025.xsd").string();
}

// The namespace the read-back checks a text in: the test form's where its
// opening bytes name it, else the production one (as the read-back decides).
inline std::string_view namespace_of(std::string_view doc) {
  return doc.substr(0, 4096).find(kTestNamespace) != std::string_view::npos ? kTestNamespace : kProductionNamespace;
}

inline bool general_accepts(const std::string &doc) {
  return readback::read_d406_text(doc, readback::kSchema, schema_path()).errors.empty();
}

// What a reader hands over, one event after another: 'S' or 'E' and the
// declaration, or 'T', the declaration, the text's length and the text.
struct Recorder {
  std::string events;
  void start(scan::Decl d) { put('S', d); }
  void end(scan::Decl d) { put('E', d); }
  void text(scan::Decl d, std::string_view v) {
    put('T', d);
    const auto n = static_cast<uint32_t>(v.size());
    events.append(reinterpret_cast<const char *>(&n), sizeof n);
    events.append(v);
  }
  void put(char what, scan::Decl d) {
    events.push_back(what);
    events.append(reinterpret_cast<const char *>(&d), sizeof d);
  }
};

// A handler that keeps nothing: the reader's verdict alone.
struct Quiet {
  void start(scan::Decl) {}
  void end(scan::Decl) {}
  void text(scan::Decl, std::string_view) {}
};

template <class H>
scan::Status read_sequentially(std::string_view doc, H &h, std::string *fault = nullptr) {
  scan::Validator v(doc, namespace_of(doc));
  v.start_document();
  const scan::Status st = v.run(h, kNoLimit);
  if (fault) *fault = v.fault();
  return st;
}

inline bool reader_accepts(std::string_view doc, std::string *fault = nullptr) {
  Quiet q;
  return read_sequentially(doc, q, fault) == scan::Status::kDone;
}

// A part of a text as the read-back would cut it: at the start tag of a
// Transaction, an Invoice or a Payment, with the elements a file the
// suite writes has open there (an Invoice's section is the last one whose
// start tag came before it).
struct Part {
  size_t at;
  scan::Decl child;
  std::vector<scan::Decl> open;
};

inline std::vector<Part> parts_of(std::string_view doc) {
  auto in = [](scan::Decl parent, const char *name) { return scan::child(parent, scan::name_id(name)); };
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
  const Cut *invoice = &sale;
  std::vector<Part> parts;
  for (size_t at = doc.find('<'); at != std::string_view::npos; at = doc.find('<', at + 1)) {
    const std::string_view rest = doc.substr(at);
    if (rest.starts_with("<SalesInvoices>")) invoice = &sale;
    if (rest.starts_with("<PurchaseInvoices>")) invoice = &purchase;
    for (const Cut *c : {&transaction, invoice, &payment})
      if (rest.starts_with(c->tag)) parts.push_back({at, c->child, c->open});
  }
  return parts;
}

// The text read in parts: a reader for each part from its start tag up to
// the next part's (all read before the one sequence), and the reader of
// the whole text stopping before each part's first element, taking what
// the part's reader read as read, and reading on. A part whose reader
// stopped at a fault is read by the reader of the whole text itself (the
// part's reader may be wrong about what is open there). `events`: what
// the readers handed over, in the text's order; `taken`: how many parts'
// readings were taken.
inline scan::Status read_in_parts(std::string_view doc, std::string &events, std::string *fault = nullptr,
                                  size_t *taken = nullptr) {
  const std::string_view ns = namespace_of(doc);
  const std::vector<Part> parts = parts_of(doc);
  struct Read {
    scan::Status status;
    size_t end;
    std::string events;
  };
  std::vector<Read> reads;
  reads.reserve(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    scan::Validator w(doc, ns);
    w.start_siblings(parts[i].open, parts[i].child, parts[i].at);
    Recorder r;
    const scan::Status st = w.run(r, i + 1 < parts.size() ? parts[i + 1].at : kNoLimit);
    reads.push_back({st, w.position(), std::move(r.events)});
  }
  scan::Validator s(doc, ns);
  s.start_document();
  for (const Part &p : parts) s.stop_before(p.child);
  Recorder r;
  size_t next = 0, took = 0;
  if (!taken) taken = &took;
  *taken = 0;
  for (;;) {
    const scan::Status st = s.run(r, kNoLimit);
    if (st != scan::Status::kStopped) {
      events = std::move(r.events);
      if (fault) *fault = s.fault();
      return st;
    }
    const size_t at = s.position();
    while (next < parts.size() && parts[next].at < at) ++next;
    if (next == parts.size() || parts[next].at != at) continue;  // no part begins here: read on
    const Read &part = reads[next];
    const scan::Decl child = parts[next].child;
    ++next;
    if (part.status == scan::Status::kFault) continue;
    if (!s.take_siblings(child, part.end)) {
      if (fault) *fault = "the part at " + std::to_string(at) + " not taken";
      return scan::Status::kFault;
    }
    r.events += part.events;
    ++*taken;
  }
}

// The sample unit's January file, as runr426l writes it.
inline std::string sample_month() {
  harness::Sandbox sb;
  const harness::Run made = harness::lay_sample_unit(sb);
  if (made.exit_code != 0) return {};
  const harness::Run r = sb.run_deliverable("runr426l", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, std::string(400, '\r'));
  if (r.exit_code != 0) return {};
  return harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0126.xml");
}

// The sample unit laid as a quarterly VAT payer: its first quarter's file,
// as runr4162 writes it.
inline std::string sample_quarter() {
  harness::Sandbox sb;
  const harness::fs::path examples = sb.root() / "examples";
  harness::fs::copy(harness::source_dir() / "examples" / "sample", examples);
  std::string ini = harness::read_file(examples / "unit.ini");
  const size_t at = ini.find("vat_period = 1");
  if (at == std::string::npos) return {};
  harness::write_file(examples / "unit.ini", ini.replace(at, 14, "vat_period = 3"));
  const harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()});
  if (made.exit_code != 0) return {};
  const harness::Run r = sb.run_deliverable("runr4162", {"C", "DEMO0326001C:\\GLX70\\DEMO\\"}, std::string(400, '\r'));
  if (r.exit_code != 0) return {};
  return harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0326.xml");
}

}  // namespace d406_judge
