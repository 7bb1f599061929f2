// Menu options S (deletion of orders on the order form) and E (the list
// of the orders of a range of months).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp852.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/yes_no.h"
#include "treasury/form.h"
#include "treasury/messages.h"
#include "treasury/period.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

constexpr int kAccepted = 0, kEnter = 13, kUp = 72, kEsc = 79;

// Looks only at the last entry: the index is sorted and deleted orders carry number 0 at its
// front, so 0, 0, 5 has a live order and 0, 0 has none.
bool has_live_orders(const OrderFile& f) { return !f.index().empty() && f.index().back().order_number != 0; }

// Why the deletion's number step refuses a key.
constexpr char kNumberKeys[] = "Tastati numarul ordinului si Enter; Esc iese.";

const payment_order& highest(const OrderFile& f) { return f.record(f.index().back().record); }

// A month 1 to 12, not below `least`, asked at the cursor with the month
// of the run shown and taken on Enter.
unsigned ask_month(unsigned least) {
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%02u", static_cast<unsigned>(start.ILUNA));
    gotoxy(x, y);
    char buf[8] = "";
    int k = citire_numar(2, 0, 0, buf);
    unsigned long v = 0;
    if (k == kEnter)
      v = start.ILUNA;
    else if (k == kAccepted)
      v = std::strtoul(buf, nullptr, 10);
    // The run's month is tested like a typed one: with least 5 and ILUNA 3, Enter is refused. Any
    // other key leaves v at 0, so only a valid month ends the loop.
    if ((k == kEnter || k == kAccepted) && v >= least && v >= 1 && v <= 12) return static_cast<unsigned>(v);
    refuse_outside(note, least > 1 ? least : 1, 12);
  }
}

// The order's text in the list: up to 20 characters of the explanation and
// a blank, then the obligation's name, padded or cut to 72.
std::string list_text(const payment_order& o) {
  // The explanation is a fixed 60-byte field with no promise of a NUL, so 20 bytes are copied and
  // terminated before trimming.
  char expl[21];
  std::memcpy(expl, o.explanation, 20);
  expl[20] = '\0';
  std::string t = trimmed(expl);
  if (!t.empty()) t += ' ';
  t += trimmed(o.obligation_name);
  // Exactly 72 characters, because editare prints the text as two halves of 36 and reads the
  // second from offset 36.
  t.resize(72, ' ');
  return t;
}

constexpr const char kTop[] = "┌─────┬───┬────┬────────┬──────────────┬─────┬────────────────────────────────────┐";
constexpr const char kHead[] = "│Numar│Tip│Luna│  Data  │          Suma│Banca│Explicatii                          │";
constexpr const char kRule[] = "├─────┼───┼────┼────────┼──────────────┼─────┼────────────────────────────────────┤";
constexpr const char kBottom[] = "└─────┴───┴────┴────────┴──────────────┴─────┴────────────────────────────────────┘";
constexpr const char kLine1[] = "│%5u│ %u │ %02u │%02u/%02u/%02u│%14.14s│%4u │%-36.36s│";
constexpr const char kLine2[] = "│     │   │    │        │              │ %03u │%36.36s│";

// The frame lines and row formats in code page 852, converted once.
struct ListFrames {
  // Each frame character is several bytes in UTF-8 but one in code page 852, so a converted frame
  // line is 83 bytes for its 83 columns; the % formats are ASCII and come through unchanged.
  std::string top = plat::utf8_to_cp852(kTop), head = plat::utf8_to_cp852(kHead), rule = plat::utf8_to_cp852(kRule),
              bottom = plat::utf8_to_cp852(kBottom), line1 = plat::utf8_to_cp852(kLine1),
              line2 = plat::utf8_to_cp852(kLine2);
};
const ListFrames& frames() {
  static const ListFrames f;
  return f;
}

void emit(const std::string& text) {
  char row[512];
  std::snprintf(row, sizeof row, "%s", text.c_str());
  Scr(row);
}

}  // namespace

