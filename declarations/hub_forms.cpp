// The tax authority's PDF forms and web pages: option 5 (the forms 101,
// 100, 700 and 300 with the data files they import), the blank forms of
// options 9/3, D, E, F, G, I and M, the pages of options 7, 8, 9 and A,
// and option B (the B900 program).
//
// The project ships no form of the tax authority: the user puts the blank
// forms in the program folder (see the README); a missing one is named and
// the menu follows.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "declarations/hub_declare.h"
#include "declarations/hub_forms.h"
#include "declarations/hub_options.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "records/vat_return_rows.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/letters.h"
#include "toolkit/shared.h"
#include "toolkit/start_program.h"
#include "toolkit/xml_writer.h"

namespace hub {

namespace {

// The hosts of the tax authority's portal and main site; the paths are
// fixed. ANAF_PORTAL and ANAF_SITE name others.
std::string host(const char* env, const char* fallback) {
  const char* v = std::getenv(env);
  // A variable that is set but empty counts as unset, so the fallback host is used then too.
  return v && *v ? v : fallback;
}
// Neither host ends in a slash; the page paths joined to them in option_web_page bring their own.
// A host set through the environment has to keep to that, or the address gets a double slash.
std::string portal() { return host("ANAF_PORTAL", "https://www.e-guvernare.ro"); }
std::string main_site() { return host("ANAF_SITE", "https://www.anaf.ro"); }

// The path has no closing backslash, so callers add one before a file name. With disk C and fiscal
// code 123 it gives C:\xml\123.
std::string folder_of_unit(const HubState& s) { return std::string(1, s.disk_sistem) + ":\\xml\\" + s.cod_fiscal; }

// Both menu paths that write into the unit's folder, open_blank_form and option_pdf_form_data,
// call this before they build or open any file there.
void make_declaration_folders(const HubState& s) {
  make_folder(std::string(1, s.disk_sistem) + ":\\XML");
  make_folder(declaration_folder(s));
}

// One digit read with the number field after a blank shown; any end code
// and any digit above `last` beep and read again.
unsigned read_digit(unsigned first, unsigned last) {
  // The cursor position is taken once, before the loop, so each new attempt blanks and reuses the
  // same cell instead of moving along the row.
  int x = wherex(), y = wherey();
  // Declared outside the loop so that a refusal stays on view while the next digit is being read,
  // and goes when the function returns.
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    _putch(' ');
    gotoxy(x, y);
    char typed[4] = "";
    if (read_digit_choice(typed) == 0) {
      // The cast to unsigned lets the range test below also refuse characters under '0', which
      // wrap to huge values above `last`. With first 1 and last 3, '2' is returned, while '0' and
      // '4' are refused and read again.
      unsigned d = static_cast<unsigned>(typed[0] - '0');
      if (d >= first && d <= last) return d;
    }
    note.refuse(kNotAnOption);
  }
}

// The browser of the settings record on a page, waited for.
void open_page(const HubState& s, const std::string& url) {
  // A zero mask_browser makes this a silent no-op; the caller gets no sign that the page was not
  // opened.
  if (!s.mask_browser) return;
  int i = start.setari[1];
  // An index of 4 or more falls back to the first browser: 3 stays 3, but 7 becomes 0.
  sh(browsere[i < 4 ? i : 0], url);
}

}  // namespace

// Returns true when there is a working file to open, whether kept or newly copied, and false when
// the blank is absent, after showing the message and waiting for a key. Callers must not start the
// reader on false. A working copy holds what the user has filled in, so it is replaced only after
// a yes to the question.
bool prepare_working_copy(const std::string& working, const std::string& blank, const char* missing) {
  if (exists(working)) {
    cprintf("\nStergeti datele deja introduse (Da,Nu):");
    if (read_da_nu()) plat::unlink_file(working.c_str());
  }
  // The file is looked for again rather than trusting the answer: a no and a deletion that did not
  // succeed both leave the file there, and both go on with the existing copy.
  if (exists(working)) return true;
  if (!exists(blank)) {
    // `missing` is itself the format string and gets one argument, the blank's path, so a message
    // passed in must hold exactly one %s and no other conversion.
    cprintf(missing, blank.c_str());
    MYgetch();
    return false;
  }
  copy_whole(blank, working);
  return true;
}

