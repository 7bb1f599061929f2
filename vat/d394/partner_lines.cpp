// Option DF: the partner lines, typed by hand or imported, edited in a
// work copy in memory and written back, sorted by side and fiscal code,
// when the editor is left with Esc.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/letters.h"
#include "toolkit/yes_no.h"
#include "vat/d394/lists.h"
#include "vat/d394/messages.h"
#include "vat/transaction.h"
#include "vat/d394/tables.h"

namespace d394 {

namespace {

// Why a partner line's field refuses a value or a key: the side, the
// partner and document types, a rate the declaration does not take (the
// rate, the rates it takes), a code of no length of a fiscal code (the
// code), a personal code for a VAT payer or with a wrong check digit, an
// empty name, a country not in the list or Romania for a foreign partner,
// a county not in the list, a product not in the list or not for the
// partner's type (the code), a key that is no command of a field.
constexpr char kSide[] = "Tastati F (furnizori) sau C (clienti).";
constexpr char kPartnerType[] = "Tipul partenerului este de la 1 la 4 (vezi caseta).";
// A supplier line is of a VAT payer: the declaration's operation types
// take partners of types 2, 3 and 4 on the sales side only.
constexpr char kSupplierType[] = "Furnizor (F): numai tipul 1 (platitor de TVA); 2, 3 si 4 doar la clienti (C).";
constexpr char kDocumentType[] = "Tipul documentului este de la 1 la 5 (vezi caseta).";
constexpr char kRateNotDeclared[] = "Cota %.0f%% nu se declara: cotele sunt %s.";
constexpr char kCodeLength[] = "Cod fiscal %.0f: un CUI are de la 2 la 9 cifre, un CNP 13.";
constexpr char kPayerHasCui[] = "Platitorul de TVA (tip 1) se declara cu CUI, nu cu CNP.";
constexpr char kBadPersonalCode[] = "CNP %.0f eronat: cifra de control nu se potriveste.";
constexpr char kNameRequired[] = "Denumirea partenerului este obligatorie.";
constexpr char kNoSuchCountry[] = "Tara %.2s nu exista: tastati codul de 2 litere din lista.";
constexpr char kForeignNotRo[] = "Partenerul strain (tip 3 sau 4) nu poate avea tara RO.";
constexpr char kNoSuchCounty[] = "Judetul %.0f nu exista: tastati un numar din lista.";
constexpr char kNoSuchProduct[] = "Codul de produs %.0f nu exista: tastati unul din lista.";
constexpr char kProductPayersOnly[] = "Produsul %.0f se declara numai la platitori de TVA (tip 1).";
constexpr char kProductNonPayersOnly[] = "Produsul %.0f se declara numai la neplatitori de TVA (tip 2).";
// The rate 0 % has a place in the declaration only for a VAT payer's sale
// under reverse charge: a purchase or another partner's line at 0 %, VAT
// on a line at 0 %, a sale at 0 % without reverse charge and a sale under
// reverse charge at another rate are refused.
constexpr char kZeroRate[] = "Cota 0%: numai livrari (C) cu taxare inversa catre platitori de TVA (tip 1).";
constexpr char kVatAtZero[] = "La cota 0% TVA este 0.";
constexpr char kZeroRateIsReverse[] = "La cota 0% livrarea se declara numai cu taxare inversa: raspundeti D.";
constexpr char kReverseSaleAtZero[] = "Taxare inversa la livrare numai la cota 0%: raspundeti N sau schimbati cota.";
constexpr char kReverseNeedsProduct[] = "Taxarea inversa se declara cu codul produsului: tastati unul din lista.";
constexpr char kLineKeys[] = "Tasta fara rol aici: Enter, sagetile sau Esc (salveaza si iese).";
// Enter, Down and Right leave a field with what it holds.
bool keeps(int k) { return k == kEnterKey || k == kDown || k == kRight; }

// The rates the declaration takes, as the refusal lists them: "21, 11,
// 19, 9, 5, 24, 20, 0".
const std::string& declared_rates_text() {
  static const std::string text = [] {
    std::string t;
    for (uint8_t r : vat::declared_rates)
      if (r != 0) t += std::to_string(r) + ", ";
    return t + "0";
  }();
  return text;
}

// `line_index_entry`: side and fiscal code as read on entry (the side
// follows the side field), position in the work copy.
struct IndexEntry {
  uint8_t side;
  double fiscal_code;
  uint32_t pos;
};

// The address is asked only of a line without a code or with a substitute
// code (13 digits starting with "10000000").
bool has_address(double code) { return code == 0 || (code >= 1e12 && code < 1000000100000.0); }

// Upper case, leading blanks removed, runs of blanks reduced to one,
// blank-padded to n.
void tidy(char* text, size_t n) {
  char out[64];
  size_t o = 0;
  bool blank = true;
  for (size_t i = 0; i < n; ++i) {
    char c = upper_letter(text[i]);
    if (c == ' ' || c == '\0') {
      if (!blank) out[o++] = ' ';
      blank = true;
      continue;
    }
    out[o++] = c;
    blank = false;
  }
  std::memset(text, ' ', n);
  std::memcpy(text, out, std::min(o, n));
}

class LineEditor {
 public:
  explicit LineEditor(EntryState& s) : s_(s) {}
  void run();