void stergeri(TreasuryState& s) {
  OrderFile& f = s.orders;
  if (!has_live_orders(f)) return;
  // A copy, since the form keeps showing it while remove changes the records. After a refusal or a
  // declined deletion it stays, so Enter then takes the order last shown.
  payment_order o = highest(f);
  // A number refused, said over the form once it is drawn again.
  StatusLine number_note;
  for (;;) {
    // The number step.
    reafis(o, s.taxes, "STERGERI");
    number_note.redrawn();
    gotoxy(8, 4);
    char buf[16] = "";
    int k = citire_numar(4, 0, 0, buf);
    if (k == kEsc || k == kUp) return;
    unsigned long v;
    if (k == kEnter)
      v = o.order_number;
    else if (k == kAccepted)
      v = std::strtoul(buf, nullptr, 10);
    else {
      number_note.refuse_later(kNumberKeys);
      continue;
    }
    // Checked before the cast to 16 bits, where 65537 would become 1 and find another order; 0
    // would match the deleted entries.
    if (v == 0 || v > 65535) {
      number_note.refuse_later(v == 0 ? msg::kNumberZero : msg::kNumberTooLarge);
      continue;
    }
    Search found = f.caut(static_cast<uint16_t>(v));
    if (!found.found) {
      eroare(msg::kNoSuchOrder);
      continue;
    }
    if (f.record(f.index()[found.loc].record).order_number == 0) {
      eroare(msg::kAlreadyDeleted);
      continue;
    }
    o = f.record(f.index()[found.loc].record);
    // The answer step.
    reafis(o, s.taxes, "STERGERI");
    gotoxy(76, 4);
    if (!read_d_n()) continue;
    // remove takes the index position, not the record number, and moves the entry to the front, so
    // found.loc is stale afterwards.
    f.remove(found.loc);
    if (!has_live_orders(f)) return;
    o = highest(f);
  }
}

void editare(TreasuryState& s) {
  const OrderFile& f = s.orders;
  if (!has_live_orders(f)) return;
  cprintf("\nDe la luna:");
  unsigned first = ask_month(1);
  cprintf("   Pana la luna:");
  unsigned last = ask_month(first);
  unsigned year2 = start.IANUL % 100u;
  if (listing.nrpag == 0) cernrpag();
  // A page counted as full makes the first accepted order start page 1 through the same test as
  // later pages.
  listing.nr = listing.nrpag;
  listing.pag = 0;

  const auto& index = f.index();
  // remove clears only the order number and leaves the period fields, so the month test alone
  // would still list deleted orders.
  auto accepted = [&](size_t i) {
    if (index[i].order_number == 0) return false;
    return in_month_range(f.record(index[i].record), first, last, year2);
  };
  size_t end = 0;  // one past the last order listed
  for (size_t i = 0; i < index.size(); ++i)
    if (accepted(i)) end = i + 1;

  char row[512];
  for (size_t i = 0; i < end; ++i) {
    if (!accepted(i)) continue;
    const payment_order& o = f.record(index[i].record);
    // An order takes three lines, two rows and a rule, after four lines of heading. With nrpag 60
    // the count goes 4, 7, up to 58 after 18 orders, and the next one starts a new page.
    if (listing.nr + 3 > listing.nrpag) {
      if (apasa()) return;
      ++listing.pag;
      char name[84];
      std::snprintf(name, sizeof name, "%s", trimmed(f.header().unit_name).c_str());
      expand1(name, 83);
      Scr(name);
      emit(frames().top);
      emit(frames().head);
      emit(frames().rule);
      listing.nr = 4;
    }
    listing.nr = static_cast<uint16_t>(listing.nr + 3);
    char amount[kNumberTextRoom] = "";
    Scr2(o.amount, amount, 2);
    std::string text = list_text(o);
    std::snprintf(row, sizeof row, frames().line1.c_str(), static_cast<unsigned>(o.order_number),
                  static_cast<unsigned>(o.order_kind), o.period_month % 100u, o.payment_date.day % 100u,
                  o.payment_date.month % 100u, o.payment_date.year % 100u, amount,
                  static_cast<unsigned>(o.payer_slot), text.c_str());
    Scr(row);
    std::snprintf(row, sizeof row, frames().line2.c_str(), o.treasury_code % 1000u, text.c_str() + 36);
    Scr(row);
    size_t next = i + 1;
    while (next < end && !accepted(next)) ++next;
    // Must agree with the page test at the top of the loop, so that the last order on a page gets
    // the bottom border instead of a rule.
    bool closes = next >= end || listing.nr + 3 > listing.nrpag;
    emit(closes ? frames().bottom : frames().rule);
  }
  if (listing.pag > 0) inapoi();
}

}  // namespace treasury
