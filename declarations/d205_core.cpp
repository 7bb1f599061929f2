// The D205 editor's tables, name rules, work copy and declaration.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "declarations/d205.h"
#include "declarations/hub_state.h"
#include "toolkit/letters.h"
#include "toolkit/numbers.h"
#include "toolkit/xml_writer.h"

namespace d205 {

namespace {

// `ew` is the description returned by ew_text and `line` the screen line returned by type_line;
// both searches go by `type`.
struct TypeText {
  uint8_t type;
  const char* ew;
  const char* line;
};

// `EW` and the screens' lines; type 8 comes from the edition. The texts
// are printed as values, so a rate's sign is a single '%'.
constexpr TypeText kTypes[] = {
    {9, "Dobanzi (10%)", "09 Dobanzi   (10)"},
    {11, "Lichidarea persoanei juridice", "11 Lichidarea unei persoane juridice (10)"},
    {12, "Venituri din premii", "12 Venituri din premii (10)"},
    {16, "Venituri din alte surse", "16 Venituri din alte surse  (10)"},
    {18, "Venituri din jocuri de noroc", "18 Venituri din jocuri de noroc"},
    {21, "Venituri din alte jocuri de noroc-Poker", "21 Venituri din alte jocuri de noroc-Poker"},
    {22, "Castiguri..............................", "22 Castiguri .........."},
    {29, "Venituri din chirii", "29 Chirii (10)"},
};

// Zero in either key field marks a record as not in use, which is how sterg_taxa empties one.
// rebuild drops such records.
bool valid(const beneficiary_record& r) { return r.income_type != 0 && double{r.cnp} != 0; }

}  // namespace

bool is_income_type(unsigned t) { return std::find(std::begin(Taxe), std::end(Taxe), t) != std::end(Taxe); }

// For type 8 the rate comes from the edition: a dividend_percent of 8 gives "Dividende (8%)". "?"
// stands for an unknown type, and lista compares with it to skip the question.
std::string ew_text(const Edition& e, unsigned type) {
  if (type == 8) return "Dividende (" + std::to_string(e.dividend_percent) + "%)";
  for (const TypeText& t : kTypes)
    if (t.type == type) return t.ew;
  return "?";
}

// For type 8 the pointer belongs to the edition and is good only as long as that is; the others
// are constants. An unknown type gives an empty text, not null.
const char* type_line(const Edition& e, unsigned type) {
  if (type == 8) return e.type8_line;
  for (const TypeText& t : kTypes)
    if (t.type == type) return t.line;
  return "";
}

// 0 means that no rate is fixed here, for types 18, 21 and 22 as well as unknown ones. Callers
// test for it and then neither compute nor check base and tax.
unsigned tax_percent(const Edition& e, unsigned type) {
  switch (type) {
    case 8:
      return e.dividend_percent;
    case 9:
    case 11:
    case 12:
    case 16:
    case 29:
      return 10;
    default:
      return 0;
  }
}

// Rounds to whole units with halves going up: at 10%, a base of 1004 gives 100 and one of 1005
// gives 101.
double tax_of(double base, unsigned percent) { return std::floor(base * percent / 100.0 + 0.5); }

// The amount the base is derived from: the second for dividends, the first for type 29, otherwise
// first less second, so 1000 and 200 give 800. A loss counts as 0, never as a negative base.
double taxed_amount(const Edition& e, const beneficiary_record& r) {
  if (tax_percent(e, r.income_type) == 0) return 0;
  double a = r.income_type == 8    ? double{r.second_amount}
             : r.income_type == 29 ? double{r.first_amount}
                                   : double{r.first_amount} - double{r.second_amount};
  return a > 0 ? a : 0;
}

// A zero counts as missing only where a computed value would not be zero. With a base of 4 at 10%
// the tax rounds to 0, so a zero tax is right and is not reported.
MissingParts missing_parts(const Edition& e, const beneficiary_record& r) {
  const unsigned p = tax_percent(e, r.income_type);
  if (p == 0) return {};
  MissingParts m;
  m.base = double{r.base} == 0 && taxed_amount(e, r) != 0;
  // If the base is missing too, the tax is judged on the base that complete_base_and_tax would
  // fill in. First amount 1000, base 0 and tax 0 under type 9 report both parts.
  m.tax = double{r.tax} == 0 && (m.base ? tax_of(taxed_amount(e, r), p) : tax_of(r.base, p)) != 0;
  return m;
}

// Fills only zeros, so values already entered are kept. The base goes first because the tax is
// computed from it.
void complete_base_and_tax(const Edition& e, beneficiary_record& r) {
  const unsigned p = tax_percent(e, r.income_type);
  if (p == 0) return;
  if (double{r.base} == 0) r.base = taxed_amount(e, r);
  if (double{r.tax} == 0) r.tax = tax_of(r.base, p);
}

// `r` carries the new amounts but still the old base and tax; `before` is the record ahead of the
// change. A base equal to what the old amounts gave is taken as computed and follows them, any
// other is kept as entered.
void follow_amounts(const Edition& e, beneficiary_record& r, const beneficiary_record& before) {
  const unsigned p = tax_percent(e, r.income_type);
  if (p == 0) return;
  if (double{r.base} == taxed_amount(e, before)) {
    // Tested while r.base still has its old value. If the first amount goes from 1000 to 1500 with
    // base 1000 and tax 100, they become 1500 and 150; a tax of 90 doesn't match the old base and
    // stays 90.
    if (double{r.tax} == tax_of(r.base, p)) r.tax = 0;
    r.base = 0;
  }
  complete_base_and_tax(e, r);
}

// Compares exactly two characters, so the code needs no terminator, and case matters. Returns the
// row in tari, or -1 when there is none.
int country_row(const char code[2]) {
  for (int i = 0; i < kCountryRows; ++i)
    if (tari[i].code[0] == code[0] && tari[i].code[1] == code[1]) return i;
  return -1;
}

void normalise_name(const char* typed, size_t typed_len, char* out, size_t width) {
  // A letter is always kept, anything else only right after a kept letter:
  // leading separators vanish, a run of them shrinks to its first.
  std::string kept;
  // "  Pop - Ion" becomes "Pop Ion": the leading blanks have no letter before them, the first
  // blank after "Pop" is kept, and the dash and second blank follow a blank and are dropped.
  for (size_t i = 0; i < typed_len && typed[i] != '\0' && kept.size() < width; ++i)
    if (is_letter(typed[i]) || (!kept.empty() && is_letter(kept.back()))) kept += typed[i];
  capitalise_words(kept.data(), kept.size());
  // The result is a fixed field filled with blanks, without a terminator. `kept` never exceeds
  // `width`, so the copy stays inside it.
  std::memset(out, ' ', width);
  std::memcpy(out, kept.data(), kept.size());
}

// The name starts at position 14 of the line and has at most 32 characters. A line that ends
// before it gives an all-blank name, and `out` gets no terminator.
void import_name(const std::string& line, char out[32]) {
  char src[33];
  std::memset(src, ' ', 32);
  src[32] = '\0';
  if (line.size() > 14) std::memcpy(src, line.data() + 14, std::min<size_t>(32, line.size() - 14));
  for (char& c : src) c = lower_letter(c);
  src[0] = upper_letter(src[0]);
  std::memset(out, ' ', 32);
  size_t n = 0;
  for (size_t i = 0; i < 32; ++i) {
    char c = src[i];
    // Letters and digits are kept and a blank only after something other than a blank. Other signs
    // vanish without leaving a gap: "ANA-MARIA POP" becomes "Anamaria Pop".
    if (is_letter(c) || (c >= '0' && c <= '9')) {
      out[n++] = c;
    } else if (c == ' ' && n > 0 && out[n - 1] != ' ') {
      out[n++] = ' ';
      // The next character is raised in the source before the loop reaches it, so each word after
      // a kept blank starts with a capital.
      if (i + 1 < 32) src[i + 1] = upper_letter(src[i + 1]);
    }
  }
}

// The one order of the index: type first, then personal code. caut and resort must both use it, or
// the halving search would miss entries.
int fc(uint8_t type_a, double cnp_a, uint8_t type_b, double cnp_b) {
  if (type_a != type_b) return type_a < type_b ? -1 : 1;
  if (cnp_a != cnp_b) return cnp_a < cnp_b ? -1 : 1;
  return 0;
}

WorkCopy::Found WorkCopy::caut(uint8_t type, double cnp) const {
  // Halving between stanga = -1 and dreapta = n, as the system searches.
  long stanga = -1, dreapta = static_cast<long>(q.size());
  // The key, if present, lies strictly between the two bounds. With three entries and a key
  // between the first two, dreapta goes 3, 1 and stanga goes -1, 0, ending at position 1.
  while (stanga < dreapta - 1) {
    long mijloc = (stanga + dreapta) / 2;
    const IndexEntry& m = q[static_cast<size_t>(mijloc)];
    int c = fc(type, cnp, m.type, m.cnp);
    if (c == 0) return {true, static_cast<size_t>(mijloc)};
    if (c < 0)
      dreapta = mijloc;
    else
      stanga = mijloc;
  }
  // When nothing matches, `at` is where the key would have to be inserted to keep the order; it is
  // 0 for an empty index and q.size() past the last key.
  return {false, static_cast<size_t>(dreapta)};
}

// Does not refuse a key that already exists, so callers look it up first. `records` and
// `file_number` grow together and share positions; number 0 means that the record did not come
// from the file.
void WorkCopy::add(const beneficiary_record& r) {
  Found f = caut(r.income_type, r.cnp);
  records.push_back(r);
  file_number.push_back(0);
  q.insert(q.begin() + static_cast<long>(f.at), IndexEntry{r.income_type, r.cnp, static_cast<uint32_t>(records.size() - 1)});
}

// For use after keys were changed in place, as the bulk operations do. Only index entries move, so
// every `rec` still points at its record.
void WorkCopy::resort() {
  std::stable_sort(q.begin(), q.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return fc(a.type, a.cnp, b.type, b.cnp) < 0; });
}