 private:
  void draw(char action);
  void details(const partner_line& l);
  void products(const partner_line& l, int line);
  // One field of the current line: the next field to go to (dir_ tells the
  // direction of travel), or -1 when Esc ends the editor.
  int field(partner_line& l, int f);
  int letter(int x, int y, char& c);
  int number(int x, int y, int digits, int sign, double& v);
  int text(int x, int y, char* field, int width);
  void write_back();

  EntryState& s_;
  std::vector<partner_line> lines_;
  std::vector<IndexEntry> index_;
  ListCursor c_;
  RefusalNote note_;
  int dir_ = 1;
  int country_top_ = 0;
};

// The list's columns: each field is typed where it is shown (base and VAT
// shown "%10ld" from the column their nine digits are typed at).
constexpr int kOrdinalX = 2, kActionX = 9, kSideX = 13, kTypeX = 16, kDocX = 19, kRateX = 21, kCodeX = 24,
              kCountX = 38, kBaseX = 43, kVatX = 55, kReverseX = 66, kCollectionX = 68, kNameX = 70;
// The pick lists at the right: the countries (21 rows from row 2) and the
// counties (two columns of 21 rows), columns 35 to 80.
constexpr int kPickX = 35, kPickTop = 2, kPickRows = 21;

void LineEditor::draw(char action) {
  frame_screen({3, 5});
  char title[96];
  std::snprintf(title, sizeof title, "TRANZACTII EFECTUATE in %s", s_.period_caption().c_str());
  spread_at(2, title);
  struct Head {
    int x;
    const char* text;
  } const heads[] = {{kOrdinalX + 1, "Nrc"}, {kActionX - 2, "A,M,S"}, {kSideX, "T"}, {kTypeX, "TP"}, {kDocX, "TD"},
                     {kRateX, "%T"}, {kCodeX, "Cod fiscal"}, {kCountX, "NRF"}, {kBaseX + 6, "Baza"},
                     {kVatX + 7, "TVA"}, {kReverseX, "R"}, {kCollectionX, "I"}, {kNameX, "Denumire p"}};
  for (const Head& h : heads) put_at(h.x, 4, h.text);
  for (int i = 0; i < kListRows && c_.top + i < static_cast<int32_t>(index_.size()); ++i) {
    const partner_line& l = lines_[index_[c_.top + i].pos];
    bool current = c_.top + i == c_.cur;
    uint8_t attr = current ? 0x70 : 0x1F;
    int y = kFirstListRow + i;
    put_field(2, y, "", 78, attr);
    char t[24];
    auto at = [&](int x, const char* text) { put_at(x, y, text, attr); };
    std::snprintf(t, sizeof t, "%4u", static_cast<unsigned>(c_.top + i + 1));
    at(kOrdinalX, t);
    if (current && action) at(kActionX, std::string(1, action).c_str());
    if (l.side == 1 || l.side == 2) at(kSideX, l.side == 1 ? "F" : "C");
    if (l.partner_type) at(kTypeX, std::string(1, static_cast<char>('0' + l.partner_type % 10)).c_str());
    if (l.document_type) at(kDocX, std::string(1, static_cast<char>('0' + l.document_type % 10)).c_str());
    if (l.vat_rate) {
      std::snprintf(t, sizeof t, "%2u", static_cast<unsigned>(l.vat_rate));
      at(kRateX, t);
    }
    if (l.fiscal_code != 0) {
      std::snprintf(t, sizeof t, "%-13.0f", static_cast<double>(l.fiscal_code));
      at(kCodeX, t);
    }
    if (l.invoice_count) {
      std::snprintf(t, sizeof t, "%4u", static_cast<unsigned>(l.invoice_count));
      at(kCountX, t);
    }
    if (l.base) {
      std::snprintf(t, sizeof t, "%10ld", static_cast<long>(l.base));
      at(kBaseX, t);
    }
    if (l.vat) {
      std::snprintf(t, sizeof t, "%10ld", static_cast<long>(l.vat));
      at(kVatX, t);
    }
    if (l.reverse_charge == 2) at(kReverseX, "D");
    if (l.line_flags & 1) at(kCollectionX, "D");
    at(kNameX, std::string(l.partner_name, 10).c_str());
  }
  note_.show();
}

// The countries from the page's first row, the line's own highlighted.
void country_list(int top, const char* current) {
  for (int i = 0; i < kPickRows; ++i) {
    char row[48] = "";
    int n = top + i;
    if (n < kCountries) std::snprintf(row, sizeof row, "%s %.43s", tari[n].code, tari[n].name);
    bool own = n < kCountries && tari[n].code[0] == current[0] && tari[n].code[1] == current[1];
    put_field(kPickX, kPickTop + i, row, 80 - kPickX + 1, own ? 0x70 : 0x1F);
  }
}

// The counties in two columns, the line's own highlighted.
void county_list(unsigned current) {
  for (int i = 0; i < 2 * kPickRows; ++i) {
    char row[32] = "";
    if (i < kCounties) std::snprintf(row, sizeof row, "%02u %.19s", static_cast<unsigned>(judetze[i].number), judetze[i].name);
    bool own = i < kCounties && judetze[i].number == current;
    put_field(kPickX + 23 * (i / kPickRows), kPickTop + i % kPickRows, row, 23, own ? 0x70 : 0x1F);
  }
}

// The products below the product box: code and partner restriction (1 VAT
// payers, 2 non-payers, 3 both), six a row.
void product_list() {
  for (int i = 0; i < kProducts; ++i) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "%8lu/%u", static_cast<unsigned long>(Cereale[i].code),
                  static_cast<unsigned>(Cereale[i].restriction));
    put_field(2 + 13 * (i % 6), 20 + i / 6, cell, 13);
  }
}

