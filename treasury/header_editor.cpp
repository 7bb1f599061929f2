// Menu option D: the unit's name, fiscal code, address, treasury and its
// fifteen bank accounts. Every accepted field changes the header at once;
// leaving the form (after the last field, or Esc anywhere) writes it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/iban.h"
#include "toolkit/letters.h"
#include "treasury/iban.h"
#include "treasury/picklists.h"
#include "treasury/screen_image.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

constexpr int kAccepted = 0, kEnter = 13, kUp = 72, kDown = 80, kEsc = 79, kPgUp = 73, kPgDn = 81;
constexpr int kLastStep = 48;

// Why a field of the company data is refused.
constexpr char kUnitNameLetter[] = "Denumirea unitatii incepe cu o litera.";
constexpr char kFiscalCodeDigits[] = "Codul fiscal se scrie numai cu cifre (fara RO).";
constexpr char kAddressEmpty[] = "Camp obligatoriu: Adresa (de la primul caracter).";
constexpr char kTreasuryZero[] = "Codul trezoreriei nu poate fi 0 (PgUp, PgDn: tabelul).";
constexpr char kBankNameLetter[] = "Denumirea bancii incepe cu o litera.";
constexpr char kFieldKeys[] = "Tastati valoarea si Enter; sageata sus inapoi, Esc iese.";

void draw(const payment_order_header& h) {
  FormImage f;
  f.rule(1, kTopLeft, kTopRight);
  f.rule(25, kBottomLeft, kBottomRight);
  f.rule(7, kTeeLeft, kTeeRight);
  f.rule(9, kTeeLeft, kTeeRight);
  for (int y = 2; y <= 24; ++y)
    if (y != 7 && y != 9) f.cells[y - 1][0][0] = f.cells[y - 1][79][0] = kVertical;
  f.put(2, 2, "Denumire unitate:");
  f.put(2, 3, "Cod fiscal......:");
  f.put(2, 4, "Adresa..........:");
  f.put(2, 5, "Cod trezorerie..:");
  f.put(2, 6, "Den.trezorerie..:");
  f.put(2, 8, "Nr");
  f.put(5, 8, "Cont (Cod IBAN)");
  f.put(30, 8, "BIC");
  f.put(39, 8, "Denumire");
  f.put(19, 2, h.unit_name, 40);
  f.put(19, 3, h.unit_fiscal_code, 13);
  f.put(19, 4, h.unit_address, 40);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%03u", static_cast<unsigned>(h.treasury_code) % 1000u);
  f.put(19, 5, buf, 3);
  if (const Treasury* t = find_treasury(h.treasury_code)) {
    std::snprintf(buf, sizeof buf, "Trezoreria operativa %s", t->town);
    f.area(19, 6, buf, 50);
  }
  for (int k = 1; k <= 15; ++k) {
    const payer_bank_slot& s = h.bank_slots[k - 1];
    std::snprintf(buf, sizeof buf, "%2u", static_cast<unsigned>(k));
    f.put(2, 9 + k, buf, 2);
    f.put(5, 9 + k, s.iban, 24);
    f.put(30, 9 + k, s.bic, 8);
    f.put(39, 9 + k, s.bank_name, 40);
  }
  puttext(1, 1, 80, 25, f.cells);
}

// Reads a text field at (x, y); Enter before anything is typed, or Down,
// gives what the form shows.
int text_field(int x, int y, int len, char* out, const TextRule& rule = {}) {
  gotoxy(x, y);
  int k = cit_text(static_cast<uint8_t>(len), out, rule);
  if (k == kEnter || k == kDown) {
    uint8_t cells[2 * 80];
    Gettext(x, y, x + len - 1, y, cells);
    for (int i = 0; i < len; ++i) out[i] = static_cast<char>(cells[2 * i]);
    out[len] = '\0';
    return kAccepted;
  }
  return k;
}

// A slot's BIC and name are passed over for treasury accounts and empty slots.
bool derived(const payer_bank_slot& s) {
  return std::memcmp(s.iban + 4, "TREZ", 4) == 0 || std::memcmp(s.iban + 4, "    ", 4) == 0;
}

