// The one-off D205 builds: the client's list read from the build's text,
// the dividend file in two passes, and the D205 file of the build's kind.
// Every total they write is computed from the list.
#include "declarations/d205_oneoff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "declarations/d205.h"
#include "declarations/hub_options.h"
#include "platform/console.h"
#include "platform/cp852.h"
#include "records/beneficiary.h"
#include "records/file_names.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/xml_writer.h"

namespace d205 {

namespace {

// A carriage return counts as a blank here, so a list saved with CR LF line ends parses the same
// as one with LF alone. Text made only of blanks gives an empty string.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The name of a row, by the editor's name rule, at most 32 characters.
std::string row_name(const PayoutRow& r, bool trailing_blanks) {
  // Exactly 32 characters without a terminating zero, which is why the string below is built with
  // an explicit length.
  char name[32];
  normalise_name(r.name.c_str(), std::min<size_t>(34, r.name.size()), name, 32);
  std::string s(name, 32);
  // Cuts everything after the last non-blank; a name that is all blanks becomes empty.
  if (!trailing_blanks) s.erase(s.find_last_not_of(' ') == std::string::npos ? 0 : s.find_last_not_of(' ') + 1);
  return s;
}

// Must stay the same test as the two skips in first_pass. The XML writers list the rows that pass
// it under counts and sums taken there, so a difference would make the totals disagree with the
// lines.
bool accepted(const PayoutRow& r) { return r.amount != 0 && val_CNP(r.cnp) == 0; }

// The dividend file: one record per code, in order of first appearance;
// the totals of the accepted rows. Refused codes go to the listing.
PayoutTotals first_pass(Client& c, std::vector<dividend_record>& recs) {
  // Links a code to its record by position, not by pointer, because push_back may move the records
  // of recs in memory.
  struct Entry {
    double cnp;
    uint32_t rec;
  };
  // Kept in ascending order so that the binary search works, while recs itself stays in order of
  // first appearance.
  std::vector<Entry> index;  // by CNP
  PayoutTotals t;
  // The rows are taken by reference because the tax is stored back into them; the XML writers read
  // it later, so this pass has to run before either of them.
  for (PayoutRow& r : c.rows) {
    if (r.amount == 0) continue;
    r.tax = r.amount / 10;
    // A non-zero answer is the error number that goes into the listing. The row is left out of
    // both the records and the totals, and the run goes on.
    if (uint8_t e = val_CNP(r.cnp)) {
      char line[128];
      std::snprintf(line, sizeof line, "Eroare %u la CNP:%013.0f %-34.34s", e, r.cnp, r.name.c_str());
      Scr(line);
      continue;
    }
    // Finds the first entry whose code is not below this one: either the person's own entry or the
    // place where a new one keeps the order. Comparing doubles for equality is exact here, since a
    // 13-digit whole number fits a double without rounding.
    auto at = std::lower_bound(index.begin(), index.end(), r.cnp, [](const Entry& x, double k) { return x.cnp < k; });
    if (at == index.end() || at->cnp != r.cnp) {
      dividend_record d{};
      d.cnp = r.cnp;
      recs.push_back(d);
      // The insertion invalidates the old iterator, so the returned one is used from here on.
      at = index.insert(at, Entry{r.cnp, static_cast<uint32_t>(recs.size() - 1)});
    }
    // Taken only after the possible push_back above, which could have left an earlier reference
    // dangling.
    dividend_record& d = recs[at->rec];
    // Copies 32 bytes, so the name is asked for with its trailing blanks. When a code appears on
    // several rows, the name of the last one stays.
    std::memcpy(d.name, row_name(r, true).data(), 32);
    // Sums are kept in hundredths of a leu, the remainder cut off. The 0.1 makes up for binary
    // fractions that fall just short: 1.15 * 100 comes out slightly under 115 and would otherwise
    // give 114. An amount of 123.45 adds 12345 to the base, and its tax of 12.345 adds 1234.
    d.base = d.base + std::floor(r.amount * 100 + 0.1);
    d.tax = d.tax + std::floor(r.tax * 100 + 0.1);
    // The declaration's totals round each payment to whole lei before adding, as the XML lines do,
    // so the lines add up to the total: two payments of 10.50 give 11 + 11 = 22, not 21.
    t.baza += std::floor(r.amount + 0.5);
    t.impozit += std::floor(r.tax + 0.5);
    // Counts payments, not people: a code with two accepted rows adds 2 here but has one record in
    // recs.
    ++t.nrcr;
  }
  // Second pass: the tax in whole lei, the income type set.
  for (dividend_record& d : recs) {
    // Rounds the person's summed tax once, half up: 1234 hundredths become 12 lei. The base stays
    // in hundredths. The exempt person's tax is cleared only in this record; the rows and the
    // totals, and so the XML, keep it.
    d.tax = double{d.cnp} == c.no_tax_cnp ? 0.0 : std::floor(d.tax * 0.01 + 0.5);
    d.income_type = 8;
  }
  return t;
}

std::string esc(const std::string& s) { return ghilimez_text(s); }

// Needs xml_out attached beforehand and the totals and row taxes from first_pass. The same count
// and sums are written three times, in ID3, the first ID4 and ID4_0, so a change to one place has
// to be made in all of them.
void write_pdf_form_import(const Client& c, const PayoutTotals& t) {
  const char* xfa = "xmlns:xfa='http://www.xfa.org/schema/xfa-data/1.0/' xfa:dataNode='dataGroup'";
  const double control = payout_control(t);
  xml_printf("<?xml version='1.0' encoding='UTF-8'?>");
  xml_printf("<form1>");
  xml_printf(" <uC>");
  xml_printf("  <universalCode>D205_V1.0.6</universalCode>");
  xml_printf(" </uC>");
  xml_printf(" <Header %s/>", xfa);
  xml_printf(" <ID0>");
  xml_printf("  <d_rec>0</d_rec>");
  xml_printf("  <an_r>%u</an_r>", c.year);
  xml_printf("  <luna_r>12</luna_r>");
  xml_printf(" </ID0>");
  xml_printf(" <ID1>");
  xml_printf("  <cif>%s</cif>", esc(c.cif).c_str());
  xml_printf("  <RO/>");
  xml_printf("  <den>%s</den>", esc(c.den).c_str());
  xml_printf("  <adresa>%s</adresa>", esc(c.adresa).c_str());
  xml_printf("  <telefon>%s</telefon>", esc(c.telefon).c_str());
  xml_printf("  <fax/>");
  xml_printf("  <mail>%s</mail>", esc(c.mail).c_str());
  xml_printf(" </ID1>");
  xml_printf(" <ID2>");
  xml_printf("  <BORD1>");
  xml_printf("   <tit1 %s/>", xfa);
  xml_printf("   <tit2 %s/>", xfa);
  xml_printf("  </BORD1>");
  xml_printf("  <bifa_txt>0</bifa_txt>");
  xml_printf(" </ID2>");
  xml_printf(" <ID3>");
  xml_printf("  <BORD1>");
  // One category line, because the whole list is dividends; the number of payments goes into
  // NRBEN.
  xml_printf("   <NRCR>1</NRCR>");
  xml_printf("   <CATEG>08</CATEG>");
  xml_printf("   <NRBEN>%u</NRBEN>", t.nrcr);
  xml_printf("   <CASTIG>0</CASTIG>");
  xml_printf("   <PIERDERE>0</PIERDERE>");
  xml_printf("   <BAZA>%.0f</BAZA>", t.baza);
  xml_printf("   <IMPOZIT>%.0f</IMPOZIT>", t.impozit);
  xml_printf("  </BORD1>");
  xml_printf(" </ID3>");
  xml_printf(" <ID4>");
  xml_printf("  <NRBEN>%u</NRBEN>", t.nrcr);
  xml_printf("  <CASTIG>0</CASTIG>");
  xml_printf("  <PIERDERE>0</PIERDERE>");
  xml_printf("  <BAZA>%.0f</BAZA>", t.baza);
  xml_printf("  <IMPOZIT>%.0f</IMPOZIT>", t.impozit);
  xml_printf("  <numeFisier>D205_%u_I_%s.txt</numeFisier>", c.year, esc(c.cif).c_str());
  xml_printf("  <totalPlata_A/>");
  xml_printf(" </ID4>");
  xml_printf(" <CATEGORII>");
  xml_printf("  <V01>0</V01>");
  // With V01 above, the two loops write V01 to V17 once each, in the order 01, 09 up to 17, then
  // 08 down to 02. The two-digit format gives V09, not V9.
  for (int v = 9; v <= 17; ++v) xml_printf("  <V%02d>0</V%02d>", v, v);
  for (int v = 8; v >= 2; --v) xml_printf("  <V%02d>0</V%02d>", v, v);
  xml_printf(" </CATEGORII>");
  xml_printf(" <T2>");
  xml_printf("  <calc_aut>0</calc_aut>");
  xml_printf(" </T2>");
  xml_printf(" <T3>");
  xml_printf("  <repet>");
  xml_printf("   <CATEG>08. Venituri din dividende</CATEG>");
  xml_printf("  </repet>");
  unsigned seq = 0;
  for (const PayoutRow& r : c.rows) {
    if (!accepted(r)) continue;
    xml_printf("  <repet1>");
    // Advances only for accepted rows, so the numbers run without gaps and the last one equals the
    // NRBEN of the totals.
    xml_printf("   <seq1>%u</seq1>", ++seq);
    xml_printf("   <NUME_BENEF>%s</NUME_BENEF>", esc(row_name(r, false)).c_str());
    xml_printf("   <CNP_BENEF>%.0f</CNP_BENEF>", r.cnp);
    xml_printf("   <CASTIG/>");
    xml_printf("   <PIERDERE/>");
    // The same rounding as in first_pass; changing it in one place only would break the match
    // between these lines and the totals.
    xml_printf("   <BAZA>%.0f</BAZA>", std::floor(r.amount + 0.5));
    xml_printf("   <IMPOZIT>%.0f</IMPOZIT>", std::floor(r.tax + 0.5));
    // The rate the tax was computed at.
    xml_printf("   <PIMP>10.00</PIMP>");
    xml_printf("   <NATURA>2</NATURA>");
    xml_printf("  </repet1>");
  }
  xml_printf(" </T3>");
  xml_printf("<ID4_0>");
  xml_printf("<NRBEN>%u</NRBEN>", t.nrcr);
  xml_printf("<CASTIG>0</CASTIG>");
  xml_printf("<PIERDERE>0</PIERDERE>");
  xml_printf("<BAZA>%.0f</BAZA>", t.baza);
  xml_printf("<IMPOZIT>%.0f</IMPOZIT>", t.impozit);
  xml_printf("</ID4_0>");
  xml_printf("<ID4>");
  xml_printf("<FUNCTIA>%s</FUNCTIA>", esc(c.functie_declar).c_str());
  xml_printf("<PRENUME>%s</PRENUME>", esc(c.prenume_declar).c_str());
  xml_printf("<NUME>%s</NUME>", esc(c.nume_declar).c_str());
  xml_printf("<totalPlata_A>%.0f</totalPlata_A>", control);
  xml_printf("</ID4>");
  xml_printf(" <BUTOANE %s/>", xfa);
  xml_printf("</form1>");
}

// Writes the same rows and totals as the form import, but as attributes. Its preconditions are the
// same: first_pass done and xml_out attached.
void write_declaration(const Client& c, const PayoutTotals& t) {
  xml_printf("<?xml version='1.0'?>");
  // This start tag stays open over the following calls, which add its attributes; the '>' after
  // the xmlns value closes it. A new attribute has to go in between.
  xml_printf("<declaratie205");
  xml_printf(" \tluna='12' an='%u' d_rec='0' d_succ='0'", c.year);
  xml_printf("\tnume_declar='%s' prenume_declar='%s' functie_declar='%s'", esc(c.nume_declar).c_str(),
             esc(c.prenume_declar).c_str(), esc(c.functie_declar).c_str());
  xml_printf(" \tcui='%s' den='%s'", esc(c.cif).c_str(), esc(c.den).c_str());
  xml_printf("\tadresa='%s'", esc(c.adresa).c_str());
  xml_printf("\ttotalPlata_A='%.0f'", payout_control(t));
  xml_printf("\txmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  xml_printf("\txsi:schemaLocation='mfp:anaf:dgti:d205:declaratie:v3 d205.xsd'");
  xml_printf("\txmlns='mfp:anaf:dgti:d205:declaratie:v3'>");
  // The single section that totals the benef lines below; both carry income type 16.
  xml_printf("\t<sect_II tip_venit='16' nrben='%u' Tcastig='0' Tpierd='0' T_VB='0' T_GAR='0' Tbaza='%.0f' Timp='%.0f'/>",
             t.nrcr, t.baza, t.impozit);
  unsigned id = 0;
  for (const PayoutRow& r : c.rows) {
    if (!accepted(r)) continue;
    xml_printf("  <benef id_inreg='%u' tip_venit1='16'", ++id);
    xml_printf("   den1='%s'", esc(row_name(r, false)).c_str());
    xml_printf("   cifR='%.0f'", r.cnp);
    xml_printf("   Rezid='1'");
    xml_printf("   tip_plata='2'");
    xml_printf("   baza1='%.0f'", std::floor(r.amount + 0.5));
    xml_printf("   imp1='%.0f'", std::floor(r.tax + 0.5));
    xml_printf("  />");
  }
  xml_printf("</declaratie205>");
}

}  // namespace

// For 3 payments with a base of 1000 and a tax of 100 the result is 1103.
double payout_control(const PayoutTotals& t) { return t.nrcr + t.baza + t.impozit; }

bool payout_totals_fit(const PayoutTotals& t) {
  // The control sum is tested as well because it can need a 16th digit when both parts fit:
  // 950000000000000 + 95000000000000 is 1045000000000000.
  for (double v : {t.baza, t.impozit, payout_control(t)})
    if (!amount_fits(v, kDeclarationDigits)) return false;
  return true;
}

Client parse_client(const std::string& list) {
  // The list is the client's text file as written, UTF-8 or the code page,
  // read as every imported text is.
  char32_t refused = 0;
  unsigned refused_line = 0;
  // Converted before any splitting, so that one character is one byte and the limits of 34 and 32
  // on names count characters.
  const std::string text = plat::imported_text_to_cp852(list, &refused, &refused_line);
  if (refused != 0) {
    char what[96];
    std::snprintf(what, sizeof what, "line %u: character U+%04X is not in code page 852", refused_line,
                  static_cast<unsigned>(refused));
    throw std::invalid_argument(what);
  }
  Client c;
  size_t i = 0;
  unsigned number = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string::npos) end = text.size();
    std::string line = trim(text.substr(i, end - i));
    i = end + 1;
    // Counted before blank lines and comments are skipped, so the number in an error message is
    // the line's place in the text file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    size_t semi = line.find(';');
    // Whichever of ';' and '=' comes first decides the kind of line. An address such as
    // "adresa=Str. Mare; nr. 2" is therefore a setting, and a payment's name may contain '='.
    if (semi != std::string::npos && (eq == std::string::npos || semi < eq)) {
      size_t semi2 = line.find(';', semi + 1);
      if (semi2 == std::string::npos) throw std::invalid_argument("line " + std::to_string(number) + ": " + line);
      PayoutRow r{};
      r.cnp = std::strtod(line.substr(0, semi).c_str(), nullptr);
      r.name = trim(line.substr(semi + 1, semi2 - semi - 1)).substr(0, 34);
      r.amount = std::strtod(line.substr(semi2 + 1).c_str(), nullptr);
      // strtod also accepts "inf" and "nan", and a very large number reads as infinity; such
      // amounts are stopped here, before they can reach a sum.
      if (!amount_fits(r.amount, kDeclarationDigits))
        throw std::invalid_argument("line " + std::to_string(number) + ": amount " + line);
      c.rows.push_back(r);
      continue;
    }
    if (eq == std::string::npos) throw std::invalid_argument("line " + std::to_string(number) + ": " + line);
    // Split at the first '=', so a value may itself contain one.
    std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    // A repeated key overwrites the earlier value, and an absent one keeps the default of Client.
    // An unknown key is an error, so a misspelt one cannot pass unnoticed as an absent one.
    if (key == "data_folder") c.data_folder = value;
    else if (key == "xml_folder") c.xml_folder = value;
    else if (key == "xml_name") c.xml_name = value;
    else if (key == "year") c.year = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (key == "unit") c.unit = value;
    else if (key == "cif") c.cif = value;
    else if (key == "den") c.den = value;
    else if (key == "adresa") c.adresa = value;
    else if (key == "telefon") c.telefon = value;
    else if (key == "mail") c.mail = value;
    else if (key == "nume_declar") c.nume_declar = value;
    else if (key == "prenume_declar") c.prenume_declar = value;
    else if (key == "functie_declar") c.functie_declar = value;
    else if (key == "no_tax_cnp") c.no_tax_cnp = std::strtod(value.c_str(), nullptr);
    else throw std::invalid_argument("line " + std::to_string(number) + ": unknown key " + key);
  }
  return c;
}