void LineEditor::details(const partner_line& l) {
  char rows[9][60];
  int cr = country_row(l.country);
  int jr = county_row(l.county);
  char code[16] = "";
  if (l.fiscal_code != 0) std::snprintf(code, sizeof code, "%.0f", static_cast<double>(l.fiscal_code));
  std::snprintf(rows[0], 60, "Cod fiscal...: %s", code);
  std::snprintf(rows[1], 60, "Denumire/Nume: %.40s", l.partner_name);
  std::snprintf(rows[2], 60, "Tara.........: %.2s %.30s", l.country, cr >= 0 ? tari[cr].name : "");
  std::snprintf(rows[3], 60, "Localitate...: %.22s", l.locality);
  std::snprintf(rows[4], 60, "Judet/Sector : %02u %.30s", static_cast<unsigned>(l.county), jr >= 0 ? judetze[jr].name : "");
  std::snprintf(rows[5], 60, "Strada.......: %.20s", l.street);
  std::snprintf(rows[6], 60, "Numar........: %.4s", l.street_number);
  std::snprintf(rows[7], 60, "Bloc.........: %.6s", l.block);
  std::snprintf(rows[8], 60, "Apartament...: %.4s", l.apartment);
  std::vector<std::string> box;
  box.push_back("");
  for (auto& r : rows) box.push_back(std::string(r).substr(0, 54));
  while (box.size() < 10) box.push_back("");
  for (auto& r : box) r.resize(54, ' ');
  box_at(1, 1, box);
}

