// The control list: start-up, summary, selection and the listing.
#include "vat/control_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "records/unit_header.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/yes_no.h"
#include "vat/frame.h"
#include "vat/messages.h"

namespace vat {

namespace {

// Single-line box characters of code page 852.
constexpr char V = '\xB3', H = '\xC4';
// These are one-byte strings, not chars, because rule_row takes its corners as const char*;
// page_header relies on the single byte when it replaces the last character of a row.
constexpr char kTopLeft[] = "\xDA", kTopMid[] = "\xC2", kTopRight[] = "\xBF";
constexpr char kMidLeft[] = "\xC3", kCross[] = "\xC5", kMidRight[] = "\xB4";
constexpr char kBottomLeft[] = "\xC0", kBottomMid[] = "\xC1", kBottomRight[] = "\xD9";

// A zero or negative n gives an empty string, so callers may pass a difference of widths without
// testing its sign.
std::string runs(int n, char c) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, c); }

// Right-aligned in w cells.
std::string right(const std::string& s, int w) {
  // Text wider than w comes back whole, not cut, so the column must already have been sized by
  // size_columns for the row to stay aligned.
  return static_cast<int>(s.size()) >= w ? s : runs(w - static_cast<int>(s.size()), ' ') + s;
}

// Returns exactly w bytes: the buffer holds the longer of w and the text plus a zero byte, expand
// works on it in place, and anything past w is dropped.
std::string spread(const char* text, int w) {
  std::string buf(static_cast<size_t>(std::max<int>(w, static_cast<int>(std::strlen(text)))) + 1, '\0');
  std::memcpy(buf.data(), text, std::strlen(text));
  expand(buf.data(), static_cast<uint16_t>(w));
  return std::string(buf.c_str(), static_cast<size_t>(w));
}

std::string centred(const char* text, int w) {
  std::string buf(static_cast<size_t>(std::max<int>(w, static_cast<int>(std::strlen(text)))) + 1, '\0');
  std::memcpy(buf.data(), text, std::strlen(text));
  expand1(buf.data(), static_cast<uint16_t>(w));
  return std::string(buf.c_str(), static_cast<size_t>(w));
}

// The result is not padded here; the row builders pass it through right() to fill the column.
std::string amount(double v, int ndec) {
  char out[64] = "";
  Scr2(v, out, static_cast<uint8_t>(ndec));
  return out;
}

// Measures an amount into a column: the widest integer part and the most
// decimals.
void measure(ControlTable& t, int column, double v) {
  // The two maxima are kept apart, so they may come from different amounts: 12345 and 1.25 give 5
  // integer places and 2 decimals, which size_columns later turns into 5 + 2 + 1 = 8 cells.
  uint8_t w = 0, nd = 0;
  Aflu2(v, &w, &nd);
  t.cif[column] = std::max<uint16_t>(t.cif[column], w);
  t.zec[column] = std::max<uint8_t>(t.zec[column], nd);
}

// Only trailing spaces of the 40-byte field are trimmed, and a zero byte counts as a character. A
// blank name gives 0, and size_columns then applies its minimum for the column.
size_t name_length(const char* name) {
  size_t n = 40;
  while (n > 0 && name[n - 1] == ' ') --n;
  return n;
}

// The product name heading a product pair.
const char* product_name(int pair) { return cereal[pair - kRatePairs].name; }

// The pair of a reverse-charge product.
int product_pair(uint8_t product_code) { return kRatePairs + product_code; }

// The printed pairs, in column order.
std::vector<int> printed_pairs(const ControlTable& t) {
  // One non-zero width is enough to print the pair, so this is meaningful only after size_columns,
  // which gives both columns of such a pair a width.
  std::vector<int> v;
  for (int p = 0; p < kPairs; ++p)
    if (t.cif[8 + 2 * p] || t.cif[9 + 2 * p]) v.push_back(p);
  return v;
}

// The extra cell is the vertical rule between the two columns, which a heading spanning the pair
// covers.
int pair_width(const ControlTable& t, int p) { return t.cif[8 + 2 * p] + t.cif[9 + 2 * p] + 1; }

