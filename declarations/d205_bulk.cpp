// The D205 editor's commands over the whole list: the control listing
// (LC), the tax check (VI), the bulk operations on one income type (ST,
// AT, RT) and the take-over of last year's list (PI).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "declarations/d205_program.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/yes_no.h"

namespace d205 {

namespace {

constexpr char kH = '\xC4', kV = '\xB3';

// Why an answer is refused: an income type other than those of `Taxe`; a
// recode onto the type it comes from.
constexpr char kTypeCodes[] = "Cod taxa: 08, 09, 11, 12, 16, 18, 21, 22 sau 29; END sau Esc revine la meniu.";
// Holds a conversion for the old code, so recod_taxa formats it before handing it to the status
// line. kTypeCodes has none and is passed as it is.
constexpr char kSameType[] = "Codul nou trebuie sa difere de cel vechi (%02u).";

// Scr0 writes into a buffer of kNumberTextRoom characters. lista measures this same text for the
// column widths and amounts_cells prints it, so measured and printed lengths agree.
std::string number_text(double v) {
  char t[kNumberTextRoom];
  Scr0(v, t);
  return t;
}

// An income type asked with a two-digit field; 0 for Esc or End.
unsigned ask_type(const char* prompt) {
  // The cursor position is taken after the prompt, so a refused answer is blanked and typed again
  // in the same two columns instead of further down the screen.
  cprintf("%s", prompt);
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("  ");
    gotoxy(x, y);
    char t[8];
    int r = citire_numar(2, 0, 0, t);
    if (r == 79) return 0;
    // A return of 0 from citire_numar is the only case in which t is read. Any other key, except
    // 79, gives v = 0 and falls through to the refusal. A typed 9 and 09 both become 9.
    unsigned v = r == 0 ? static_cast<unsigned>(std::atoi(t)) : 0;
    if (r == 0 && is_income_type(v)) return v;
    note.refuse(kTypeCodes);
  }
}

void wait_key() { MYgetch(); }

// The result message of a bulk operation: none, one or several persons.
void result(unsigned long n, const std::string& none, const std::string& one, const std::string& many) {
  // Here `many` is itself a format and must hold exactly one %lu for the count, while `none` and
  // `one` go through "%s" and are printed literally. Texts over 159 characters are cut.
  char t[160];
  if (n == 0)
    std::snprintf(t, sizeof t, "%s", none.c_str());
  else if (n == 1)
    std::snprintf(t, sizeof t, "%s", one.c_str());
  else
    std::snprintf(t, sizeof t, many.c_str(), n);
  cprintf("%s", t);
  wait_key();
}

// Fills in the income codes before the count is known. A count meant for result() is therefore
// written %%lu: with code 9, "taxa %u de la %%lu persoane" becomes "taxa 9 de la %lu persoane",
// which result() completes.
std::string fmt(const char* f, unsigned a, unsigned b = 0) {
  char t[160];
  std::snprintf(t, sizeof t, f, a, b);
  return t;
}

// ---- LC ----

struct ListingTotals {
  // The four sums follow the order of the amount columns: Castig, Cheltuieli, Baza, Impozit. any()
  // looks at the sums and not at the count, so a type whose sums are all zero gets no total row.
  double sum[4] = {};
  unsigned long count = 0;
  bool any() const { return sum[0] != 0 || sum[1] != 0 || sum[2] != 0 || sum[3] != 0; }
};

struct Columns {
  int w[9];  // Nrcrt, Taxa, CNP, Er, name, Castig, Cheltuieli, Baza, Impozit
  // One column line on the left, then each cell with the line that closes it. With lista's
  // starting widths that is 1 + 67 + 9 = 77 characters. border() builds exactly this length.
  int lgrand() const {
    int n = 1;
    for (int x : w) n += x + 1;
    return n;
  }
};

std::string border(const Columns& c, char left, char mid, char right) {
  std::string s(1, left);
  for (int i = 0; i < 9; ++i) {
    s += std::string(static_cast<size_t>(c.w[i]), kH);
    s += i < 8 ? mid : right;
  }
  return s;
}

// Width and precision are both the column width, so a cell can't push the later ones out of line.
// A longer number would be cut, which is why lista widens the columns for all rows and totals
// beforehand.
std::string amounts_cells(const Columns& c, const double v[4]) {
  std::string s;
  char t[kNumberTextRoom + 8];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(t, sizeof t, "%*.*s%c", c.w[5 + i], c.w[5 + i], number_text(v[i]).c_str(), kV);
    s += t;
  }
  return s;
}

