// The balance-sheet declaration B.XML, line by line as the tax authority's
// validator takes it: attribute values in single quotes, every text
// trimmed and escaped whole, UTF-8 through the one XML writer.
#include "statements/annual/balance_xml.h"

#include <cstdio>
#include <cstring>

#include "statements/annual/reference_tables.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace annual {

namespace {

// Entity classes in the order of EntityClass.
constexpr BalanceXmlForm kXmlForms[3] = {
    {"1002", "BL", true,  "entitate mijlocie/mare", false},
    {"1003", "BS", false, "entitate mica",          false},
    {"1005", "UU", true,  "entitate mica",          true},
};

// Cells of the size check and of `totalPlata_A` (F10 column 2). The
// medium/large balance sheet numbers its rows differently: there the fixed
// assets total is row 25 (slot 25), the net current assets row 54 (slot
// 55) and the capital row I row 85 (slot 86); the small and micro sheets
// carry them in slots 4, 16 and 31.
struct SizeCells {
  // Slots of F10, not printed row numbers; the two can differ, as row 54 in slot 55 shows.
  unsigned fixed_assets, net_current_assets, capital;
};
// Indexed by the numeric value of EntityClass, so the order must match kXmlForms.
constexpr SizeCells kSizeCells[3] = {{25, 55, 86}, {4, 16, 31}, {4, 16, 31}};

constexpr unsigned kStaffSlot = 20;     // F30: the average staff count
constexpr unsigned kTurnoverSlot = 1;   // F20: the net turnover

bool blank(const char* field, size_t width) { return field_length(field, width) == 0; }

}  // namespace

// Appends a blank, the name and the quoted, escaped value, so calls can be chained on one line.
// The width passes through a uint8_t and the buffer is sized for 255 characters, so a field must
// not be wider than that.
void attribute(std::string& line, const char* name, const char* field, size_t width) {
  char esc[ghilimez_room(255)];
  uint16_t n = ghilimez_value(field, static_cast<uint8_t>(width), esc);
  line += ' ';
  line += name;
  line += "='";
  line.append(esc, n);
  line += '\'';
}

void put_line(const std::string& line) { xml_out.line(line.data(), line.size()); }

const BalanceXmlForm& balance_xml_form(EntityClass entity) { return kXmlForms[static_cast<int>(entity)]; }

// Form 1002 in edition 2025 gives mfp:anaf:dgti:s1002:declaratie:v15; editions before 2025 end in
// v14.
std::string balance_namespace(const BalanceXmlForm& f, int year) {
  char ns[48];
  std::snprintf(ns, sizeof ns, "mfp:anaf:dgti:s%s:declaratie:v%d", f.form_code, year >= 2025 ? 15 : 14);
  return ns;
}

double total_assets(const BalanceSheetRecord& art, EntityClass entity) {
  const SizeCells& c = kSizeCells[static_cast<int>(entity)];
  return art.get(F10, c.fixed_assets, 2) + art.get(F10, c.net_current_assets, 2);
}

double capital_total(const BalanceSheetRecord& art, EntityClass entity) {
  return art.get(F10, kSizeCells[static_cast<int>(entity)].capital, 2);
}

// True when at least two of the three limits are reached, each limit included. Assets of 1600000,
// a staff of 12 and a turnover of 500000 count two, hence true.
bool over_micro_thresholds(const BalanceSheetRecord& art, EntityClass entity) {
  int n = 0;
  if (total_assets(art, entity) >= 1500000) ++n;
  if (art.get(F30, kStaffSlot, 2) >= 10) ++n;
  if (art.get(F20, kTurnoverSlot, 2) >= 3000000) ++n;
  return n >= 2;
}

// The warning is due when size and form disagree: a micro form over the thresholds, or another
// form under them.
bool size_warning_due(const BalanceSheetRecord& art, EntityClass entity) {
  return over_micro_thresholds(art, entity) == balance_xml_form(entity).micro;
}

// Only the first four characters count: J40/ has its slash in the fourth place and gives 2024,
// while a number starting J2025 has none there and gives 2025, as does a blank field.
unsigned an_caen(const balance_sheet_head& h) {
  return std::memchr(h.trade_register, '/', 4) ? 2024 : 2025;
}

std::string preparer_code(uint8_t type) {
  // Tipp is indexed from 0 and the types from 1; a type outside 1 to 5 gives an empty code, which
  // the XML then carries as an empty attribute.
  if (type < 1 || type > 5) return "";
  return std::string(Tipp[type - 1], 2);
}

// Joins the filled parts behind their prefixes and skips blank ones. Locality Bucuresti, sector 3,
// street Lunga and number 5 give "Bucuresti, Sector 3, str.Lunga, nr.5".
std::string balance_address(const balance_sheet_head& h) {
  std::string a(h.locality, field_length(h.locality, sizeof h.locality));
  if (h.sector != 0) a += ", Sector " + std::to_string(h.sector);
  struct AddressPart {
    const char* prefix;
    const char* field;
    size_t width;
  };
  const AddressPart parts[] = {{", str.", h.street, sizeof h.street},     {", nr.", h.street_number, sizeof h.street_number},
                        {", bl.", h.block, sizeof h.block},        {", apt.", h.apartment, sizeof h.apartment},
                        {", sc.", h.staircase, sizeof h.staircase}};
  for (const AddressPart& p : parts) {
    size_t n = field_length(p.field, p.width);
    if (n == 0) continue;
    a += p.prefix;
    a.append(p.field, n);
  }
  return a;
}

