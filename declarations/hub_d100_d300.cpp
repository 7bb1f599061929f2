// Option 1: the D100 and the D300 of the month, written from the
// declaration record, validated, and moved with their PDF into the unit's
// declaration folder; and the rules the hub's declarations share.
#include <strings.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "declarations/editor.h"
#include "declarations/hub_declare.h"
#include "declarations/hub_options.h"
#include "declarations/validation.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "records/obligations.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/xml_writer.h"

namespace hub {

namespace {

constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
// A total of the VAT return that its rows do not give: the form's row and
// its code, its base and VAT, and the base and VAT of the rows it adds up.
constexpr char kTotalsOff[] =
    "\nDecontul 300, randul %s (R%s): baza %ld si TVA %ld,\ndar randurile pe care le aduna dau %ld si %ld."
    "\nRefaceti totalurile decontului in 35. ABANDONAM.";

unsigned next_month(unsigned m) { return m == 12 ? 1 : m + 1; }
unsigned next_month_year(unsigned m, unsigned y) { return m == 12 ? y + 1 : y; }

bool blank(const char* field, size_t width) { return xml_value(field, width).empty(); }

// The annex lines A, A1, B and B1 of the return, in the order they are
// written, and the suffixes of their `valoare_` and `tva_` attributes.
constexpr const char* kAnnexLineNames[] = {"a", "a1", "b", "b1"};
std::array<vat_amounts, 4> d300_annex_lines(const vat_return_tail& t) {
  return {t.line_a, t.line_a1, t.line_b, t.line_b1};
}

}  // namespace

std::string d300_evidence(uint8_t vat_period, unsigned month, unsigned year) {
  DueDate due{25, next_month(month), next_month_year(month, year)};
  return evidence_number(vat_period == 3 ? "1030201" : "1030101", month, year, due);
}

unsigned d300_month(uint8_t vat_period, unsigned month) {
  return vat_period == 3 ? (month + 2) / 3 * 3 : month;
}

std::string budget_account(uint16_t code, const HubEdition& e) {
  return d100_budget_account(code, e.budget_account_620);
}

double d100_total(const DeclarationRecord& r, unsigned month, const std::vector<size_t>& declared) {
  double sum = 0;
  for (size_t i : declared) {
    d100_amounts a = r.head(month).d100[i];
    sum += static_cast<double>(a.suma_dat) + a.suma_ded + a.suma_plata + a.suma_rest;
  }
  return sum;
}

std::vector<D300Row> d300_rows(const DeclarationRecord& r, unsigned month) {
  const VatReturnTable& t = *r.edition().tva;
  std::vector<D300Row> rows;
  rows.reserve(t.count);
  for (unsigned i = 0; i < t.count; ++i) {
    const VatReturnRow& row = t.rows[i];
    vat_amounts v = r.row(month, i);
    rows.push_back({&row, row.base != 0, row.rates != 0, row.base ? v.base : 0, row.rates ? v.vat : 0});
  }
  return rows;
}

double d300_total(const DeclarationRecord& r, unsigned month) {
  double sum = 0;
  for (const D300Row& row : d300_rows(r, month)) sum += static_cast<double>(row.base) + row.vat;
  vat_return_tail tail = r.tail(month);
  for (const invoice_group& g : {tail.issued_after_check, tail.received_after_check})
    sum += static_cast<double>(g.count) + g.base + g.vat;
  for (const vat_amounts& line : d300_annex_lines(tail)) sum += static_cast<double>(line.base) + line.vat;
  return sum;
}

uint8_t micro_rate(const micro_tax_record& m, unsigned year, unsigned month) {
  const micro_quarter* q = micro_entry(m, year, (month + 2) / 3);
  if (!q || q->mark != 'M') return 0;
  return q->rate;
}

const D300Version& d300_version(const HubEdition& e, unsigned year, unsigned month) {
  const D300Version* v = &e.d300_versions[0];
  for (unsigned i = 1; i < e.d300_version_count; ++i) {
    const D300Version& c = e.d300_versions[i];
    if (year * 100 + month >= c.from_year * 100 + c.from_month) v = &c;
  }
  return *v;
}

std::string pro_rata_text(uint16_t hundredths) {
  unsigned v = hundredths == 0 ? 10000 : hundredths;
  char t[16];
  if (v % 100 == 0)
    std::snprintf(t, sizeof t, "%u", v / 100);
  else if (v % 10 == 0)
    std::snprintf(t, sizeof t, "%u.%u", v / 100, v % 100 / 10);
  else
    std::snprintf(t, sizeof t, "%u.%02u", v / 100, v % 100);
  return t;
}

Declarant split_manager(const declaration_identification& id) {
  const ManagerName name = manager_name(id);
  return {std::string(name.surname), std::string(name.first_names)};
}

std::string escaped(std::string_view text) {
  std::string out;
  char buf[kGhilimezMax];
  for (size_t i = 0; i < text.size(); i += 255) {
    size_t n = std::min<size_t>(255, text.size() - i);
    uint16_t m = ghilimez(text.data() + i, static_cast<uint8_t>(n), buf);
    out.append(buf, m);
  }
  return out;
}

std::string escaped_field(const char* field, size_t width) { return escaped(xml_value(field, width)); }

namespace {

MonthFiles month_files(const HubState& s, unsigned nnn) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%03u_%02u%02u", nnn, start.ILUNA % 100u, start.IANUL % 100u);
  std::string xml = std::string(1, s.disk_sistem) + ":\\xml\\";
  return {nnn, stem, xml + stem + ".XML", xml + s.cod_fiscal + "\\" + stem + ".xml"};
}

// The telephone, fax and e-mail attributes, on one line when any is there.
// The e-mail attribute is named as the form's schema names it.
void contact_line(const declaration_identification& id, const char* email_attribute) {
  std::string line;
  if (!blank(id.telephone, 10)) line += " telefon='" + escaped_field(id.telephone, 10) + "'";
  if (xml_value(id.telephone, 20).size() > 10 && !blank(id.telephone + 10, 10))
    line += " fax='" + escaped_field(id.telephone + 10, 10) + "'";
  if (!blank(id.email, sizeof id.email))
    line += std::string(" ") + email_attribute + "='" + escaped_field(id.email) + "'";
  if (!line.empty()) xml_printf("%s", line.c_str());
}

// `cer_disk`: the prolog and the header attributes both declarations
// share, written to the open working file.
void write_header(const HubState& s, const MonthFiles& f, const Declarant& who) {
  const declaration_identification& id = s.artdl.id();
  xml_printf("<?xml version='1.0'?>");
  xml_printf("<declaratie%u", f.nnn);
  xml_printf(" luna='%u' an='%u'", start.ILUNA, start.IANUL);
  if (f.nnn == 300) {
    vat_return_tail tail = s.artdl.tail(start.ILUNA);
    xml_printf(" bifa_interne='%u'", tail.bifa_interne);
    xml_printf(" temei='%u'", tail.temei_105 ? s.edition->temei_set : 0u);
    xml_printf(" depusReprezentant='0'");
  } else {
    xml_printf(" d_anulare='0'");
  }
  xml_printf(" nume_declar='%s' prenume_declar='%s' functie_declar='%s'", escaped(who.surname).c_str(),
             escaped(who.first_names).c_str(), escaped_field(id.manager_function).c_str());
  xml_printf(" cui='%s' den='%s'", s.cod_fiscal.c_str(), escaped_field(id.name).c_str());
  xml_printf(" adresa='%s'", escaped(s.Adresa).c_str());
  contact_line(id, f.nnn == 100 ? "mai" : "mail");
  if (f.nnn != 300) return;
  vat_return_tail tail = s.artdl.tail(start.ILUNA);
  static constexpr char ND[] = "ND";
  // The schema requires the bank and the account: a blank one is written
  // empty.
  xml_printf(" banca='%s'", escaped(without_separators(xml_value(id.bank, sizeof id.bank))).c_str());
  xml_printf(" cont='%s'", escaped_field(id.iban).c_str());
  xml_printf(" caen='%04u'", id.caen % 10000u);
  xml_printf(" tip_decont='%c'", id.vat_period == 3 ? 'T' : 'L');
  xml_printf(" pro_rata='%s'", pro_rata_text(tail.pro_rata).c_str());
  xml_printf(" bifa_cereale='%c'", ND[tail.reverse_charge[0] ? 1 : 0]);
  xml_printf(" bifa_mob='%c'", ND[tail.reverse_charge[1] ? 1 : 0]);
  xml_printf(" bifa_disp='%c'", ND[tail.reverse_charge[2] ? 1 : 0]);
  xml_printf(" bifa_cons='%c'", ND[tail.reverse_charge[3] ? 1 : 0]);
  xml_printf(" solicit_ramb='%c'", ND[tail.refund ? 1 : 0]);
  xml_printf(" nr_evid='%s'", d300_evidence(id.vat_period, start.ILUNA, start.IANUL).c_str());
}

void write_d100(const HubState& s, const MonthFiles& f, const Declarant& who, const std::vector<size_t>& declared,
                uint8_t rate) {
  xml_out.attach(open_declaration(f.working.c_str(), kModeCreate));
  write_header(s, f, who);
  xml_printf(" xmlns:xsi='%s'", kXsiNamespace);
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:d100:declaratie:v2 D100.xsd'");
  xml_printf(" xmlns='mfp:anaf:dgti:d100:declaratie:v2'");
  xml_printf(" totalPlata_A='%.0f'", d100_total(s.artdl, start.ILUNA, declared));
  xml_printf(" >");
  for (size_t i : declared) {
    const ImpoRow& o = impo[i];
    d100_amounts a = s.artdl.head(start.ILUNA).d100[i];
    DueDate due = d100_due(o.code, start.ILUNA, start.IANUL);
    xml_printf(" <obligatie");
    xml_printf("  cod_oblig='%03u' cod_bugetar='%s' scadenta='%02u.%02u.%04u' nr_evid='%s'", o.code,
               budget_account(o.code, *s.edition).c_str(), due.day, due.month, due.year,
               d100_evidence(o.code, start.ILUNA, start.IANUL).c_str());
    // The schema and the validator know `suma_ded` alone, bonuses included.
    xml_printf("  suma_dat='%ld' suma_ded='%ld' suma_plata='%ld' suma_rest='%ld'", static_cast<long>(a.suma_dat),
               static_cast<long>(a.suma_ded), static_cast<long>(a.suma_plata), static_cast<long>(a.suma_rest));
    if (o.code == 121) xml_printf("  cota='%u'", rate);
    xml_printf(" />");
  }
  xml_printf("</declaratie100>");
  xml_out.close();
}

void write_d300(const HubState& s, const MonthFiles& f, const Declarant& who) {
  unsigned m = start.ILUNA;
  xml_out.attach(open_declaration(f.working.c_str(), kModeCreate));
  write_header(s, f, who);
  xml_printf(" totalPlata_A='%.0f'", d300_total(s.artdl, m));
  for (const D300Row& row : d300_rows(s.artdl, m)) {
    std::string line;
    char part[64];
    if (row.has_base) {
      std::snprintf(part, sizeof part, " R%s_1='%.0f'", row.row->code, static_cast<double>(row.base));
      line += part;
    }
    if (row.has_vat) {
      std::snprintf(part, sizeof part, " R%s_2='%.0f'", row.row->code, static_cast<double>(row.vat));
      line += part;
    }
    xml_printf("%s", line.c_str());
  }
  vat_return_tail tail = s.artdl.tail(m);
  invoice_group issued = tail.issued_after_check, received = tail.received_after_check;
  if (issued.count)
    xml_printf(" nr_facturi='%u' baza='%ld' tva='%ld'", issued.count, static_cast<long>(issued.base),
               static_cast<long>(issued.vat));
  if (received.count)
    xml_printf(" nr_facturi_primite='%u' baza_primite='%ld' tva_primite='%ld'", received.count,
               static_cast<long>(received.base), static_cast<long>(received.vat));
  std::array<vat_amounts, 4> lines = d300_annex_lines(tail);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].base || lines[i].vat)
      xml_printf(" valoare_%s='%ld' tva_%s='%ld'", kAnnexLineNames[i], static_cast<long>(lines[i].base),
                 kAnnexLineNames[i], static_cast<long>(lines[i].vat));
  const D300Version& version = d300_version(*s.edition, start.IANUL, m);
  xml_printf(" xmlns:xsi='%s'", kXsiNamespace);
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:d300:declaratie:v%u D300.xsd'", version.ns);
  xml_printf(" xmlns='mfp:anaf:dgti:d300:declaratie:v%u'", version.ns);
  xml_printf("/>");
  xml_out.close();
}