// Printed table lines go through here because listing.nr is what decides the page breaks. A line
// sent to Scr directly would not be counted and the page would overrun.
void row(const std::string& text) {
  std::string copy = text;
  Scr(copy.data());
  ++listing.nr;
}

void cap_tabel(const Ben& b, const Columns& c) {
  int lg = c.lgrand();
  // One character more than the line width leaves room for the terminator; row() reads the buffer
  // as a C string.
  std::string line(static_cast<size_t>(lg) + 1, ' ');
  char pag[16];
  std::snprintf(pag, sizeof pag, "Pag:%u", listing.pag);
  expand2(b.unit.id.name, sizeof b.unit.id.name, pag, static_cast<uint16_t>(std::strlen(pag)), line.data(),
          static_cast<uint16_t>(lg));
  row(line.c_str());
  std::string title(static_cast<size_t>(lg) + 1, '\0');
  std::snprintf(title.data(), title.size(), "Lista de control pentru Declaratia 205 pe anul %04u", start.IANUL);
  expand(title.data(), static_cast<uint16_t>(lg));
  row(title.c_str());
  row(border(c, '\xDA', '\xC2', '\xBF'));
  char h[512];
  // The paddings are the column width less the length of the heading. The starting widths in lista
  // are at least as long as the headings, so none is negative; printf would take a negative one as
  // left alignment and still pad.
  std::snprintf(h, sizeof h, "%c%*sNrcrt%cTaxa%c             %cEr%cNume si prenume%*s%c%*sCastig%c%*sCheltuieli%c%*sBaza%c%*sImpozit%c",
                kV, c.w[0] - 5, "", kV, kV, kV, kV, c.w[4] - 15, "", kV, c.w[5] - 6, "", kV, c.w[6] - 10, "", kV,
                c.w[7] - 4, "", kV, c.w[8] - 7, "", kV);
  row(h);
  row(border(c, '\xC3', '\xC5', '\xB4'));
  // Five lines have just gone out: unit and page, title, top border, headings, separator. The
  // count is set rather than kept, since nr still holds the previous page's value.
  listing.nr = 5;
}

}  // namespace

