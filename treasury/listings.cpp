// Menu options F and O: the statements of the period's payments that the
// unit hands to the treasury, one of the pay-in slips and one of the
// payment orders paid from treasury accounts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "toolkit/console.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "treasury/listings.h"
#include "treasury/messages.h"
#include "treasury/period.h"
#include "treasury/prompts.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

// Kinds 2 and 3 are the slips: the import writes 3, and 2 is the kind the order form takes when a
// slip is typed by hand. Kinds 0 and 1 are the payment orders in the same way.
bool pay_in_slip(const payment_order& o) { return o.order_kind == 2 || o.order_kind == 3; }
// Characters 5 to 8 of the payer's IBAN name its bank, so an order paid from an account at any
// other bank stays out of the statement.
bool treasury_order(const payment_order& o) {
  return (o.order_kind == 0 || o.order_kind == 1) && std::memcmp(o.payer_iban + 4, "TREZ", 4) == 0;
}

// The records of the range and of the period of the run that `take`
// accepts, in ascending number.
template <class Take>
std::vector<uint32_t> select(const OrderFile& f, const NumberRange& range, Take take) {
  std::vector<uint32_t> out;
  unsigned year2 = start.IANUL % 100u;
  const auto& index = f.index();
  // The lookup only gives a starting place; the two tests below still enforce the range. Stopping
  // at the first number above `range.to` relies on the index being in ascending order number.
  for (size_t i = f.caut(static_cast<uint16_t>(range.from)).loc; i < index.size(); ++i) {
    if (index[i].order_number > range.to) break;
    if (index[i].order_number < range.from) continue;
    const payment_order& o = f.record(index[i].record);
    // What is kept is the record's position, not a copy, so the callers go back to the order file
    // for each order.
    if (in_run_period(o, start.ILUNA, year2) && take(o)) out.push_back(index[i].record);
  }
  return out;
}

// Amounts are held in hundredths of a leu: 12345 leaves 45 and has a fraction, 12300 leaves 0 and
// is whole lei.
bool has_fraction(double hundredths) { return std::fmod(hundredths, 100.0) != 0; }

// What a statement takes: the records, their total, and its decimals (2
// when any amount or the total has a fraction).
struct Taken {
  std::vector<uint32_t> records;
  // In hundredths of a leu, like the amounts it sums.
  double total = 0;
  uint8_t decimals = 0;
};

// Clears the screen, asks the range and selects; nothing taken says so.
template <class Take>
Taken take(const OrderFile& f, const char* from_prompt, const char* to_prompt, int digits, Take fits) {
  clrscr();
  NumberRange range = ask_range(from_prompt, to_prompt, digits);
  Taken t;
  t.records = select(f, range, fits);
  // An empty selection still returns normally, with total 0 and no decimals; both statements test
  // `records` and leave before printing anything.
  if (t.records.empty()) cprintf("%s", msg::kNothingToList);
  bool fraction = false;
  for (uint32_t r : t.records) {
    double a = f.record(r).amount;
    t.total += a;
    fraction = fraction || has_fraction(a);
  }
  // One setting serves the whole statement, so a single amount with a fraction gives every amount
  // and the total two decimals.
  t.decimals = fraction || has_fraction(t.total) ? 2 : 0;
  return t;
}

// Scr gets a writable copy, so the caller's text stays as it was and temporaries can be passed.
void emit(const std::string& text) {
  std::string row = text;
  Scr(row.data());
}

// A format with box characters, converted to code page 852, then filled.
template <class... Args>
std::string line(const char* utf8_format, Args... args) {
  // Only the format is converted, and before it is filled. Arguments are record bytes or text
  // already in the code page, and converting them as UTF-8 would damage them.
  std::string fmt = plat::utf8_to_cp852(utf8_format);
  // The first pass only measures. A formatting error gives a negative length, which is taken as 0
  // and yields an empty line.
  int n = std::snprintf(nullptr, 0, fmt.c_str(), args...);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), ' ');
  std::snprintf(out.data(), out.size() + 1, fmt.c_str(), args...);
  return out;
}

std::string repeat(const char* utf8, size_t n) {
  // A box character takes several bytes in UTF-8 but one in code page 852, so after conversion `n`
  // repeats fill exactly `n` columns.
  std::string one = plat::utf8_to_cp852(utf8), out;
  for (size_t i = 0; i < n; ++i) out += one;
  return out;
}

// The result is exactly `width` bytes, so it can stand between column borders; longer text is cut
// before it is expanded. The extra byte holds the terminator and is dropped at the end.
std::string spaced(const char* text, unsigned width) {
  std::string buf(width + 1, '\0');
  std::snprintf(buf.data(), buf.size(), "%s", text);
  expand(buf.data(), static_cast<uint16_t>(width));
  buf.resize(width);
  return buf;
}

