// Entry (A) and change (M) of payment orders: the order form asked field
// by field. A field that does not apply takes a fixed value and is passed
// over in the direction of travel, so that going back over it works too.
// Passing the last field writes the order at once.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/iban.h"
#include "toolkit/letters.h"
#include "toolkit/shared.h"
#include "toolkit/typed_date.h"
#include "toolkit/yes_no.h"
#include "treasury/form.h"
#include "treasury/iban.h"
#include "treasury/messages.h"
#include "treasury/picklists.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

// What the field readers give back: 0 when a value was typed, otherwise the key that ended the
// field. Esc is tested as 79 here, not as character 27.
constexpr int kAccepted = 0, kEnter = 13, kUp = 72, kDown = 80, kEsc = 79, kPgUp = 73, kPgDn = 81;

// Why the form refuses a key: the keys a field takes.
constexpr char kNumberKeys[] = "Tastati numarul ordinului si Enter; Esc iese.";
constexpr char kFieldKeys[] = "Tastati valoarea si Enter; sageata sus inapoi (Esc: din Numar).";
constexpr char kParagraphKeys[] = "Tastati paragraful (2 cifre) si Enter; Esc sau sageata sus inapoi.";

// Day 25 of the month after the period.
void due_from_period(payment_order& o) {
  // The month after the period may come out as 13, which stands for January of the next year until
  // the rollover below. Quarter 3 of year 25 gives 3*3+1 = 10, so 25.10.25; December of 25 gives
  // 13, so 25.01.26.
  unsigned month = 1, year = o.period_year;
  switch (o.periodicity) {
    case 0: month = 13; break;
    case 1: month = o.period_month + 1u; break;
    case 3: month = o.period_quarter * 3u + 1u; break;
    case 6: month = o.period_half * 6u + 1u; break;
    // Periodicity 2 (occasional) has no period to count from, so the date stays as it is.
    default: return;
  }
  // Years are kept as two digits, so 99 rolls over to 0.
  if (month > 12) {
    month = 1;
    year = (year + 1) % 100;
  }
  o.due_date = {25, static_cast<uint8_t>(month), static_cast<uint8_t>(year)};
}

// The form is a small state machine: field_ says which field is asked, and step() redraws the
// form, handles that field and moves field_ on, back, or not at all. The answers gather in o_, a
// working copy, and the stored orders change in save(). Leaving the form before that drops the
// copy.
class OrderForm {
 public:
  OrderForm(TreasuryState& s, bool edit) : s_(s), edit_(edit) {}
  void run();

 private:
  // One field; returns false when the form is left (field 0).
  bool step();
  // Reads a number of `digits` at (x, y): the key code; on 0 `value` holds
  // what was typed (Enter on an empty field, or Down where allowed, gives
  // `current` as if typed).
  int number(int x, int y, int digits, long current, long& value, bool down_keeps = true);
  // Reads a text of `len` characters at (x, y) from what the form shows.
  int text(int x, int y, int len, char* out, bool down_keeps = true, const TextRule& rule = {});
  // six_digits becomes true whenever the result is kAccepted and is left alone on other keys, so
  // callers start it at false.
  int date(int x, int y, const date3& current, date3& value, bool& six_digits);
  // A refused value: the reason on the status line.
  void refuse(const char* why) { eroare(why); }
  // Setting the direction here matters as much as the step: the fields that do not apply are
  // passed over by adding dir_, so after an accepted value they must lead forward again.
  void next() {
    dir_ = 1;
    ++field_;
  }
  void beneficiary_of_tax();
  // The paragraph of a classification row, asked on the status line
  // (the public table stops above them): two digits, Enter keeps it. False
  // when the user goes back (Esc or Up).
  bool ask_paragraph(const BudgetClass& row, uint8_t& paragraph);
  // The payer's treasury account of a budget-funded unit.
  void budget_payer();
  // The paragraphs of the account of an order read back (edit).
  void paragraphs_from_account();
  // A false result can leave the order partly overwritten; the caller keeps a copy and puts it
  // back.
  bool balance_transfer();
  void save();
  void prepare_new();

