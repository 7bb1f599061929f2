// Where a partner's advances stand. A partner ledger keeps an advance as an
// item open the other way (a customer's credit, a supplier's debit) under
// the register document that made it, without its account; the register
// entry names the account: a customer's advance on 419x, a supplier's on
// 409x, or the partner's own account (what a receipt paid beyond its
// invoices). An advance a journal note made (its partner on the note) is
// found the same way in the month's journal. The D406 lists an advance
// under its own account, with its partner, so that the partner's own
// account keeps its own balance.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/cash_bank.h"

namespace ledger {

// The account (packed) an entry moves for its partner on the side's
// advance accounts (419x for a customer, 409x for a supplier): its counter
// account when it is one, else 0; 0 for an entry without the side's
// partner.
uint32_t advance_account_of(const cash_bank_entry& e, bool supplier);

// An account's code as a number of its digits (a packed code of 419 gives
// 419), as a partner record holds its account.
uint32_t account_number(uint32_t packed);

// A line of a journal note naming a partner (the row's partner number)
// that the partner ledgers hold no item for, though the partner's line
// moves its account:
// - an advance: a line on an advance account (419x, 409x), whether the
//   register's note or another made it;
// - a revaluation: the partner's side of a note that posts an exchange
//   difference (665x or 765x) against it.
// `account` is the line's account (packed), `debit` its side; the amount
// in hundredths. A revaluation that names no partner is given too (code
// 0), for its refusal.
struct PartnerNoteLine {
  enum Kind : uint8_t { advance, revaluation };
  Kind kind;
  uint8_t month;
  uint8_t day;
  uint16_t number;  // the note's
  uint16_t code;
  uint32_t account;
  bool debit;
  double amount;
};
// Such lines of the journals of months 1 to `last` of `year` (four
// digits), in order; a month's journal is read only where the account
// archive shows a turnover of an advance or exchange-difference account in
// that month (every month's when there is no archive), and an absent
// journal holds none.
std::vector<PartnerNoteLine> partner_note_lines(const char* folder, unsigned last, unsigned year);

// The registers of the unit's data folder, each read once when first asked
// for, keeping only their entries on advance accounts.
class AdvanceRegisters {
 public:
  explicit AdvanceRegisters(std::string folder) : folder_(std::move(folder)) {}

  struct Entry {
    uint32_t number;   // the register document
    uint32_t account;  // packed
    uint16_t code;     // the partner
    uint8_t day;
    bool supplier;
  };
  // The entries on advance accounts of a month (year of four digits); none
  // when its register is absent. A damaged register ends the program as
  // the payments steps refuse it.
  const std::vector<Entry>& month(unsigned month, unsigned year);

  // The notes of a month's journal on advance accounts (an advance made by
  // a note rather than the register: its partner on the note, the note's
  // number its document), partner 0 where the note names none; read once
  // when first asked for.
  const std::vector<Entry>& notes(unsigned month, unsigned year);

  // The advance account (packed) of an item open the other way of partner
  // `code` under document `number` of day.month.yy: the account of that
  // month's register entry of the partner and document on an advance
  // account, else of its note of that number and day on one; 0 when there
  // is none (the item stands on the partner's own account). A note of that
  // number and day on an advance account of the side that names no partner
  // leaves the advance without its owner: the program stops (code 1),
  // naming the note, the account and the partner whose item it would be.
  uint32_t item_account(bool supplier, uint16_t code, uint32_t number, unsigned day, unsigned month, unsigned yy);

 private:
  std::string folder_;
  std::map<unsigned, std::vector<Entry>> months_;  // by year x 12 + month
  std::map<unsigned, std::vector<Entry>> notes_;   // by year x 12 + month
};

}  // namespace ledger