void lista(Ben& b) {
  // The work copy is written before browse_list reads b.w, so the entries and their rec positions
  // belong to the state that golesc leaves.
  golesc(b);
  clrscr();
  std::vector<ListEntry> all = browse_list(b.w);
  if (all.empty()) {
    cprintf("\nNu sunt inregistrari.");
    wait_key();
    return;
  }
  // Both arrays are indexed by the income code itself, hence 30 places for codes up to 29. `kinds`
  // counts the distinct codes found.
  bool present[30] = {}, masK[30] = {};
  unsigned kinds = 0;
  for (const ListEntry& e : all)
    if (e.type < 30 && !present[e.type]) {
      present[e.type] = true;
      ++kinds;
    }
  for (unsigned t = 1; t < 30; ++t) {
    // A code that ew_text doesn't know is never offered and stays unselected. When the list holds
    // a single kind, it is selected without a question.
    std::string ew = ew_text(*b.ed, t);
    if (!present[t] || ew == "?") continue;
    if (kinds == 1) {
      masK[t] = true;
      continue;
    }
    cprintf("\n%02u %-39.39s (D,N):", t, ew.c_str());
    masK[t] = read_d_n();
  }
  if (std::none_of(std::begin(masK), std::end(masK), [](bool x) { return x; })) {
    cprintf("\nNu e nimic de listat.");
    wait_key();
    return;
  }
  cprintf("\nNumai totalul ....... (D,N):");
  bool totals_only = read_d_n('D');

  std::vector<ListEntry> list;
  // Totals are summed over the selected entries even when only totals are wanted. For type 8 the
  // first two amounts count as 0, as in type_totals, though the person's own row still shows them.
  ListingTotals ST[31];  // row 30: the grand total
  for (const ListEntry& e : all) {
    if (!masK[e.type]) continue;
    list.push_back(e);
    const beneficiary_record& r = b.w.records[e.rec];
    const double v[4] = {e.type == 8 ? 0 : double{r.first_amount}, e.type == 8 ? 0 : double{r.second_amount},
                         r.base, r.tax};
    for (int k = 0; k < 4; ++k) {
      ST[e.type].sum[k] += v[k];
      ST[30].sum[k] += v[k];
    }
    ++ST[e.type].count;
    ++ST[30].count;
  }
  cprintf("\nSortare");
  // Entries that fc1 ranks equal keep the order in which browse_list gave them.
  std::stable_sort(list.begin(), list.end(), fc1);

  Columns c{{5, 4, 13, 2, 15, 6, 10, 5, 7}};
  // Five places cover up to 99999 records; 100000 records make the column six wide.
  c.w[0] = std::max<int>(5, static_cast<int>(std::to_string(b.w.records.size()).size()));
  for (const ListEntry& e : list) {
    const beneficiary_record& r = b.w.records[e.rec];
    // The name is padded with blanks and read by length, not up to a terminator. At most 32
    // characters are measured, so the column stays between 15 and 32 and the later precision never
    // reads past them.
    size_t n = 32;
    while (n > 0 && r.name[n - 1] == ' ') --n;
    c.w[4] = std::max(c.w[4], static_cast<int>(n));
    // These are the raw amounts, type 8 included, because the detail rows print them that way. The
    // totals are measured separately below, as a sum can be longer than each of its parts.
    const double v[4] = {r.first_amount, r.second_amount, r.base, r.tax};
    for (int k = 0; k < 4; ++k) c.w[5 + k] = std::max(c.w[5 + k], static_cast<int>(number_text(v[k]).size()));
  }
  for (const ListingTotals& t : ST)
    for (int k = 0; k < 4; ++k) c.w[5 + k] = std::max(c.w[5 + k], static_cast<int>(number_text(t.sum[k]).size()));
  cprintf("\nRandul are %u caractere.", static_cast<unsigned>(c.lgrand()));
  if (listing.nrpag == 0) cernrpag();
  // Starting one past the page length makes the first need() open a page, and pag = 0 keeps it
  // from printing a bottom border for a page that never began.
  listing.nr = static_cast<uint16_t>(listing.nrpag + 1);
  listing.pag = 0;
  const std::string bottom = border(c, '\xC0', '\xC1', '\xD9');
  // A new page when k more rows and the bottom border would not fit; false
  // when the user stopped the listing.
  auto need = [&](unsigned k) -> bool {
    if (listing.nr + k + 1 <= listing.nrpag) return true;
    if (listing.pag > 0) row(bottom);
    if (apasa()) return false;
    ++listing.pag;
    cap_tabel(b, c);
    return true;
  };
  bool stopped = false;
  if (!totals_only) {
    unsigned long ordinal = 0;
    for (const ListEntry& e : list) {
      if (!need(1)) {
        stopped = true;
        break;
      }
      const beneficiary_record& r = b.w.records[e.rec];
      char t[256];
      std::snprintf(t, sizeof t, "%c%*lu%c %02u %c%13.0f%c%2.2s%c%-*.*s%c", kV, c.w[0], ++ordinal, kV, e.type, kV,
                    double{r.cnp}, kV, val_CNP(r.cnp) != 0 ? "Er" : "  ", kV, c.w[4], c.w[4], r.name, kV);
      const double v[4] = {r.first_amount, r.second_amount, r.base, r.tax};
      row(t + amounts_cells(c, v));
    }
  }
  if (!stopped) {
    unsigned printed = 0;
    for (unsigned t = 1; t < 30; ++t)
      if (ST[t].any()) ++printed;
    // A grand total is added only when at least two type totals are printed, since with one it
    // would repeat the same row.
    unsigned rows = printed + (printed >= 2 ? 1 : 0);
    // Passing the whole page length can never fit, so need() is forced to start a page. That
    // happens when no page is open yet, as with totals only, or when the totals and the border
    // don't all fit on the current one.
    if (listing.pag == 0 || listing.nr + rows + 1 > listing.nrpag) stopped = !need(listing.nrpag);
    if (!stopped) {
      auto total_row = [&](unsigned r_index, const char* label_fmt, unsigned type) {
        // The label is widened to the name column by expand, so its buffer is that width plus a
        // terminator. The grand total's label has no conversion and ignores `type`.
        std::string label(static_cast<size_t>(c.w[4]) + 1, '\0');
        std::snprintf(label.data(), label.size(), label_fmt, type);
        expand(label.data(), static_cast<uint16_t>(c.w[4]));
        char t[512];
        std::snprintf(t, sizeof t, "%c%*lu%c%*s%c%*s%c%*s%c%s%c", kV, c.w[0], ST[r_index].count, kV, c.w[1], "", kV,
                      c.w[2], "", kV, c.w[3], "", kV, label.c_str(), kV);
        row(t + amounts_cells(c, ST[r_index].sum));
      };
      for (unsigned t = 1; t < 30; ++t)
        if (ST[t].any()) total_row(t, "Total taxa %02u", t);
      if (printed >= 2) total_row(30, "TOTAL GENERAL", 0);
      row(bottom);
    }
  }
  inapoi();
}

