// Invoice lists: cancelled, red and beneficiary invoices (FS, FR, FB),
// invoices issued in the unit's name (EB, ET) and self-invoices (FA).
// FS to ET are edited in memory and written back as their section when
// left; FA changes its record in the work file at each accepted field.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "vat/d394/lists.h"
#include "vat/d394/messages.h"

namespace d394 {

namespace {

// Why the invoice lists refuse a value: an invoice number 0; an issuer's
// code missing or below 11 (the code); an issuer's name missing or
// beginning with a blank; a self-invoice amount typed as 0; a key that is
// no command of an amount.
constexpr char kNumberZero[] = "Numarul facturii nu poate fi 0.";
constexpr char kIssuerCodeEmpty[] = "Tastati codul fiscal al emitentului.";
// The %lu conversion takes an unsigned long, so the caller has to cast the uint32_t code before
// handing it over, as facturi2 does.
constexpr char kIssuerCodeSmall[] = "Cod fiscal %lu prea mic: codul emitentului este de la 11 in sus.";
constexpr char kIssuerName[] = "Denumirea emitentului lipseste sau incepe cu un spatiu.";
constexpr char kAmountZero[] = "Suma 0 nu se tasteaza: Enter trece la suma urmatoare.";
constexpr char kAmountKeys[] = "Tasta fara rol aici: suma, Enter, sagetile sau Esc (gata sumele).";

// `invoice_entry` and `issued_entry` in one: series, number and, for EB
// and ET, the issuer.
struct Invoice {
  // Exactly 10 bytes without a terminator, filled and compared whole, so anything that prints the
  // series has to pass its length.
  char series[10];
  uint32_t number;
  // 0 stands for no code: draw leaves the column empty and the code field of facturi2 does not let
  // Enter keep it.
  uint32_t issuer_code;
  char issuer_name[40];
};

// Orders by the raw bytes of the series, then by numeric value, so within one series number 9
// comes before 10. A locale has no influence on the order.
bool before(const Invoice& a, const Invoice& b) {
  int c = std::memcmp(a.series, b.series, 10);
  return c != 0 ? c < 0 : a.number < b.number;
}

bool same(const Invoice& a, const Invoice& b) { return std::memcmp(a.series, b.series, 10) == 0 && a.number == b.number; }

// The section's records, the first of a series and number winning, sorted.
std::vector<Invoice> load(const EntryState& s, const char* code, bool issued) {
  // The records are copied into entries, so edits made to the list leave s.work alone until
  // write_back runs.
  std::vector<Invoice> v;
  for (const d394_work_record& r : s.work) {
    if (!has_code(r, code)) continue;
    Invoice e{};
    if (issued) {
      d394_issued_record p = as<d394_issued_record>(r);
      std::memcpy(e.series, p.series, 10);
      e.number = p.number;
      double ic = p.issuer_code;
      // The record holds the code as a floating value. Converting a negative, oversized or NaN
      // value to uint32_t would be undefined, so only 0 to 99999999, what the 8-digit field can
      // hold, is converted; the rest becomes 0 and has to be typed again.
      e.issuer_code = ic >= 0 && ic <= 99999999 ? static_cast<uint32_t>(ic) : 0;
      std::memcpy(e.issuer_name, p.issuer_name, 40);
    } else {
      d394_invoice_record p = as<d394_invoice_record>(r);
      std::memcpy(e.series, p.series, 10);
      e.number = p.number;
    }
    bool dup = false;
    // The new record is compared with the entries already kept, which is why the first in file
    // order wins. Sorting has to wait until after this loop.
    for (const Invoice& x : v) dup = dup || same(x, e);
    if (!dup) v.push_back(e);
  }
  std::stable_sort(v.begin(), v.end(), before);
  return v;
}

// Rebuilds the whole section from the list. Entries appended during editing are still at the end
// of v, so the sort comes first.
void write_back(EntryState& s, const char* code, bool issued, std::vector<Invoice>& v) {
  std::stable_sort(v.begin(), v.end(), before);
  std::vector<d394_work_record> out;
  for (const Invoice& e : v) {
    // An entry added and then left before its number was accepted still has number 0. Dropping it
    // here lets list_editor go back to the action column from a half-filled row without any
    // clean-up.
    if (e.number == 0) continue;
    if (issued) {
      auto p = blank<d394_issued_record>(code);
      std::memcpy(p.series, e.series, 10);
      p.number = e.number;
      p.issuer_code = e.issuer_code;
      std::memcpy(p.issuer_name, e.issuer_name, 40);
      out.push_back(record_of(p));
    } else {
      auto p = blank<d394_invoice_record>(code);
      std::memcpy(p.series, e.series, 10);
      p.number = e.number;
      out.push_back(record_of(p));
    }
  }
  s.rewrite_sections({code}, out);
}

// The list screens' columns: ordinal, action letter, series, number, and
// for the invoices issued in the unit's name the issuer's code and name.
constexpr int kOrdinalX = 2, kActionX = 9, kSeriesX = 13, kNumberX = 24, kCodeX = 34, kNameX = 43;

// Draws the rows from c.top that fit in kListRows. An action of 0 means that no command is
// running, and then no letter is shown on the current row.
void draw(const char* title, const std::vector<Invoice>& v, const ListCursor& c, char action, bool issued) {
  frame_screen({3, 5});
  spread_at(2, title);
  put_at(kOrdinalX, 4, "Nrc");
  put_at(kActionX - 2, 4, "A,M,S");
  put_at(kSeriesX, 4, "Seria");
  put_right(kNumberX + 8, 4, "Numarul");
  if (issued) {
    put_right(kCodeX + 7, 4, "CUI");
    put_at(kNameX, 4, "Denumire");
  }
  for (int i = 0; i < kListRows && c.top + i < static_cast<int32_t>(v.size()); ++i) {
    const Invoice& e = v[c.top + i];
    bool current = c.top + i == c.cur;
    uint8_t attr = current ? 0x70 : 0x1F;
    int y = kFirstListRow + i;
    char t[16];
    // Paints the row's background first, since the fields below cover only parts of it. The bar is
    // narrower without the issuer columns, which keeps it clear of the hint text at column 66.
    put_field(2, y, "", issued ? 78 : 31, attr);
    std::snprintf(t, sizeof t, "%4u", static_cast<unsigned>(c.top + i + 1));
    put_at(kOrdinalX, y, t, attr);
    if (current && action) put_at(kActionX, y, std::string(1, action).c_str(), attr);
    put_field(kSeriesX, y, std::string(e.series, 10).c_str(), 10, attr);
    if (e.number) {
      std::snprintf(t, sizeof t, "%9lu", static_cast<unsigned long>(e.number));
      put_at(kNumberX, y, t, attr);
    }
    if (!issued) continue;
    if (e.issuer_code) {
      std::snprintf(t, sizeof t, "%8lu", static_cast<unsigned long>(e.issuer_code));
      put_at(kCodeX, y, t, attr);
    }
    // The name is stored in 40 bytes but only the first 37 are shown and edited, so the field
    // starting at column 43 ends at column 79.
    put_field(kNameX, y, std::string(e.issuer_name, 37).c_str(), 37, attr);
  }
  if (!issued) {
    static const char* const hint[] = {"Fiecare", "factura", "se", "introduce", "cu", "seria", "si", "numarul", "ei."};
    for (int i = 0; i < 9; ++i) put_at(66, 6 + i, hint[i]);
  }
}

// One list editor over the fields of an entry; `field` returns the next
// field (or 0 to go back to the action column, -1 past the last field).
template <class Draw, class Field>
void list_editor(std::vector<Invoice>& v, Draw draw_list, int fields, Field edit_field) {
  // The loop has two levels: the outer one reads a command in the action column, the inner one
  // walks the fields of the current entry. Only Esc in the action column leaves, and both callers
  // then write the list back, so Esc does not discard edits.
  ListCursor c;
  RefusalNote note;
  for (;;) {
    draw_list(c, 0);
    note.show();
    int32_t n = static_cast<int32_t>(v.size());
    // With an empty list there is no current row, so the action is read on the first list row.
    int a = read_action(kActionX, n ? c.row_y() : kFirstListRow);
    if (a == kEscKey) return;
    if (a == kUp || a == kDown) {
      c.move(a == kUp ? -1 : 1, n, note);
      continue;
    }
    if ((a == 'M' || a == 'S') && n == 0) {
      note.refuse(kEmptyList);
      continue;
    }
    if (a == 'S') {
      draw_list(c, 'S');
      if (stergi()) {
        v.erase(v.begin() + c.cur);
        c.show(static_cast<int32_t>(v.size()));
      }
      continue;
    }
    if (a == 'A') {
      Invoice e{};
      // Question marks stand in the series until one is accepted. The blanks in the name make the
      // name field refuse Enter until a name has been looked up or typed.
      std::memset(e.series, '?', 10);
      std::memset(e.issuer_name, ' ', 40);
      // The entry joins the list before its fields are filled, so the same edit loop serves A and
      // M. It stays last, whatever its series and number, until the list is sorted on writing
      // back.
      v.push_back(e);
      c.cur = static_cast<int32_t>(v.size()) - 1;
      c.show(static_cast<int32_t>(v.size()));
    } else if (a != 'M') {
      note.refuse(kNotAnOption);
      continue;
    }
    int f = 1;
    // edit_field gets the current field and answers with the next: f + 1 to advance, f to ask
    // again after a refusal, f - 1 to step back. From field 1 a step back gives 0 and ends the
    // loop.
    while (f >= 1 && f <= fields) {
      draw_list(c, static_cast<char>(a));
      note.show();
      // The entry is passed by reference into v, so edit_field must not add or remove entries
      // while it runs.
      f = edit_field(v[c.cur], c.cur, c.row_y(), f, note);
    }
    // After the last field the cursor moves to the next entry, so a run of entries can be
    // corrected in order. A newly added entry is the last one, so there the cursor stays.
    if (f > fields && c.cur + 1 < static_cast<int32_t>(v.size())) {
      ++c.cur;
      c.show(static_cast<int32_t>(v.size()));
    }
  }
}

// The series field of an entry: the next field, the same one, or 0.
int series_field(Invoice& e, int y, int f, const std::vector<Range>* used, RefusalNote& note) {
  case_warning(true);
  char buf[16];
  int k = read_text(kSeriesX, y, 10, buf);
  case_warning(false);
  if (k == kUp || k == kLeft) return f - 1;
  if (k != kAccepted && k != kEnterKey && k != kDown && k != kRight) {
    note.refuse(kListFieldKeys);
    return f;
  }
  // The series is tested in a local copy, so a refused one leaves the entry as it was. Enter, Down
  // and Right take the entry's own series through the same test.
  char series[10];
  std::memcpy(series, k == kAccepted ? buf : e.series, 10);
  // A null `used` switches the range test off; facturi2 passes null and facturi1 passes the ranges
  // from init_plaje.
  if (used && !series_used(*used, series)) {
    eroare(kSeriesNotUsed);
    return f;
  }
  std::memcpy(e.series, series, 10);
  return f + 1;
}

// A number field of `digits` at x: the typed value into `value`; 1 when
// accepted (typed, or Enter/Down keeping a non-zero `current`), 0 to go
// back, -1 to stay.
int number_field(int x, int y, int digits, uint32_t current, uint32_t& value, RefusalNote& note) {
  double v = 0;
  int k = read_number(x, y, digits, 0, v);
  if (k == kUp || k == kLeft) return 0;
  if (k == kAccepted) {
    if (v == 0) {
      note.refuse(kNumberZero);
      return -1;
    }
    // Tested before the cast, because converting a double above 4294967295 to uint32_t is
    // undefined.
    if (!fits_u32(v)) {
      note.refusef(kTooLarge, v, 4294967295.0);
      return -1;
    }
    value = static_cast<uint32_t>(v);
    return 1;
  }
  // Enter and Down hand back the current number through `value`, so the callers run their range or
  // duplicate tests on a kept number just as on a typed one.
  if (k == kEnterKey || k == kDown) {
    if (current == 0) {
      note.refuse(kNumberZero);
      return -1;
    }
    value = current;
    return 1;
  }
  note.refuse(kListFieldKeys);
  return -1;
}

}  // namespace

// Edits a section whose entries are only series and number, both tested against the ranges from
// init_plaje. A code other than kCancelled and kRed gets the beneficiaries' title.
void facturi1(EntryState& s, const char* code) {
  const char* what = std::strcmp(code, kCancelled) == 0 ? "ANULATE"
                     : std::strcmp(code, kRed) == 0     ? "IN ROSU"
                                                        : "EMISE IN NUMELE BENEFICIARILOR";
  char title[96];
  std::snprintf(title, sizeof title, "Facturi %s in %s", what, s.period_caption().c_str());
  std::vector<Range> ranges = init_plaje(s);
  std::vector<Invoice> v = load(s, code, false);
  auto draw_list = [&](const ListCursor& c, char action) {
    draw(title, v, c, action, false);
  };
  list_editor(v, draw_list, 2, [&](Invoice& e, int32_t, int y, int f, RefusalNote& note) {
    if (f == 1) return series_field(e, y, f, &ranges, note);
    uint32_t number = 0;
    int r = number_field(kNumberX, y, 9, e.number, number, note);
    if (r == 0) return f - 1;
    if (r < 0) return f;
    // Needs the series as well as the number, so it relies on field 1 having been accepted before
    // field 2 is reached.
    if (!number_used(ranges, e.series, number)) {
      eroare(kSeriesOrNumber);
      return f;
    }
    e.number = number;
    return f + 1;
  });
  write_back(s, code, false, v);
}

// Edits a section that also names the issuer. Series and number are not tested against the ranges
// here; instead the pair must not repeat within the list.
void facturi2(EntryState& s, const char* code) {
  char title[96];
  std::snprintf(title, sizeof title, "Facturi EMISE de %s in %s",
                std::strcmp(code, kByBeneficiary) == 0 ? "BENEFICIARI" : "TERTI", s.period_caption().c_str());
  std::vector<Invoice> v = load(s, code, true);
  auto draw_list = [&](const ListCursor& c, char action) {
    draw(title, v, c, action, true);
  };
  list_editor(v, draw_list, 4, [&](Invoice& e, int32_t index, int y, int f, RefusalNote& note) {
    if (f == 1) return series_field(e, y, f, nullptr, note);
    if (f == 2) {
      uint32_t number = 0;
      int r = number_field(kNumberX, y, 9, e.number, number, note);
      if (r == 0) return f - 1;
      if (r < 0) return f;
      // The duplicate test runs on a copy carrying the candidate number, so the entry keeps its
      // old number if the test fails. The entry's own index is skipped, otherwise keeping a number
      // with Enter would count as a duplicate.
      Invoice probe = e;
      probe.number = number;
      for (size_t i = 0; i < v.size(); ++i)
        if (static_cast<int32_t>(i) != index && same(v[i], probe)) {
          eroare(kAlreadyThere);
          return f;
        }
      e.number = number;
      return f + 1;
    }
    if (f == 3) {
      uint32_t fc = 0;
      double typed = 0;
      int k = read_number(kCodeX, y, 8, 0, typed);
      if (k == kUp || k == kLeft) return f - 1;
      if (k == kAccepted) {
        fc = static_cast<uint32_t>(typed);
      } else if ((k == kEnterKey || k == kDown) && e.issuer_code != 0) {
        fc = e.issuer_code;
      } else {
        note.refuse(k == kEnterKey || k == kDown ? kIssuerCodeEmpty : kListFieldKeys);
        return f;
      }
      // From here on a typed code and one kept with Enter are treated alike: at least 11, not the
      // unit's own, and accepted by company_code_ok.
      if (fc < 11) {
        note.refusef(kIssuerCodeSmall, static_cast<unsigned long>(fc));
        return f;
      }
      if (fc == s.CUI_firma) {
        eroare(kOwnCode);
        return f;
      }
      if (!company_code_ok(fc)) {
        eroare(kBadCode);
        return f;
      }
      e.issuer_code = fc;
      // Runs before the name field, so a name found for the code is already offered there and
      // Enter keeps it. It also runs again when the code is merely kept.
      s.firms.look_up(fc, e.issuer_name);
      return f + 1;
    }
    char buf[48];
    std::memcpy(buf, e.issuer_name, 37);
    // The entry's name has no terminator, so the editing copy gets one after its 37 characters.
    buf[37] = '\0';
    gotoxy(kNameX, y);
    int k = cit_text(37, buf);
    if (k == kUp || k == kLeft) return f - 1;
    // On Enter or Down the entry's name is copied in again, so the blank test below judges that
    // name and not whatever the edit left in buf.
    if (k == kEnterKey || k == kDown) std::memcpy(buf, e.issuer_name, 37);
    else if (k != kAccepted) {
      note.refuse(kListFieldKeys);
      return f;
    }
    if (buf[0] == ' ') {
      note.refuse(kIssuerName);
      return f;
    }
    std::memcpy(e.issuer_name, buf, 37);
    return f + 1;
  });
  write_back(s, code, true, v);
}

// ---- self-invoices ----

namespace {

// |base| x rate / 100, half up, with the base's sign.
double vat_of(double base, unsigned rate) {
  // Rounds the absolute value and puts the sign back afterwards, so a reversal mirrors its
  // invoice: 1050 at 19 gives 199.5 and so 200, and -1050 gives -200. Applying floor to the
  // negative value directly would give -199.
  double v = std::floor(std::fabs(base) * rate / 100.0 + 0.5);
  return base < 0 ? -v : v;
}

void show_amount(int x, int y, double v) {
  char t[kNumberTextRoom] = "";
  Scr0(v, t);
  char cell[24];
  // Pads on the left to 14 places and cuts at 14, so each cell overwrites all of its former
  // content and cannot run into the next column.
  std::snprintf(cell, sizeof cell, "%14.14s", t);
  put_at(x, y, cell);
}

// The self-invoice screen's columns: action, series, number, rate, and the
// base, VAT and total shown in 14 places from their columns (the base and
// VAT typed at the same columns).
constexpr int kSelfActionX = 5, kSelfSeriesX = 10, kSelfNumberX = 21, kSelfRateX = 31, kSelfBaseX = 36,
              kSelfVatX = 51, kSelfTotalX = 66;

// `entries` holds positions in s.work, not records, so each drawing reads the records afresh and
// shows what was last stored.
void draw_self(const EntryState& s, const std::vector<uint32_t>& entries, int32_t cur, int32_t top) {
  frame_screen({3, 5});
  char title[96];
  std::snprintf(title, sizeof title, "Facturi AUTOFACTURARE in %s", s.period_caption().c_str());
  spread_at(2, title);
  put_at(kSelfActionX - 2, 4, "A,M,S");
  put_at(kSelfSeriesX, 4, "Seria");
  put_right(kSelfNumberX + 8, 4, "Numar");
  put_at(kSelfRateX, 4, "Cota");
  put_right(kSelfBaseX + 13, 4, "Baza");
  put_right(kSelfVatX + 13, 4, "TVA");
  put_right(kSelfTotalX + 13, 4, "Total");
  // Three invoices fit on the screen, six rows apart: their first rows are 6, 12 and 18, with one
  // row per rate below each.
  for (int b = 0; b < 3 && top + b < static_cast<int32_t>(entries.size()); ++b) {
    d394_self_invoice_record r = as<d394_self_invoice_record>(s.work[entries[top + b]]);
    int y = 6 + 6 * b;
    uint8_t attr = top + b == cur ? 0x70 : 0x1F;
    char num[12] = "";
    if (r.number) std::snprintf(num, sizeof num, "%9lu", static_cast<unsigned long>(r.number));
    put_field(2, y, "", 28, attr);
    put_field(kSelfSeriesX, y, std::string(r.series, 10).c_str(), 10, attr);
    put_field(kSelfNumberX, y, num, 9, attr);
    for (int i = 0; i < kFormRates; ++i) {
      char rate[8];
      std::snprintf(rate, sizeof rate, "%2u %%", kFormRateTable[i]);
      put_at(kSelfRateX, y + i, rate);
      show_amount(kSelfBaseX, y + i, r.base[i]);
      show_amount(kSelfVatX, y + i, r.vat[i]);
      // The total is not kept in the record; it is added up from base and VAT at each drawing.
      show_amount(kSelfTotalX, y + i, r.base[i] + r.vat[i]);
    }
  }
}

}  // namespace

// Works directly on the records in s.work, with `entries` as a sorted index of their positions.
// Accepted fields are saved at once, so there is no writing back at the end and Esc has nothing to
// undo.
void facturi_autofacturare(EntryState& s) {
  std::vector<Range> ranges = init_plaje(s);
  // The self-invoices by record position, the first of a series and number
  // winning, sorted by series and number.
  std::vector<uint32_t> entries;
  // Returns a copy of the record; a change to it counts only once `store` has put it back.
  auto key_of = [&](uint32_t pos) { return as<d394_self_invoice_record>(s.work[pos]); };
  for (uint32_t i = 0; i < s.work.size(); ++i) {
    if (!has_code(s.work[i], kSelfInvoice)) continue;
    d394_self_invoice_record r = key_of(i);
    bool dup = false;
    for (uint32_t j : entries) {
      d394_self_invoice_record x = key_of(j);
      dup = dup || (std::memcmp(x.series, r.series, 10) == 0 && x.number == r.number);
    }
    if (!dup) entries.push_back(i);
  }
  // Sorts the positions only; the records stay where they are in the work file.
  std::stable_sort(entries.begin(), entries.end(), [&](uint32_t a, uint32_t b) {
    d394_self_invoice_record x = key_of(a), y = key_of(b);
    int c = std::memcmp(x.series, y.series, 10);
    return c != 0 ? c < 0 : x.number < y.number;
  });
  int32_t cur = 0, top = 0;
  RefusalNote note;
  // Writes to the record under `cur`, so `cur` must not move between reading a record and storing
  // it.
  auto store = [&](const d394_self_invoice_record& r) {
    s.work[entries[cur]] = record_of(r);
    s.save();
  };
  for (;;) {
    if (cur < top) top = cur;
    // Keeps the current invoice among the three shown: with top 2 and cur 5, top becomes 3 and the
    // invoice is drawn last.
    if (cur >= top + 3) top = cur - 2;
    draw_self(s, entries, cur, top);
    note.show();
    int32_t n = static_cast<int32_t>(entries.size());
    int y = 6 + 6 * (cur - top);
    int a = read_action(kSelfActionX, y);
    if (a == kEscKey) return;
    if (a == kUp || a == kDown) {
      int32_t to = cur + (a == kUp ? -1 : 1);
      if (n == 0 || to < 0 || to >= n) note.refuse(n == 0 ? kEmptyList : to < 0 ? kFirstRow : kLastRow);
      else cur = to;
      continue;
    }
    if ((a == 'M' || a == 'S') && n == 0) {
      note.refuse(kEmptyList);
      continue;
    }
    if (a == 'S') {
      if (stergi()) {
        // Clearing the record in place keeps the other positions in `entries` valid; erasing it
        // from s.work would shift all those after it.
        std::memset(&s.work[entries[cur]], 0, RCS_now);  // an inert record
        s.save();
        entries.erase(entries.begin() + cur);
        // Deleting the last of several rows moves the cursor up to the new last one. When the list
        // becomes empty, cur stays 0.
        if (cur >= static_cast<int32_t>(entries.size()) && cur > 0) --cur;
      }
      continue;
    }
    if (a == 'A') {
      auto r = blank<d394_self_invoice_record>(kSelfInvoice);
      std::memset(r.series, '?', 10);
      s.work.push_back(record_of(r));
      s.save();
      entries.push_back(static_cast<uint32_t>(s.work.size() - 1));
      cur = static_cast<int32_t>(entries.size()) - 1;
    } else if (a != 'M') {
      note.refuse(kNotAnOption);
      continue;
    }
    // Fields: 1 series, 2 number, then base and VAT of each rate.
    int f = 1;
    while (f >= 1) {
      if (cur < top) top = cur;
      if (cur >= top + 3) top = cur - 2;
      draw_self(s, entries, cur, top);
      note.show();
      y = 6 + 6 * (cur - top);
      // Read again on each pass, so a value that was refused leaves no trace in r.
      d394_self_invoice_record r = key_of(entries[cur]);
      if (f == 1) {
        case_warning(true);
        char buf[16];
        int k = read_text(kSelfSeriesX, y, 10, buf);
        case_warning(false);
        if (k == kUp || k == kLeft) break;
        if (k != kAccepted && k != kEnterKey && k != kDown && k != kRight) {
          note.refuse(kListFieldKeys);
          continue;
        }
        char series[10];
        std::memcpy(series, k == kAccepted ? buf : r.series, 10);
        if (!series_used(ranges, series)) {
          eroare(kNoRange);
          continue;
        }
        std::memcpy(r.series, series, 10);
        store(r);
        f = 2;
        continue;
      }
      if (f == 2) {
        uint32_t number = 0;
        int res = number_field(kSelfNumberX, y, 9, r.number, number, note);
        if (res == 0) {
          f = 1;
          continue;
        }
        if (res < 0) continue;
        bool dup = false;
        for (uint32_t j : entries) {
          // The record being edited is skipped by position, so its own number can be kept.
          if (j == entries[cur]) continue;
          d394_self_invoice_record x = key_of(j);
          dup = dup || (std::memcmp(x.series, r.series, 10) == 0 && x.number == number);
        }
        if (dup) {
          eroare(kAlreadyThere);
          continue;
        }
        if (!number_used(ranges, r.series, number)) {
          eroare(kOutsideRanges);
          continue;
        }
        r.number = number;
        store(r);
        f = 3;
        continue;
      }
      // Amount cells: 3 + 2 x rate (base), 4 + 2 x rate (VAT).
      int cell = f - 3, rate = cell / 2;
      if (rate >= kFormRates) {
        // Past the last cell, or after Esc in an amount, an invoice with no amount at all is sent
        // back to the first base; otherwise the cursor moves on to the next invoice.
        bool all_zero = true;
        for (int i = 0; i < kFormRates; ++i) all_zero = all_zero && r.base[i] == 0 && r.vat[i] == 0;
        if (all_zero) {
          f = 3;
          continue;
        }
        store(r);
        if (cur + 1 < static_cast<int32_t>(entries.size())) ++cur;
        break;
      }
      bool is_vat = cell % 2 == 1;
      // A rate without a base has no VAT to type, so its VAT cell is passed over.
      if (is_vat && r.base[rate] == 0) {
        f += 1;
        continue;
      }
      double v = 0;
      int k = read_amount(is_vat ? kSelfVatX : kSelfBaseX, y + rate, 8, 1, v);
      if (k == kEscKey) {
        // The value just past the last cell, which makes the next pass run the closing test above
        // instead of leaving directly.
        f = 3 + 2 * kFormRates;
        continue;
      }
      if (k == kUp || k == kLeft) {
        --f;
        // Going back passes over the same VAT cells as going forward: from f 5 with an empty first
        // base, f becomes 4 and then 3. From the first base it goes to the number.
        if (f >= 3 && (f - 3) % 2 == 1 && r.base[(f - 3) / 2] == 0) --f;
        continue;
      }
      if (k == kEnterKey || k == kDown || k == kRight) {
        ++f;
        continue;
      }
      if (k != kAccepted) {
        note.refuse(kAmountKeys);
        continue;
      }
      if (v == 0) {
        note.refuse(kAmountZero);
        continue;
      }
      // Amounts are kept in whole units, with the fraction cut off toward zero: 12.7 becomes 12
      // and -12.7 becomes -12.
      v = std::trunc(v);
      if (is_vat) {
        r.vat[rate] = v;
      } else {
        r.base[rate] = v;
        // A typed base replaces the VAT of its rate, even one typed earlier. The VAT cell comes
        // next and can then be corrected by hand; passing the base with Enter leaves the VAT as it
        // is.
        r.vat[rate] = vat_of(v, kFormRateTable[rate]);
      }
      store(r);
      ++f;
    }
  }
}

}  // namespace d394