// The name a file has on disk (the validator chooses the case of its PDF).
std::string name_on_disk(const std::string& sys_path) {
  return std::filesystem::path(plat::resolve_path(sys_path)).filename().string();
}

// The folders, then "Exportul se face in ...".
void prepare_folders(const HubState& s) {
  make_folder(std::string(1, s.disk_sistem) + ":\\XML");
  make_folder(declaration_folder(s));
  cprintf("\nExportul se face in %s", (std::string(1, s.disk_sistem) + ":\\xml\\" + s.cod_fiscal).c_str());
}

bool d300_due(const declaration_identification& id, unsigned month) {
  return id.vat_period == 1 || (id.vat_period == 3 && month % 3 == 0);
}

}  // namespace

MovedFiles validate_and_move(const HubState& s, const MonthFiles& f, const char* form_code) {
  MovedFiles moved;
  if (find_validator(s.disk_sistem).empty()) return moved;
  int choice = validation_step(s, form_code, f.working);
  moved.with_pdf = choice == kValidatePdf || choice == kValidatePdfSign;
  const std::string made = moved.with_pdf ? pdf_path(f.working, choice) : std::string();
  const std::string folder = declaration_folder(s) + "\\";
  std::vector<replacement::NewFile> files;
  std::string bytes;
  const bool xml = exists(f.working) && try_read_file_whole(f.working.c_str(), bytes);
  if (xml) files.push_back({f.final.substr(folder.size()), std::move(bytes)});
  moved.pdf_made = xml && moved.with_pdf && exists(made) && try_read_file_whole(made.c_str(), bytes);
  if (moved.pdf_made) files.push_back({name_on_disk(made), std::move(bytes)});
  moved.pdf = moved.pdf_made ? folder + name_on_disk(made) : made;
  if (xml) {
    // The earlier PDFs of the declaration go with the new XML.
    std::string message;
    if (!replacement::replace_declaration(folder.c_str(), f.stem + ".JRN", std::move(files), message))
      fail_fast("%s", message.c_str());
    cprintf("\nS-a creat fisierul %s", f.final.c_str());
    plat::unlink_file(f.working.c_str());
  }
  if (moved.pdf_made) plat::unlink_file(made.c_str());
  return moved;
}