namespace {

// A blank form of the menu: its working copy in the declaration folder.
struct BlankForm {
  // The menu key does two jobs: option_pdf_form finds the row by it, and period_name uses it to
  // choose the arguments for the name templates.
  char key;
  const char* working;  // name in the declaration folder
  const char* blank;    // name in the program folder
  const char* missing;  // what a missing blank form says
};

constexpr char kAbsent[] = "\nFisier %s absent.";

// The conversions in a row's names must agree in number and order with what period_name passes for
// its key. A new row whose name carries a period needs a branch there too; without one its
// template is copied literally, percent signs included.
constexpr BlankForm kBlankForms[] = {
    {'9', "C800.PDF", "C800.pdf", kAbsent},
    {'D', "1046%02u.PDF", "1046%02u.pdf", kAbsent},  // the year in two digits
    {'E', "088.PDF", "088.pdf", kAbsent},
    {'F', "098.PDF", "098.pdf", kAbsent},
    {'G', "1001_%02u%04u.PDF", "1001.PDF", kAbsent},  // month and year
    {'I', "BILANT_lichidare.pdf", "FSRW2023.PDF", kAbsent},
    {'M', "UNIC%04u.PDF", "UNIC%04u.pdf", "\nNu gasesc fisierul %s"},  // the year
};

// A name template filled with the period the key's form names.
std::string period_name(char key, const char* tmpl) {
  // For month 3 of 2024, key D gives 104624.PDF, G gives 1001_032024.PDF and M gives UNIC2024.PDF.
  // G's blank name has no conversions, so the month and year passed with it are simply ignored by
  // snprintf. A name longer than 63 characters would be cut.
  char n[64];
  unsigned yy = start.IANUL % 100u, yyyy = start.IANUL, mm = start.ILUNA;
  if (key == 'D')
    std::snprintf(n, sizeof n, tmpl, yy);
  else if (key == 'G')
    std::snprintf(n, sizeof n, tmpl, mm, yyyy);
  else if (key == 'M')
    std::snprintf(n, sizeof n, tmpl, yyyy);
  else
    std::snprintf(n, sizeof n, "%s", tmpl);
  return n;
}

void open_blank_form(const HubState& s, const BlankForm& f) {
  make_declaration_folders(s);
  std::string working = folder_of_unit(s) + "\\" + period_name(f.key, f.working);
  // start.pathp is joined to the name with nothing between, so it has to end in a separator
  // already.
  std::string blank = std::string(start.pathp) + period_name(f.key, f.blank);
  if (!prepare_working_copy(working, blank, f.missing)) return;
  // Reached only when a working copy exists. The reader gets that copy and not the blank, so what
  // the user enters is kept in the unit's folder.
  start_outside(pdf_reader(s), {plat::resolve_path(working)});
}

}  // namespace

// The first row with the key is used; a key that is not in the table does nothing.
void option_pdf_form(const HubState& s, char key) {
  for (const BlankForm& f : kBlankForms)
    if (f.key == key) return open_blank_form(s, f);
}

