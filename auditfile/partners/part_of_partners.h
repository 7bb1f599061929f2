// A partner journal piece asked for a range that leaves partners out: the
// journal step counted every partner's transactions in the entries' count
// and totals, so the piece takes off what it did not write, once the file
// is closed, and says that the file covers part of the partners.
#pragma once
#include <cstdio>

#include "auditfile/ledger/journal_entries.h"
#include "auditfile/partners/frame.h"
#include "auditfile/partners/messages.h"
#include "toolkit/console.h"

namespace partners {

// Whether a range takes every partner code.
inline bool takes_every_partner(const Range& r) { return r.from <= 1 && r.to == 65535; }

// `count(f)`: what the piece's walk writes over f.range, counted by its
// own rules. Nothing to do when the range takes every partner.
template <class S, class Count>
void lower_for_left_out_partners(Frame<S>& f, Count count) {
  if (takes_every_partner(f.range)) return;
  const Range asked = f.range;
  const ledger::EntryTally written = count(f);
  f.range = Range{};
  const ledger::EntryTally all = count(f);
  f.range = asked;
  const ledger::EntryTally left{all.transactions - written.transactions, all.debit - written.debit,
                                all.credit - written.credit};
  const unsigned from = asked.from, to = asked.to;
  if (left.transactions == 0 && left.debit == 0 && left.credit == 0) return;
  if (ledger::lower_entry_totals(f.d406_path.c_str(), left))
    cprintf(msg::kPartOfPartners, from, to);
  else
    cprintf(msg::kEntryTotalsNotLowered, from, to);
}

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