// With a validator to run, the working file is written in the folder of
// the validation's own run, not in the drive's xml folder that the D100 of
// the month of every unit shares: two users declaring the same month at
// once never validate, nor move into their unit, each other's declaration.
void work_in_run_folder(const HubState& s, MonthFiles& f) {
  if (find_validator(s.disk_sistem).empty()) return;
  const std::string run = new_run_folder(s.disk_sistem);
  if (!run.empty()) f.working = run + "\\" + f.stem + ".XML";
}

void move_and_offer_pdf(const HubState& s, const MonthFiles& f, const char* form_code) {
  const MovedFiles moved = validate_and_move(s, f, form_code);
  if (moved.with_pdf && announce_pdf(moved.pdf, moved.pdf_made)) offer_pdf_reader(s, moved.pdf);
}

// A D300 whose totals do not follow from its rows (a record written by
// hand or by another program) is never written as it stands: the first
// such row is named with what it holds and what its rows give.
void refuse_d300_totals_off(const DeclarationRecord& r, unsigned month) {
  const editor::VatTotals* totals = editor::vat_totals_of(*r.edition().tva);
  if (!totals) return;
  const editor::VatTotalOff off = editor::vat_total_off(r, month, *totals);
  if (off.row < 0) return;
  const VatReturnRow& row = r.edition().tva->rows[off.row];
  fail_fast(kTotalsOff, row.form_row, row.code, static_cast<long>(off.held.base),
            static_cast<long>(off.held.vat), static_cast<long>(off.follows.base), static_cast<long>(off.follows.vat));
}