void option_web_page(const HubState& s, char key) {
  // Tested before the switch, so without a browser the submenu of key 9 is not shown either,
  // including its third choice, which opens a PDF form and no page.
  if (!s.mask_browser) return;
  switch (key) {
    case '7':
      return open_page(s, portal() + "/");
    case '8':
      return open_page(s, main_site() + "/StareD112");
    case 'A':
      return open_page(s, main_site() + "/auth_status.html");
    case '9': {
      cprintf("\n1.Declaratie 150");
      cprintf("\n2.Transmitere catre ANAF reinnoire certificat");
      cprintf("\n3.Declaratia C800");
      cprintf("\nOptiune (1,2,3):");
      unsigned c = read_digit(1, 3);
      // The registration page's path comes from the edition and is appended as it stands, so it
      // must begin with its own slash.
      if (c == 1) return open_page(s, main_site() + s.edition->registration_page);
      if (c == 2) return open_page(s, main_site() + "/reinnoire/");
      // The C800 is a form and not a page: key 9 is handed on to the blank form table, whose row
      // '9' holds it.
      return option_pdf_form(s, '9');
    }
    default:
      return;
  }
}

// The B900 program lies beside the hub: a missing one is named as this
// machine names it.
constexpr char kNoNotaries[] = "\nLipseste programul %s.";

void option_notaries(const HubState& s) {
  std::string program = std::string(start.pathp) + "NOTAR";
  if (plat::find_program(program).empty()) {
    cprintf_laid(kNoNotaries, plat::resolve_path(program).c_str());
    return;
  }
  // NOTAR gets two arguments, the letter "a" and the hub's parameter string.
  run_suite_program(program, {"a", s.parameter_string});
}

// ---- option 5 ----