void LineEditor::products(const partner_line& l, int line) {
  d394_product_line p;
  std::memcpy(&p, &l.products[line], sizeof p);
  int row = product_row(p.product_code);
  char r[4][48];
  std::snprintf(r[0], 48, "Cod produs nr.%d: %-8lu %.14s", line + 1, static_cast<unsigned long>(p.product_code),
                row >= 0 && p.product_code ? Cereale[row].name : "");
  std::snprintf(r[1], 48, "Nr. de  facturi: %u", static_cast<unsigned>(p.invoice_count));
  std::snprintf(r[2], 48, "Baza...........: %ld", static_cast<long>(p.base));
  std::snprintf(r[3], 48, "TVA............: %ld", static_cast<long>(p.vat));
  std::vector<std::string> box;
  for (auto& x : r) {
    std::string t = x;
    t.resize(38, ' ');
    box.push_back(t);
  }
  box_at(1, 14, box);
}

int LineEditor::letter(int x, int y, char& c) {
  char buf[4] = "";
  gotoxy(x, y);
  // F/C is a choice: a paste makes none.
  int k = read_choice(1, buf);
  if (k == kAccepted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[0])));
  return k;
}

int LineEditor::number(int x, int y, int digits, int sign, double& v) { return read_number(x, y, digits, sign, v); }

int LineEditor::text(int x, int y, char* field, int width) {
  char buf[64];
  std::memcpy(buf, field, static_cast<size_t>(width));
  buf[width] = '\0';
  gotoxy(x, y);
  int k = cit_text(static_cast<uint8_t>(width), buf);
  if (k == kAccepted) std::memcpy(field, buf, static_cast<size_t>(width));
  return k;
}