// The records to be written, in index order. Emptied entries and those marked for deletion are
// left out, while `records` itself stays as it is.
std::vector<beneficiary_record> WorkCopy::flushed() const {
  std::vector<beneficiary_record> out;
  out.reserve(q.size());
  for (const IndexEntry& e : q) {
    if (e.type == 0 || e.cnp == 0) continue;
    const beneficiary_record& r = records[e.rec];
    if (r.flags & kMarkedForDeletion) continue;
    out.push_back(r);
  }
  return out;
}

// `file` must not be this copy's own `records`, which are cleared before it is read. Of several
// records with one key the first in the file wins.
void WorkCopy::rebuild(const std::vector<beneficiary_record>& file) {
  records.clear();
  file_number.clear();
  q.clear();
  records.reserve(file.size());
  file_number.reserve(file.size());
  q.reserve(file.size());
  for (size_t i = 0; i < file.size(); ++i) {
    const beneficiary_record& r = file[i];
    if (!valid(r)) continue;
    if (caut(r.income_type, r.cnp).found) continue;
    beneficiary_record k = r;
    // A record loaded afresh starts as seen and not marked, whatever flags the file had.
    k.flags = static_cast<uint8_t>((k.flags | kSeenValid) & ~kMarkedForDeletion);
    add(k);
    // Set straight after add, which stored 0. Counting starts from 1 and includes skipped records:
    // if the first is invalid, the second still gets number 2.
    file_number.back() = static_cast<uint32_t>(i + 1);
  }
}