namespace {

// Makes the folder (a system path ending in '\\') and every folder above it
// that is missing, so that the client's folders need not be made first.
void make_folders(const std::string& folder) {
  // The search starts after the drive's "C:\", so the root is not made. For "C:\A\B\" the folders
  // are "C:\A" and then "C:\A\B", parents first; without the final backslash the last one would
  // not be made.
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
    hub::make_folder(folder.substr(0, at));
}

}  // namespace

void run_oneoff(const char* list_text, OneOffKind kind, int argc, char** argv) {
  // The listing's viewer is the suite's, beside the program.
  take_no_arguments(argc, argv);
  Client c;
  try {
    // Any fault in the list ends the run here, before a folder or file has been touched.
    c = parse_client(list_text);
  } catch (const std::invalid_argument& e) {
    fail_fast("\nLista compilata e eronata: %s", e.what());
  }
  // The listing's destination is asked once; a stop there ends the run.
  if (apasa()) plat::exit_program(0);
  std::vector<dividend_record> recs;
  // Also fills each non-zero row's tax in c, so it has to come before the XML is written.
  PayoutTotals t = first_pass(c, recs);
  // Nothing is written when a total would not fit the declaration.
  if (!payout_totals_fit(t)) fail_fast("\nTotalurile listei trec de 15 cifre: nu s-a scris nimic.");
  NameParts parts;
  // A borrowed pointer: c.unit must not change until patch_name has built the name.
  parts.unit = c.unit.c_str();
  parts.year = static_cast<int>(c.year);
  FileName div = patch_name(nume_div, parts);
  make_folders(c.data_folder);
  make_folders(c.xml_folder);
  replacement::settle_declaration_folder(c.xml_folder);
  // The records are written as they lie in memory, so the layout of dividend_record is the file's
  // layout. The file is written even if the XML cannot be opened afterwards.
  write_file_whole(c.data_folder.c_str(), div, recs.data(), static_cast<uint64_t>(recs.size()) * sizeof(dividend_record));
  cprintf("\n%lu scrise in %s%s", static_cast<unsigned long>(recs.size()), c.data_folder.c_str(), div.c_str());
  // Joined without a separator, so the folder in the list has to end with a backslash.
  const std::string xml = c.xml_folder + c.xml_name;
  xml_out.attach(open_declaration(xml.c_str(), kModeCreate));
  if (kind == OneOffKind::pdf_form_import)
    write_pdf_form_import(c, t);
  else
    write_declaration(c, t);
  // Closed before the final message and gatov, since this function does not return to its caller.
  xml_out.close();
  cprintf("\nS-a scris fisierul %s", xml.c_str());
  gatov();
}

}  // namespace d205