// Fields 1 to 38 of the current line; 39 is past the last one.
int LineEditor::field(partner_line& l, int f) {
  int y = c_.row_y();
  auto back = [&] {
    dir_ = -1;
    return f - 1;
  };
  auto forward = [&] {
    dir_ = 1;
    return f + 1;
  };
  auto pass = [&] { return f + dir_; };
  // What every field does with the keys that do not type a value: the
  // next field, or 0 when the key was a typed value to check.
  auto keys = [&](int k, int& next) {
    if (k == kEscKey) {
      next = -1;
      return true;
    }
    if (k == kUp || k == kLeft) {
      next = back();
      return true;
    }
    if (keeps(k)) {
      next = forward();
      return true;
    }
    if (k != kAccepted) {
      note_.refuse(kLineKeys);
      next = f;
      return true;
    }
    return false;
  };
  int next = f;
  double v = 0;
  char ch = 0;
  switch (f) {
    case 1: {
      box_at(40, 1, {"F=Furnizori", "C=CLIENTI  "});
      int k = letter(kSideX, y, ch);
      // A new line has no side yet: Enter cannot keep it.
      if (keeps(k) && l.side == 0) {
        note_.refuse(kSide);
        return f;
      }
      if (keys(k, next)) return next;
      if (ch != 'F' && ch != 'C') {
        note_.refuse(kSide);
        return f;
      }
      if (ch == 'F' && l.partner_type > 1) {
        note_.refuse(kSupplierType);
        return f;
      }
      l.side = ch == 'F' ? 1 : 2;
      index_[c_.cur].side = l.side;
      return forward();
    }
    case 2:
    case 3: {
      if (f == 2)
        box_at(40, 1, {"1=Platitor   de TVA", "2=Neplatitor de TVA", "3=Straini din UE   ", "4=Straini non UE   "});
      else
        box_at(40, 1, {"1=Facturi                          ", "2=Borderouri de achizitii          ",
                       "3=File de carnete de comercializare", "4=Contracte                        ",
                       "5=Alte documente                   "});
      uint8_t& target = f == 2 ? l.partner_type : l.document_type;
      int top = f == 2 ? 4 : 5;
      int k = number(f == 2 ? kTypeX : kDocX, y, 1, 0, v);
      const char* why = f == 2 ? kPartnerType : kDocumentType;
      const bool keep = keeps(k);
      if (keep && (target < 1 || target > top)) {
        note_.refuse(why);
        return f;
      }
      const double chosen = keep ? target : v;
      if (f == 2 && l.side == 1 && (keep || k == kAccepted) && chosen > 1 && chosen <= top) {
        note_.refuse(kSupplierType);
        return f;
      }
      if (keys(k, next)) return next;
      if (v < 1 || v > top) {
        note_.refuse(why);
        return f;
      }
      target = static_cast<uint8_t>(v);
      return forward();
    }
    case 4: {
      int k = number(kRateX, y, 2, 0, v);
      if (keys(k, next)) return next;
      // The rates a line may have: those the declaration takes.
      if (v > 99 || !vat::declared_rate(static_cast<unsigned>(v))) {
        note_.refusef(kRateNotDeclared, v, declared_rates_text().c_str());
        return f;
      }
      if (v == 0 && (l.side != 2 || l.partner_type != 1)) {
        note_.refuse(kZeroRate);
        return f;
      }
      l.vat_rate = static_cast<uint8_t>(v);
      return forward();
    }
    case 5: {
      int k = number(kCodeX, y, 13, 0, v);
      if (keys(k, next)) return next;
      if (v >= 1 && v <= 9) {
        note_.refusef(kCodeLength, v);
        return f;
      }
      if (v >= 10 && v < 1e9) {
        if (v == s_.CUI_firma) {
          eroare(kOwnCode);
          return f;
        }
        if (!company_code_ok(v)) {
          eroare(kBadCode);
          return f;
        }
        s_.firms.look_up(v, l.partner_name);
      } else if (v >= 1e9 && v < 1e11) {
        // Ten digits or more: neither a company code nor a personal code.
        note_.refusef(kCodeLength, v);
        return f;
      } else if (v >= 1e11) {
        if (l.partner_type == 1) {
          note_.refuse(kPayerHasCui);
          return f;
        }
        if (!personal_code_ok(v)) {
          note_.refusef(kBadPersonalCode, v);
          return f;
        }
      }
      l.fiscal_code = v;
      return forward();
    }
    case 6: {
      int k = number(kCountX, y, 4, 0, v);
      if (keys(k, next)) return next;
      if (!fits_u16(v)) {
        note_.refusef(kTooLarge, v, 65535.0);
        return f;
      }
      l.invoice_count = static_cast<uint16_t>(v);
      return forward();
    }
    case 7:
    case 8: {
      int k = read_amount(f == 7 ? kBaseX : kVatX, y, 9, 1, v);
      const bool keep = keeps(k);
      if (f == 8 && l.vat_rate == 0 && ((keep && l.vat != 0) || (k == kAccepted && v != 0))) {
        note_.refuse(kVatAtZero);
        return f;
      }
      if (keys(k, next)) return next;
      if (f == 7) l.base = static_cast<int32_t>(std::trunc(v));
      else l.vat = static_cast<int32_t>(std::trunc(v));
      return forward();
    }
    case 9:
    case 10: {
      if (l.partner_type != 1) {
        if (f == 9) l.reverse_charge = 0;
        else l.line_flags &= static_cast<uint8_t>(~1u);
        return pass();
      }
      box_at(40, 1, {f == 9 ? "Taxare inversa ?" : "TVA la incasare ?"});
      gotoxy(f == 9 ? kReverseX : kCollectionX, y);
      int k = read_d_n_field(ch);
      if (f == 9 && l.side == 2) {
        // A sale's reverse charge and its rate go together: yes at 0 %, no
        // at any other rate.
        const bool keep = keeps(k);
        const bool reverse = keep ? l.reverse_charge == 2 : ch == 'D';
        if ((keep || k == kAccepted) && reverse != (l.vat_rate == 0)) {
          note_.refuse(l.vat_rate == 0 ? kZeroRateIsReverse : kReverseSaleAtZero);
          return f;
        }
      }
      if (keys(k, next)) return next;
      if (f == 9) l.reverse_charge = ch == 'D' ? 2 : 1;
      else if (ch == 'D') l.line_flags |= 1;
      else l.line_flags &= static_cast<uint8_t>(~1u);
      return forward();
    }
    case 11: {
      details(l);
      int k = text(16, 4, l.partner_name, 40);
      if (keys(k, next)) return next;
      tidy(l.partner_name, 40);
      if (l.partner_name[0] == ' ') {
        note_.refuse(kNameRequired);
        return f;
      }
      return forward();
    }
    default:
      break;
  }
  if (f >= 12 && f <= 18) {
    if (!has_address(l.fiscal_code)) {
      l.country[0] = 'R';
      l.country[1] = 'O';
      l.county = 0;
      std::memset(l.locality, ' ', sizeof l.locality);
      std::memset(l.street, ' ', sizeof l.street);
      std::memset(l.street_number, ' ', sizeof l.street_number);
      std::memset(l.block, ' ', sizeof l.block);
      std::memset(l.apartment, ' ', sizeof l.apartment);
      return pass();
    }
    details(l);
    if (f == 12) {
      country_list(country_top_, l.country);
      char code[3] = {l.country[0], l.country[1], 0};
      gotoxy(16, 5);
      int k = cit_text(2, code);
      if (k == kPgUp || k == kPgDn) {
        country_top_ = std::clamp(country_top_ + (k == kPgUp ? -kPickRows : kPickRows), 0, kCountries - kPickRows);
        return f;
      }
      if (keys(k, next)) return next;
      code[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
      code[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
      if (country_row(code) < 0) {
        note_.refusef(kNoSuchCountry, code);
        return f;
      }
      if ((l.partner_type == 3 || l.partner_type == 4) && code[0] == 'R' && code[1] == 'O') {
        note_.refuse(kForeignNotRo);
        return f;
      }
      l.country[0] = code[0];
      l.country[1] = code[1];
      return forward();
    }
    if (f == 14) {
      county_list(l.county);
      int k = number(16, 7, 2, 0, v);
      if (keys(k, next)) return next;
      if (county_row(static_cast<unsigned>(v)) < 0 || v == 0) {
        note_.refusef(kNoSuchCounty, v);
        return f;
      }
      l.county = static_cast<uint8_t>(v);
      return forward();
    }
    struct Text {
      char* at;
      int width, row;
    } const texts[] = {{l.locality, 22, 6}, {nullptr, 0, 0}, {l.street, 20, 8}, {l.street_number, 4, 9},
                       {l.block, 6, 10}, {l.apartment, 4, 11}};
    const Text& t = texts[f - 13];
    int k = text(16, t.row, t.at, t.width);
    if (keys(k, next)) return next;
    tidy(t.at, static_cast<size_t>(t.width));
    return forward();
  }
  // Product lines: 19 + 4 x line + (code, count, base, VAT).
  int line = (f - 19) / 4, part = (f - 19) % 4;
  d394_product_line p;
  std::memcpy(&p, &l.products[line], sizeof p);
  auto put = [&] { std::memcpy(&l.products[line], &p, sizeof p); };
  d394_product_line previous{};
  if (line > 0) std::memcpy(&previous, &l.products[line - 1], sizeof previous);
  if (part == 0 && line > 0 && previous.product_code == 0) {
    p = {};
    put();
    return pass();
  }
  if (part > 0 && p.product_code == 0) {
    p.invoice_count = 0;
    p.base = p.vat = 0;
    put();
    return pass();
  }
  products(l, line);
  if (part == 0) {
    product_list();
    int k = number(18, 15, 8, 0, v);
    // A line under reverse charge is declared with its products: its first
    // product line takes a code (Esc still leaves the editor).
    const bool keep = keeps(k);
    if (line == 0 && l.reverse_charge == 2 && ((keep && p.product_code == 0) || (k == kAccepted && v == 0))) {
      note_.refuse(kReverseNeedsProduct);
      return f;
    }
    if (keys(k, next)) return next;
    if (v != 0) {
      int row = product_row(static_cast<uint32_t>(v));
      if (row < 0) {
        note_.refusef(kNoSuchProduct, v);
        return f;
      }
      if (Cereale[row].restriction == 2 && l.partner_type == 1) {
        note_.refusef(kProductNonPayersOnly, v);
        return f;
      }
      if (Cereale[row].restriction == 1 && l.partner_type == 2) {
        note_.refusef(kProductPayersOnly, v);
        return f;
      }
    }
    p.product_code = static_cast<uint32_t>(v);
    put();
    return forward();
  }
  int k = part == 1 ? number(18, 15 + part, 4, 0, v) : read_amount(18, 15 + part, 8, 1, v);
  if (keys(k, next)) return next;
  if (part == 1) p.invoice_count = static_cast<uint16_t>(v);
  else if (part == 2) p.base = static_cast<int32_t>(std::trunc(v));
  else p.vat = static_cast<int32_t>(std::trunc(v));
  put();
  return forward();
}

void LineEditor::write_back() {
  std::stable_sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return a.side != b.side ? a.side < b.side : a.fiscal_code < b.fiscal_code;
  });
  std::vector<d394_work_record> out;
  for (const IndexEntry& e : index_)
    if (lines_[e.pos].side != 0) out.push_back(record_of(lines_[e.pos]));
  s_.rewrite_sections({kPartnerLine}, out);
}