  TreasuryState& s_;
  bool edit_;
  payment_order o_{};
  // 0 is the order number, 1 to 22 are the other fields, and 23, reached by passing the last one,
  // falls to the default case of step() and saves.
  int field_ = 0;
  // 1 forward, -1 back; a field that does not apply adds it to field_, so Up skips over that field
  // instead of bouncing off it.
  int dir_ = 1;
  // The stored record that an edit replaces. Field 0 sets it from the index entry found, and
  // adding does not use it.
  uint32_t record_ = 0;
  // Paragraphs typed after the classification rows. They go into the payer's account through
  // budget_payer(), and for an order read back they are taken out of that account again.
  uint8_t functional_paragraph_ = 0, economic_paragraph_ = 0;
  // A key refused, said over the form (and the list beside a field) once
  // they are drawn again, as the next field is read.
  StatusLine note_;
  const char* title() const { return edit_ ? "MODIFICARI" : "ADAUGARI"; }
  // Slots are counted from 1 in the order and from 0 in the header. An order paid from a budget
  // classification has slot 0, and that, like a number above 15, falls back to the first slot.
  const payer_bank_slot& slot() const {
    return s_.orders.header().bank_slots[(o_.payer_slot >= 1 && o_.payer_slot <= 15) ? o_.payer_slot - 1 : 0];
  }
};

// Enter, and Down where allowed, hand back `current` as an accepted value, so the caller's range
// checks run on it too: a kept 0 is refused just as a typed 0 is. Other keys leave `value`
// untouched and return their code.
int OrderForm::number(int x, int y, int digits, long current, long& value, bool down_keeps) {
  char buf[32];
  note_.redrawn();
  gotoxy(x, y);
  int k = citire_numar(static_cast<uint8_t>(digits), 0, 0, buf);
  if (k == kEnter || (down_keeps && k == kDown)) {
    value = current;
    return kAccepted;
  }
  if (k == kAccepted) value = std::strtol(buf, nullptr, 10);
  return k;
}

// `out` must have room for len + 1 characters, and len may not exceed 128, the size of the screen
// buffer below.
int OrderForm::text(int x, int y, int len, char* out, bool down_keeps, const TextRule& rule) {
  note_.redrawn();
  gotoxy(x, y);
  int k = cit_text(static_cast<uint8_t>(len), out, rule);
  if (k == kEnter || (down_keeps && k == kDown)) {
    // The field's current value is what the form shows.
    uint8_t cells[2 * 128];
    // The kept value is read off the screen, two bytes a cell with the character first. This works
    // because step() draws the order before the field is read, so x, y and len must match where
    // the form shows that field.
    Gettext(x, y, x + len - 1, y, cells);
    for (int i = 0; i < len; ++i) out[i] = static_cast<char>(cells[2 * i]);
    out[len] = '\0';
    return kAccepted;
  }
  return k;
}

int OrderForm::date(int x, int y, const date3& current, date3& value, bool& six_digits) {
  note_.redrawn();
  gotoxy(x, y);
  TypedDate typed;
  int k = citire_data(10, typed);
  if (k == kEnter || k == kDown) {
    value = current;
    six_digits = true;
    return kAccepted;
  }
  if (k != kAccepted) return k;
  six_digits = true;
  value = {static_cast<uint8_t>(typed.day), static_cast<uint8_t>(typed.month), typed.yy()};
  return kAccepted;
}

// Starts an empty order for the current month, with the header's treasury and a due date on the
// 25th of the next month. It runs once for each adding session; later orders start from the one
// just saved.
void OrderForm::prepare_new() {
  std::memset(&o_, 0, sizeof o_);
  const auto& index = s_.orders.index();
  // One above the last index entry, computed in 32 bits so that 65535 + 1 gives 65536 and can be
  // told from a valid number. The 0 then offered is refused by field 0, which forces a number to
  // be typed.
  uint32_t next_number = index.empty() ? 1u : index.back().order_number + 1u;
  // A number that does not fit its 16 bits is not offered: the user types one.
  o_.order_number = next_number <= 65535 ? static_cast<uint16_t>(next_number) : 0;
  o_.payer_slot = 1;
  o_.treasury_code = s_.orders.header().treasury_code;
  o_.document_code = 10;
  o_.fiscal_category = 1;
  o_.periodicity = 1;
  o_.period_month = start.ILUNA;
  o_.period_year = static_cast<uint8_t>(start.IANUL % 100);
  // December needs its own branch: month 12 of 2025 gives 25.01.26, where adding 1 to the month
  // would give 13.
  o_.due_date = start.ILUNA == 12 ? date3{25, 1, static_cast<uint8_t>((start.IANUL + 1) % 100)}
                                  : date3{25, static_cast<uint8_t>(start.ILUNA + 1), o_.period_year};
  blank(o_.explanation);
  blank(o_.beneficiary_iban);
  blank(o_.beneficiary_bank);
  blank(o_.beneficiary_bic);
  blank(o_.beneficiary_name);
  blank(o_.beneficiary_fiscal_code);
  blank(o_.payment_evidence_code);
  blank(o_.obligation_name);
  blank(o_.payer_iban);
  blank(o_.payer_bank);
  blank(o_.payer_bic);
  blank(o_.budget_sector);
}

