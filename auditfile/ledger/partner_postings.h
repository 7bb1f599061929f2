// What the general journal must leave to the partner journals. The partner
// documents stand in the journal as notes 905 (suppliers) and 915
// (customers), which the journal step passes over because the partner
// journal steps write them from the ledgers, on the partner's own account
// and on 44281/44282 for their VAT. A journal that posts them otherwise
// gives a file whose accounts do not roll forward, so the journal step
// refuses it, naming the note and what the partner journals post instead:
// - a line of note 905 or 915 on a VAT account they do not post (4426,
//   4427 ...);
// - a line of note 905 or 915 on an account below a partner's own (411101
//   where the customer's record holds 4111);
// - an ordinary note that posts a partner document again: on the
//   partner's own account, of its number, day and an amount of one of its
//   lines (net, VAT or whole).
// A row of note 905 or 915 that posts no partner document (DocumentPostings:
// an advance set against its final invoice, a partner's balance revalued)
// is written by the journal step
// as an ordinary note's; one that leaves a line on a partner's account
// (a partner's own, 409x, 419x) without its partner, which no partner
// section would write either, is refused naming the note.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "auditfile/ledger/journal_entries.h"
#include "auditfile/ledger/note_partners.h"
#include "auditfile/ledger/payments.h"

namespace ledger {

// A partner's own account (packed), with its count of digits and those
// digits as account_lead gives them.
struct OwnAccount {
  uint32_t packed;
  int digits;
  uint32_t lead;
};
OwnAccount own_account(uint32_t packed);

class PartnerPostingCheck {
 public:
  // The partners' own accounts, by side; `year` of four digits.
  PartnerPostingCheck(const NotePartners& partners, LedgerFolders folders, unsigned year);
  // A row of the month's journal; refuses at once what a partner note
  // posts otherwise, keeps an ordinary row on a partner's own account for
  // finish().
  void check(const NoteRow& row);
  // Refuses the first ordinary row kept that posts a document of the
  // partner ledgers of `month` again.
  void finish(unsigned month);
  // Whether the partner journals write the row (a partner document's
  // posting in note 905 or 915); the journal step writes every other.
  bool documents_post(const NoteRow& row) const { return postings_.posted(row.number, row.debit, row.credit); }

 private:
  const NotePartners& partners_;
  DocumentPostings postings_;
  LedgerFolders folders_;
  unsigned year_;
  std::vector<OwnAccount> customer_accounts_, supplier_accounts_;  // each once
  std::vector<NoteRow> kept_;
};

}  // namespace ledger