// The sums of a record's six slots, each amount read through the packed
// record (never through a pointer to a misaligned double).
double base_sum(const vat_transaction_record& r) {
  double s = 0;
  for (int i = 0; i < kSlots; ++i) s += r.base[i];
  return s;
}
double vat_sum(const vat_transaction_record& r) {
  double s = 0;
  for (int i = 0; i < kSlots; ++i) s += r.vat[i];
  return s;
}

}  // namespace

// Works in stages whose order matters: integer widths and decimals are gathered from the rows,
// then from the totals; only then are decimals added to the widths, minimums applied and the row
// length summed.
void size_columns(ControlTable& t) {
  // The totals and row counts are accumulated below, so without this clearing a second call on the
  // same table would count its rows twice.
  std::memset(t.cif, 0, sizeof t.cif);
  std::memset(t.zec, 0, sizeof t.zec);
  std::memset(t.total_base, 0, sizeof t.total_base);
  std::memset(t.total_vat, 0, sizeof t.total_vat);
  std::memset(t.bit_rows, 0, sizeof t.bit_rows);
  t.ro_mark = false;
  const RateColumns rates = rate_columns(*t.rates);
  char text[64];
  for (uint32_t i = 0; i < t.rows.size(); ++i) {
    vat_transaction_record r;
    std::memcpy(&r, t.rows[i], sizeof r);
    // snprintf returns the full length of the formatted text, which is the width needed. Columns 3
    // and 5 are not measured because they get fixed widths below.
    auto widen = [&](int c, int n) { t.cif[c] = std::max<uint16_t>(t.cif[c], static_cast<uint16_t>(n)); };
    widen(0, std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(i + 1)));
    widen(1, std::snprintf(text, sizeof text, "%u", r.error));
    widen(2, std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(r.doc_number)));
    widen(4, std::snprintf(text, sizeof text, "%u", r.invoice_count));
    widen(6, std::snprintf(text, sizeof text, "%.0f", r.fiscal_code));
    widen(7, static_cast<int>(name_length(r.partner_name)));
    // Bit 0 of doc_kind chooses the total row and the RO mark; record_row prints the remaining
    // bits as the type. A doc_kind of 3 is thus type 1 with RO, and 2 is type 1 without it.
    int bit = r.doc_kind & 1;
    if (bit) t.ro_mark = true;
    ++t.bit_rows[bit];
    for (int s = 0; s < kSlots; ++s) {
      int p = rate_column(rates, r, s);
      // Zero amounts are not measured, so a rate pair holding nothing but zeros keeps width 0 and
      // is left out of the table.
      if (r.base[s] != 0) measure(t, 8 + 2 * p, r.base[s]);
      if (r.vat[s] != 0) measure(t, 9 + 2 * p, r.vat[s]);
      t.total_base[bit][p] += r.base[s];
      t.total_vat[bit][p] += r.vat[s];
    }
    // A record with a product is counted twice, under its rate pairs and again under its product
    // pair, so the totals must not be added across all pairs.
    if (r.product_code != 0) {
      int p = product_pair(r.product_code);
      double b = base_sum(r), v = vat_sum(r);
      measure(t, 8 + 2 * p, b);
      measure(t, 9 + 2 * p, v);
      t.total_base[bit][p] += b;
      t.total_vat[bit][p] += v;
    }
  }
  // A total can be wider than every amount in its column: 600 and 700 need three places, their sum
  // 1300 needs four. This must precede the next loop, because measure compares integer places
  // only.
  for (int p = 0; p < kPairs; ++p)
    for (int bit = 0; bit < 2; ++bit) {
      if (t.total_base[bit][p] != 0) measure(t, 8 + 2 * p, t.total_base[bit][p]);
      if (t.total_vat[bit][p] != 0) measure(t, 9 + 2 * p, t.total_vat[bit][p]);
    }
  for (int c = 0; c < kColumns; ++c) {
    // A single decimal is widened to two. With 12.5 as the widest amount, the column gets 2 + 2 +
    // 1 = 5 cells, enough for 12.50; whole-number columns get no decimal point.
    if (t.zec[c] == 1) t.zec[c] = 2;
    if (t.zec[c]) t.cif[c] = static_cast<uint16_t>(t.cif[c] + t.zec[c] + 1);
  }
  // Two cells for the "RO" prefix, which record_row takes off again before padding the code. An
  // 8-digit code gives a column of 10.
  if (t.ro_mark) t.cif[6] = static_cast<uint16_t>(t.cif[6] + 2);
  // The minimums in this block are the lengths of the headings page_header puts there, such as
  // "crt", "are", "Numar", "C.U.I." and "Denumire".
  t.cif[0] = std::max<uint16_t>(t.cif[0], 3);
  t.cif[1] = std::max<uint16_t>(t.cif[1], 3);
  t.cif[2] = std::max<uint16_t>(t.cif[2], 5);
  t.cif[3] = 3;
  // The invoice count keeps its two places unless a count needs more.
  t.cif[4] = std::max<uint16_t>(t.cif[4], 2);
  t.cif[5] = 10;
  t.cif[6] = std::max<uint16_t>(t.cif[6], 6);
  t.cif[7] = std::max<uint16_t>(t.cif[7], 8);
  for (int p = 0; p < kPairs; ++p) {
    uint16_t &b = t.cif[8 + 2 * p], &v = t.cif[9 + 2 * p];
    // A pair without values must stay at 0, since printed_pairs, rule_row and the row length all
    // take 0 as not printed.
    if (!b && !v) continue;
    if (p < kRatePairs) {
      b = std::max<uint16_t>(b, 4);
      v = std::max<uint16_t>(v, 3);
    } else {
      if (!b) b = 4;
      if (!v) v = 3;
      size_t name = std::strlen(product_name(p));
      // Widens the narrower column, or the VAT column on a tie, until the product name fits above
      // the pair. For a 12-character name over widths 4 and 3 it ends with 5 and 6, as 5 + 6 + 1 =
      // 12.
      while (static_cast<size_t>(b + v + 1) < name) {
        if (b < v)
          ++b;
        else
          ++v;
      }
    }
  }
  // One cell for the left border, then each printed column with the rule to its right: widths 3
  // and 5 alone would give 1 + 4 + 6 = 11.
  t.row_length = 1;
  for (int c = 0; c < kColumns; ++c)
    if (t.cif[c]) t.row_length += t.cif[c] + 1u;
}