void option_d100_d300(HubState& s) {
  // Written from the unit's files: no program rewrites them meanwhile.
  UnitHold held(plat::Hold::reader);
  const declaration_identification& id = s.artdl.id();
  Declarant who = split_manager(id);
  if (who.surname.empty() || who.first_names.empty())
    fail_fast("\nIn 35 nu este trecut un nume si un prenume.\n%30.30s", std::string(id.manager, sizeof id.manager).c_str());
  if (blank(id.manager_function, sizeof id.manager_function)) fail_fast("\nIn 35 nu este trecuta nici o functie.");

  std::vector<size_t> declared = declared_obligations(s.artdl, start.ILUNA);
  if (!declared.empty()) {
    cprintf("\nDeclaratia 100 (Da,Nu):");
    if (read_da_nu()) {
      // Every input is checked before a file is touched: a missing rate
      // leaves the month's earlier D100 as it was.
      uint8_t rate = 0;
      for (size_t i : declared)
        if (impo[i].code == 121 && (rate = micro_rate(s.micro, start.IANUL, start.ILUNA)) == 0)
          fail_fast("\nLa 'Impozit micro' nu este precizata cota in 6 !");
      MonthFiles f = month_files(s, 100);
      prepare_folders(s);
      work_in_run_folder(s, f);
      write_d100(s, f, who, declared, rate);
      if (declared.size() == 1)
        cprintf("\nS-a exportat declaratia 100 cu o pozitie.");
      else
        cprintf("\nS-a exportat declaratia 100 cu %u pozitii.", static_cast<unsigned>(declared.size()));
      move_and_offer_pdf(s, f, "D100");
    }
  }

  if (!d300_due(id, start.ILUNA)) {
    // The menu says why no VAT return was offered.
    if (id.vat_period == 3) {
      char why[96];
      std::snprintf(why, sizeof why, "Decontul 300 e trimestrial: luna %02u nu incheie un trimestru (3, 6, 9, 12).",
                    static_cast<unsigned>(start.ILUNA));
      leave_menu_note(why);
    }
    return;
  }
  cprintf("\nDecont TVA 300 (Da,Nu):");
  if (!read_da_nu()) return;
  refuse_d300_totals_off(s.artdl, start.ILUNA);
  MonthFiles f = month_files(s, 300);
  prepare_folders(s);
  work_in_run_folder(s, f);
  write_d300(s, f, who);
  cprintf("\nS-a exportat decontul de TVA 300.");
  move_and_offer_pdf(s, f, "D300");
}

}  // namespace hub
