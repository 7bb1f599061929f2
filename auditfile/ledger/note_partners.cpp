#include "auditfile/ledger/note_partners.h"

#include "platform/cp852.h"
#include "toolkit/account_code.h"

namespace ledger {

void NotePartners::read(const LedgerFolders& folders) { partners_.read(folders); }

std::string_view NotePartners::id_of(const payment_partner_record& p, bool supplier) {
  if (ids_.empty()) ids_.resize(partners_.work().size());
  std::string& id = ids_[static_cast<size_t>(&p - partners_.work().data())];
  if (id.empty()) {
    // The payments' identifier of the partner, the master data's.
    PartnerIdText t = payment_partner_id(&p, supplier);
    id = plat::cp852_to_utf8(std::string_view(t.text, static_cast<size_t>(t.len)));
  }
  return id;
}

NotePartners::Line NotePartners::line(uint32_t code, uint32_t account) {
  if (code == 0 || code > 0xFFFF) return {};
  // The advances: received from customers on 419, paid to suppliers on 409.
  constexpr uint32_t customer_advances = symbol_lead("419", 3), supplier_advances = symbol_lead("409", 3);
  const auto number = static_cast<uint16_t>(code);
  if (const payment_partner_record* c = partners_.caut_cl(number);
      c && (c->account == account || account_lead(account, 3) == customer_advances))
    return {Line::customer, id_of(*c, false)};
  if (const payment_partner_record* s = partners_.caut_fr(number);
      s && (s->account == account || account_lead(account, 3) == supplier_advances))
    return {Line::supplier, id_of(*s, true)};
  return {};
}

}  // namespace ledger