std::string rule_row(const ControlTable& t, const char* left, const char* mid, const char* right_end) {
  std::string s = left;
  for (int c = 0; c < kColumns; ++c)
    if (t.cif[c]) s += runs(t.cif[c], H) + mid;
  // The loop leaves a junction after the last column too; it is exchanged here for the right-hand
  // end. This needs at least one printed column, which the minimums in size_columns ensure.
  s.replace(s.size() - std::strlen(mid), std::strlen(mid), right_end);
  return s;
}

std::vector<std::string> page_header(const ControlTable& t, const declaration_identification& decl, unsigned page) {
  std::vector<std::string> rows;
  int len = static_cast<int>(t.row_length);
  // The extra zero byte ends the text, because the row is read back as a C string.
  std::string line(static_cast<size_t>(len) + 1, '\0');
  char pag[16];
  std::snprintf(pag, sizeof pag, "Pag:%u", page);
  expand2(decl.name, sizeof decl.name, pag, static_cast<uint16_t>(std::strlen(pag)), line.data(), static_cast<uint16_t>(len));
  rows.push_back(line.c_str());

  char title[96];
  // n is the length of the side's text and so the place where the period is appended.
  int n = std::snprintf(title, sizeof title, "%s",
                        t.side == kPurchase ? "394 ACHIZITII de la furnizori " : "394 LIVRARI catre clienti ");
  unsigned m = start.ILUNA, y = start.IANUL;
  // The quarter and half-year numbers are whole divisions, so ILUNA has to be the last month of
  // the period: 6 gives trim.2 or sem.1. Another vat_period value leaves the title without a
  // period.
  if (decl.vat_period == 1) std::snprintf(title + n, sizeof title - n, "luna %02u/%04u", m, y);
  if (decl.vat_period == 3) std::snprintf(title + n, sizeof title - n, "trim.%u/%04u", m / 3, y);
  if (decl.vat_period == 6) std::snprintf(title + n, sizeof title - n, "sem.%u/%04u", m / 6, y);
  rows.push_back(spread(title, len));

  std::vector<int> pairs = printed_pairs(t);
  // The spanning headings also cover the inner rules: three between the four document columns, one
  // between the two partner columns. Document widths 5, 3, 2 and 10 give 23.
  int doc = t.cif[2] + t.cif[3] + t.cif[4] + t.cif[5] + 3, partner = t.cif[6] + t.cif[7] + 1;
  std::string top = kTopLeft;
  for (int w : {static_cast<int>(t.cif[0]), static_cast<int>(t.cif[1]), doc, partner}) top += runs(w, H) + kTopMid;
  for (int p : pairs) top += runs(pair_width(t, p), H) + kTopMid;
  top.replace(top.size() - 1, 1, kTopRight);
  rows.push_back(top);

  std::string h1 = std::string(1, V) + right("Nu", t.cif[0]) + V + right("Cod", t.cif[1]) + V + spread("DOCUMENT", doc) + V +
                   spread(t.side == kPurchase ? "FURNIZOR" : "CLIENT", partner) + V;
  const RateColumns rates = rate_columns(*t.rates);
  for (int p : pairs) {
    char head[64];
    if (p < kRatePairs)
      std::snprintf(head, sizeof head, "TVA %u %%", rates[p]);
    h1 += (p < kRatePairs ? centred(head, pair_width(t, p)) : spread(product_name(p), pair_width(t, p))) + V;
  }
  rows.push_back(h1);

  // The first two headings read downwards over three rows ("Nu", "mar", "crt" and "Cod", "ero",
  // "are"), so no horizontal rule crosses them and it starts only after the second column.
  std::string h2 = std::string(1, V) + right("mar", t.cif[0]) + V + right("ero", t.cif[1]) + kMidLeft;
  h2 += runs(t.cif[2], H) + kTopMid + runs(t.cif[3], H) + kTopMid + runs(t.cif[4], H) + kTopMid + runs(t.cif[5], H) + kCross;
  h2 += runs(t.cif[6], H) + kTopMid + runs(t.cif[7], H) + kCross;
  for (int p : pairs) h2 += runs(t.cif[8 + 2 * p], H) + kTopMid + runs(t.cif[9 + 2 * p], H) + kCross;
  // The last junction comes from the last printed pair, or from the partner columns when no pair
  // is printed; either way it meets the right border.
  h2.replace(h2.size() - 1, 1, kMidRight);
  rows.push_back(h2);

  std::string h3 = std::string(1, V) + right("crt", t.cif[0]) + V + right("are", t.cif[1]) + V + right("Numar", t.cif[2]) + V +
                   right("Tip", t.cif[3]) + V + right("NF", t.cif[4]) + V + "   Data   " + V + spread("C.U.I.", t.cif[6]) + V +
                   spread("Denumire", t.cif[7]) + V;
  for (int p : pairs) h3 += right("Baza", t.cif[8 + 2 * p]) + V + right("TVA", t.cif[9 + 2 * p]) + V;
  rows.push_back(h3);
  rows.push_back(rule_row(t, kMidLeft, kCross, kMidRight));
  return rows;
}

