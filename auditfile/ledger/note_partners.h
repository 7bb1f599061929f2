// The partners the ordinary notes of the general journal name. A note's
// row may hold a partner number (the receipt of a customer, the payment of
// a supplier, an advance): the line of that row on the partner's own
// account, or on the advances' accounts (a customer's 419x, a supplier's
// 409x), is the partner's line, and carries the partner's identifier as the
// master data lists it; every other line stands for the unit itself.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/ledger/payments.h"

namespace ledger {

class NotePartners {
 public:
  NotePartners() = default;
  NotePartners(const NotePartners&) = delete;
  NotePartners& operator=(const NotePartners&) = delete;

  // Reads both ledgers' partner files from their folders (a missing file
  // leaves its side without partners), showing the reading progress.
  void read(const LedgerFolders& folders);

  // The line of a row with partner number `code` on `account`.
  struct Line {
    enum Side : uint8_t { none, customer, supplier } side = none;
    std::string_view id;  // escaped, UTF-8; empty for none
  };
  // The customer of that number whose account is `account` (or who
  // advanced on 419x), else the supplier of that number whose account it
  // is (or who was advanced on 409x), else none.
  Line line(uint32_t code, uint32_t account);
  // The partners read, by side and code.
  const PaymentPartners& partners() const { return partners_; }

 private:
  std::string_view id_of(const payment_partner_record& p, bool supplier);

  PaymentPartners partners_;
  std::vector<std::string> ids_;  // by work record, made on first use
};

}  // namespace ledger