// T is indexed by the income code and reset first, so a caller needn't prepare it. A dividend's
// first two amounts are left out of the sums.
void type_totals(const WorkCopy& w, TypeTotals T[30]) {
  for (int t = 0; t < 30; ++t) T[t] = TypeTotals{};
  for (const IndexEntry& e : w.q) {
    if (e.type == 0 || e.type > 29 || e.cnp == 0) continue;
    const beneficiary_record& r = w.records[e.rec];
    TypeTotals& t = T[e.type];
    t.count += 1;
    if (e.type != 8) {
      t.first += r.first_amount;
      t.second += r.second_amount;
    }
    t.base += r.base;
    t.tax += r.tax;
  }
}

// Keeps the text up to the first blank after the first '@' and blanks the rest. Without an '@', or
// when no blank follows it within the 50 characters, the whole field is blanked.
void first_address(char email[50]) {
  const char* at = static_cast<const char*>(std::memchr(email, '@', 50));
  if (!at) {
    std::memset(email, ' ', 50);
    return;
  }
  size_t from = static_cast<size_t>(at - email);
  const char* blank = static_cast<const char*>(std::memchr(email + from, ' ', 50 - from));
  if (!blank) {
    std::memset(email, ' ', 50);
    return;
  }
  size_t b = static_cast<size_t>(blank - email);
  std::memset(email + b, ' ', 50 - b);
}