std::string amount_text(double hundredths, uint8_t decimals) {
  char buf[kNumberTextRoom] = "";
  Scr2(hundredths, buf, decimals);
  return buf;
}

// ---- the pay-in slip statement ----

constexpr const char kSlipRule[] =
    "├────┼──────────┼─────────────────────────────┼────────────┼────────────────────────────────────────┤";

// Prints ten lines, the count that list_bord puts in `listing.nr` after calling it; a line added
// here must be added there. The title's width of 101 is that of the table: columns of 4, 10, 29,
// 12 and 40 plus six borders.
void cap_tabel(const payment_order_header& h) {
  char row[160];
  std::snprintf(row, sizeof row, "PLATITOR:%40.40s", h.unit_name);
  Scr(row);
  std::snprintf(row, sizeof row, "Cod de identificare fiscala:%13.13s", h.unit_fiscal_code);
  Scr(row);
  emit(trimmed(h.unit_address));
  emit("");
  emit(spaced("BORDEROU de PLATI cu FOAIE de VARSAMANT", 101));
  emit(line("┌────┬──────────┬─────────────────────────────┬────────────┬────────────────────────────────────────┐"));
  emit(line("│  Nu│          │Cod IBAN beneficiar          │            │                                        │"));
  emit(line("│ mar│   Data   ├─────────────────────────────┤       Suma │Natura obligatiei de plata              │"));
  emit(line("│  FV│  platii  │Nr.de evidenta a platii      │            │                                        │"));
  emit(line(kSlipRule));
}

}  // namespace

std::vector<std::string> wrap40(std::string text) {
  // Eight lines of 40. Longer text is cut here, and the padding lets the loop index up to position
  // 280 without a length check.
  text.resize(320, ' ');
  for (size_t b = 40; b <= 280; b += 40) {
    // `b + 1` marks that no blank was found. The search runs back from position `b`, the first of
    // the next line, so a word that ends exactly at the line's end stays whole.
    size_t j = b + 1;
    for (size_t k = b + 1; k-- > b - 40;)
      if (text[k] == ' ') {
        j = k;
        break;
      }
    if (j > b) continue;
    // The blank at `j` is dropped and the line filled up to `b`. With `b` 40 and the blank at 36,
    // four blanks fill 36 to 39 and the character at 37 moves to 40; the text grows by 3 and is
    // cut back to 320.
    text = text.substr(0, j) + std::string(b - j, ' ') + text.substr(j + 1);
    text.resize(320, ' ');
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < 8; ++i) {
    std::string l = text.substr(40 * i, 40);
    if (l.find_first_not_of(' ') == std::string::npos) break;
    lines.push_back(l);
  }
  while (lines.size() < 2) lines.emplace_back(40, ' ');
  // list_bord reads the first two lines unconditionally, which is why short text is filled up to
  // two.
  return lines;
}