namespace {

// Works on its own copy, so the caller's text keeps its case.
std::string upper(std::string t) {
  upper_case(t);
  return t;
}

// An element with a text, or the empty element when the text is empty.
void element(const char* indent, const char* tag, const std::string& text) {
  // The text is written as given, so the caller must have escaped it already; escaping here as
  // well would turn &amp; into &amp;amp;.
  if (text.empty())
    xml_printf("%s<%s/>", indent, tag);
  else
    xml_printf("%s<%s>%s</%s>", indent, tag, text.c_str(), tag);
}

constexpr char kXfa[] = "http://www.xfa.org/schema/xfa-data/1.0/";

void write_import_700(const HubState& s, const std::string& path, const Declarant& who) {
  const declaration_identification& id = s.artdl.id();
  // xml_out is one shared writer: the xml_printf calls up to close go to the file attached here. A
  // writer function therefore has to close its file before another one attaches.
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  xml_printf("<?xml version='1.0' encoding='UTF-8'?>");
  xml_printf("<form1>");
  xml_printf(" <SubA>");
  xml_printf("  <totalPlata_A>1</totalPlata_A>");
  xml_printf("  <d_rec>0</d_rec>");
  xml_printf("  <w_dec/>");
  xml_printf("  <universalCode>D700_A1.0.0</universalCode>");
  xml_printf(" </SubA>");
  xml_printf(" <cif>%s</cif>", s.cod_fiscal.c_str());
  xml_printf(" <den1>%s</den1>", escaped_field(id.name).c_str());
  xml_printf(" <dec_inreg/>");
  xml_printf(" <final>");
  xml_printf("  <func1>%s</func1>", escaped_field(id.manager_function).c_str());
  xml_printf("  <nume1>%s</nume1>", escaped(who.surname).c_str());
  xml_printf("  <pren1>%s</pren1>", escaped(who.first_names).c_str());
  Getdate();
  // The date comes from d, right after Getdate, while the period on the next line comes from the
  // start record. The two may differ, as when a past month is being declared.
  xml_printf("  <data1>%02u.%02u.%04u</data1>", d.day, d.month, d.year);
  xml_printf("  <an_r>%04u</an_r><luna_r>%u</luna_r>", start.IANUL, start.ILUNA);
  xml_printf(" </final>");
  xml_printf("</form1>");
  xml_out.close();
}

void write_import_100(const HubState& s, const std::string& path, const Declarant& who) {
  const declaration_identification& id = s.artdl.id();
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  xml_printf("<?xml version='1.0' encoding='UTF-8'?>");
  xml_printf("<form1>");
  xml_printf(" <sub1>");
  xml_printf("  <formType>100</formType>");
  xml_printf("  <tipD>1</tipD>");
  xml_printf("  <universalCode>D100_A300</universalCode>");
  xml_printf("  <luna_r>%u</luna_r>", start.ILUNA);
  xml_printf("  <an_r>%u</an_r>", start.IANUL);
  xml_printf("  <luna_w>%u</luna_w>", start.ILUNA);
  xml_printf("  <an_w/>");
  xml_printf(" </sub1>");
  xml_printf(" <subA>");
  // The RO mark depends on the stored fiscal code beginning with 'R'; the number itself is written
  // separately, from cod_fiscal.
  xml_printf(id.fiscal_code[0] == 'R' ? "  <RO1>RO</RO1>" : "  <RO1></RO1>");
  xml_printf("  <cif>%s</cif>", s.cod_fiscal.c_str());
  xml_printf("<DENUMIRE>%s</DENUMIRE>", escaped_field(id.name).c_str());
  xml_printf("<ADRESA>%s</ADRESA>", escaped(s.Adresa).c_str());
  // Telephone and e-mail go through element, so a blank field becomes <text_telefon/> instead of
  // an opening and closing pair. At most the first 10 characters of the telephone field are used.
  element(" ", "text_telefon", escaped_field(id.telephone, 10));
  xml_printf("  <text_fax/>");
  element(" ", "text_email", escaped_field(id.email));
  xml_printf(" </subA>");
  xml_printf(" <sub2>");
  xml_printf(" <Functia>%s</Functia>", escaped_field(id.manager_function).c_str());
  xml_printf(" <Nume>%s</Nume>", escaped(who.surname).c_str());
  xml_printf(" <Prenume>%s</Prenume>", escaped(who.first_names).c_str());
  xml_printf(" </sub2>");
  xml_printf("</form1>");
  xml_out.close();
}

void write_import_300(const HubState& s, const std::string& path, const Declarant& who) {
  const declaration_identification& id = s.artdl.id();
  unsigned month = start.ILUNA;
  // The refund mark, the reverse charge marks, the two invoice groups and the lines A to B1
  // further down are all read from this month's tail.
  vat_return_tail tail = s.artdl.tail(month);
  // Indexed by 0 or 1, so the marks below are first reduced with ? 1 : 0; another nonzero value
  // used directly would read past the array.
  static constexpr const char* ND[] = {"N", "D"};
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  xml_printf("<?xml version='1.0' encoding='UTF-8'?>");
  xml_printf(" <form1>");
  xml_printf("  <btnDoc>");
  xml_printf("   <btnSalt/>");
  xml_printf("  </btnDoc>");
  xml_printf("  <Antet>");
  xml_printf("   <IdDoc>");
  xml_printf("    <universalCode>D300_A6.0.3</universalCode>");
  xml_printf("    <formValid>FORMULAR NEVALIDAT</formValid>");
  xml_printf("   </IdDoc>");
  xml_printf("   <NumeDoc>");
  xml_printf("    <Header xmlns:xfa='%s' xfa:dataNode='dataGroup'/>", kXfa);
  xml_printf("   </NumeDoc>");
  // The evidence number is built on the month that d300_month gives: for a quarterly unit (VAT
  // period 3) in month 2 that is month 3, the end of the quarter.
  xml_printf("   <nr_evid>%s</nr_evid>",
             d300_evidence(id.vat_period, d300_month(id.vat_period, month), start.IANUL).c_str());
  xml_printf("   <opInterne>");
  xml_printf("    <mtdSimplificata>0</mtdSimplificata>");
  xml_printf("   </opInterne>");
  xml_printf("   <metaDate>");
  xml_printf("    <an_r>%04u</an_r>", start.IANUL);
  // This sum relies on refuse_d300_totals_off having run first, which option_pdf_form_data sees
  // to. The %.0f prints the double without decimals.
  xml_printf("    <totalPlata_A>%.0f</totalPlata_A>", d300_total(s.artdl, month));
  // VAT period 3 gives T; any other value is written as L.
  xml_printf("    <tipDecont>%s</tipDecont>", id.vat_period == 3 ? "T" : "L");
  xml_printf("    <luna_r>%u</luna_r>", month);
  xml_printf("    <perioada>");
  xml_printf("     <dataInceput/>");
  xml_printf("     <dataSfarsit/>");
  xml_printf("    </perioada>");
  xml_printf("    <d_rez>0</d_rez>");
  xml_printf("    <d_scc>0</d_scc>");
  xml_printf("    <d_rec>0</d_rec>");
  xml_printf("   </metaDate>");
  xml_printf("   <temeiLegal/>");
  xml_printf("   <cifS/>");
  xml_printf("  </Antet>");
  xml_printf("  <identifCntr>");
  xml_printf("   <denumire>");
  xml_printf("    <den>%s</den>", escaped_field(id.name).c_str());
  xml_printf("    <cif>%s</cif>", s.cod_fiscal.c_str());
  xml_printf("   </denumire>");
  xml_printf("   <adresa>");
  xml_printf("    <str>%s</str>", escaped_field(id.street).c_str());
  xml_printf("    <nr>%s</nr>", escaped_field(id.street_number).c_str());
  xml_printf("    <loc>%s</loc>", escaped_field(id.locality).c_str());
  xml_printf("    <judet>%s</judet>", escaped_field(id.county).c_str());
  // Sector 0 stands for no sector and becomes an empty element, not a 0.
  if (id.sector)
    xml_printf("    <sect>%u</sect>", id.sector);
  else
    xml_printf("    <sect/>");
  xml_printf("    <bloc>%s</bloc>", escaped_field(id.block).c_str());
  xml_printf("    <scara>%s</scara>", escaped_field(id.staircase).c_str());
  xml_printf("    <etaj>%s</etaj>", escaped_field(id.floor).c_str());
  xml_printf("    <apt>%s</apt>", escaped_field(id.apartment).c_str());
  uint32_t postal = id.postal_code;
  // A nonzero postal code is padded to six digits, so 12345 is written as 012345; 0 means there is
  // none.
  if (postal)
    xml_printf("    <codPst>%06lu</codPst>", static_cast<unsigned long>(postal));
  else
    xml_printf("    <codPst/>");
  xml_printf("   </adresa>");
  xml_printf("   <contact>");
  xml_printf("    <telefon>%s</telefon>", escaped_field(id.telephone, 10).c_str());
  xml_printf("    <fax/>");
  // The width is given explicitly here, so at most 45 characters of the field are written, whereas
  // the form 100 data takes the field at its declared size.
  xml_printf("    <email>%s</email>", escaped_field(id.email, 45).c_str());
  xml_printf("   </contact>");
  xml_printf("   <banca>");
  // Upper case has to come before escaping. The other way round, &amp; would turn into &AMP;,
  // which XML does not define, and the file would no longer parse.
  xml_printf("    <den>%s</den>", escaped(upper(std::string(xml_value(id.bank, sizeof id.bank)))).c_str());
  xml_printf("    <iban>%s</iban>", escaped_field(id.iban).c_str());
  xml_printf("   </banca>");
  xml_printf("   <Caen>");
  xml_printf("    <Gap xmlns:xfa='%s' xfa:dataNode='dataGroup'/>", kXfa);
  // The remainder keeps the code to four digits and the format pads it: 620 is written as 0620.
  xml_printf("    <caen>%04u</caen>", id.caen % 10000u);
  xml_printf("    <denCaen/>");
  xml_printf("   </Caen>");
  xml_printf("   <proRata>100</proRata>");
  xml_printf("  </identifCntr>");
  xml_printf("  <date>");
  // The rows are the D300's own, from where option 1 writes them, each
  // under its printed row number (r20_1 and 20.1 for row 20.1), its base
  // and VAT in whole lei; a value of 0 is an empty element, except the VAT
  // of row 39.
  for (const D300Row& row : d300_rows(s.artdl, month)) {
    // Two forms of the row number are needed: the printed one stays as it is for nrCrt and for the
    // test on row 39, and only the copy used as element name has its dot replaced.
    std::string number = row.row->form_row, tag = "r" + number;
    std::replace(tag.begin(), tag.end(), '.', '_');
    xml_printf("   <%s>", tag.c_str());
    xml_printf("    <nrCrt>%s</nrCrt>", number.c_str());
    // The value alone decides here; has_base and has_vat are not looked at. An int32_t fits a
    // double exactly, so %.0f loses no digits, and negative amounts keep their sign.
    if (row.base)
      xml_printf("     <c2>%.0f</c2>", static_cast<double>(row.base));
    else
      xml_printf("     <c2/>");
    if (row.vat || number == "39")
      xml_printf("     <c3>%.0f</c3>", static_cast<double>(row.vat));
    else
      xml_printf("     <c3/>");
    xml_printf("   </%s>", tag.c_str());
  }
  xml_printf("  <bifa_rambursare>%s</bifa_rambursare>", ND[tail.refund ? 1 : 0]);
  xml_printf("  <bife>");
  xml_printf("   <caption>");
  xml_printf("    <bifa_cereale>%s</bifa_cereale>", ND[tail.reverse_charge[0] ? 1 : 0]);
  xml_printf("    <bifa_mob>%s</bifa_mob>", ND[tail.reverse_charge[1] ? 1 : 0]);
  xml_printf("    <bifa_disp>%s</bifa_disp>", ND[tail.reverse_charge[2] ? 1 : 0]);
  xml_printf("    <bifa_cons>%s</bifa_cons>", ND[tail.reverse_charge[3] ? 1 : 0]);
  xml_printf("   </caption>");
  xml_printf("  </bife>");
  // The two arrays run in parallel: issued invoices go under r47 and received ones under r48, so
  // their order must be changed together.
  invoice_group groups[2] = {tail.issued_after_check, tail.received_after_check};
  const char* group_tags[2] = {"r47", "r48"};
  for (int g = 0; g < 2; ++g) {
    // The count decides: a group without invoices is left out whole, whatever its base and VAT
    // hold.
    if (!groups[g].count) continue;
    xml_printf("  <%s>", group_tags[g]);
    xml_printf("\t <c1>%u</c1>", groups[g].count);
    xml_printf("\t <c2>%ld</c2>", static_cast<long>(groups[g].base));
    xml_printf("\t <c3>%ld</c3>", static_cast<long>(groups[g].vat));
    xml_printf("  </%s>", group_tags[g]);
  }
  // The enclosing element is written even when none of the four lines inside it is.
  xml_printf("     <nedeductibil>");
  struct Line {
    const char* tag;
    const char* number;
    vat_amounts v;
  } const lines[] = {{"r50", "A", tail.line_a}, {"r50_1", "A1", tail.line_a1}, {"r60", "B", tail.line_b},
                     {"r60_1", "B1", tail.line_b1}};
  for (const Line& l : lines) {
    // A line is dropped only when both amounts are 0; with base 0 and VAT 19 it is still written,
    // with c2 as 0.
    if (!l.v.base && !l.v.vat) continue;
    xml_printf("     <%s>", l.tag);
    xml_printf("      <nrCrt>%s</nrCrt>", l.number);
    xml_printf("      <c2>%ld</c2>", static_cast<long>(l.v.base));
    xml_printf("      <c3>%ld</c3>", static_cast<long>(l.v.vat));
    xml_printf("     </%s>", l.tag);
  }
  xml_printf("       </nedeductibil>");
  xml_printf(" </date>");
  xml_printf(" <semnatura>");
  xml_printf("  <prenume>%s</prenume>", escaped(who.first_names).c_str());
  xml_printf("  <nume>%s</nume>", escaped(who.surname).c_str());
  xml_printf("  <smnFnc>%s</smnFnc>", escaped_field(id.manager_function).c_str());
  xml_printf(" </semnatura>");
  xml_printf("</form1>");
  xml_out.close();
}

}  // namespace