void LineEditor::run() {
  for (const d394_work_record& r : s_.work)
    if (has_code(r, kPartnerLine)) {
      partner_line l = as<partner_line>(r);
      index_.push_back({l.side, l.fiscal_code, static_cast<uint32_t>(lines_.size())});
      lines_.push_back(l);
    }
  std::stable_sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return a.side != b.side ? a.side < b.side : a.fiscal_code < b.fiscal_code;
  });
  country_top_ = std::max(0, country_row("RO"));
  for (;;) {
    draw(0);
    int32_t n = static_cast<int32_t>(index_.size());
    int a = read_action(9, n ? c_.row_y() : kFirstListRow);
    if (a == kEscKey) break;
    if (a == kUp || a == kDown || a == kEnterKey) {
      c_.move(a == kUp ? -1 : 1, n, note_);
      continue;
    }
    if (a == kPgUp) {
      c_.cur = std::max(0, c_.cur - kListRows);
      c_.show(n);
      continue;
    }
    if (a == kPgDn) {
      if (c_.top + kListRows >= n) note_.refuse(kLastPage);
      else {
        c_.cur = std::min(n - 1, c_.cur + kListRows);
        c_.top = std::min(c_.top + kListRows, n - 1);
        c_.show(n);
      }
      continue;
    }
    if ((a == 'M' || a == 'S') && n == 0) {
      note_.refuse(kEmptyList);
      continue;
    }
    if (a == 'S') {
      draw('S');
      if (stergi()) {
        index_.erase(index_.begin() + c_.cur);
        c_.show(static_cast<int32_t>(index_.size()));
      }
      continue;
    }
    if (a == 'A') {
      auto l = blank<partner_line>(kPartnerLine);
      std::memset(l.partner_name, ' ', sizeof l.partner_name);
      std::memset(l.locality, ' ', sizeof l.locality);
      std::memset(l.street, ' ', sizeof l.street);
      std::memset(l.street_number, ' ', sizeof l.street_number);
      std::memset(l.block, ' ', sizeof l.block);
      std::memset(l.apartment, ' ', sizeof l.apartment);
      l.country[0] = 'R';
      l.country[1] = 'O';
      index_.push_back({0, 0, static_cast<uint32_t>(lines_.size())});
      lines_.push_back(l);
      c_.cur = static_cast<int32_t>(index_.size()) - 1;
      c_.show(static_cast<int32_t>(index_.size()));
    } else if (a != 'M') {
      note_.refuse(kNotAnOption);
      continue;
    }
    int f = 1;
    dir_ = 1;
    bool esc = false;
    while (f >= 1 && f <= 38) {
      draw(static_cast<char>(a));
      f = field(lines_[index_[c_.cur].pos], f);
      if (f < 0) esc = true;
    }
    if (esc) break;
    if (f > 38 && c_.cur + 1 < static_cast<int32_t>(index_.size())) {
      ++c_.cur;
      c_.show(static_cast<int32_t>(index_.size()));
    }
  }
  write_back();
}

}  // namespace

void date_facturi(EntryState& s) { LineEditor(s).run(); }

}  // namespace d394