namespace {

// Tax code 0 means the order has no tax, so the typed explanation is shown. For a code the list
// lacks, the period stands alone.
std::string slip_text(const payment_order& o, const std::vector<payable_tax_row>& taxes) {
  if (o.tax_code == 0) return std::string(o.explanation, 60);
  const payable_tax_row* row = find_tax(taxes, o.tax_code);
  std::string t = row ? trimmed(row->name) : std::string();
  char period[32];
  period_text(o, period, sizeof period);
  return t + period;
}

// ---- the payment order statement ----

unsigned digits(uint64_t v) {
  unsigned n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// Widths of the seven columns, without their borders. `width` adds one border after each column
// and one at the left: 3, 3, 10, 4, 24, 24 and 11 make 79, and the line is 87 wide.
struct Columns {
  unsigned c[7];
  unsigned width() const {
    unsigned w = 1;
    for (unsigned x : c) w += x + 1;
    return w;
  }
};

std::string border(const Columns& k, const char* left, const char* mid, const char* right, bool merge_ibans) {
  std::string out = plat::utf8_to_cp852(left);
  for (int i = 0; i < 7; ++i) {
    // The two IBAN columns become one span, with one more character in place of the border between
    // them; the extra `++i` skips the second column. Only the top edge is drawn so, above the
    // shared IBAN heading.
    if (merge_ibans && i == 4) {
      out += repeat("─", k.c[4] + k.c[5] + 1) + plat::utf8_to_cp852(mid);
      ++i;
      continue;
    }
    out += repeat("─", k.c[i]) + plat::utf8_to_cp852(i == 6 ? right : mid);
  }
  return out;
}

// Prints eight lines, the count list_bord_op sets in `listing.nr`. The headings subtract their own
// lengths from the widths, so the number columns need at least 3, the amount 4 and the text 11, or
// the padding would turn negative.
void cap_tabelo(const payment_order_header& h, const Columns& k) {
  int c0 = static_cast<int>(k.c[0]), c1 = static_cast<int>(k.c[1]), c2 = static_cast<int>(k.c[2]),
      c3 = static_cast<int>(k.c[3]), c4 = static_cast<int>(k.c[4]), c5 = static_cast<int>(k.c[5]),
      c6 = static_cast<int>(k.c[6]);
  unsigned w = k.width();
  char page[16];
  std::snprintf(page, sizeof page, "Pag:%u", static_cast<unsigned>(listing.pag));
  std::string head(w + 1, ' ');
  expand2(h.unit_name, 40, page, static_cast<uint16_t>(std::strlen(page)), head.data(), static_cast<uint16_t>(w));
  head.resize(w);
  emit(head);
  char row[64];
  std::snprintf(row, sizeof row, "CUI:%13.13s", h.unit_fiscal_code);
  Scr(row);
  emit(spaced("BORDEROU de PLATI cu ORDINE de PLATA", w));
  emit(border(k, "┌", "┬", "┐", true));
  emit(line("│%*sNu│%*sNu│%*s│%*s│%s│%*s│", c0 - 2, "", c1 - 2, "", c2, "", c3, "",
            spaced("IBAN", k.c[4] + k.c[5] + 1).c_str(), c6, ""));
  std::string d4 = repeat("─", k.c[4]), d5 = repeat("─", k.c[5]);
  // This row is part text, part rule: under the shared IBAN heading it draws the line that splits
  // the span into payer and beneficiary.
  emit(line("│%*smar│%*smar│D  a  t  a│%*sSuma├", c0 - 3, "", c1 - 3, "", c3 - 4, "") + d4 +
       plat::utf8_to_cp852("┬") + d5 + line("┤Explictatii%*s│", c6 - 11, ""));
  emit(line("│%*scrt│%*sOP│%*s│%*s│%s│%s│%*s│", c0 - 3, "", c1 - 2, "", c2, "", c3, "",
            spaced("PLATITOR", k.c[4]).c_str(), spaced("BENEFICIAR", k.c[5]).c_str(), c6, ""));
  emit(border(k, "├", "┼", "┤", false));
  (void)c4;
  (void)c5;
}

}  // namespace

void list_bord(TreasuryState& s) {
  const OrderFile& f = s.orders;
  Taken t = take(f, "\nDe   la FV numarul sau ENTER:", "\nPana la FV numarul sau ENTER:", 4, pay_in_slip);
  if (t.records.empty()) return;
  const std::vector<uint32_t>& taken = t.records;
  const double total = t.total;
  const uint8_t decimals = t.decimals;
  cernrpag();

  const payment_order_header& h = f.header();
  char row[512];
  for (uint32_t r : taken) {
    const payment_order& o = f.record(r);
    std::vector<std::string> text = wrap40(slip_text(o, s.taxes));
    // Each text line takes one printed line, and the rule below the slip one more. The count is
    // tested before printing, so a slip is not split between pages.
    unsigned rows = static_cast<unsigned>(text.size()) + 1;
    if (listing.nr + rows > listing.nrpag) {
      // Stopping the listing at a page break ends it.
      if (apasa()) return;
      ++listing.pag;
      cap_tabel(h);
      listing.nr = 10;
    }
    listing.nr = static_cast<uint16_t>(listing.nr + rows);
    const char* bi = o.beneficiary_iban;
    // Six groups of four with five blanks fill the 29 places of the column. The precisions stop
    // each read inside the fixed-length field, which need not end in a zero.
    emit(line("│%4u│%02u/%02u/%04u│%4.4s %4.4s %4.4s %4.4s %4.4s %4.4s│", static_cast<unsigned>(o.order_number),
              o.payment_date.day % 100u, o.payment_date.month % 100u, 2000u + o.payment_date.year % 100u, bi,
              bi + 4, bi + 8, bi + 12, bi + 16, bi + 20) +
         line("%11.11s │%40.40s│", amount_text(o.amount, decimals).c_str(), text[0].c_str()));
    // A slip for the unit itself shows the evidence code. When the beneficiary's code differs, as
    // the import sets it for an establishment, the line names that code instead.
    if (std::memcmp(o.beneficiary_fiscal_code, h.unit_fiscal_code, 13) == 0) {
      const char* e = o.payment_evidence_code;
      emit(line("│%4s│%10s│%4.4s %4.4s %4.4s %4.4s %4.4s %3.3s │%12s│%40.40s│", "", "", e, e + 4, e + 8, e + 12,
                e + 16, e + 20, "", text[1].c_str()));
    } else {
      std::string code = trimmed(o.beneficiary_fiscal_code);
      std::snprintf(row, sizeof row, "Sediul secundar CUI:%s", code.c_str());
      // The long label takes 20 characters, so a code of up to 9 fits in 29. A longer one gets the
      // short label of 15, which leaves room for all 13.
      if (std::strlen(row) > 29) std::snprintf(row, sizeof row, "Sediul sec.CUI:%s", code.c_str());
      std::string centred(std::max<size_t>(30, std::strlen(row) + 1), '\0');
      std::memcpy(centred.data(), row, std::strlen(row));
      expand1(centred.data(), 29);
      centred.resize(29);
      emit(line("│%4s│%10s│%s│%12s│%40.40s│", "", "", centred.c_str(), "", text[1].c_str()));
    }
    for (size_t i = 2; i < text.size(); ++i)
      emit(line("│%4s│%10s│%29s│%12s│%40.40s│", "", "", "", "", text[i].c_str()));
    emit(line(kSlipRule));
  }
  emit(line("│%4s│%10s│%24sTotal│%11.11s │%40s", "", "", "", amount_text(total, decimals).c_str(), ""));
  emit(line("└────┴──────────┴─────────────────────────────┴────────────┴────────────────────────────────────────┘"));
  inapoi();
}

void list_bord_op(TreasuryState& s) {
  const OrderFile& f = s.orders;
  Taken t = take(f, "\nDe   la OP numarul sau ENTER:", "\nPana la OK numarul sau ENTER:", 5, treasury_order);
  if (t.records.empty()) return;
  const std::vector<uint32_t>& taken = t.records;
  const double total = t.total;
  const uint8_t decimals = t.decimals;
  // The least widths the headings in cap_tabelo need; the loop only widens them.
  unsigned number_width = 3, amount_width = 4, text_width = 11;
  uint8_t w = 0, nd = 0;
  for (uint32_t r : taken) {
    const payment_order& o = f.record(r);
    double a = o.amount;
    number_width = std::max(number_width, digits(o.order_number));
    Aflu2(a, &w, &nd);
    amount_width = std::max<unsigned>(amount_width, w);
    text_width = std::max<unsigned>(text_width, static_cast<unsigned>(trimmed(o.explanation).size()));
  }
  // The total is measured too, as it can be wider than each amount: 60000 and 50000 have five
  // digits, their sum six.
  Aflu2(total, &w, &nd);
  amount_width = std::max<unsigned>(amount_width, w);
  // Room for the separator and two decimals.
  if (decimals) amount_width += 3;
  Columns k{{std::max(3u, digits(taken.size())), number_width, 10, amount_width, 24, 24, text_width}};
  int c0 = static_cast<int>(k.c[0]), c1 = static_cast<int>(k.c[1]), c2 = static_cast<int>(k.c[2]),
      c3 = static_cast<int>(k.c[3]), c4 = static_cast<int>(k.c[4]), c5 = static_cast<int>(k.c[5]),
      c6 = static_cast<int>(k.c[6]);

  if (listing.nrpag == 0) cernrpag();
  // Starting with a full page makes the first order print the heading, through the same test as
  // later page breaks.
  listing.nr = listing.nrpag;
  listing.pag = 0;
  const payment_order_header& h = f.header();
  unsigned running = 0;
  for (size_t i = 0; i < taken.size(); ++i) {
    const payment_order& o = f.record(taken[i]);
    if (listing.nr + 2 > listing.nrpag) {
      if (apasa()) return;
      ++listing.pag;
      cap_tabelo(h, k);
      listing.nr = 8;
    }
    listing.nr = static_cast<uint16_t>(listing.nr + 2);
    ++running;
    std::string amount = amount_text(o.amount, decimals), text = payment_details(o);
    emit(line("│%*u│%*u│%02u/%02u/%04u│%*.*s│%24.24s│%24.24s│", c0, running, c1,
              static_cast<unsigned>(o.order_number), o.payment_date.day % 100u, o.payment_date.month % 100u,
              2000u + o.payment_date.year % 100u, c3, c3, amount.c_str(), o.payer_iban, o.beneficiary_iban) +
         line("%*.*s│", c6, c6, text.c_str()));
    // Repeats the page test the next order will meet, so the table is closed before the break.
    // After the last order the rule stays open, because the total row follows.
    bool page_full = listing.nr + 2 > listing.nrpag && i + 1 < taken.size();
    emit(page_full ? border(k, "└", "┴", "┘", false) : border(k, "├", "┼", "┤", false));
  }
  emit(line("│%*s│%*s│%*sTotal│%*.*s│%*s│%*s│%*s│", c0, "", c1, "", c2 - 5, "", c3, c3,
            amount_text(total, decimals).c_str(), c4, "", c5, "", c6, ""));
  emit(border(k, "└", "┴", "┘", false));
  inapoi();
}

}  // namespace treasury
