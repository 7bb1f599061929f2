// The quarterly declaration, line by line: attribute values in single
// quotes, every text trimmed and escaped whole, UTF-8 through the one XML
// writer; one line of cells per form row that has a non-zero cell, in the
// order of TEXTE.
#include "statements/interim/quarterly_xml.h"

#include <cstdio>

#include "statements/annual/balance_xml.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace interim {

using annual::attribute;
using annual::put_line;

// The test is strict and the half is a fraction, not a whole number: with a capital of 200, net
// assets of 99 give 1 and 100 give 0, while a capital of 201 makes 100 give 1. Two zero cells give
// 0.
unsigned net_assets_below_half(const BalanceSheetRecord& art) {
  return art.get(F10, 18, 2) < art.get(F10, 33, 2) / 2 ? 1u : 0u;
}

unsigned write_quarterly_xml(const std::string& path, const InterimState& s) {
  const InterimEdition& e = *s.edition;
  const BalanceSheetRecord& art = s.art;
  const balance_sheet_head& h = art.head();
  // Month and year come from the global `start`, but d_trim below comes from `s.trim`, so both
  // must describe the same period.
  const unsigned month = start.ILUNA, year = start.IANUL;
  const unsigned bifa = net_assets_below_half(art);
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  char buf[400];  // room for any double as "%.0f"
  put_line("<?xml version='1.0'?>");
  // The root's start tag stays open until the " >" line: what is put before it must be attributes,
  // each with its own leading space.
  put_line(std::string("<Bilant") + e.form_code);
  std::snprintf(buf, sizeof buf, " an_i='%04u' luna='%u' an='%u'", year, month, year);
  put_line(buf);
  // The period runs from 1 January to the end of the month: June 2025 gives data_S='30.06.2025'.
  std::snprintf(buf, sizeof buf, " data_I='01.01.%04u' data_S='%02u.%02u.%04u'", year, last_day(month, year), month,
                year);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " d_trim='%u' interes_public='0' d_modif='0'", s.trim);
  put_line(buf);

  std::snprintf(buf, sizeof buf, " cui='%.0f'", h.fiscal_code);
  std::string line = buf;
  attribute(line, "den", h.name, sizeof h.name);
  put_line(line);
  const std::string address = annual::balance_address(h);
  line.clear();
  attribute(line, "adresa", address.data(), address.size());
  put_line(line);
  // A blank telephone leaves the whole attribute out.
  if (field_length(h.telephone, sizeof h.telephone) != 0) {
    line.clear();
    attribute(line, "telefon", h.telephone, sizeof h.telephone);
    put_line(line);
  }
  const uint16_t caen = h.caen;
  std::snprintf(buf, sizeof buf, " caen='%04u' caenE='%04u'", caen, caen);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " bifaMC='0' bifaGG='0' bifaAA='%u' tipBIL='%s'", bifa, e.tip_bil);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " codTT='%02u' codJJ='%02u' codPP='%u'", h.county, h.county, h.ownership);
  put_line(buf);
  line.clear();
  attribute(line, "nume_admin", h.administrator, sizeof h.administrator);
  put_line(line);
  line.clear();
  attribute(line, "nume_intocmit", h.preparer, sizeof h.preparer);
  line += " calit_intocmit='" + annual::preparer_code(h.preparer_type) + "'";
  if (field_length(h.preparer_number, sizeof h.preparer_number) != 0)
    attribute(line, "nri_intocmit", h.preparer_number, sizeof h.preparer_number);
  put_line(line);
  // totalPlata_A repeats a single cell, the same capital that net_assets_below_half halves.
  std::snprintf(buf, sizeof buf, " totalPlata_A='%.0f'", art.get(F10, 33, 2));
  put_line(buf);
  put_line(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  std::snprintf(buf, sizeof buf, " xsi:schemaLocation='%s s%s.xsd'", e.xml_namespace, e.form_code);
  put_line(buf);
  put_line(std::string(" xmlns='") + e.xml_namespace + "'");
  put_line(" >");

  for (int form = F10; form <= F20; ++form) {
    // The form's element holds attributes alone and is closed by " />" after its rows, so it is
    // written even when every cell is zero.
    std::snprintf(buf, sizeof buf, " <F%02u", kFormNumber[form]);
    put_line(buf);
    for (unsigned i = 0; i < s.npz[form]; ++i) {
      const InterimRow& r = s.row(form, i);
      // Without a slot there is no amount to read, and without a code there is no attribute name
      // to write.
      if (r.slot == 0 || r.code == 0) continue;
      line.clear();
      for (unsigned c = 1; c <= 2; ++c) {
        // Columns count from 1, `kinds` from 0.
        if (r.kinds[c - 1] == kNoCell) continue;
        const double v = art.get(form, r.slot, c);
        if (v == 0) continue;
        // The value is read by slot but named by the printed code: slot 18, printed as row 15,
        // gives F10_0152 for column 2.
        std::snprintf(buf, sizeof buf, " F%02u_%03u%u='%.0f'", kFormNumber[form], r.code, c, v);
        line += buf;
      }
      if (!line.empty()) put_line(" " + line);
    }
    put_line(" />");
  }
  put_line(std::string("</Bilant") + e.form_code + ">");
  xml_out.close();
  // softP uses this value to decide whether to remind the user of the tick box.
  return bifa;
}

}  // namespace interim