// Works from the tax and the treasury already in the order, so field 7 calls it after storing the
// accepted treasury.
void OrderForm::beneficiary_of_tax() {
  tax_beneficiary(o_, find_tax(s_.taxes, o_.tax_code), s_.orders.header().unit_fiscal_code, TreasuryNaming::town);
}

// `paragraph` changes when a number is typed. Enter and Down keep it, Esc and Up return false with
// it unchanged, and other keys show the reason and ask again.
bool OrderForm::ask_paragraph(const BudgetClass& row, uint8_t& paragraph) {
  StatusLine note;
  for (;;) {
    gotoxy(2, 25);
    cprintf("Paragraf %02u.%02u.", row.first % 100u, row.second % 100u);
    int x = wherex();
    // The present paragraph is shown and the cursor put back on its first digit, so that typing
    // goes over it.
    cprintf("%02u ", paragraph % 100u);
    gotoxy(x, 25);
    char buf[8] = "";
    int k = citire_numar(2, 0, 0, buf);
    if (k == kEnter || k == kDown) return true;
    if (k == kEsc || k == kUp) return false;
    if (k == kAccepted) {
      paragraph = static_cast<uint8_t>(std::strtoul(buf, nullptr, 10));
      return true;
    }
    note.refuse(kParagraphKeys);
  }
}

// Both classes must be nonzero, since each is a row number from 1 and is used less one as an
// index. Field 4 meets this: it is skipped without a functional class, and it stores the economic
// one before calling here.
void OrderForm::budget_payer() {
  const BudgetClass& f = a1[o_.functional_class - 1];
  const BudgetClass& e = a2[o_.economic_class - 1];
  const uint8_t functional[3] = {f.first, f.second, functional_paragraph_};
  const uint8_t economic[3] = {e.first, e.second, economic_paragraph_};
  budget_payer_account(o_.payer_iban, o_.budget_sector, functional, economic);
  std::memcpy(o_.payer_bic, kTreasuryBic, 8);
  // When the treasury is not found, payer_bank keeps the text it had.
  if (const Treasury* t = find_treasury(o_.treasury_code))
    treasury_bank_name(o_.payer_bank, sizeof o_.payer_bank, *t);
}

// Without this, going through the classification of an order read back would offer paragraph 00
// and build a different account. Both paragraphs stay 0 when the order has no functional class or
// the account is not a treasury one.
void OrderForm::paragraphs_from_account() {
  functional_paragraph_ = economic_paragraph_ = 0;
  const char* a = o_.payer_iban;
  // Two digits at an offset as a number, "07" giving 7, or -1 when either character is not a
  // digit, in which case the paragraph stays 0.
  auto two = [&](int at) -> int {
    if (!std::isdigit(static_cast<unsigned char>(a[at])) || !std::isdigit(static_cast<unsigned char>(a[at + 1])))
      return -1;
    return (a[at] - '0') * 10 + (a[at + 1] - '0');
  };
  if (o_.functional_class == 0 || std::memcmp(a + 4, "TREZ", 4) != 0) return;
  if (two(15) >= 0) functional_paragraph_ = static_cast<uint8_t>(two(15));
  if (two(21) >= 0) economic_paragraph_ = static_cast<uint8_t>(two(21));
}

// Tax 206: the treasury balance moves to one of the unit's bank accounts.
bool OrderForm::balance_transfer() {
  // The payer's own slot must be a treasury account, told by its BIC; otherwise there is no
  // treasury balance to move. Nothing has been changed yet at this point.
  if (strncasecmp(slot().bic, kTreasuryBic, 8) != 0) return false;
  const payment_order_header& h = s_.orders.header();
  // From here on the order is overwritten before an account is chosen. Periodicity 2 with an empty
  // period makes the later period and due date fields pass themselves over.
  o_.treasury_code = 0;
  o_.periodicity = 2;
  o_.document_code = 0;
  o_.fiscal_category = 0;
  o_.period_month = o_.period_quarter = o_.period_half = o_.period_year = 0;
  o_.due_date = {0, 0, 0};
  std::memcpy(o_.beneficiary_name, h.unit_name, 40);
  blank(o_.beneficiary_bank);
  clrscr();
  for (const payer_bank_slot& sl : h.bank_slots) {
    // Treasury accounts and slots without a bank name are not offered as a destination.
    if (strncasecmp(sl.bic, kTreasuryBic, 8) == 0 || sl.bank_name[0] == ' ') continue;
    cprintf("\n%40.40s %24.24s (D,N):", sl.bank_name, sl.iban);
    // A no moves on to the next account. When the list ends without a yes, the function returns
    // false and field 6 restores the order.
    if (!read_d_n()) continue;
    std::memcpy(o_.beneficiary_iban, sl.iban, 24);
    // The slot's bank name has 40 characters and the order's field takes 50, so the whole field is
    // cleared first; otherwise the end of a longer former name would remain.
    put_padded(o_.beneficiary_bank, "");
    std::memcpy(o_.beneficiary_bank, sl.bank_name, 40);
    std::memcpy(o_.beneficiary_bic, sl.bic, 8);
    std::memcpy(o_.beneficiary_fiscal_code, h.unit_fiscal_code, 13);
    return true;
  }
  return false;
}