// Expects at least one part to be missing: the last choice, "impozit", is taken without testing
// m.tax.
void name_missing(const beneficiary_record& r, MissingParts m) {
  cprintf("\nTaxa %02u %013.0f fara %s %32.32s", static_cast<unsigned>(r.income_type), double{r.cnp},
          m.base && m.tax ? "baza si impozit" : m.base ? "baza de calcul" : "impozit", std::string(r.name, 32).c_str());
}

void verificare(Ben& b) {
  clrscr();
  unsigned long differences = 0, missing = 0;
  for (const IndexEntry& e : b.w.q) {
    // Entries cleared by sterg_taxa stay in the index with a zero code until the copy is rebuilt,
    // so they are passed over here.
    if (e.cnp == 0) continue;
    unsigned p = tax_percent(*b.ed, e.type);
    // Types without a fixed rate have nothing to compare with and are left out of the check.
    if (p == 0) continue;
    const beneficiary_record& r = b.w.records[e.rec];
    const MissingParts m = missing_parts(*b.ed, r);
    if (m.any()) {
      // Not a small difference: the declaration is not written without it.
      ++missing;
      name_missing(r, m);
      if (stop_typed()) {
        golesc(b);
        plat::exit_program(0);
      }
      continue;
    }
    double expected = tax_of(r.base, p);
    // The comparison is exact and the expected tax is a whole number. A base of 1005 at 10% gives
    // 100.5, rounded to 101, so a stored 100 is reported.
    if (expected == double{r.tax}) continue;
    ++differences;
    cprintf("\nTaxa %02u %013.0f %u %% x %.0f = %.0f diferit de %.0f", e.type, e.cnp, p, double{r.base}, expected,
            double{r.tax});
    cprintf(" %32.32s", std::string(r.name, 32).c_str());
    if (stop_typed()) {
      // The work copy is written first: what was entered is kept.
      golesc(b);
      plat::exit_program(0);
    }
  }
  if (differences == 0 && missing == 0) cprintf("\nNu sunt erori.");
  if (differences != 0) {
    if (differences == 1)
      cprintf("\nAveti o neocncordanta de impozit.");
    else
      cprintf("\nAveti %lu neconcordante de impozit.", differences);
    cprintf("\nDaca diferentele sunt mici puteti sa le lasati asa.");
  }
  if (missing == 1) cprintf("\nAveti o linie fara baza sau impozit: completati-o cu MI.");
  if (missing > 1) cprintf("\nAveti %lu linii fara baza sau impozit: completati-le cu MI.", missing);
  wait_key();
}

void anul_taxa(Ben& b) {
  clrscr();
  unsigned t = ask_type("\nCod taxa de anulat sume sau END:");
  if (t == 0) return;
  unsigned long n = 0;
  for (const IndexEntry& e : b.w.q) {
    if (e.type != t || e.cnp == 0) continue;
    beneficiary_record& r = b.w.records[e.rec];
    // Looked at before the amounts are cleared, so the message counts only persons who had
    // something to lose. The keys don't change, so the index needs no resort.
    bool any = double{r.first_amount} != 0 || double{r.second_amount} != 0 || double{r.base} != 0 || double{r.tax} != 0;
    r.first_amount = 0;
    r.second_amount = 0;
    r.base = 0;
    r.tax = 0;
    if (any) ++n;
  }
  result(n, "\nNu s-a anulat nici o suma la nimeni.", "\nS-au anulat sumele la o persoana.",
         "\nS-au anula sumele la %lu persoane.");
}

