#include "auditfile/ledger/advances.h"

#include <cstdlib>

#include "auditfile/ledger/payments.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"

namespace ledger {

uint32_t advance_account_of(const cash_bank_entry& e, bool supplier) {
  if ((supplier ? e.supplier_code : e.customer_code) == 0 || register_bits(e) == 0) return 0;
  // Money received (side 1) comes from the credit account, money paid goes
  // to the debit account.
  const uint32_t counter = side_bits(e) == kRegisterDebit ? e.credit_account : e.debit_account;
  constexpr uint32_t customers = symbol_lead("419", 3), suppliers = symbol_lead("409", 3);
  return account_lead(counter, 3) == (supplier ? suppliers : customers) ? counter : 0;
}

uint32_t account_number(uint32_t packed) {
  char symbol[10];
  despachetez_cont(packed, symbol);
  uint32_t n = 0;
  for (const char* c = symbol; *c >= '0' && *c <= '9'; ++c) n = 10 * n + static_cast<uint32_t>(*c - '0');
  return n;
}

const std::vector<AdvanceRegisters::Entry>& AdvanceRegisters::month(unsigned month, unsigned year) {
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

uint32_t AdvanceRegisters::item_account(bool supplier, uint16_t code, uint32_t number, unsigned day, unsigned month,
                                        unsigned yy) {
  if (month < 1 || month > 12) return 0;
  const unsigned year = yy < 50 ? 2000 + yy : 1900 + yy;
  for (const Entry& e : this->month(month, year))
    if (e.supplier == supplier && e.code == code && e.number == number && e.day == day) return e.account;
  return 0;
}

}  // namespace ledger
