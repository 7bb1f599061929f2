// A validating reader made for the published D406 schema alone, fast
// enough to read a file of gigabytes back, in parts read at once by
// several threads.
//
// It is sound, not complete: it accepts a file only where the published
// schema, read by a general validator, accepts it too. What it does not
// decide exactly (a DOCTYPE, CDATA, an entity other than the five XML
// predefines, an attribute or a namespace declaration below the root, a
// carriage return in a text, a value it cannot judge to the letter) it
// stops at with kFault, and the caller then reads the file with the general
// validator, which decides and words the fault.
//
// The schema's tables are generated from the schema by
// tools/xsd_tables.py into d406_schema_tables.inc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace readback::scan {

using Decl = uint16_t;  // an element declaration of the schema; 0: none
using Name = uint16_t;  // an element's local name in the schema; 0: none

Name name_of(Decl d);
Name name_id(std::string_view local);  // 0 for a name the schema has not
std::string_view name_text(Name n);
Decl root();                           // AuditFile
Decl child(Decl parent, Name name);    // `name` declared inside `parent`; 0: none
size_t decl_count();                   // declarations are 1 .. decl_count()

enum class Status {
  kDone,     // the root closed, nothing but blanks, comments or PIs after it
  kLimit,    // position() reached the limit run() was given
  kStopped,  // before a start tag stop_before() named, or (siblings) before
             // the first token that is not one of the siblings
  kFault,    // not valid, or not decided here: fault() says which
};

// A handler (a template parameter of run(), its calls inlined):
//   void start(Decl d);                          // a start tag, validated
//   void text(Decl d, std::string_view value);   // an element of simple type:
//        its whole text, references resolved, once, before its end(); ""
//        when it has none
//   void end(Decl d);
class Validator {
 public:
  // `doc`: the whole file in memory, kept by the caller; `ns`: the
  // namespace every element must be in.
  Validator(std::string_view doc, std::string_view ns);
  ~Validator();
  Validator(Validator&& other) noexcept;  // `other` left unusable
  Validator& operator=(Validator&& other) noexcept;
  Validator(const Validator&) = delete;
  Validator& operator=(const Validator&) = delete;

  // From the document's first byte (XML declaration, prolog, root).
  void start_document();
  // At `at`, the '<' of a start tag of an element declared `child` inside
  // `open` (the elements open there, the root first, child's parent last):
  // a run of `child` elements is read from there (with blanks, comments
  // and PIs between them), the root's namespace declarations taken as the
  // ones in scope. run() stops (kStopped) before the first token that is
  // not one of them, position() at it.
  void start_siblings(std::span<const Decl> open, Decl child, size_t at);

  // run() stops (kStopped) before the start tag of an element of
  // declaration `d`, position() at its '<' (any number of them); run()
  // again from that same place reads into the element.
  void stop_before(Decl d);
  void clear_stops();

  // Reads on, handing each element to `h`, until position() >= limit
  // (kLimit), the end, a stop or a fault. A reader of siblings stops for
  // the limit only between siblings (open() as start_siblings() had it).
  template <class H>
  Status run(H& h, size_t limit);

  size_t position() const;              // the offset of the next token
  std::span<const Decl> open() const;   // the elements open, the root first
  // The run of `child` elements that another Validator read from here up
  // to `to` (at least one of them) taken as read: false where the element
  // open innermost could not take `child` here, or not again after it.
  bool take_siblings(Decl child, size_t to);
  const std::string& fault() const;     // what ended it with kFault

 private:
  struct State;
  State* s_;
};

}  // namespace readback::scan

#include "auditfile/readback/d406_scan_run.h"  // run()'s body, a template