// After saving, the form returns to the number field instead of closing. When adding, o_ keeps its
// values, so the next order starts as a copy of this one with the next number.
void OrderForm::save() {
  if (edit_) {
    s_.orders.replace(record_, o_);
  } else {
    s_.orders.add(o_);
    o_.order_number = static_cast<uint16_t>(o_.order_number + 1);  // 0 after 65535: the user types one
  }
  field_ = 0;
  dir_ = 1;
}

// A refused value or key returns true with field_ unchanged, so the next call redraws the form and
// asks the same field again. False comes from field 0 alone.
bool OrderForm::step() {
  reafis(o_, s_.taxes, title());
  const payment_order_header& h = s_.orders.header();
  long v = 0;
  int k;
  char buf[128];
  // For keys that are not a value. Field 0 handles its own keys and field 1 is asked for every
  // order, so going back cannot take field_ below 0.
  auto moved = [&](int key) {
    // Up goes back; anything else (Esc included) is refused.
    if (key == kUp) {
      dir_ = -1;
      --field_;
    } else {
      note_.refuse_later(kFieldKeys);
    }
  };

  switch (field_) {
    case 0: {
      // Down does not keep the number here, unlike in most fields, while Enter does. Esc and Up
      // both leave the form.
      k = number(8, 4, 5, o_.order_number, v, false);
      if (k == kEsc || k == kUp) return false;
      if (k != kAccepted) return note_.refuse_later(kNumberKeys), true;
      if (v <= 0) return refuse(msg::kNumberZero), true;
      if (v > 65535) return eroare(msg::kNumberTooLarge), true;
      // The same search serves both modes with opposite demands: a new order needs a free number,
      // an edit needs one in use.
      Search f = s_.orders.caut(static_cast<uint16_t>(v));
      if (!edit_) {
        if (f.found) return eroare(msg::kNumberInUse), true;
        o_.order_number = static_cast<uint16_t>(v);
      } else {
        if (!f.found) return refuse(msg::kNoSuchOrder), true;
        record_ = s_.orders.index()[f.loc].record;
        // The whole working copy is replaced by the stored order, its number included, so an edit
        // cannot renumber an order. The paragraphs must be taken out afterwards, from the account
        // just loaded.
        o_ = s_.orders.record(record_);
        paragraphs_from_account();
      }
      next();
      return true;
    }
    case 1:
      show_box_kinds();
      k = number(20, 4, 1, o_.order_kind, v, false);
      if (k != kAccepted) return moved(k), true;
      // Adding accepts kinds 0 and 2, while an edit accepts 0 to 3.
      if (edit_ ? v > 3 : (v != 0 && v != 2)) return refuse(edit_ ? msg::kKindEdit : msg::kKindAdd), true;
      o_.order_kind = static_cast<uint8_t>(v);
      next();
      return true;
    case 2:
      // The blank sector decides the next fields too: field 3 clears the functional class, field 4
      // then clears the economic one, and field 5 asks for a bank slot.
      if (!s_.budget_funded()) {
        blank(o_.budget_sector);
        field_ += dir_;
        return true;
      }
      k = text(57, 4, 3, buf);
      if (k != kAccepted) return moved(k), true;
      for (int i = 0; i < 3; ++i) buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[i])));
      // Three blanks mean no sector for this order. Otherwise it takes a 2, a digit and a letter
      // from A to L: "24a" is raised to "24A" and accepted, "24M" is refused.
      if (!(std::memcmp(buf, "   ", 3) == 0 ||
            (buf[0] == '2' && std::isdigit(static_cast<unsigned char>(buf[1])) && buf[2] >= 'A' && buf[2] <= 'L')))
        return refuse(msg::kBadSector), true;
      std::memcpy(o_.budget_sector, buf, 3);
      next();
      return true;
    case 3:
    case 4: {
      // The functional (field 3) and economic (field 4) classification of
      // a budget-funded payer: a row of the list, then its paragraph.
      bool functional = field_ == 3;
      // The functional class depends on a sector starting with 2, and the economic class on a
      // functional one. A field without its condition is set to 0, so no class lingers after the
      // user goes back and changes the sector.
      if (functional ? o_.budget_sector[0] != '2' : o_.functional_class == 0) {
        (functional ? o_.functional_class : o_.economic_class) = 0;
        field_ += dir_;
        return true;
      }
      const BudgetClass* rows = functional ? a1 : a2;
      size_t count = functional ? kA1Rows : kA2Rows;
      uint32_t& page = functional ? s_.poz1 : s_.poz2;
      functional ? afis_for1(page) : afis_for2(page);
      long current = functional ? o_.functional_class : o_.economic_class;
      k = number(functional ? 6 : 15, 5, 3, current, v);
      // Paging moves the list and leaves the order alone; the same field is asked again beside the
      // new page.
      if (k == kPgUp || k == kPgDn) return next_for(k, page, count), true;
      if (k != kAccepted) return moved(k), true;
      // 0 is accepted for the functional class alone and means paying from a bank slot: field 4 is
      // then skipped and field 5 asked.
      if (functional && v == 0) {
        o_.functional_class = 0;
        next();
        return true;
      }
      // Headings cannot be chosen.
      if (v < 1 || static_cast<size_t>(v) > count || rows[v - 1].second == 0) return refuse(msg::kBadClass), true;
      uint8_t& paragraph = functional ? functional_paragraph_ : economic_paragraph_;
      // Going back from the paragraph returns to the row number, with the row just typed not yet
      // stored.
      if (!ask_paragraph(rows[v - 1], paragraph)) return true;
      (functional ? o_.functional_class : o_.economic_class) = static_cast<uint16_t>(v);
      // The account needs both classes and both paragraphs, so it is built here and not in field
      // 3. A changed functional class still reaches it, because the way forward passes through
      // field 4.
      if (!functional) budget_payer();
      next();
      return true;
    }
    case 5:
      // The payer's account already came from the classification, so no slot is asked, and 0 marks
      // that.
      if (o_.functional_class != 0) {
        o_.payer_slot = 0;
        field_ += dir_;
        return true;
      }
      show_box_slots(h);
      k = number(20, 6, 2, o_.payer_slot, v);
      if (k != kAccepted) return moved(k), true;
      // The cast keeps names that begin with a character above 127 from counting as empty where
      // char is signed.
      if (v < 1 || v > 15 || static_cast<unsigned char>(h.bank_slots[v - 1].bank_name[0]) <= ' ')
        return refuse(msg::kBadSlot), true;
      o_.payer_slot = static_cast<uint8_t>(v);
      std::memcpy(o_.payer_iban, h.bank_slots[v - 1].iban, 24);
      std::memcpy(o_.payer_bic, h.bank_slots[v - 1].bic, 8);
      blank(o_.payer_bank);
      std::memcpy(o_.payer_bank, h.bank_slots[v - 1].bank_name, 40);
      next();
      return true;
    case 6: {
      afis_taxe(s_.taxes, s_.poz);
      k = number(20, 10, 3, o_.tax_code, v);
      if (k == kPgUp || k == kPgDn) return next_taxe(k, s_.poz, s_.taxes.size()), true;
      if (k != kAccepted) return moved(k), true;
      // 0 is a valid answer, an order that pays no listed tax, so the table is searched for other
      // values alone.
      const payable_tax_row* row = v ? find_tax(s_.taxes, static_cast<unsigned>(v)) : nullptr;
      if (v != 0 && !row) return refuse(msg::kNoSuchTax), true;
      // Kept because balance_transfer() may change the order and still fail.
      payment_order before = o_;
      o_.tax_code = static_cast<uint8_t>(v);
      if (row) std::memcpy(o_.obligation_name, row->name, 72);
      if (v == kTaxVatQuarterly) {
        o_.periodicity = 3;
        // The quarter of the current month: August gives (8-1)/3+1 = 3.
        o_.period_quarter = static_cast<uint8_t>((start.ILUNA - 1) / 3 + 1);
        o_.period_month = 0;
      }
      // An order without a tax is occasional, so the later fields clear its period and due date.
      if (v == 0) o_.periodicity = 2;
      o_.treasury_code = h.treasury_code;
      if (v == kTaxEnvironment) {
        o_.treasury_code = kFundTreasury;
        o_.document_code = 0;
        o_.fiscal_category = 1;
        o_.period_quarter = 0;
        // The half-year is used in its closing months, June giving 6/6 = 1 and December 12/6 = 2.
        // In the other months the period is the current month.
        if (start.ILUNA == 6 || start.ILUNA == 12) {
          o_.period_half = static_cast<uint8_t>(start.ILUNA / 6);
          o_.periodicity = 6;
          o_.period_month = 0;
        } else {
          o_.periodicity = 1;
          o_.period_month = start.ILUNA;
        }
        // An edited order keeps its date and explanation at this step. For a new one the date is
        // worked out again when the year is accepted in field 11.
        if (!edit_) {
          o_.due_date = {0, 0, 0};
          blank(o_.explanation);
        }
        std::memcpy(o_.beneficiary_name, kFundName, 40);
        blank(o_.beneficiary_bank);
        std::memcpy(o_.beneficiary_iban, kFundIban, 24);
        std::memcpy(o_.beneficiary_fiscal_code, kFundFiscalCode, 13);
      }
      if (v == kTaxBalanceTransfer && !balance_transfer()) {
        o_ = before;
        return refuse(msg::kTransferFromTreasury), true;
      }
      next();
      return true;
    }
    case 7: {
      if (o_.tax_code == 0 || o_.tax_code == kTaxBalanceTransfer) {
        o_.treasury_code = 0;
        field_ += dir_;
        return true;
      }
      // An order without a treasury takes the header's; a header without
      // one (a place the table names no treasury of) leaves it to be typed.
      if (o_.treasury_code == 0) {
        o_.treasury_code = o_.tax_code == kTaxEnvironment ? kFundTreasury : h.treasury_code;
        if (o_.treasury_code != 0) return true;
      }
      afis_trez(s_.pozt);
      k = number(20, 12, 3, o_.treasury_code, v);
      if (k == kPgUp || k == kPgDn) return next_trez(k, s_.pozt), true;
      if (k != kAccepted) return moved(k), true;
      if (v <= 0 || v > 999) return refuse(msg::kBadTreasury), true;
      if (o_.tax_code == kTaxEnvironment && v != kFundTreasury) return refuse(msg::kFundTreasuryOnly), true;
      // A treasury the table lacks is accepted: its account is built with
      // valid check digits, and it is shown without a town.
      o_.treasury_code = static_cast<uint16_t>(v);
      // Passing this field again, even with Enter, works out the beneficiary again from the tax
      // and the treasury.
      beneficiary_of_tax();
      next();
      return true;
    }
    case 8:
      if (o_.tax_code == 0 || o_.tax_code > 204) {
        o_.document_code = 0;
        field_ += dir_;
        return true;
      }
      show_box(CODD, 26, 1);
      k = number(20, 13, 2, o_.document_code, v);
      if (k != kAccepted) return moved(k), true;
      if (!CODD.has(static_cast<unsigned>(v))) return refuse(msg::kBadDocument), true;
      o_.document_code = static_cast<uint8_t>(v);
      next();
      return true;
    case 9:
      if (o_.tax_code < 1 || o_.tax_code > 204) {
        o_.fiscal_category = 1;
        field_ += dir_;
        return true;
      }
      show_box(CATF, 42, 1);
      k = number(20, 14, 2, o_.fiscal_category, v);
      if (k != kAccepted) return moved(k), true;
      if (!CATF.has(static_cast<unsigned>(v))) return refuse(msg::kBadCategory), true;
      o_.fiscal_category = static_cast<uint8_t>(v);
      next();
      return true;
    case 10:
      if (o_.tax_code == 0 || o_.tax_code == kTaxBalanceTransfer) {
        o_.periodicity = 2;
        field_ += dir_;
        return true;
      }
      show_box(PER, 64, 2);
      k = number(20, 15, 1, o_.periodicity, v);
      if (k != kAccepted) return moved(k), true;
      if (!PER.has(static_cast<unsigned>(v))) return refuse(msg::kBadPeriodicity), true;
      // Occasional is refused while the order has both a document code and a fiscal category, for
      // instance 10 and 1, and for the environment tax in any case.
      if (v == 2 && ((o_.document_code != 0 && o_.fiscal_category != 0) || o_.tax_code == kTaxEnvironment))
        return refuse(msg::kOccasionalRefused), true;
      o_.periodicity = static_cast<uint8_t>(v);
      next();
      return true;
    case 11:
      if (o_.periodicity == 2) {
        o_.period_month = o_.period_quarter = o_.period_half = o_.period_year = 0;
        field_ += dir_;
        return true;
      }
      // An order whose year is 0, as after an occasional one, is offered the current year.
      k = number(44, 15, 2, o_.period_year ? o_.period_year : start.IANUL % 100, v);
      if (k != kAccepted) return moved(k), true;
      if (v == 0) return refuse(msg::kYearZero), true;
      o_.period_year = static_cast<uint8_t>(v);
      // The date is worked out here as well as after the month, quarter or half-year, because a
      // yearly order (periodicity 0) skips those three fields.
      due_from_period(o_);
      next();
      return true;
    case 12:
    case 13:
    case 14: {
      // Month, quarter or half-year, by the periodicity.
      static constexpr uint8_t kPeriodicity[] = {1, 3, 6};
      static constexpr int kX[] = {52, 66, 78}, kDigits[] = {2, 1, 1}, kMax[] = {12, 4, 2};
      static constexpr const char* kRange[] = {msg::kBadMonth, msg::kBadQuarter, msg::kBadHalf};
      // One block serves three fields, with i choosing the column, digits, limit and message.
      // Field 13 gives i = 1: the quarter, for periodicity 3, from 1 to 4.
      int i = field_ - 12;
      uint8_t* target = i == 0 ? &o_.period_month : i == 1 ? &o_.period_quarter : &o_.period_half;
      // Clearing the two that do not match leaves at most one of month, quarter and half-year set
      // in the order.
      if (o_.periodicity != kPeriodicity[i]) {
        *target = 0;
        field_ += dir_;
        return true;
      }
      // An unset value is offered from the current month: April gives quarter (4+2)/3 = 2, and
      // July gives half (7+5)/6 = 2.
      long shown = *target ? *target : i == 0 ? start.ILUNA : i == 1 ? (start.ILUNA + 2) / 3 : (start.ILUNA + 5) / 6;
      k = number(kX[i], 15, kDigits[i], shown, v);
      if (k != kAccepted) return moved(k), true;
      if (v < 1 || v > kMax[i]) return refuse(kRange[i]), true;
      *target = static_cast<uint8_t>(v);
      // This replaces whatever due date the order had, so a date typed in field 15 is lost when
      // the user goes back and passes the period again.
      due_from_period(o_);
      next();
      return true;
    }
    case 15: {
      if (o_.periodicity == 2) {
        o_.due_date = {0, 0, 0};
        field_ += dir_;
        return true;
      }
      date3 d{};
      bool six = false;
      k = date(20, 16, o_.due_date, d, six);
      if (k != kAccepted) return moved(k), true;
      // The day is fixed at 25, and the year may not be 0 or come before the period's. For a
      // period in 25, 25.01.26 passes and 25.12.24 does not.
      if (!six || d.day != 25 || d.month < 1 || d.month > 12 || d.year == 0 || d.year < o_.period_year)
        return refuse(msg::kBadDueDate), true;
      o_.due_date = d;
      next();
      return true;
    }
    case 16:
      k = text(20, 17, 60, buf);
      if (k != kAccepted) return moved(k), true;
      // A count of 60 leading spaces means the whole field is blank.
      if (std::strspn(buf, " ") >= 60) return refuse(msg::kExplanationEmpty), true;
      std::memcpy(o_.explanation, buf, 60);
      next();
      return true;
    case 17: {
      char num[32];
      gotoxy(20, 19);
      k = citire_suma({11, 2, -1}, num);
      double value = 0;
      if (k == kEnter || k == kDown) {
        // The order keeps the amount in hundredths, so a kept amount is brought back to units and
        // goes through the same rounding as a typed one.
        value = o_.amount / 100.0;
        k = kAccepted;
      } else if (k == kAccepted) {
        value = std::strtod(num, nullptr);
      }
      if (k != kAccepted) return moved(k), true;
      // The 0.1 makes up for binary fractions: 0.29 * 100 comes out just under 29 and would be cut
      // to 28, while 29.1 less its fraction gives 29.
      double hundredths = std::floor(value * 100 + 0.1);
      // Written as a negation so that a value that is not a number is refused too; infinity needs
      // the second test.
      if (!(hundredths > 0) || !std::isfinite(hundredths)) return refuse(msg::kAmountZero), true;
      o_.amount = hundredths;
      next();
      return true;
    }
    case 18: {
      date3 d{};
      bool six = false;
      k = date(59, 19, o_.payment_date, d, six);
      if (k != kAccepted) return moved(k), true;
      unsigned days = 0;
      // days stays 0 for a month outside 1 to 12, which keeps the table from being read out of
      // range. Dividing by 4 is enough for leap years because years up to 9 are refused, leaving
      // 10 to 99.
      if (d.month >= 1 && d.month <= 12) days = d.month == 2 ? (d.year % 4 == 0 ? 29u : 28u) : tz[d.month - 1];
      if (!six || d.month < 1 || d.month > 12 || d.year <= 9 || d.day < 1 || d.day > days) return refuse(msg::kBadPaymentDate), true;
      o_.payment_date = d;
      next();
      return true;
    }
    case 19: {
      // With a tax, the beneficiary's account was already set by the earlier fields, so it is not
      // asked.
      if (o_.tax_code != 0) {
        field_ += dir_;
        return true;
      }
      k = text(20, 20, 24, buf, true, kIbanField);
      if (k != kAccepted) return moved(k), true;
      size_t len = std::strlen(buf);
      while (len > 0 && buf[len - 1] == ' ') --len;
      for (int i = 0; i < 24; ++i) buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[i])));
      // A text shorter than 24 is refused by the check as well; a refused
      // IBAN never reaches the order.
      if (const char* why = iban_refusal(buf)) return refuse(why), true;
      std::memcpy(o_.beneficiary_iban, buf, 24);
      // A bank that is not found leaves the name and BIC as they were, and field 20 then asks for
      // the name. Characters 5 to 8 of the IBAN are the bank's code.
      if (std::memcmp(buf + 4, "TREZ", 4) != 0) {
        if (const Bank* b = find_bank(buf + 4)) {
          put_padded(o_.beneficiary_bank, b->name);
          std::memcpy(o_.beneficiary_bic, b->bic, 8);
        }
      } else {
        // Three digits after TREZ are read as a treasury's code and must be in the table. Without
        // them the account gets the general name below.
        bool digits = std::isdigit(static_cast<unsigned char>(buf[8])) &&
                      std::isdigit(static_cast<unsigned char>(buf[9])) &&
                      std::isdigit(static_cast<unsigned char>(buf[10]));
        if (digits) {
          // The copy of three characters ends the number there; read in place, atoi would run on
          // into the digits that follow.
          const Treasury* t = find_treasury(static_cast<unsigned>(std::atoi(std::string(buf + 8, 3).c_str())));
          if (!t) return refuse(msg::kNoSuchTreasury), true;
          treasury_bank_name(o_.beneficiary_bank, sizeof o_.beneficiary_bank, *t);
        } else {
          put_padded(o_.beneficiary_bank, "Trezoreria Statului Roman");
        }
        std::memcpy(o_.beneficiary_bic, kTreasuryBic, 8);
      }
      next();
      return true;
    }
    case 20:
      // The bank of a treasury account is named from the account itself, so it is not asked.
      if (std::memcmp(o_.beneficiary_iban + 4, "TREZ", 4) == 0) {
        std::memcpy(o_.beneficiary_bic, kTreasuryBic, 8);
        field_ += dir_;
        return true;
      }
      k = text(20, 21, 50, buf);
      if (k != kAccepted) return moved(k), true;
      buf[0] = upper_letter(buf[0]);
      if (!is_letter(buf[0])) return refuse(buf[0] == ' ' ? msg::kBankEmpty : msg::kNotALetter), true;
      std::memcpy(o_.beneficiary_bank, buf, 50);
      next();
      return true;
    case 21:
    case 22:
      // These values are set again whenever the field is passed, in either direction, so an edited
      // order cannot keep another beneficiary beside this tax.
      if (o_.tax_code == kTaxEnvironment) {
        std::memcpy(o_.beneficiary_name, kFundName, 40);
        std::memcpy(o_.beneficiary_fiscal_code, kFundFiscalCode, 13);
        field_ += dir_;
        return true;
      }
      // In a balance transfer the unit pays itself, so the name and fiscal code are its own.
      if (o_.tax_code == kTaxBalanceTransfer) {
        std::memcpy(o_.beneficiary_name, h.unit_name, 40);
        std::memcpy(o_.beneficiary_fiscal_code, h.unit_fiscal_code, 13);
        field_ += dir_;
        return true;
      }
      if (field_ == 21) {
        k = text(20, 22, 40, buf);
        if (k != kAccepted) return moved(k), true;
        buf[0] = upper_letter(buf[0]);
        if (!is_letter(buf[0])) return refuse(buf[0] == ' ' ? msg::kNameEmpty : msg::kNotALetter), true;
        std::memcpy(o_.beneficiary_name, buf, 40);
      } else {
        k = text(20, 23, 13, buf);
        if (k != kAccepted) return moved(k), true;
        std::memcpy(o_.beneficiary_fiscal_code, buf, 13);
      }
      next();
      return true;
    default:
      reafis(o_, s_.taxes, title());  // the evidence code follows the fields saved
      save();
      return true;
  }
}

// The tax and treasury lists start again from their first page, while the classification lists
// stay where they were.
void OrderForm::run() {
  s_.poz = s_.pozt = 0;
  if (edit_) {
    const auto& index = s_.orders.index();
    // An edit with no stored orders, or whose last index entry has number 0, returns without
    // opening the form.
    if (index.empty() || index.back().order_number == 0) return;
    // The last order is loaded so that the form has something to show and Enter can pick it; field
    // 0 loads the order again once a number is accepted.
    record_ = index.back().record;
    o_ = s_.orders.record(record_);
    paragraphs_from_account();
  } else {
    prepare_new();
  }
  field_ = 0;
  // The work is all in step(), which saves as many orders as the user completes before leaving
  // from the number field.
  while (step()) {
  }
}

}  // namespace

void adaugari(TreasuryState& s) { OrderForm(s, false).run(); }
void modificari(TreasuryState& s) { OrderForm(s, true).run(); }

}  // namespace treasury
