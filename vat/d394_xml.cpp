// The D394 document, line by line in the system's layout.
//
// Where the published schema (v5) and the system's lines disagree, the
// schema holds: the attributes it requires are written even when blank
// (telefon, denR, functie_reprez, adresaR empty; tvaDedAI24 0), and no more
// than five `rezumat2` are written (all-zero ones left out, the constant
// one for 20 % first).
#include "vat/d394_xml.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace vat {

namespace {

// The five rates of the slots 1-5.
constexpr unsigned kRates[5] = {21, 11, 19, 9, 5};

// A trimmed value (xml_value) escaped whole, appended to `out` (a string,
// or anything with its append(text, length)).
template <class Out>
void append_escaped(Out& out, std::string_view v) {
  char buf[kGhilimezMax];
  // The escape goes by runs the routine takes (255 characters at most).
  for (size_t at = 0; at < v.size(); at += 255) {
    size_t n = std::min<size_t>(255, v.size() - at);
    uint16_t len = ghilimez(v.data() + at, static_cast<uint8_t>(n), buf);
    out.append(buf, len);
  }
}
template <class Out>
void append_escaped(Out& out, const char* field, size_t width) {
  append_escaped(out, xml_value(field, width));
}

// A text trimmed and escaped whole, in a buffer of its own per call site
// slot (up to four in one line).
class Escaped {
 public:
  const char* operator()(const char* field, size_t width) {
    std::string& out = slots_[next_++ % 4];
    out.clear();
    append_escaped(out, field, width);
    return out.c_str();
  }
  const char* operator()(const std::string& s) { return (*this)(s.data(), s.size()); }

 private:
  std::string slots_[4];
  unsigned next_ = 0;
};

// An amount in whole lei, never "-0".
double lei(double v) { return v == 0 ? 0.0 : v; }

bool blank(const char* field, size_t n) { return xml_value(field, n).empty(); }

// The `rezumat2` columns: count name (written for the last three only), base, VAT.
const char* const TTYP[kRezumat2Columns][3] = {
    {nullptr, "bazaFSLcod", "TVAFSLcod"},
    {nullptr, "bazaFSL", "TVAFSL"},
    {nullptr, "bazaFSA", "TVAFSA"},
    {nullptr, "bazaFSAI", "TVAFSAI"},
    {nullptr, "bazaBFAI", "TVABFAI"},
    {nullptr, "baza_incasari_i1", "tva_incasari_i1"},
    {nullptr, "baza_incasari_i2", "tva_incasari_i2"},
    {nullptr, "bazaL_PF", "tvaL_PF"},
    {"nrFacturiA", "bazaA", "tvaA"},
    {"nrFacturiL", "bazaL", "tvaL"},
    {"nrFacturiAI", "bazaAI", "tvaAI"},
};

// The special-regime attributes (`TTWP`).
const char* const TTWP[2][4] = {
    {"incasari_ag", "costuri_ag", "marja_ag", "tva_ag"},
    {"pret_vanzare", "pret_cumparare", "marja_antic", "tva_antic"},
};

// The counties of `judetze` a partner's address may name; a partner without
// one is placed in Bucharest (40).
bool county_known(unsigned n) { return (n >= 1 && n <= 40) || n == 51 || n == 52; }
constexpr unsigned kDefaultCounty = 40;

// A line built from pieces, written whole.
class Line {
 public:
  Line& operator()(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n > 0) {
      size_t at = text_.size();
      text_.resize(at + static_cast<size_t>(n) + 1);
      std::vsnprintf(text_.data() + at, static_cast<size_t>(n) + 1, fmt, again);
      text_.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
    return *this;
  }
  Line& raw(const std::string& s) {
    text_ += s;
    return *this;
  }
  void write() {
    xml_out.line(text_.data(), text_.size());
    text_.clear();
  }

