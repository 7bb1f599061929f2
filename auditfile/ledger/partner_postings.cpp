/*
 * Refuses general journal rows that would clash with the postings the partner journals write. The
 * constructor lists each side's own accounts, and check() then takes the journal a row at a time.
 * Rows of the two partner notes are judged at once, while an ordinary row on its partner's own
 * account waits in kept_. finish() reads the month's ledger documents into a table of keys and
 * looks the waiting rows up in it, so it must follow the last check() of that month.
 */
#include "auditfile/ledger/partner_postings.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "auditfile/ledger/messages.h"
#include "records/customer_ledger.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "records/supplier_ledger.h"
#include "toolkit/account_code.h"
#include "toolkit/files.h"

namespace ledger {

namespace {

// An account's symbol without its trailing blanks.
struct Symbol {
  char text[10];
  explicit Symbol(uint32_t packed) {
    despachetez_cont(packed, text);
    // Blanks left here would be counted by length() and so by own_account() as digits.
    for (size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n) text[n - 1] = '\0';
  }
  int length() const { return static_cast<int>(std::strlen(text)); }
};

// Whether `account` lies below `own` (411101 below 4111): it begins with
// own's n digits and has more.
bool below(uint32_t account, const OwnAccount& own) {
  // The remainder by 11 is the place after own's digits, zero when the account ends there. With
  // own 4111, 411101 matches on four places and has a fifth, while 4111 itself has none. Nine
  // digits leave no further place to read.
  return own.digits > 0 && own.digits < 9 && account_lead(account, own.digits) == own.lead &&
         account_lead(account, own.digits + 1) % 11 != 0;
}

// The VAT accounts the partner journals post for a side's documents.
bool posted_vat(uint32_t account, bool supplier) {
  static const uint32_t collected = impachetez_cont("44282"), deductible = impachetez_cont("44281"),
                        not_due = impachetez_cont("4428");
  // 44282 passes on both sides, the other two on the supplier side alone: 4428 in a customer note
  // is refused.
  return account == collected || (supplier && (account == deductible || account == not_due));
}

// A document line's key: side, partner, day and an amount in hundredths.
uint64_t line_key(bool supplier, uint16_t partner, uint8_t day, int64_t hundredths) {
  // Side (bit 63), partner (bits 40 to 55) and day (bits 32 to 39) do not overlap. Both users of
  // the key must round the amount alike, through whole_hundredths.
  return (static_cast<uint64_t>(hundredths) * 0x9E3779B97F4A7C15ull) ^
         (uint64_t{supplier} << 63 | uint64_t{partner} << 40 | uint64_t{day} << 32);
}

}  // namespace

OwnAccount own_account(uint32_t packed) {
  const int digits = Symbol(packed).length();
  // An empty symbol gets zero digits and lead 0, which below() turns away.
  return {packed, digits, digits > 0 ? account_lead(packed, digits) : 0};
}

// The partners must be read before this runs, since postings_ gathers their accounts here, and
// must outlive the check, which keeps a reference.
PartnerPostingCheck::PartnerPostingCheck(const NotePartners& partners, LedgerFolders folders, unsigned year)
    : partners_(partners), postings_(partners.partners()), folders_(std::move(folders)), year_(year) {
  for (const uint32_t a : postings_.own(false)) customer_accounts_.push_back(own_account(a));
  for (const uint32_t a : postings_.own(true)) supplier_accounts_.push_back(own_account(a));
}

void PartnerPostingCheck::check(const NoteRow& row) {
  const unsigned number = row.number, day = row.day, month = row.month;
  if (partner_note(number)) {
    const bool supplier = number == kSupplierDocumentsNote;
    for (const uint32_t account : {row.debit, row.credit}) {
      // Tested before documents_post(), so it also binds the rows the journal step writes itself.
      if (account_lead(account, 3) == symbol_lead("442", 3) && !posted_vat(account, supplier))
        fail_fast(supplier ? msg::kSupplierNoteVat : msg::kCustomerNoteVat, number, day, month, year_,
                  Symbol(account).text);
      const std::vector<OwnAccount>& owns = supplier ? supplier_accounts_ : customer_accounts_;
      // An account some partner holds as its own is accepted even when it lies below another's:
      // with 4111 and 411101 both held, 411101 passes.
      if (std::any_of(owns.begin(), owns.end(), [&](const OwnAccount& o) { return o.packed == account; })) continue;
      for (const OwnAccount& own : owns)
        if (below(account, own))
          fail_fast(supplier ? msg::kSupplierNoteBelow : msg::kCustomerNoteBelow, number, day, month, year_,
                    Symbol(account).text, Symbol(own.packed).text, Symbol(account).text);
    }
    if (documents_post(row)) return;
    // The journal step writes the row as an ordinary note's: each of its
    // lines on a partner's account must be its partner's.
    for (const uint32_t account : {row.debit, row.credit}) {
      // A line on 4111 with partner 0, or with a partner whose record holds another account, finds
      // no owner and is refused.
      if (postings_.partners_account(account) && !note_line_owner(partners_.partners(), row.partner, account).partner)
        fail_fast(msg::kDocumentNoteWithoutPartner, number, day, month, year_, Symbol(row.debit).text,
                  Symbol(row.credit).text, row.amount / 100, supplier ? "furnizorilor" : "clientilor",
                  Symbol(account).text, static_cast<unsigned long>(row.partner));
    }
    // A row of the documents' notes is no ordinary note posting a document
    // again.
    return;
  }
  // The code is cut to 16 bits next; without this bound 65537 would pass for partner 1.
  if (row.partner == 0 || row.partner > 0xFFFF) return;
  const auto code = static_cast<uint16_t>(row.partner);
  const PaymentPartners& p = partners_.partners();
  const payment_partner_record* c = p.caut_cl(code);
  const payment_partner_record* s = p.caut_fr(code);
  // A document stands on its partner's account: a customer's debited, a
  // supplier's credited.
  if ((c && c->account == row.debit) || (s && s->account == row.credit)) kept_.push_back(row);
}

void PartnerPostingCheck::finish(unsigned month) {
  // With no row waiting, the ledgers need not be read.
  if (kept_.empty()) return;
  // The month's document lines by what an ordinary note posting one again
  // would carry: the number of each amount.
  std::unordered_map<uint64_t, uint32_t> lines;
  const auto add = [&](bool supplier, uint16_t partner, uint8_t day, uint32_t number, double value, double vat) {
    if (partner == 0) return;
    // A document of 11900 with VAT 1900 is entered under 10000, 1900 and 11900. Where two
    // documents share a key, emplace keeps the first one's number.
    for (const double amount : {value - vat, vat, value})
      if (amount != 0) lines.emplace(line_key(supplier, partner, day, whole_hundredths(amount)), number);
  };
  const auto name_of = [&](const char* tmpl) {
    return patch_name(tmpl, {.year = static_cast<int>(year_), .month = static_cast<int>(month)});
  };
  for (const char* tmpl : {nume_CF, nume_CG}) {
    const FileName name = name_of(tmpl);
    if (!record_file_exists(folders_.customers.c_str(), name)) continue;
    for (const customer_invoice& r : map_record_file<customer_invoice>(folders_.customers.c_str(), name))
      add(false, r.customer_code, r.day, r.document_number, r.value_with_vat, r.vat_amount);
  }
  if (const FileName name = name_of(nume_FF); record_file_exists(folders_.suppliers.c_str(), name))
    for (const supplier_document& r : map_record_file<supplier_document>(folders_.suppliers.c_str(), name))
      add(true, r.supplier_code, r.day, r.document_number, r.value_with_vat, r.vat_amount);
  const PaymentPartners& p = partners_.partners();
  for (const NoteRow& row : kept_) {
    // Rows of other months stay in kept_ for their own finish().
    if (row.month != month) continue;
    const auto code = static_cast<uint16_t>(row.partner);
    const int64_t amount = whole_hundredths(row.amount);
    for (const bool supplier : {false, true}) {
      const payment_partner_record* r = supplier ? p.caut_fr(code) : p.caut_cl(code);
      // check() keeps a row when either side matches, so the account is tested again for the side
      // at hand.
      if (!r || r->account != (supplier ? row.credit : row.debit)) continue;
      // The match rests on side, partner, day and amount; the document number found only serves
      // the message.
      const auto found = lines.find(line_key(supplier, code, row.day, amount));
      if (found == lines.end()) continue;
      fail_fast(supplier ? msg::kSupplierDocumentNoted : msg::kCustomerDocumentNoted,
                static_cast<unsigned>(row.number), static_cast<unsigned>(row.day), static_cast<unsigned>(row.month),
                year_, static_cast<unsigned long>(found->second), static_cast<unsigned>(code), row.amount / 100);
    }
  }
  kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [&](const NoteRow& r) { return r.month == month; }),
              kept_.end());
}

}  // namespace ledger
