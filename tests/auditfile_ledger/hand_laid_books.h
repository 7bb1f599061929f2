// A firm's books laid record by record: the general journal by month, the
// archive's turnovers its rows make, and the cash and bank registers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "tests/auditfile_ledger/payments_unit.h"
#include "tests/harness/harness.h"

namespace ledger_test {

struct HandLaidBooks {
  std::map<int, std::vector<builders::Note>> journal;  // by month
  std::map<int, std::vector<Entry>> registers;
  std::map<std::string, builders::Account> accounts;
  uint16_t next = 1;

  builders::Account& account(const std::string& symbol) {
    builders::Account& a = accounts[symbol];
    a.symbol = symbol;
    return a;
  }
  // A row of note `number`; `dated`: the month the row is dated in, when
  // not its journal's.
  void post(int month, uint16_t number, const std::string& debit, const std::string& credit, double lei, int day,
            uint32_t partner = 0, int dated = 0) {
    journal[month].push_back({.number = number, .debit = debit, .credit = credit, .lei = lei,
                              .day = static_cast<uint8_t>(day), .partner = partner,
                              .month = static_cast<uint8_t>(dated)});
    account(debit).debit[static_cast<size_t>(month - 1)] += lei;
    account(credit).credit[static_cast<size_t>(month - 1)] += lei;
  }
  // The next ordinary note's number (905 and 915 are the partner
  // documents').
  uint16_t note_number() {
    if (next == 905 || next == 915) ++next;
    return next++;
  }
  // An ordinary note of its own number.
  void note(int month, const std::string& debit, const std::string& credit, double lei, int day,
            uint32_t partner = 0, int dated = 0) {
    post(month, note_number(), debit, credit, lei, day, partner, dated);
  }
  // A register entry alone (its note posted apart).
  void entry(int month, bool bank, bool receipt, const std::string& counter, double lei, int day, uint32_t document,
             uint16_t supplier, uint16_t customer) {
    const std::string own = bank ? "5121" : "5311";
    registers[month].push_back({.reg = bank ? kBankRegister : kCashRegister,
                                .side = receipt ? kRegisterDebit : kRegisterCredit,
                                .debit = receipt ? own : counter,
                                .credit = receipt ? counter : own,
                                .lei = lei,
                                .day = static_cast<uint8_t>(day),
                                .document = document,
                                .supplier = supplier,
                                .customer = customer});
  }
  // A register entry and the note that posts it (the partner's on it).
  void paid(int month, bool bank, bool receipt, const std::string& counter, double lei, int day, uint32_t document,
            uint16_t supplier, uint16_t customer) {
    entry(month, bank, receipt, counter, lei, day, document, supplier, customer);
    const std::string own = bank ? "5121" : "5311";
    note(month, receipt ? own : counter, receipt ? counter : own, lei, day, supplier ? supplier : customer);
  }
};

// A ledger file of the laid books, its folder made.
inline void put_ledger_file(const fs::path& folder, const std::string& file, const std::string& bytes) {
  fs::create_directories(folder);
  harness::write_file(folder / file, bytes);
}

}  // namespace ledger_test