 private:
  std::string text_;
};

// Pieces written one after another into memory that has room for them:
// constants copied at their known lengths, numbers by their digits, texts
// escaped and turned into UTF-8 in one pass.
class Pieces {
 public:
  explicit Pieces(char* at) : at_(at) {}
  Pieces& put(std::string_view bytes) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
    return *this;
  }
  Pieces& put(char c) {
    *at_++ = c;
    return *this;
  }
  Pieces& number(uint64_t v) {
    if (v < 1000) return small(static_cast<unsigned>(v));
    at_ += format_uint(v, at_);
    return *this;
  }
  // A number below 1000 ("%u"): the partner types, rates and most counts.
  Pieces& small(unsigned v) {
    if (v >= 100) *at_++ = static_cast<char>('0' + v / 100);
    if (v >= 10) *at_++ = static_cast<char>('0' + v / 10 % 10);
    *at_++ = static_cast<char>('0' + v % 10);
    return *this;
  }
  // "%.0f": a whole number below 2^53 by its digits, anything else (a
  // fraction, -0, a larger value) through the formatter.
  Pieces& whole(double v) {
    if (std::fabs(v) < 9007199254740992.0) {
      const auto n = static_cast<int64_t>(v);
      if (static_cast<double>(n) == v && !(v == 0 && std::signbit(v))) {
        if (n < 0) *at_++ = '-';
        return number(static_cast<uint64_t>(n < 0 ? -n : n));
      }
    }
    at_ += std::max(std::snprintf(at_, kAmountRoom, "%.0f", v), 0);
    return *this;
  }
  // A text in code page 852, escaped whole.
  Pieces& escaped(std::string_view cp852) {
    at_ = escape_utf8(cp852, at_);
    return *this;
  }
  // A fixed-width field's value (xml_value), escaped whole.
  Pieces& value(const char* field, size_t width) { return escaped(xml_value(field, width)); }
  char* end() const { return at_; }

 protected:
  char* at_;
};

// An op1, or a run of its op11, put together in memory at its final bytes
// and handed to the declaration's buffer whole.
class Op1Bytes : public Pieces {
 public:
  // The most an op1's head takes: its constants, the line number, the small
  // numbers and the county (512 bytes cover them), the name and the address
  // fields escaped, and four numbers (code, count, base, VAT).
  static constexpr size_t kRoom = 512 + ghilimez_room(40 + 2 + 22 + 20 + 4 + 6 + 4) + 4 * kAmountRoom;
  // The most an op11 takes: its constants, two counts and two amounts.
  static constexpr size_t kProductRoom = 128 + 2 * kNumberRoom + 2 * kAmountRoom;

  Op1Bytes() : Pieces(bytes_) {}
  // Hands what is held on when fewer than n bytes are left.
  void make_room(size_t n) {
    if (static_cast<size_t>(bytes_ + kRoom - at_) < n) write();
  }
  void write() {
    assert(at_ <= bytes_ + kRoom);
    xml_out.raw(std::string_view(bytes_, static_cast<size_t>(at_ - bytes_)));
    at_ = bytes_;
  }

 private:
  char bytes_[kRoom];
};

// The numbers of the lines' comments, 1, 2, 3 ..., counted up in their
// digits.
class LineNumber {
 public:
  std::string_view next() {
    size_t i = kRoom;
    while (i > first_ && digits_[i - 1] == '9') digits_[--i] = '0';
    if (i == first_)
      digits_[--first_] = '1';
    else
      ++digits_[i - 1];
    return {digits_ + first_, kRoom - first_};
  }

 private:
  static constexpr size_t kRoom = 20;
  char digits_[kRoom];
  size_t first_ = kRoom;  // the digits are digits_[first_, kRoom)
};

// A partner given by a code: not 0, nor a synthetic code (13 digits
// beginning 1000), which stands for a partner known by its address.
bool has_code(double code) { return code != 0 && !code_begins(code, "1000"); }