// Adds the number of records and the four sums of every selected type. Two records with totals
// 1000, 0, 1000 and 100 contribute 2102.
double control_sum(const TypeTotals T[30], const bool selected[30]) {
  double control = 0;
  for (int t = 1; t < 30; ++t)
    if (selected[t]) control += T[t].count + T[t].first + T[t].second + T[t].base + T[t].tax;
  return control;
}

// A whole number of exactly 13 digits, so the first one can't be 0.
bool declarable_code(double cnp) { return cnp >= 1e12 && cnp < 1e13 && std::floor(cnp) == cnp; }

namespace {

bool row_fits(const TypeTotals& t) {
  for (double v : {t.count, t.first, t.second, t.base, t.tax})
    if (!amount_fits(v, kDeclarationDigits)) return false;
  return true;
}

// The amounts of a record that its type's totals sum, as type_totals sums
// them (a dividend's first two amounts are not summed).
double largest_summed(uint8_t type, const beneficiary_record& r) {
  double m = std::max(std::fabs(double{r.base}), std::fabs(double{r.tax}));
  if (type != 8) m = std::max({m, std::fabs(double{r.first_amount}), std::fabs(double{r.second_amount})});
  return m;
}

}  // namespace

DamagedBeneficiary damaged_beneficiary(const WorkCopy& w, const bool selected[30]) {
  // The same entries that write_d205 writes as persons, so a record that would not be declared
  // can't block the declaration.
  auto chosen = [&](const IndexEntry& e) { return e.type != 0 && e.type < 30 && e.cnp != 0 && selected[e.type]; };
  for (const IndexEntry& e : w.q) {
    if (!chosen(e)) continue;
    const beneficiary_record& r = w.records[e.rec];
    if (!declarable_code(r.cnp)) return {Damage::code, w.file_number[e.rec]};
    // All four amounts are checked for dividends too: their first two are not summed, but from
    // 2018 they are written on the person's row.
    for (double a : {double{r.first_amount}, double{r.second_amount}, double{r.base}, double{r.tax}})
      if (!amount_fits(a, kDeclarationDigits)) return {Damage::amount, w.file_number[e.rec]};
  }
  // Every amount fits, so every total is finite: the totals as the
  // declaration writes them.
  TypeTotals T[30];
  type_totals(w, T);
  unsigned over = 0;  // the type whose row passes, 30 for totalPlata_A
  // Stops at the lowest type that passes the limit. The control sum is tried only when every row
  // fits, since it can pass the limit while each part stays under it.
  for (unsigned t = 1; t < 30 && over == 0; ++t)
    if (selected[t] && !row_fits(T[t])) over = t;
  if (over == 0 && !amount_fits(control_sum(T, selected), kDeclarationDigits)) over = 30;
  if (over == 0) return {};
  // Amounts typed on the screens have at most 7 digits: totals that pass
  // 15 digits hold a larger one, read from the file.
  DamagedBeneficiary d{Damage::total, 0};
  // Lower than any absolute value, so the first entry considered is always taken, even one with
  // zero amounts.
  double largest = -1;
  for (const IndexEntry& e : w.q) {
    if (!chosen(e) || (over < 30 && e.type != over)) continue;
    const double m = largest_summed(e.type, w.records[e.rec]);
    const unsigned long n = w.file_number[e.rec];
    // On equal amounts the lowest record number is named, so the answer doesn't depend on the
    // index order.
    if (m > largest || (m == largest && n < d.record)) {
      largest = m;
      d.record = n;
    }
  }
  return d;
}