// The table must have been through size_columns with this record among its rows; otherwise values
// may overrun their cells or amounts may have no column.
std::string record_row(const ControlTable& t, uint32_t running, const vat_transaction_record& rec) {
  vat_transaction_record r;
  std::memcpy(&r, &rec, sizeof r);
  char date[16];
  // Day and month come from the record, the year from the start data. The text is 10 characters
  // long, the fixed width of column 5.
  std::snprintf(date, sizeof date, "%02u/%02u/%04u", r.day, r.month, static_cast<unsigned>(start.IANUL));
  // Error code 0 prints as a blank, and a code such as 7 as " 7 ", centred in the three-cell
  // minimum of the column.
  std::string s = std::string(1, V) + right(std::to_string(running), t.cif[0]) + V + ' ' +
                  static_cast<char>(r.error ? '0' + r.error : ' ') + ' ' + V + right(std::to_string(r.doc_number), t.cif[2]) +
                  V + right(std::to_string(r.doc_kind >> 1), t.cif[3]) + V + right(std::to_string(r.invoice_count), t.cif[4]) +
                  V + date + V;
  int code_width = t.cif[6];
  if (t.ro_mark) {
    s += (r.doc_kind & 1) ? "RO" : "  ";
    code_width -= 2;
  }
  char code[32];
  std::snprintf(code, sizeof code, "%.0f", r.fiscal_code);
  s += code + runs(code_width - static_cast<int>(std::strlen(code)), ' ');
  s += V;
  // Zero bytes in the name become spaces, because write_row hands the row on as a C string and
  // would end it at the first one.
  std::string name(r.partner_name, std::min<size_t>(t.cif[7], 40));
  for (char& c : name)
    if (c == '\0') c = ' ';
  s += right(name, t.cif[7]) + V;
  const RateColumns rates = rate_columns(*t.rates);
  for (int p : printed_pairs(t)) {
    double b = 0, v = 0;
    if (p < kRatePairs) {
      // All six slots are scanned because more than one may map to the same pair; their amounts
      // are then added. size_columns uses the same rate_column mapping, so rows and totals agree.
      for (int slot = 0; slot < kSlots; ++slot)
        if (rate_column(rates, r, slot) == p) {
          b += r.base[slot];
          v += r.vat[slot];
        }
    } else if (product_pair(r.product_code) == p) {
      b = base_sum(r);
      v = vat_sum(r);
    }
    s += right(amount(b, t.zec[8 + 2 * p]), t.cif[8 + 2 * p]) + V + right(amount(v, t.zec[9 + 2 * p]), t.cif[9 + 2 * p]) + V;
  }
  return s;
}

