/*
 * Finds the advance account (419x for customers, 409x for suppliers) behind a partner's document,
 * and gathers the note lines that touch advances or exchange differences. item_account asks the
 * month's cash and bank entries first and its journal notes second; both lists are filled on first
 * use and kept by month, so a repeated look-up reads no file. partner_note_lines uses neither
 * list: it goes through the year's notes directly, with the account archive telling it which
 * months to skip.
 */
#include "auditfile/ledger/advances.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "auditfile/ledger/journal_entries.h"
#include "auditfile/ledger/payments.h"
#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"

namespace ledger {

// Gives the whole packed code of the counter account, not just its three-digit lead: a supplier
// entry against 4091 yields 4091, one against 401 yields 0. An entry without a partner on the side
// asked for, or without register bits, also yields 0.
uint32_t advance_account_of(const cash_bank_entry& e, bool supplier) {
  if ((supplier ? e.supplier_code : e.customer_code) == 0 || register_bits(e) == 0) return 0;
  const uint32_t counter = counter_line(e).account;
  constexpr uint32_t customers = symbol_lead("419", 3), suppliers = symbol_lead("409", 3);
  return account_lead(counter, 3) == (supplier ? suppliers : customers) ? counter : 0;
}

// Reads the symbol's leading digits as a decimal number, so 4091 padded with blanks goes 4, 40,
// 409, 4091. At most nine digits come out of a packed code, which fits 32 bits.
uint32_t account_number(uint32_t packed) {
  char symbol[10];
  despachetez_cont(packed, symbol);
  uint32_t n = 0;
  for (const char* c = symbol; *c >= '0' && *c <= '9'; ++c) n = 10 * n + static_cast<uint32_t>(*c - '0');
  return n;
}

const std::vector<AdvanceRegisters::Entry>& AdvanceRegisters::month(unsigned month, unsigned year) {
  // The key differs for every month from 1 to 12 across years: December 2023 is 24288, January
  // 2024 is 24289. The empty list goes in before the file is looked for, so a missing file is
  // remembered too.
  auto [at, fresh] = months_.try_emplace(year * 12 + month);
  if (!fresh) return at->second;
  FileName name = patch_name(nume_CB, {.year = static_cast<int>(year), .month = static_cast<int>(month)});
  if (month < 1 || month > 12 || !record_file_exists(folder_.c_str(), name)) return at->second;
  for (const cash_bank_entry& e : read_cash_bank(folder_.c_str(), name, month, year))
    for (const bool supplier : {false, true})
      if (const uint32_t account = advance_account_of(e, supplier))
        at->second.push_back(
            {e.document_number, account, supplier ? e.supplier_code : e.customer_code, e.day, supplier});
  return at->second;
}

namespace {

constexpr char kAdvanceNoteWithoutPartner[] =
    "\nNota %u din %02u.%02u.%04u misca avansul din contul %s fara partener:"
    "\nnu se stie al cui este (%s %u il are deschis sub documentul %u)."
    "\nTreceti partenerul pe nota, apoi reluati.";

// The side's advance account a note moves: its debit or its credit
// account when it is a 419x (customers) or a 409x (suppliers); else 0.
uint32_t note_advance_account(const NoteRow& n, bool supplier) {
  const uint32_t lead = symbol_lead(supplier ? "409" : "419", 3);
  // The debit side is tested first and wins when both accounts are advances of the same side.
  if (account_lead(n.debit, 3) == lead) return n.debit;
  if (account_lead(n.credit, 3) == lead) return n.credit;
  return 0;
}

}  // namespace

const std::vector<AdvanceRegisters::Entry>& AdvanceRegisters::notes(unsigned month, unsigned year) {
  auto [at, fresh] = notes_.try_emplace(year * 12 + month);
  if (!fresh) return at->second;
  FileName name = patch_name(nume_doc, {.year = static_cast<int>(year), .month = static_cast<int>(month)});
  if (month < 1 || month > 12 || !record_file_exists(folder_.c_str(), name)) return at->second;
  NoteReader notes(folder_.c_str(), name, month, year, {}, false);
  // Notes with partner 0 are kept on purpose, since item_account has to recognise them; partners
  // past 65535 do not fit an entry's 16-bit code and are dropped.
  for (NoteRow n; notes.next(n);)
    for (const bool supplier : {false, true})
      if (const uint32_t account = note_advance_account(n, supplier); account != 0 && n.partner < 65536)
        at->second.push_back({n.number, account, static_cast<uint16_t>(n.partner), n.day, supplier});
  return at->second;
}

namespace {

// Whether an account is one of exchange differences (665x, 765x); one of
// advances (419x of customers, 409x of suppliers).
bool exchange_difference(uint32_t account) {
  constexpr uint32_t expense = symbol_lead("665", 3), revenue = symbol_lead("765", 3);
  const uint32_t lead = account_lead(account, 3);
  return lead == expense || lead == revenue;
}
bool advances_account(uint32_t account) {
  constexpr uint32_t customers = symbol_lead("419", 3), suppliers = symbol_lead("409", 3);
  const uint32_t lead = account_lead(account, 3);
  return lead == customers || lead == suppliers;
}

}  // namespace

std::vector<PartnerNoteLine> partner_note_lines(const char* folder, unsigned last, unsigned year) {
  std::vector<PartnerNoteLine> found;
  bool turnover[13];
  // Without an archive every month counts as having turnover, so that no month's notes are
  // skipped.
  std::fill(std::begin(turnover), std::end(turnover), true);
  FileName archive = patch_name(nume_arh, {.year = static_cast<int>(year)});
  if (record_file_exists(folder, archive)) {
    std::fill(std::begin(turnover), std::end(turnover), false);
    for (const account_balance_record& a : read_account_archive(folder, archive)) {
      if (a.account == 0 || !(exchange_difference(a.account) || advances_account(a.account))) continue;
      const AccountAmounts t = amounts_of(a);
      // A month is marked once a single advance or exchange difference account has a debit or
      // credit in it.
      for (int m = 1; m <= 12; ++m) turnover[m] = turnover[m] || t.debit[m] != 0 || t.credit[m] != 0;
    }
  }
  for (unsigned month = 1; month <= std::min(last, 12u); ++month) {
    FileName name = patch_name(nume_doc, {.year = static_cast<int>(year), .month = static_cast<int>(month)});
    if (!turnover[month] || !record_file_exists(folder, name)) continue;
    NoteReader notes(folder, name, month, year, {}, false);
    for (NoteRow n; notes.next(n);) {
      // Partner 0 passes this test: the advance lines below leave it out, the revaluation line
      // does not.
      if (n.partner > 0xFFFF) continue;
      const auto line = [&](PartnerNoteLine::Kind kind, bool debit) {
        found.push_back({kind, static_cast<uint8_t>(month), n.day, n.number, static_cast<uint16_t>(n.partner),
                         debit ? n.debit : n.credit, debit, n.amount});
      };
      // A note between two advance accounts gives two lines, one for each side.
      for (const bool debit : {true, false})
        if (n.partner != 0 && advances_account(debit ? n.debit : n.credit)) line(PartnerNoteLine::advance, debit);
      // Exactly one side must be an exchange difference, and the line records the other one: debit
      // 4111, credit 765 gives 4111 as a debit; debit 665, credit 401 gives 401 as a credit.
      if (exchange_difference(n.debit) != exchange_difference(n.credit))
        line(PartnerNoteLine::revaluation, exchange_difference(n.credit));
    }
  }
  return found;
}

uint32_t AdvanceRegisters::item_account(bool supplier, uint16_t code, uint32_t number, unsigned day, unsigned month,
                                        unsigned yy) {
  if (month < 1 || month > 12) return 0;
  // Two-digit years turn at 50: 24 is 2024, 49 is 2049, 50 is 1950.
  const unsigned year = yy < 50 ? 2000 + yy : 1900 + yy;
  for (const Entry& e : this->month(month, year))
    if (e.supplier == supplier && e.code == code && e.number == number && e.day == day) return e.account;
  // Not the register's: a note's, read only for such an item.
  for (const Entry& e : notes(month, year)) {
    // The partner is left out of this test so that a matching note without one is noticed below; a
    // note naming some other partner is passed over.
    if (e.supplier != supplier || e.number != number || e.day != day) continue;
    if (e.code == code) return e.account;
    if (e.code == 0) {
      char symbol[10];
      despachetez_cont(e.account, symbol);
      // Cuts the symbol at its first blank, so the message shows the account without padding.
      symbol[std::strcspn(symbol, " ")] = '\0';
      fail_fast(kAdvanceNoteWithoutPartner, static_cast<unsigned>(e.number), day, month, year, symbol,
                supplier ? "furnizorul" : "clientul", static_cast<unsigned>(code), static_cast<unsigned>(number));
    }
  }
  return 0;
}

}  // namespace ledger