void write_d205(const UnitPart& unit, const WorkCopy& w, const bool selected[30], unsigned year, bool corrective) {
  // A copy, because the cleaning below changes the fields and the unit's own data must stay as
  // entered.
  declaration_identification id = unit.id;
  // A field beginning with "." counts as empty; the number's dot blanks
  // the number alone.
  hub::clean_identification(id);
  TypeTotals T[30];
  type_totals(w, T);
  const unsigned ver = year > 2016 ? 3 : 2;

  const double control = control_sum(T, selected);

  xml_printf("<?xml version='1.0'?>");
  xml_printf("<declaratie205");
  xml_printf(" luna='12' an='%04u' d_rec='%u'%s", year, corrective ? 1u : 0u, year > 2017 ? " d_succ='0'" : "");
  xml_printf("%s", hub::declarant_attributes(id).c_str());
  xml_printf(" cui='%s' den='%s'", unit.cod_fiscal.c_str(), ghilimez_text(xml_value(id.name, sizeof id.name)).c_str());
  xml_printf(" adresa='%s'", ghilimez_text(hub::unit_address(id)).c_str());
  std::string tel = std::string(xml_value(id.telephone, 10));
  if (!tel.empty()) xml_printf(" telefon='%s'", ghilimez_text(tel).c_str());
  std::string mail = std::string(xml_value(id.email, sizeof id.email));
  if (!mail.empty()) xml_printf(" mail='%s'", ghilimez_text(mail).c_str());
  xml_printf(" totalPlata_A='%.0f'", control);
  xml_printf(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:d205:declaratie:v%u d205.xsd'", ver);
  xml_printf(" xmlns='mfp:anaf:dgti:d205:declaratie:v%u'>", ver);
  // Each selected type gets its row even with no records, then with zeros. Type 29 is held back
  // because its first two sums go into T_VB and T_GAR, with Tcastig and Tpierd at 0.
  for (uint8_t t : Taxe) {
    if (t == 29 || !selected[t]) continue;
    xml_printf(" <sect_II tip_venit='%02u' nrben='%.0f' Tcastig='%.0f' Tpierd='%.0f' T_VB='0' T_GAR='0' Tbaza='%.0f' "
               "Timp='%.0f'/>",
               t, T[t].count, T[t].first, T[t].second, T[t].base, T[t].tax);
  }
  if (selected[29])
    xml_printf(" <sect_II tip_venit='29' nrben='%.0f' Tcastig='0' Tpierd='0' T_VB='%.0f' T_GAR='%.0f' Tbaza='%.0f' "
               "Timp='%.0f'/>",
               T[29].count, T[29].first, T[29].second, T[29].base, T[29].tax);
  unsigned long id_inreg = 0;
  for (const IndexEntry& e : w.q) {
    // The same conditions as in type_totals plus the selection, so nrben and the sums agree with
    // the persons written. id_inreg rises only for written ones and has no gaps.
    if (e.type == 0 || e.type > 29 || e.cnp == 0 || !selected[e.type]) continue;
    const beneficiary_record& r = w.records[e.rec];
    xml_printf(" <benef id_inreg='%lu' tip_venit1='%02u'", ++id_inreg, e.type);
    xml_printf("  den1='%s' cifR='%013.0f'", ghilimez_text(xml_value(r.name, sizeof r.name)).c_str(), double{r.cnp});
    // Anything but RO, a blank country included, is written as non-resident with its country and
    // foreign code.
    if (r.country[0] == 'R' && r.country[1] == 'O')
      xml_printf("  Rezid='1'");
    else
      xml_printf("  Rezid='2' Stat_R='%s' cifS='%s'", ghilimez_text(xml_value(r.country, 2)).c_str(),
                 ghilimez_text(xml_value(r.foreign_id, sizeof r.foreign_id)).c_str());
    xml_printf("  tip_plata='2'");
    // The two amounts appear on a person's row only for dividends from 2018 and for type 29 from
    // 2024; the totals rows above don't depend on the year.
    if (e.type == 8 && year > 2017)
      xml_printf("  divid_D='%.0f' divid_P='%.0f'", double{r.first_amount}, double{r.second_amount});
    if (e.type == 29 && year > 2023) xml_printf("  VB='%.0f' GAR='%.0f'", double{r.first_amount}, double{r.second_amount});
    xml_printf("  baza1='%.0f' imp1='%.0f'", double{r.base}, double{r.tax});
    xml_printf(" />");
  }
  xml_printf("</declaratie205>");
}

}  // namespace d205