// Step 4 + 3(k-1): the slot's IBAN; false when refused, with the reason on
// the status line, and the slot as it was (a refused IBAN is never kept).
bool slot_iban(payer_bank_slot& s, const char* typed) {
  char iban[25];
  for (int i = 0; i < 24; ++i) iban[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[i])));
  iban[24] = '\0';
  if (std::memcmp(iban, std::string(24, ' ').c_str(), 24) != 0)
    if (const char* why = iban_refusal(iban)) return eroare(why), false;
  std::memcpy(s.iban, iban, 24);
  if (std::memcmp(s.iban, std::string(24, ' ').c_str(), 24) == 0) return true;
  if (std::memcmp(s.iban + 4, "TREZ", 4) == 0) {
    unsigned code = static_cast<unsigned>(std::atoi(std::string(s.iban + 8, 3).c_str()));
    if (const Treasury* t = find_treasury(code)) treasury_bank_name(s.bank_name, sizeof s.bank_name, *t);
    std::memcpy(s.bic, kTreasuryBic, 8);
  } else if (const Bank* b = find_bank(s.iban + 4)) {
    put_padded(s.bank_name, b->name);
    std::memcpy(s.bic, b->bic, 8);
  } else {
    blank(s.bic);
  }
  return true;
}

}  // namespace

void date_soc(TreasuryState& st) {
  payment_order_header& h = st.orders.header();
  st.pozt = 0;
  int step = 0, dir = 1;
  char buf[64];
  StatusLine note;
  while (step <= kLastStep) {
    int slot = step >= 4 ? (step - 4) / 3 : -1, part = step >= 4 ? (step - 4) % 3 : -1;
    if (part > 0 && derived(h.bank_slots[slot])) {
      step += dir;
      continue;
    }
    draw(h);
    // The note goes over the form, and over the list of treasuries.
    if (step != 3) note.redrawn();
    int k;
    // Why the value typed is refused; none while it is taken.
    const char* why = nullptr;
    if (step == 0) {
      k = text_field(19, 2, 40, buf);
      if (k == kAccepted) {
        buf[0] = upper_letter(buf[0]);
        if (!is_letter(buf[0]))
          why = kUnitNameLetter;
        else
          std::memcpy(h.unit_name, buf, 40);
      }
    } else if (step == 1) {
      k = text_field(19, 3, 13, buf);
      if (k == kAccepted) {
        size_t n = 13;
        while (n > 0 && buf[n - 1] == ' ') --n;
        if (n == 0 || std::strspn(buf, "0123456789") < n)
          why = kFiscalCodeDigits;
        else
          std::memcpy(h.unit_fiscal_code, buf, 13);
      }
    } else if (step == 2) {
      k = text_field(19, 4, 40, buf);
      if (k == kAccepted) {
        if (buf[0] == ' ')
          why = kAddressEmpty;
        else
          std::memcpy(h.unit_address, buf, 40);
      }
    } else if (step == 3) {
      afis_trez(st.pozt);
      note.redrawn();
      gotoxy(19, 5);
      k = citire_numar(3, 0, 0, buf);
      if (k == kPgUp || k == kPgDn) {
        next_trez(k, st.pozt);
        continue;
      }
      if (k == kEnter || k == kDown) {
        std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(h.treasury_code));
        k = kAccepted;
      }
      if (k == kAccepted) {
        long v = std::strtol(buf, nullptr, 10);
        if (v == 0)
          why = kTreasuryZero;
        else
          h.treasury_code = static_cast<uint16_t>(v);
      }
    } else if (part == 0) {
      k = text_field(5, 10 + slot, 24, buf, kIbanField);
      if (k == kAccepted && !slot_iban(h.bank_slots[slot], buf)) continue;
    } else if (part == 1) {
      k = text_field(30, 10 + slot, 8, buf);
      if (k == kAccepted) std::memcpy(h.bank_slots[slot].bic, buf, 8);
    } else {
      k = text_field(39, 10 + slot, 40, buf);
      if (k == kAccepted) {
        if (!is_letter(buf[0]))
          why = kBankNameLetter;
        else
          std::memcpy(h.bank_slots[slot].bank_name, buf, 40);
      }
    }
    if (k == kEsc) break;
    if (k == kUp) {
      if (step == 0) {
        note.refuse_later(kFirstField);
      } else {
        dir = -1;
        --step;
      }
      continue;
    }
    if (k != kAccepted || why) {
      note.refuse_later(why ? why : kFieldKeys);
      continue;
    }
    dir = 1;
    ++step;
  }
  st.orders.write_header();
}

}  // namespace treasury