std::string total_row(const ControlTable& t, int bit) {
  if (t.bit_rows[bit] == 0) return "";
  std::string s(1, V);
  // Blank cells for columns 0 to 6 keep the vertical rules in line; "Total" stands in the name
  // column, whose minimum of 8 has room for it.
  for (int c = 0; c < 7; ++c) s += runs(t.cif[c], ' ') + V;
  s += right("Total", t.cif[7]) + V;
  for (int p : printed_pairs(t))
    s += right(amount(t.total_base[bit][p], t.zec[8 + 2 * p]), t.cif[8 + 2 * p]) + V +
         right(amount(t.total_vat[bit][p], t.zec[9 + 2 * p]), t.cif[9 + 2 * p]) + V;
  return s;
}

namespace {

void write_row(const std::string& row) {
  // Scr takes a writable buffer, so it gets a copy and the caller's row stays untouched.
  std::string copy = row;
  Scr(copy.data());
}

// The page header when k more rows would not fit.
void need_rows(const ControlTable& t, const declaration_identification& decl, unsigned k) {
  // With nrpag 60 and nr 58, two more rows still fit and three start a new page.
  if (listing.nr + k <= listing.nrpag) return;
  // A non-zero answer from apasa ends the program before the next page is begun.
  if (apasa()) plat::exit_program(0);
  ++listing.pag;
  for (const std::string& row : page_header(t, decl, listing.pag)) write_row(row);
  // Must equal the number of rows page_header returns, or the page count drifts.
  listing.nr = 7;
}

[[noreturn]] void print_listing(ControlTable& t, const declaration_identification& decl) {
  cprintf("\nCalcul cap tabel:%lu/", static_cast<unsigned long>(t.rows.size()));
  size_columns(t);
  cprintf("\nRandul are %u caractere.", static_cast<unsigned>(t.row_length));
  cprintf(" Subliniat (D,N):");
  bool underline = read_d_n();
  cernrpag();
  listing.pag = 0;
  for (uint32_t i = 0; i < t.rows.size(); ++i) {
    need_rows(t, decl, underline ? 2 : 1);
    write_row(record_row(t, i + 1, *t.rows[i]));
    ++listing.nr;
    if (underline) {
      // The underline closes the page when no further row and its
      // underline would fit after it.
      bool room = listing.nr + 1 + 2 <= listing.nrpag;
      write_row(room ? rule_row(t, kMidLeft, kCross, kMidRight) : rule_row(t, kBottomLeft, kBottomMid, kBottomRight));
      ++listing.nr;
    }
  }
  if (listing.nr + 2 > listing.nrpag) {
    // Asking for more rows than a page holds forces a new page whatever nr is. The header's
    // closing rule then separates the headings from the totals.
    need_rows(t, decl, listing.nrpag + 1);
  } else if (!underline) {
    // Needed only without underlining; otherwise the last record's underline already separates it
    // from the totals.
    write_row(rule_row(t, kMidLeft, kCross, kMidRight));
    ++listing.nr;
  }
  for (int bit = 0; bit < 2; ++bit)
    if (t.bit_rows[bit] != 0) write_row(total_row(t, bit));
  write_row(rule_row(t, kBottomLeft, kBottomMid, kBottomRight));
  write_row("");
  gatov();
}

}  // namespace