void sterg_taxa(Ben& b) {
  clrscr();
  unsigned t = ask_type("\nCod taxa de sters sau END:");
  if (t == 0) return;
  unsigned long n = 0;
  for (IndexEntry& e : b.w.q) {
    if (e.type != t || e.cnp == 0) continue;
    beneficiary_record& r = b.w.records[e.rec];
    // Record and index entry are cleared together. The entry is not removed from q; its key
    // becomes 0, 0 and flushed() leaves it out.
    r.income_type = 0;
    r.cnp = 0;
    e.type = 0;
    e.cnp = 0;
    ++n;
  }
  // Done after the loop, because sorting inside it would move entries under the iteration. It must
  // be done before the next caut, which relies on the order of q.
  if (n) b.w.resort();
  result(n, fmt("\nNu s-a sters taxa %u de la nimeni.", t), fmt("\nS-a sters taxa %u de la o persoana.", t),
         fmt("\nS-a sters taxa %u de la %%lu persoane.", t));
}

void recod_taxa(Ben& b) {
  clrscr();
  unsigned from = ask_type("\nCod taxa veche sau END:");
  if (from == 0) return;
  unsigned to;
  {
    StatusLine note;
    for (;;) {
      to = ask_type("\nCod taxa noua  sau END:");
      if (to == 0) return;
      if (to != from) break;
      char why[80];
      std::snprintf(why, sizeof why, kSameType, from);
      note.refuse(why);
    }
  }
  // A person who already has a record under the new type would get two
  // under one key: the recode is refused and the persons named.
  unsigned long clashes = 0;
  // The search for clashes needs the index still sorted and unchanged, so it runs in full before
  // any code is altered. A single clash stops the whole recode and nothing is half done.
  for (const IndexEntry& e : b.w.q) {
    if (e.type != from || e.cnp == 0 || !b.w.caut(static_cast<uint8_t>(to), e.cnp).found) continue;
    if (clashes++ == 0) cprintf("\nAu deja taxa %02u:", to);
    cprintf("\n%013.0f %32.32s", e.cnp, std::string(b.w.records[e.rec].name, 32).c_str());
  }
  if (clashes) {
    cprintf("\nNu s-a modificat taxa din %u in %u.", from, to);
    wait_key();
    return;
  }
  unsigned long n = 0;
  for (IndexEntry& e : b.w.q) {
    if (e.type != from || e.cnp == 0) continue;
    // Only the type changes. Base and tax stay as they were even if the new type has another rate;
    // verificare shows such differences.
    b.w.records[e.rec].income_type = static_cast<uint8_t>(to);
    e.type = static_cast<uint8_t>(to);
    ++n;
  }
  if (n) b.w.resort();
  result(n, fmt("\nNu s-a modificat taxa din %u in %u la nimeni.", from, to),
         fmt("\nS-a modificat taxa %u in %u la o persoana.", from, to),
         fmt("\nS-a modificat taxa %u in %u la %%lu persoane.", from, to));
}

void preluare(Ben& b) {
  clrscr();
  char last[32];
  // The first two characters of the current file name are replaced with last year's two digits:
  // for 2024 the name begins with 23, for 2000 with 99. b.file must have at least two characters.
  std::snprintf(last, sizeof last, "%02u%s", (start.IANUL - 1u) % 100u, b.file.c_str() + 2);
  if (!record_file_exists(start.pathd, last)) fail_fast("\nFisier %s absent.", last);
  // Last year's list is read and checked before the current file is touched.
  std::vector<beneficiary_record> recs = read_beneficiary_file(last);
  if (recs.empty()) fail_fast("\nFisierul %s n-are inregistrari.", last);
  std::vector<beneficiary_record> kept;
  for (const beneficiary_record& r : recs)
    if (double{r.cnp} != 0) kept.push_back(r);
  // The present file is put aside before the new list is written in its place.
  keep_old_file(b);
  write_beneficiary_file(b, kept);
  cprintf("\nReveniti in program pentru modificari !");
  gatov();
}

}  // namespace d205
