// The half-year declaration, line by line as the validator takes it:
// attribute values in single quotes, texts trimmed and escaped whole,
// UTF-8 through the one XML writer.
#include "statements/interim/halfyear_xml.h"

#include <cstdio>

#include "declarations/hub_options.h"
#include "declarations/validation.h"
#include "platform/fileio.h"
#include "statements/annual/balance_xml.h"
#include "statements/annual/submission.h"
#include "statements/interim/halfyear_totals.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace interim {

namespace {

void put_line(const std::string& line) { xml_out.line(line.data(), line.size()); }
bool blank(const char* field, size_t width) { return field_length(field, width) == 0; }

void remove_file(const std::string& p) {
  if (plat::access_file(p.c_str()) == 0) plat::unlink_file(p.c_str());
}

}  // namespace

bool net_assets_below_half_capital(const HalfYearRecord& art) {
  return art.get(kF10, 17, 1) < art.get(kF10, 31, 1) / 2;
}

void write_halfyear_xml(const std::string& path, const HalfYearRecord& art, unsigned month, unsigned year) {
  const HalfYearEdition& e = art.edition();
  const balance_sheet_head& h = art.head();
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  char buf[400];  // room for any double as "%.0f"
  std::string line;
  put_line("<?xml version='1.0'?>");
  put_line(std::string("<Bilant") + e.form_code);
  std::snprintf(buf, sizeof buf, " luna='%u' an='%u'", month, year);
  put_line(buf);
  put_line(" interes_public='0'");
  std::snprintf(buf, sizeof buf, " cui='%.0f'", h.fiscal_code);
  line = buf;
  annual::attribute(line, "den", h.name, sizeof h.name);
  put_line(line);
  const std::string address = annual::balance_address(h);
  line.clear();
  annual::attribute(line, "adresa", address.data(), address.size());
  put_line(line);
  if (!blank(h.telephone, sizeof h.telephone)) {
    line.clear();
    annual::attribute(line, "telefon", h.telephone, sizeof h.telephone);
    put_line(line);
  }
  if (!blank(h.trade_register, sizeof h.trade_register)) {
    line.clear();
    annual::attribute(line, "regCom", h.trade_register, sizeof h.trade_register);
    put_line(line);
  }
  const uint16_t caen = h.caen;
  std::snprintf(buf, sizeof buf, " caen='%04u' caenE='%04u'", caen, caen);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='%u' bifa_art27='0' tipBIL='%2.2s'",
                net_assets_below_half_capital(art) ? 1u : 0u, e.tip_bil);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " codTT='%02u' codJJ='%02u' codPP='%u'", h.county, h.county, h.ownership);
  put_line(buf);
  line.clear();
  annual::attribute(line, "nume_admin", h.administrator, sizeof h.administrator);
  put_line(line);
  line.clear();
  annual::attribute(line, "nume_intocmit", h.preparer, sizeof h.preparer);
  line += " calit_intocmit='" + annual::preparer_code(h.preparer_type) + "'";
  if (!blank(h.preparer_number, sizeof h.preparer_number))
    annual::attribute(line, "nri_intocmit", h.preparer_number, sizeof h.preparer_number);
  put_line(line);
  std::snprintf(buf, sizeof buf, " totalPlata_A='%.0f'", art.get(kF10, 31, 1));
  put_line(buf);
  put_line(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  std::snprintf(buf, sizeof buf, " xsi:schemaLocation='mfp:anaf:dgti:s%s:declaratie:%s s%s.xsd'", e.form_code,
                e.schema_version, e.form_code);
  put_line(buf);
  std::snprintf(buf, sizeof buf, " xmlns='mfp:anaf:dgti:s%s:declaratie:%s'", e.form_code, e.schema_version);
  put_line(buf);
  put_line(" >");

  for (uint16_t i = 0, form = 0; form < 3; ++form) {
    std::snprintf(buf, sizeof buf, " <F%02u", kHalfYearFormNumber[form]);
    put_line(buf);
    for (; i < e.texte_rows && e.texte[i].form == kHalfYearFormNumber[form]; ++i) {
      const HalfYearRow& r = e.texte[i];
      if (r.code == 0) continue;
      line.clear();
      for (unsigned c = 0; c < kHalfYearColumns[form]; ++c) {
        if (r.kind(c) == kNoCell) continue;
        const double v = art.get(form, r.row, c);
        if (v == 0) continue;
        std::snprintf(buf, sizeof buf, " F%02u_%03u%u='%.0f'", kHalfYearFormNumber[form], r.code, c + 1, v);
        line += buf;
      }
      if (!line.empty()) put_line(" " + line);
    }
    put_line(" />");
  }
  put_line(std::string("</Bilant") + e.form_code + ">");
  xml_out.close();
}

std::string halfyear_xml(HalfYearRecord& art, char drive, unsigned month, unsigned year) {
  if (!art.edition().micro) calcf20(art);
  const std::string xml = annual::working_xml(drive);
  remove_file(hub::error_file(drive));
  remove_file(xml);
  remove_file(annual::working_pdf(drive));
  char folder[48];
  std::snprintf(folder, sizeof folder, "%c:\\xml\\%.0f", drive, art.head().fiscal_code);
  hub::make_folder(std::string(1, drive) + ":\\xml");
  hub::make_folder(folder);
  hub::make_folder(hub::scratch_folder(drive));
  write_halfyear_xml(xml, art, month, year);
  char copy[80];
  std::snprintf(copy, sizeof copy, "%s\\FSRH_%04u.xml", folder, year % 10000u);
  annual::copy_file_whole(xml, copy);
  cprintf("\nS-a creat fisierul %s", copy);
  return copy;
}

}  // namespace interim