void run_control_list(const ControlEdition& edition, int argc, char** argv) {
  start_vat_program(argc, argv, edition.title, "Lista de control 394");
  read_unit_header(start.pathd, patch_name(nume_ant));
  if (start.IANUL < 2016 || (start.IANUL == 2016 && start.ILUNA < 7)) fail_fast("Numai incepand cu iukue 2016.");
  declaration_identification decl = read_declaration_for_vat("\nIntra pe 35 si pune datele societatii.");
  // Stopping here also means that page_header never sees a period of 0.
  if (decl.vat_period == 0) fail_fast("\nIn 35 figureaza ca neplatitor de TVA.");

  std::string name = base_name();
  BaseFile base = read_base(start.pathd, name.c_str());
  // A base of the wrong length is refused and kept.
  if (!base.length_ok) fail_fast("\nFisier %s corupt.", name.c_str());
  ErrorCounts counts{};
  uint32_t bad = 0;
  {
    Progress p(name.c_str(), static_cast<uint32_t>(base.records.size()));
    for (uint32_t i = 0; i < base.records.size(); ++i) {
      p.tick(i);
      // Faulty records are only counted here; the selection loop tests each record again and skips
      // them.
      if (record_fault(base.records[i])) ++bad;
    }
    p.done();
  }
  count_errors(base.records, counts);
  if (bad) {
    cprintf(kBadRecords, name.c_str(), static_cast<unsigned long>(bad));
    // A pause to read the count before the summary: the key is taken.
    typed_key();
  }
  show_summary(counts, matrice_control);

  cprintf("\n1.Achizitii de la furnizori");
  cprintf("\n2.Livrari   catre clienti");
  // The digit serves both as the side compared with each record and, less one, as the row of
  // counts.
  int opt = ask_digit("\nOptiune (1,2):", "12");
  clrscr();
  cprintf("\nSelectati tipurile de inregistrari.");
  bool mask[kErrorCodes] = {};
  bool any = false;
  for (int j = 0; j < kErrorCodes; ++j) {
    // Codes with no records on the chosen side are not asked about and stay unselected.
    if (counts[opt - 1][j] == 0) continue;
    cprintf("\n%-30.30s (D,N):", erori[j]);
    mask[j] = read_d_n();
    any = any || mask[j];
  }
  if (!any) plat::exit_program(0);

  ALLOC();
  ControlTable t;
  t.side = static_cast<uint8_t>(opt);
  t.rates = edition.rates;
  struct Entry {
    uint32_t doc_number;
    uint32_t record;
  };
  std::vector<Entry> entries;
  {
    Progress p(name.c_str(), static_cast<uint32_t>(base.records.size()));
    for (uint32_t i = 0; i < base.records.size(); ++i) {
      p.tick(i);
      const vat_transaction_record& r = base.records[i];
      // The order of the tests matters: the error code is used as an index into mask only for a
      // record that is not faulty and is on the chosen side.
      if (record_fault(r) || r.side != opt || !mask[r.error]) continue;
      // The index and the sort's second area.
      arena_check((entries.size() + 1) * 2 * sizeof(Entry));
      entries.push_back({r.doc_number, i});
    }
    p.done();
  }
  cprintf("%lu Sortare", static_cast<unsigned long>(entries.size()));
  // Equal document numbers fall back to the position in the base, because std::sort does not keep
  // the order of equal entries by itself.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.doc_number != b.doc_number ? a.doc_number < b.doc_number : a.record < b.record;
  });
  if (entries.empty()) fail_fast("\nNu exista inregistrari selectate.");
  // The rows point into base.records, so the base must stay alive and unchanged until the listing
  // is printed.
  for (const Entry& e : entries) t.rows.push_back(&base.records[e.record]);
  print_listing(t, decl);
}

}  // namespace vat
