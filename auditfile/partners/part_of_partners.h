// A partner journal piece asked for a range that leaves partners out: the
// journal step counted every partner's transactions in the entries' count
// and totals, so the piece takes off what it did not write, once the file
// is closed, and says that the file covers part of the partners.
#pragma once
#include <cstdio>
#include <string>

#include "auditfile/ledger/journal_entries.h"
#include "auditfile/partners/frame.h"
#include "auditfile/partners/messages.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

namespace partners {

// Whether a range takes every partner code.
inline bool takes_every_partner(const Range& r) { return r.from <= 1 && r.to == 65535; }

// A journal piece whose range leaves out partners with transactions, in
// two steps. prepare(), its output still open: `count(f)` gives what the
// piece's walk writes over f.range, by its own rules; the patch that takes
// what it left out off the count and totals is planned, and a header that
// cannot take it stops the program there, so its part is put back.
// finish(), once its output is closed: the patch written and said.
class LeftOutPartners {
 public:
  template <class S, class Count>
  void prepare(Frame<S>& f, Count count) {
    if (takes_every_partner(f.range)) return;
    const Range asked = f.range;
    const ledger::EntryTally written = count(f);
    f.range = Range{};
    const ledger::EntryTally all = count(f);
    f.range = asked;
    const ledger::EntryTally left{all.transactions - written.transactions, all.debit - written.debit,
                                  all.credit - written.credit};
    if (left.transactions == 0 && left.debit == 0 && left.credit == 0) return;
    from_ = asked.from;
    to_ = asked.to;
    path_ = f.d406_path;
    if (!ledger::lowered_entry_totals(path_.c_str(), left, lowering_)) fail_fast(msg::kEntryTotalsNotLowered, from_, to_);
    lowered_ = true;
  }
  void finish() {
    if (!lowered_) return;
    // Marked while it is written: a lowering cut short is finished by the
    // next piece that opens the file.
    if (!ledger::write_lowering(path_.c_str(), lowering_)) fail_after_part(msg::kEntryTotalsNotLowered, from_, to_);
    cprintf(msg::kPartOfPartners, from_, to_);
  }

 private:
  bool lowered_ = false;
  unsigned from_ = 0, to_ = 0;
  std::string path_;
  ledger::EntryLowering lowering_;
};

// Says that the file has only the documents of the range's partners when
// the range leaves out a partner with a document line of `types`.
template <class S>
void say_part_of_partners(const Frame<S>& f, TypeSet types) {
  if (takes_every_partner(f.range)) return;
  for (const auditfile::document_entry& e : f.ledger.document_index)
    if (e.partner != 0 && !f.range.has(e.partner) && types.has(f.ledger.documents.records[e.record].document_type)) {
      cprintf(msg::kPartOfPartnersDocuments, static_cast<unsigned>(f.range.from), static_cast<unsigned>(f.range.to));
      return;
    }
}

}  // namespace partners