void option_pdf_form_data(HubState& s) {
  make_declaration_folders(s);
  cprintf("\n0=Abandon");
  cprintf("\n1=Declaratia 101");
  cprintf("\n2=Declaratia 100 sau 710");
  cprintf("\n3=Declaratia 700 - vector fiscal");
  cprintf("\n4=Declaratia 300 cu PDF");
  cprintf("\nOptiune (0,1,2,3,4):");
  unsigned choice = read_digit(0, 4);
  // Leaving here writes no file, though the folders have already been made.
  if (choice == 0) return;

  std::string unit = folder_of_unit(s) + "\\";
  std::string programs = start.pathp;
  unsigned mm = start.ILUNA, yyyy = start.IANUL, yy = yyyy % 100u;
  // `data` starts empty and stays so for choice 1, the form 101, which has no data file. The later
  // tests on its first character depend on this.
  char working[64], blank[64], data[64] = "";
  switch (choice) {
    case 1:
      std::snprintf(blank, sizeof blank, "101%02u.PDF", yy);
      std::snprintf(working, sizeof working, "101%02u.PDF", yy);
      break;
    case 2:
      std::snprintf(blank, sizeof blank, "100%02u.PDF", yy);
      // For month 3 of 2024 this gives 100_03_2024.PDF, copied from 10024.PDF, with
      // Import_100_03_2024.xml as its data.
      std::snprintf(working, sizeof working, "100_%02u_%04u.PDF", mm, yyyy);
      std::snprintf(data, sizeof data, "Import_100_%02u_%04u.xml", mm, yyyy);
      break;
    case 3:
      std::snprintf(blank, sizeof blank, "700.PDF");
      std::snprintf(working, sizeof working, "700.PDF");
      std::snprintf(data, sizeof data, "Import_700.xml");
      break;
    // read_digit has limited the choice to 0 to 4 and 0 has returned, so only 4 arrives here.
    default:
      // The form of May 2024 on replaces the one of 2021.
      std::snprintf(blank, sizeof blank, yyyy * 100 + mm >= 202405 ? "D30024.PDF" : "D30021.PDF");
      std::snprintf(working, sizeof working, "300_%02u%04u.PDF", mm, yyyy);
      // The names differ in the year's width: month 3 of 2024 gives 300_032024.PDF but
      // 300_0324_import.XML.
      std::snprintf(data, sizeof data, "300_%02u%02u_import.XML", mm, yy);
      break;
  }
  // Done before the data file is opened: when the totals are off the program ends here, and an
  // import file from an earlier run is left as it was.
  if (choice == 4) refuse_d300_totals_off(s.artdl, start.ILUNA);
  // The data file is written whether or not the blank form and a PDF
  // reader are there; the form is copied beside it and opened where it is.
  if (*data) {
    Declarant who = split_manager(s.artdl.id());
    if (choice == 2) write_import_100(s, unit + data, who);
    if (choice == 3) write_import_700(s, unit + data, who);
    if (choice == 4) write_import_300(s, unit + data, who);
    cprintf("\nS-a scris fisierul %s%s", unit.c_str(), data);
  }
  // Both messages hold a single %s for the blank's path, as prepare_working_copy needs. The longer
  // one tells the user that the data file was written even though the form was not copied.
  if (!prepare_working_copy(unit + working, programs + blank,
                            *data ? "\nFisier %s absent.\nFormularul nu s-a copiat langa fisierul de date."
                                  : "\nFisier %s absent."))
    return;
  cprintf("\nAsteapta...");
  start_outside(pdf_reader(s), {plat::resolve_path(unit + working)});
}

}  // namespace hub
