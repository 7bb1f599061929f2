#include "auditfile/ledger/note_partners.h"

#include "platform/cp852.h"

namespace ledger {

void NotePartners::read(const LedgerFolders& folders) { partners_.read(folders); }

std::string_view NotePartners::id_of(const payment_partner_record& p, bool supplier) {
  if (ids_.empty()) ids_.resize(partners_.work().size());
  std::string& id = ids_[static_cast<size_t>(&p - partners_.work().data())];
  if (id.empty()) {
    // The payments' identifier of the partner, the master data's: with the
    // country its data names (an EU code written without its country, a
    // foreign partner without a code).
    PartnerIdText t = payment_partner_id(&p, supplier, partners_.country(p));
    id = plat::cp852_to_utf8(std::string_view(t.text, static_cast<size_t>(t.len)));
  }
  return id;
}

NotePartners::Line NotePartners::line(uint32_t code, uint32_t account) {
  const NoteLineOwner owner = note_line_owner(partners_, code, account);
  if (!owner.partner) return {};
  return {owner.supplier ? Line::supplier : Line::customer, id_of(*owner.partner, owner.supplier)};
}

}  // namespace ledger
