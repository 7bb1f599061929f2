// The half-year declaration, line by line as the validator takes it:
// attribute values in single quotes, texts trimmed and escaped whole,
// UTF-8 through the one XML writer.
#include <cstdio>

#include "statements/annual/balance_xml.h"
#include "statements/interim/halfyear.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace interim {

using annual::attribute;
using annual::put_line;

namespace {

bool blank(const char* field, size_t width) { return field_length(field, width) == 0; }

}  // namespace

// Both cells come from the second column. The comparison is strict: 40 against a capital of 100
// gives 1, while 50 against 100, or two zeros, gives 0.
unsigned net_assets_below_half_capital(const BalanceSheetRecord& art) {
  return art.get(F10, 17, 2) < art.get(F10, 31, 2) / 2 ? 1u : 0u;
}

unsigned write_halfyear_record_xml(const std::string& path, const BalanceSheetRecord& record, const InterimEdition& e,
                                   unsigned month, unsigned year) {
  // The F20 totals below are recomputed in this copy, so the caller's record stays as it was. F10
  // and F30 are not recomputed here: their totals must be current before the call.
  BalanceSheetRecord art = record;
  if (!e.micro) {
    HalfYearCells cells(art, false);
    calcf20(cells);
  }
  const balance_sheet_head& h = art.head();
  const unsigned bifa = net_assets_below_half_capital(art);
  const std::string ns = e.xml_namespace;
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  char buf[400];  // room for any double as "%.0f"
  std::string line;
  put_line("<?xml version='1.0'?>");
  // The start tag stays open until the " >" line, so everything put in between must be an
  // attribute with its leading space.
  put_line(std::string("<Bilant") + e.form_code);
  std::snprintf(buf, sizeof buf, " luna='%u' an='%u'", month, year);
  put_line(buf);
  put_line(" interes_public='0'");
  std::snprintf(buf, sizeof buf, " cui='%.0f'", h.fiscal_code);
  line = buf;
  attribute(line, "den", h.name, sizeof h.name);
  put_line(line);
  const std::string address = annual::balance_address(h);
  line.clear();
  attribute(line, "adresa", address.data(), address.size());
  put_line(line);
  // Telephone, trade register and preparer number are left out when blank; the name and address
  // are passed on regardless.
  if (!blank(h.telephone, sizeof h.telephone)) {
    line.clear();
    attribute(line, "telefon", h.telephone, sizeof h.telephone);
    put_line(line);
  }
  if (!blank(h.trade_register, sizeof h.trade_register)) {
    line.clear();
    attribute(line, "regCom", h.trade_register, sizeof h.trade_register);
    put_line(line);
  }
  const uint16_t caen = h.caen;
  // One activity code fills both attributes, padded to four digits: 111 becomes '0111'.
  std::snprintf(buf, sizeof buf, " caen='%04u' caenE='%04u'", caen, caen);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='%u' bifa_art27='0' tipBIL='%2.2s'", bifa,
                e.tip_bil);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " codTT='%02u' codJJ='%02u' codPP='%u'", h.county, h.county, h.ownership);
  put_line(buf);
  line.clear();
  attribute(line, "nume_admin", h.administrator, sizeof h.administrator);
  put_line(line);
  line.clear();
  attribute(line, "nume_intocmit", h.preparer, sizeof h.preparer);
  line += " calit_intocmit='" + annual::preparer_code(h.preparer_type) + "'";
  if (!blank(h.preparer_number, sizeof h.preparer_number))
    attribute(line, "nri_intocmit", h.preparer_number, sizeof h.preparer_number);
  put_line(line);
  // The same F10 cell whose half decides bifaAA.
  std::snprintf(buf, sizeof buf, " totalPlata_A='%.0f'", art.get(F10, 31, 2));
  put_line(buf);
  put_line(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  put_line(" xsi:schemaLocation='" + ns + " s" + e.form_code + ".xsd'");
  put_line(" xmlns='" + ns + "'");
  put_line(" >");

  // The forms, a line for each row with a cell to write, in table order.
  size_t i = 0;
  // The index i runs on from form to form and is never reset, so the table must keep its rows
  // grouped in F10, F20, F30 order. A row out of place would stop the inner loop, and the rows
  // after it could be lost.
  for (int form = F10; form <= F30; ++form) {
    std::snprintf(buf, sizeof buf, " <F%02u", kFormNumber[form]);
    put_line(buf);
    for (; i < e.rows.count && e.rows.rows[i].form == kFormNumber[form]; ++i) {
      const InterimRow& r = e.rows.rows[i];
      // A row needs both a code, which names its cells, and a slot, which locates them in the
      // record.
      if (r.code == 0 || r.slot == 0) continue;
      line.clear();
      for (unsigned c = 0; c < kFormColumns[form]; ++c) {
        if (r.kinds[c] == kNoCell) continue;
        const double v = art.get(form, r.slot, c + 1);
        // Zeros are not written, so a form with no other values yields just its opening and
        // closing lines.
        if (v == 0) continue;
        // The code takes three digits and the column, from 1, follows directly: code 5 of F10 with
        // 1200 in its second column gives F10_0052='1200'.
        std::snprintf(buf, sizeof buf, " F%02u_%03u%u='%.0f'", kFormNumber[form], r.code, c + 1, v);
        line += buf;
      }
      if (!line.empty()) put_line(" " + line);
    }
    put_line(" />");
  }
  put_line(std::string("</Bilant") + e.form_code + ">");
  xml_out.close();
  // Hands back the flag exactly as written in the declaration.
  return bifa;
}

// The period comes from the global start settings, not from the state; s.edition must be set,
// since it is dereferenced here.
unsigned write_halfyear_xml(const std::string& path, const InterimState& s) {
  return write_halfyear_record_xml(path, s.art, *s.edition, start.ILUNA, start.IANUL);
}

}  // namespace interim