// An op1's lines of its partner, its name (denP) and, for a partner given
// by a code, the code (cuiP), as the op1 before wrote them: a partner's
// lines follow each other, and its name is escaped and its code written
// once.
class PartnerLines {
 public:
  std::string_view of(const OperationLine& o) {
    using namespace std::string_view_literals;
    const char* name = o.text(offsetof(partner_line, partner_name));
    if (!held_ || std::memcmp(name_, name, sizeof name_) != 0 || std::memcmp(&code_, &o.fiscal_code, sizeof code_) != 0) {
      std::memcpy(name_, name, sizeof name_);
      code_ = o.fiscal_code;
      code_given_ = has_code(code_);
      Pieces p(bytes_);
      p.put("  denP='"sv).value(name_, sizeof name_).put("'\r\n"sv);
      if (code_given_) p.put("  cuiP='"sv).whole(code_).put("'\r\n"sv);
      length_ = static_cast<size_t>(p.end() - bytes_);
      held_ = true;
    }
    return {bytes_, length_};
  }
  // Whether the partner is given by its code (else by its address).
  bool code_given() const { return code_given_; }

 private:
  char name_[d394::kNameWidth];
  double code_ = 0;
  char bytes_[32 + ghilimez_room(d394::kNameWidth) + kAmountRoom];
  size_t length_ = 0;
  bool held_ = false, code_given_ = false;
};

