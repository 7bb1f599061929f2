// The two verdicts on a D406 text that the differential tests compare: the
// general validator's (libxml2 with the published schema, the file loaded
// as the read-back loads it) and the D406 reader's own, read in one
// sequence or in parts as the read-back reads a large file. The reader is
// sound when it never accepts what the general validator refuses; read in
// parts it must end as the one sequence does, with the same elements and
// texts handed over.
#pragma once
#include <libxml/xmlschemas.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/readback/d406_scan.h"

namespace d406_judge {

namespace scan = readback::scan;

inline constexpr char kProductionNamespace[] = "mfp:anaf:dgti:d406:declaratie:v1";
inline constexpr char kTestNamespace[] = "mfp:anaf:dgti:d406t:declaratie:v1";
inline constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// The published D406 schema kept with the tests.
std::string schema_path();

// The namespace the read-back checks a text in: the test form's where its
// opening bytes name it, else the production one (as the read-back decides).
inline std::string_view namespace_of(std::string_view doc) {
  return doc.substr(0, 4096).find(kTestNamespace) != std::string_view::npos ? kTestNamespace : kProductionNamespace;
}

// The read-back's own schema check of a text held in memory.
bool general_accepts(const std::string& doc);

// The general validator with the schema read once (the read-back reads it
// for every file): the same parser, options, namespace and pieces as the
// read-back's, no checks of its own beside. A table of thousands of texts
// takes a fifth of the time; general_accepts() stays the reference, and
// the tests compare the two where it matters.
class GeneralValidator {
 public:
  GeneralValidator();
  ~GeneralValidator();
  GeneralValidator(const GeneralValidator&) = delete;
  GeneralValidator& operator=(const GeneralValidator&) = delete;
  bool accepts(const std::string& doc) const;

 private:
  xmlSchemaPtr schemas_[2] = {};  // the test namespace's, the production one's
};

// What a reader hands over, one event after another: 'S' or 'E' and the
// declaration, or 'T', the declaration, the text's length and the text.
struct Recorder {
  std::string events;
  void start(scan::Decl d) { put('S', d); }
  void end(scan::Decl d) { put('E', d); }
  void text(scan::Decl d, std::string_view v) {
    put('T', d);
    const auto n = static_cast<uint32_t>(v.size());
    events.append(reinterpret_cast<const char*>(&n), sizeof n);
    events.append(v);
  }
  void put(char what, scan::Decl d) {
    events.push_back(what);
    events.append(reinterpret_cast<const char*>(&d), sizeof d);
  }
};

// The reader from the text's first byte to its end; `events`, when
// given, gets what it handed over.
scan::Status read_sequentially(std::string_view doc, Recorder* events = nullptr, std::string* fault = nullptr);

inline bool reader_accepts(std::string_view doc, std::string* fault = nullptr) {
  return read_sequentially(doc, nullptr, fault) == scan::Status::kDone;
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

std::vector<Part> parts_of(std::string_view doc);

// The text read in parts: a reader for each part from its start tag up to
// the next part's (all read before the one sequence), and the reader of
// the whole text stopping before each part's first element, taking what
// the part's reader read as read, and reading on. A part whose reader
// stopped at a fault (it may be wrong about what is open there), or with
// one of its siblings open (taking it would leave that sibling's rest
// unread; the reader stops for its limit only between siblings, and this
// holds it to that), is read by the reader of the whole text itself. `events`: what
// the readers handed over, in the text's order; `counts`: how many parts'
// readings were taken, how many parts read again.
struct PartCounts {
  size_t taken = 0, read_again = 0;
};
scan::Status read_in_parts(std::string_view doc, std::string& events, std::string* fault = nullptr,
                           PartCounts* counts = nullptr);

// The sample unit's January file, as runr426l writes it.
std::string sample_month();

// The sample unit laid as a quarterly VAT payer: its first quarter's file,
// as runr4162 writes it.
std::string sample_quarter();

}  // namespace d406_judge