// Writes the root's start tag over many lines, then one element per form, then the closing tag.
// `edition_year` selects the namespace version and whether AN_CAEN appears, while `year` and
// `month` are only written as the period and, for the month, used to choose bifa_art27.
void write_balance_xml(const std::string& path, const BalanceSheetRecord& art, const FormRowTable& texte,
                       EntityClass entity, int edition_year, unsigned month, unsigned year) {
  const BalanceXmlForm& f = balance_xml_form(entity);
  const balance_sheet_head& h = art.head();
  // put_line writes to the shared xml_out, so it must be attached before the first line and closed
  // after the last.
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  char buf[400];  // room for any double as "%.0f"
  std::string line = "<?xml version='1.0'?>";
  put_line(line);
  // The tag stays open until the " >" line; the leading blank of each line between separates the
  // attributes.
  put_line(std::string("<Bilant") + f.form_code);
  std::snprintf(buf, sizeof buf, " luna='%u' an='%u'", month, year);
  put_line(buf);
  put_line(" interes_public='0'");

  std::snprintf(buf, sizeof buf, " cui='%.0f'", h.fiscal_code);
  line = buf;
  attribute(line, "den", h.name, sizeof h.name);
  put_line(line);

  std::string address = balance_address(h);
  line.clear();
  attribute(line, "adresa", address.data(), address.size());
  put_line(line);

  // An optional text left blank is left out; regCom, which the schema
  // demands, is then written empty.
  if (!blank(h.telephone, sizeof h.telephone)) {
    line.clear();
    attribute(line, "telefon", h.telephone, sizeof h.telephone);
    put_line(line);
  }
  line.clear();
  attribute(line, "regCom", h.trade_register, sizeof h.trade_register);
  put_line(line);

  uint16_t caen = h.caen;
  // Four places with leading zeros: 111 is written as 0111.
  std::snprintf(buf, sizeof buf, " caen='%04u' caenE='%04u'", caen, caen);
  put_line(buf);
  if (edition_year >= 2025) {
    std::snprintf(buf, sizeof buf, " AN_CAEN='%u'", an_caen(h));
    put_line(buf);
  }
  // bifa_art27 is 2 for months 1 to 11 and 0 for December.
  std::snprintf(buf, sizeof buf,
                " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='0' bifa_art27='%u' tipBIL='%2.2s'", month <= 11 ? 2u : 0u,
                f.tip_bil);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " codTT='%02u' codJJ='%02u' codPP='%u'", h.county, h.county, h.ownership);
  put_line(buf);
  line.clear();
  attribute(line, "nume_admin", h.administrator, sizeof h.administrator);
  put_line(line);

  line.clear();
  attribute(line, "nume_intocmit", h.preparer, sizeof h.preparer);
  line += " calit_intocmit='" + preparer_code(h.preparer_type) + "'";
  if (!blank(h.preparer_number, sizeof h.preparer_number))
    attribute(line, "nri_intocmit", h.preparer_number, sizeof h.preparer_number);
  const char* cif = reinterpret_cast<const char*>(art.data()) + art.layout().preparer_fiscal_code();
  size_t digits_end = 0;
  // digits_end stops one past the last digit, so whatever trails it is dropped and anything before
  // it is kept. A field without digits leaves the attribute out.
  for (size_t i = 0; i < kPreparerFiscalCodeSize; ++i)
    if (cif[i] >= '0' && cif[i] <= '9') digits_end = i + 1;
  if (digits_end > 0) attribute(line, "cif_intocmit", cif, digits_end);
  put_line(line);
  put_line(" bifa_aprob='1'");
  // Taken from the same F10 cell as the capital row, but written even when it is 0, unlike the
  // form cells below.
  std::snprintf(buf, sizeof buf, " totalPlata_A='%.0f'", capital_total(art, entity));
  put_line(buf);

  std::string ns = balance_namespace(f, edition_year);
  if (f.schema_location) {
    put_line(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
    std::snprintf(buf, sizeof buf, " xsi:schemaLocation='%s s%s.xsd'", ns.c_str(), f.form_code);
    put_line(buf);
  }
  put_line(" xmlns='" + ns + "'");
  put_line(" >");

  // The forms, each row with a cell to write on one line, in table order.
  size_t at = 0;
  // texte.rows holds the rows of all forms one after another; `at` is where the current form's
  // rows begin.
  for (int form = 0; form < kForms; ++form) {
    std::snprintf(buf, sizeof buf, " <F%02u", kFormNumber[form]);
    put_line(buf);
    for (size_t i = 0; i < texte.npz[form]; ++i) {
      const FormRow& r = texte.rows[at + i];
      // A row with slot 0 has no values in the record.
      if (r.slot == 0) continue;
      line.clear();
      for (unsigned c = 1; c <= kFormColumns[form]; ++c) {
        if (r.flags[c - 1] == kNoCell) continue;
        // The slot finds the value, but the printed row number names the attribute: in the
        // medium/large sheet, 1500 in slot 55, column 2, is written as F10_0542='1500'.
        double v = art.get(form, r.slot, c);
        if (v == 0) continue;
        std::snprintf(buf, sizeof buf, " F%02u_%03u%u='%.0f'", kFormNumber[form], r.row, c, v);
        line += buf;
      }
      // A row whose cells are all absent or zero gives no line, so a form without values is left
      // as an empty element.
      if (!line.empty()) put_line(" " + line);
    }
    // Must advance by the full row count, skipped rows included, or the next form would read this
    // one's rows.
    at += texte.npz[form];
    put_line(" />");
  }
  put_line(std::string("</Bilant") + f.form_code + ">");
  xml_out.close();
}

}  // namespace annual