void root(const D394Document& d, Escaped& e) {
  const declaration_identification& id = *d.id;
  const d394_header_record& h = *d.header;
  uint8_t period = id.vat_period;
  char tip = period == 1 ? 'L' : period == 3 ? 'T' : period == 6 ? 'S' : period == 12 ? 'A' : '.';
  xml_printf("<?xml version='1.0'?>");
  xml_printf("<declaratie394");
  xml_printf(" luna='%u' an='%u'", d.luna, d.an);
  xml_printf(" tip_D394='%c'", tip);
  xml_printf(" sistemTVA='%u'", applies_vat_on_collection(id) ? 1u : 0u);
  xml_printf(" op_efectuate='%u'", d.agg->op_ef ? 1u : 0u);
  xml_printf(" prsAfiliat='%u'", d.agg->Afiliat ? 1u : 0u);
  xml_printf(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:d394:declaratie:v5 D394.xsd'");
  xml_printf(" xmlns='mfp:anaf:dgti:d394:declaratie:v5'");
  xml_printf(" cui='%.0f' den='%s'", d.cod_fiscal, e(id.name, sizeof id.name));
  xml_printf(" adresa='%s'", e(d.adresa));
  // The schema requires the telephone: written empty when there is none.
  xml_printf(" telefon='%s'", e(id.telephone, 10));
  if (!blank(id.email, sizeof id.email)) xml_printf(" mail='%s'", e(id.email, sizeof id.email));
  xml_printf(" caen='%04u'", static_cast<unsigned>(id.caen));
  xml_printf(" totalPlata_A='%.0f'", lei(d.agg->Total));
  double rep = h.rep_code, preparer = h.preparer_code;
  if (rep != 0) xml_printf(" cifR='%.0f'", rep);
  // Required by the schema, so written even when blank.
  xml_printf(" denR='%s'", e(h.rep_name, sizeof h.rep_name));
  xml_printf(" functie_reprez='%s'", e(h.rep_function, sizeof h.rep_function));
  xml_printf(" adresaR='%s'", e(h.rep_address, sizeof h.rep_address));
  if (!blank(h.rep_telephone, sizeof h.rep_telephone))
    xml_printf(" telefonR='%s'", e(h.rep_telephone, sizeof h.rep_telephone));
  if (!blank(h.rep_email, sizeof h.rep_email)) xml_printf(" mailR='%s'", e(h.rep_email, sizeof h.rep_email));
  bool person = preparer >= 1e12;
  xml_printf(" tip_intocmit='%u'", person ? 1u : 0u);
  xml_printf(" den_intocmit='%s'", e(h.preparer_name, sizeof h.preparer_name));
  xml_printf(" cif_intocmit='%.0f'", preparer);
  if (!blank(h.preparer_quality, sizeof h.preparer_quality))
    xml_printf(" %s_intocmit='%s'", person ? "functie" : "calitate", e(h.preparer_quality, sizeof h.preparer_quality));
  xml_printf(" optiune='1'");
  xml_printf(" schimb_optiune='1'");
  xml_printf(" >");
}

void informatii(const D394Document& d) {
  const D394Aggregate& a = *d.agg;
  xml_printf(" <informatii");
  Line l;
  l(" ");
  for (int p = 0; p < kPartnerTypes; ++p) l(" nrCui%d='%u'", p + 1, a.CUIX[p]);
  l.write();
  xml_printf("  nr_BF_i1='%llu' incasari_i1='%llu' incasari_i2='%llu'", static_cast<unsigned long long>(a.BF),
             static_cast<unsigned long long>(a.I1), static_cast<unsigned long long>(a.I2));
  xml_printf("  nrFacturi_terti='%lu' nrFacturi_benef='%lu' nrFacturi='%lu'", static_cast<unsigned long>(a.fact[2]),
             static_cast<unsigned long>(a.fact[1]), static_cast<unsigned long>(a.fact[0]));
  xml_printf("  nrFacturiL_PF='0' nrFacturiLS_PF='0' val_LS_PF='0'");
  l(" ");
  for (int r = 0; r < 5; ++r) l(" tvaDedAI%u='%.0f'", kRates[r], lei(a.deductibil_colectat[r][0]));
  l.write();
  // tvaDedAI24 is required by the schema.
  xml_printf("  tvaDedAI20='0' tvaDedAI24='0'");
  for (int row = 0; row < 2; ++row) {
    bool any = false;
    for (double v : a.regim_special[row]) any = any || v != 0;
    if (!any) continue;
    l(" ");
    for (int c = 0; c < 4; ++c) l(" %s='%.0f'", TTWP[row][c], lei(a.regim_special[row][c]));
    l.write();
  }
  xml_printf("  solicit='%u'", d.refund ? 1u : 0u);
  if (applies_vat_on_collection(*d.id)) {
    for (int col = 1; col <= 2; ++col) {
      const char* name = col == 1 ? "tvaDed" : "tvaCol";
      l(" ");
      for (int r = 0; r < 5; ++r) l(" %s%u='%.0f'", name, kRates[r], lei(a.deductibil_colectat[r][col]));
      l.write();
      xml_printf("  %s24='0' %s20='0'", name, name);
    }
  }
  if (d.refund) {
    bool done = false;
    for (int row = 0; row < 16; ++row) {
      l(" ");
      for (int c = 0; c < 8; ++c) {
        const char* name = TTZP[row][c];
        if (!name || !*name) continue;
        l(" %s='%u'", name, static_cast<unsigned>(a.detaliere[row][c]));
        if (row >= 9 && a.detaliere[row][c] != 0) done = true;
      }
      l.write();
    }
    xml_printf("  achizitiiB24='0' achizitiiB20='0' achizitiiS24='0' achizitiiS20='0' BUN24='0' BUN20='0' Prest24='0' Prest20='0'");
    xml_printf("  efectuat='%u'", done ? 1u : 0u);
  }
  xml_printf(" />");
}

void rezumat1(const D394Aggregate& a) {
  for (int p = 0; p < kPartnerTypes; ++p) {
    for (int s = 0; s < kD394Slots; ++s) {
      bool any = false, products = false;
      for (int x = 0; x < kOperationTypes; ++x) {
        if (!rezumat1_allowed(p + 1, s, x)) continue;
        const Rezumat1Cell& c = a.rezumat1[x][p][s];
        any = any || c.total.count != 0 || c.total.base != 0;
        for (const Amounts& g : c.groups) products = products || !g.zero();
      }
      if (!any) continue;
      xml_printf(" <rezumat1");
      xml_printf("  tip_partener='%d' cota='%u'", p + 1, static_cast<unsigned>(d394_cote[s]));
      for (int x = 0; x < kOperationTypes; ++x) {
        if (!rezumat1_allowed(p + 1, s, x)) continue;
        const Amounts& t = a.rezumat1[x][p][s].total;
        Line l;
        l("  facturi%s='%u' baza%s='%.0f'", Tip[x], t.count, Tip[x], lei(t.base));
        if (x != kOpV && x != kOpLS && x != kOpAS) l(" tva%s='%.0f'", Tip[x], lei(t.vat));
        l.write();
      }
      if (!products) {
        xml_printf(" />");
        continue;
      }
      xml_printf("  >");
      for (int x = 0; x < kOperationTypes; ++x) {
        for (int g = 0; g < kProductGroups; ++g) {
          const Amounts& c = a.rezumat1[x][p][s].groups[g];
          if (c.count == 0 && c.base == 0) continue;
          Line l;
          l("  <detaliu bun='%d'", g + 21);
          if (x == kOpL || x == kOpV) l(" nrLivV='%u' bazaLivV='%.0f'", c.count, lei(c.base));
          if (x == kOpA || x == kOpC) l(" nrAchizC='%u' bazaAchizC='%.0f' tvaAchizC='%.0f'", c.count, lei(c.base), lei(c.vat));
          l("/>");
          l.write();
        }
      }
      xml_printf(" </rezumat1>");
    }
  }
}

bool any_amount(const Amounts (&row)[kRezumat2Columns]) {
  for (const Amounts& v : row)
    if (!v.zero()) return true;
  return false;
}

// The rows of `rezumat2` in writing order: 21 % only when it holds an
// amount, 11, 19, 9 and 5 % always, then 24 % when it holds one and 20 %.
// The schema takes at most five: beyond that the all-zero ones are left
// out, the last first (20 %, written by the system as a constant, first).
// More than five left all hold amounts: the writer refuses them.
std::vector<int> rezumat2_rows(const D394Aggregate& a) {
  constexpr int k21 = 0, k24 = 5;
  std::vector<int> rows;
  for (int r = 0; r < kD394Slots - 1; ++r)
    if ((r != k21 && r != k24) || any_amount(a.rezumat2[r])) rows.push_back(r);
  for (size_t i = rows.size(); i-- > 0 && rows.size() > kRezumat2Places;)
    if (!any_amount(a.rezumat2[rows[i]])) rows.erase(rows.begin() + static_cast<long>(i));
  return rows;
}

void rezumat2(const D394Aggregate& a) {
  for (int r : rezumat2_rows(a)) {
    unsigned rate = d394_cote[r + 1];
    xml_printf(" <rezumat2");
    if (rate == 20 && !any_amount(a.rezumat2[r])) {
      // The system's constant element for 20 %, in its own layout.
      xml_printf("  cota='20' bazaFSLcod='0' TVAFSLcod='0' bazaFSL='0' TVAFSL='0' bazaFSA='0' TVAFSA='0' bazaFSAI='0' TVAFSAI='0' bazaBFAI='0' TVABFAI='0' baza_incasari_i1='0' tva_incasari_i1='0'");
      xml_printf("  baza_incasari_i2='0' tva_incasari_i2='0' bazaL_PF='0' tvaL_PF='0' nrFacturiA='0' bazaA='0' tvaA='0' nrFacturiL='0' bazaL='0' tvaL='0' nrFacturiAI='0' bazaAI='0' tvaAI='0'");
      xml_printf(" />");
      continue;
    }
    xml_printf("  cota='%u'", rate);
    for (int c = 0; c < kRezumat2Columns; ++c) {
      const Amounts& v = a.rezumat2[r][c];
      Line l;
      l(" ");
      if (TTYP[c][0]) l(" %s='%lu'", TTYP[c][0], static_cast<unsigned long>(v.count));
      l(" %s='%.0f' %s='%.0f'", TTYP[c][1], lei(v.base), TTYP[c][2], lei(v.vat));
      l.write();
    }
    xml_printf(" />");
  }
}

void series_lists(const D394Aggregate& a, Escaped& e) {
  for (const SeriesEntry& s : a.series) {
    if (s.kind > 3) continue;
    Line l;
    l(" <serieFacturi tip='%u'", s.kind + 1u);
    if (!blank(s.series, sizeof s.series)) l(" serieI='%s'", e(s.series, sizeof s.series));
    if (s.kind <= 1) {
      l(" nrI='%lu' nrF='%lu'/>", static_cast<unsigned long>(s.first), static_cast<unsigned long>(s.second));
    } else {
      l(" nrI='%lu' nrF='1'", static_cast<unsigned long>(s.first));
      // The schema's code pattern takes no 0: an issuer without a code is
      // written without it.
      if (s.issuer_code != 0) l(" cui='%.0f'", s.issuer_code);
      l(" den='%s'/>", e(s.issuer_name, sizeof s.issuer_name));
    }
    l.write();
  }
}

void activity_lists(const D394Aggregate& a) {
  for (int t = 0; t < kActivities; ++t)
    for (int g = 0; g < 2; ++g) {
      const double* v = a.oper[t][g];
      if (v[0] == 0) continue;
      for (int r = 0; r < 5; ++r)
        if (v[1 + r] != 0)
          xml_printf(" <lista caen='%lu' cota='%u' operat='%d' valoare='%.0f' tva='%.0f'/>", static_cast<unsigned long>(activity_table[t].caen),
                     kRates[r], g + 1, lei(v[0]), lei(v[1 + r]));
    }
}

void invoice_lists(const D394Aggregate& a, Escaped& e) {
  static const unsigned kInvoiceType[8] = {0, 0, 0, 0, 1, 2, 3, 4};
  for (const SeriesEntry& s : a.series) {
    if (s.kind < 4) continue;
    if (s.kind == 6 && s.first == 0) continue;
    Line l;
    l(" <facturi tip_factura='%u'", kInvoiceType[s.kind]);
    if (!blank(s.series, sizeof s.series)) l(" serie='%s'", e(s.series, sizeof s.series));
    l(" nr='%lu'", static_cast<unsigned long>(s.first));
    if (s.kind == 6) {
      for (int r = 0; r < 5; ++r) l(" baza%u='%.0f' tva%u='%.0f'", kRates[r], lei(s.fa_base[r]), kRates[r], lei(s.fa_vat[r]));
      l(" baza20='0' tva20='0'");
    }
    l("/>");
    l.write();
  }
}

void operations(const D394Aggregate& a) {
  using namespace std::string_view_literals;
  Op1Bytes x;
  LineNumber n;
  PartnerLines partner;
  Operations lines(a);
  while (const OperationLine* line = lines.next()) {
    const OperationLine& o = *line;
    x.put(" <!-- "sv).put(n.next()).put(" --> <op1\r\n  tip='"sv).put(std::string_view(Tip[o.type]));
    x.put("'\r\n  tip_partener='"sv).small(o.partner_type);
    x.put("'\r\n  cota='"sv).small(o.vat_rate).put("'\r\n"sv).put(partner.of(o));
    if (!partner.code_given()) {
      const char* country = o.text(offsetof(partner_line, country));
      bool ro = blank(country, 2) || std::memcmp(country, "RO", 2) == 0;
      x.put("  taraP='"sv);
      if (ro)
        x.put("RO"sv);
      else
        x.value(country, 2);
      x.put('\'');
      if (ro) {
        const auto given = static_cast<uint8_t>(*o.text(offsetof(partner_line, county)));
        unsigned county = given == 0 ? kDefaultCounty : given;
        if (county_known(county)) {
          x.put(" judP='"sv);
          if (county < 10) x.put('0');
          x.number(county).put('\'');
        }
      }
      struct {
        std::string_view name;
        size_t offset, width;
      } const address[] = {{" locP='"sv, offsetof(partner_line, locality), sizeof partner_line::locality},
                           {" strP='"sv, offsetof(partner_line, street), sizeof partner_line::street},
                           {" nrP='"sv, offsetof(partner_line, street_number), sizeof partner_line::street_number},
                           {" blP='"sv, offsetof(partner_line, block), sizeof partner_line::block},
                           {" apP='"sv, offsetof(partner_line, apartment), sizeof partner_line::apartment}};
      for (const auto& f : address)
        if (std::string_view v = xml_value(o.text(f.offset), f.width); !v.empty()) x.put(f.name).escaped(v).put('\'');
      x.put("\r\n"sv);
    }
    x.put("  nrFact='"sv).number(o.invoice_count).put("' baza='"sv).whole(lei(o.base)).put('\'');
    if (o.type != kOpV) x.put(" tva='"sv).whole(lei(o.vat)).put('\'');
    x.put("\r\n"sv);
    if (o.products.empty()) {
      x.put(" />\r\n"sv);
      x.write();
      continue;
    }
    x.put("  >\r\n"sv);
    for (const ProductLine& p : o.products) {
      x.make_room(Op1Bytes::kProductRoom);
      x.put("  <op11 codPR='"sv).number(p.code).put("' nrFactPR='"sv).number(p.count);
      x.put("' bazaPR='"sv).whole(lei(p.base)).put('\'');
      if (o.vat_rate != 0) x.put(" tvaPR='"sv).whole(lei(p.vat)).put('\'');
      x.put("/>\r\n"sv);
    }
    x.make_room(16);
    x.put(" </op1>\r\n"sv);
    x.write();
  }
}

void cash_registers(const D394Aggregate& a) {
  for (const CashMonth& m : a.cash) {
    for (int k = 0; k < 2; ++k) {
      uint64_t total = 0;
      bool any = k == 0 && m.registers != 0;
      for (int r = 0; r < 4; ++r) {
        total += uint64_t{m.base[k][r]} + m.vat[k][r];
        any = any || m.base[k][r] != 0 || m.vat[k][r] != 0;
      }
      if (!any) continue;
      Line l;
      l(" <op2 tip_op2='I%d' luna='%u'", k + 1, static_cast<unsigned>(m.month));
      if (k == 0) l(" nrAMEF='%u' nrBF='%lu'", static_cast<unsigned>(m.registers), static_cast<unsigned long>(m.receipts));
      l(" total='%llu'", static_cast<unsigned long long>(total));
      for (int r = 0; r < 4; ++r)
        l(" baza%u='%lu' TVA%u='%lu'", kRates[r], static_cast<unsigned long>(m.base[k][r]), kRates[r],
          static_cast<unsigned long>(m.vat[k][r]));
      l(" baza20='0' TVA20='0' baza5='0' TVA5='0'/>");
      l.write();
    }
  }
}

}  // namespace

std::vector<unsigned> rezumat2_rates(const D394Aggregate& a) {
  std::vector<unsigned> rates;
  for (int r : rezumat2_rows(a)) rates.push_back(d394_cote[r + 1]);
  return rates;
}

std::string d394_path(char drive, double code, unsigned month, unsigned year) {
  char path[64];
  std::snprintf(path, sizeof path, "%c:\\xml\\%.0f\\394_%02u%02u.XML", drive, code, month % 100, year % 100);
  return path;
}

void write_d394(const std::string& path, const D394Document& d) {
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  Escaped e;
  root(d, e);
  informatii(d);
  if (d.agg->op_ef) {
    rezumat1(*d.agg);
    rezumat2(*d.agg);
    series_lists(*d.agg, e);
    activity_lists(*d.agg);
    invoice_lists(*d.agg, e);
    operations(*d.agg);
    cash_registers(*d.agg);
  }
  xml_printf("</declaratie394>");
  xml_out.close();
}

}  // namespace vat
