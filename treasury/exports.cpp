// Menu options X and Z: the orders of the period as the text file the
// treasury's own payment-order program imports ("ORDINE.TXT"), and as the
// data file of the tax authority's form F1129 ("BUDPAY.xml").
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/fileio.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/start_program.h"
#include "toolkit/xml_writer.h"
#include "treasury/messages.h"
#include "treasury/period.h"
#include "treasury/prompts.h"
#include "treasury/state.h"
#include "treasury/text.h"

namespace treasury {

namespace {

// Why the folder of the treasury program's orders is refused.
constexpr char kFolderForm[] = "Calea incepe cu discul, ca C:\\ORDINE\\ (litera, doua puncte, \\).";

constexpr int kAccepted = 0, kEnter = 13;
constexpr char nume_cale[] = "CALEMF.BAL";
constexpr size_t kFolderFileSize = 60;
// Where the treasury's payment-order program is usually installed.
constexpr char kDefaultTreasuryFolder[] = "C:\\Program Files\\OPANAF\\";

// The orders of the range and of the period of the run, in ascending
// number.
std::vector<uint32_t> exported(const OrderFile& f, const NumberRange& range) {
  std::vector<uint32_t> out;
  unsigned year2 = start.IANUL % 100u;
  for (const OrderIndexEntry& e : f.index()) {
    if (e.order_number > range.to) break;
    if (e.order_number < range.from) continue;
    if (in_run_period(f.record(e.record), start.ILUNA, year2)) out.push_back(e.record);
  }
  return out;
}

NumberRange ask_export_range() { return ask_range("\nDe   la numarul sau ENTER:", "\nPana la numarul sau ENTER:", 4); }

template <size_t N>
std::string digits_of(const char (&field)[N]) {
  std::string d;
  for (char c : field)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// A text of the import file: a comma or a double quote would end a field.
std::string csv_text(std::string t) {
  for (char& c : t)
    if (c == ',' || c == '"') c = ' ';
  return t;
}

// The F1129's cleaning of a text: ',', '"', '.', ':' and '/' become blanks.
std::string cleaned(std::string t) {
  for (char& c : t)
    if (c == ',' || c == '"' || c == '.' || c == ':' || c == '/') c = ' ';
  return t;
}

// The treasury program's folder: CALEMF.BAL kept per unit, confirmed or
// changed by the user. False when the file is corrupt (refused, kept).
bool ask_treasury_folder(std::string& folder) {
  char cale[kFolderFileSize + 1] = {};
  if (record_file_exists(start.pathd, nume_cale)) {
    int16_t h = Open(start.pathd, nume_cale, kModeRead);
    int64_t length = file_length(h);
    if (length != static_cast<int64_t>(kFolderFileSize)) {
      CLOSE(h);
      cprintf_laid(msg::kCorrupt, nume_cale);
      return false;
    }
    read_all(h, cale, kFolderFileSize);
    CLOSE(h);
  } else {
    std::memcpy(cale, kDefaultTreasuryFolder, sizeof kDefaultTreasuryFolder - 1);
    write_file_whole(start.pathd, nume_cale, cale, kFolderFileSize);
  }
  cprintf("\nCale ORDINE MF:");
  int x = wherex(), y = wherey();
  std::string text;
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%-60.60s", cale);
    gotoxy(x, y);
    char buf[kFolderFileSize + 1] = "";
    int k = cit_text(kFolderFileSize, buf);
    if (k == kEnter) std::snprintf(buf, sizeof buf, "%s", cale);
    if (k == kEnter || k == kAccepted) {
      text = buf;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.size() >= 3 && text[1] == ':' && text[2] == '\\') break;
    }
    note.refuse(kFolderForm);
  }
  if (text.back() != '\\') text += '\\';
  if (text.size() > kFolderFileSize) text.resize(kFolderFileSize);
  std::memset(cale, 0, sizeof cale);
  std::memcpy(cale, text.data(), text.size());
  write_file_whole(start.pathd, nume_cale, cale, kFolderFileSize);
  folder = text;
  return true;
}

// One line of the import text (without its line end).
std::string import_line(unsigned counter, const payment_order& o, const payment_order_header& h) {
  double lei = o.amount / 100;
  int decimals = std::fmod(o.amount, 100.0) != 0 ? 2 : 0;
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.*f", decimals, std::isfinite(lei) ? lei : 0.0);
  char date[16];
  std::snprintf(date, sizeof date, "%02u/%02u/20%02u", o.payment_date.day % 100u, o.payment_date.month % 100u,
                o.payment_date.year % 100u);
  bool evidence = o.payment_evidence_code[0] >= '0' && o.payment_evidence_code[0] <= '9';
  std::string fields[19] = {
      std::to_string(counter),
      std::to_string(o.order_number),
      amount,
      csv_text(trimmed(h.unit_name)),
      digits_of(h.unit_fiscal_code),
      csv_text(trimmed(h.unit_address)),
      csv_text(std::string(o.payer_iban, 24)),
      "",
      csv_text(trimmed(o.beneficiary_name)),
      digits_of(o.beneficiary_fiscal_code),
      csv_text(std::string(o.beneficiary_iban, 24)),
      "",
      evidence ? std::string(o.payment_evidence_code, 23) : std::string(),
      csv_text(payment_details(o)),
      date,
      "",
      "",
      "",
      o.order_kind >= 2 ? "FV" : "OP",
  };
  std::string l;
  for (int i = 0; i < 19; ++i) l += (i ? "," : "") + fields[i];
  return l;
}

void framed(const std::string& text) {
  std::string bar = plat::utf8_to_cp852("─"), top = plat::utf8_to_cp852("┌"), tr = plat::utf8_to_cp852("┐"),
              v = plat::utf8_to_cp852("│"), bl = plat::utf8_to_cp852("└"), br = plat::utf8_to_cp852("┘");
  std::string dashes;
  for (size_t i = 0; i < text.size() + 2; ++i) dashes += bar;
  cprintf("\n%s%s%s", top.c_str(), dashes.c_str(), tr.c_str());
  cprintf("\n%s %s %s", v.c_str(), text.c_str(), v.c_str());
  cprintf("\n%s%s%s", bl.c_str(), dashes.c_str(), br.c_str());
}

// An order whose amount no declaration can hold (only a damaged file holds
// one) is refused, named by its record, before anything is written.
void refuse_damaged_amounts(const OrderFile& f, const std::vector<uint32_t>& records) {
  for (uint32_t r : records)
    if (!amount_fits(f.record(r).amount, kDeclarationDigits, 100))
      fail_fast(kDamagedAmount, f.name().c_str(), static_cast<unsigned long>(r) + 1);
}

}  // namespace

void export_text(TreasuryState& s) {
  if (header_treasury(s) == 0) return;
  std::string folder;
  if (!ask_treasury_folder(folder)) return;
  std::string without = folder.substr(0, folder.size() - 1);
  if (plat::access_file(without.c_str()) != 0) fail_fast("%s", msg::kNoTreasuryProgram);
  NumberRange range = ask_export_range();
  std::vector<uint32_t> records = exported(s.orders, range);
  refuse_damaged_amounts(s.orders, records);
  std::string text;
  unsigned counter = 0;
  for (uint32_t r : records) text += import_line(++counter, s.orders.record(r), s.orders.header()) + "\r\n";
  // The file is written whole, empty when nothing is exported.
  write_file_whole(folder.c_str(), "ORDINE.TXT", text.data(), text.size());
  if (records.empty()) {
    cprintf("%s", msg::kNothingToExport);
    return;
  }
  char line[64];
  std::snprintf(line, sizeof line, "S-au exportat %u OP si/sau FV", counter);
  framed(line);
  cprintf_laid("\nS-a scris fisierul %sORDINE.TXT", folder.c_str());
}

void export_xml(TreasuryState& s) {
  if (header_treasury(s) == 0) return;
  NumberRange range = ask_export_range();
  const OrderFile& f = s.orders;
  std::vector<uint32_t> records = exported(f, range);
  refuse_damaged_amounts(f, records);
  if (records.empty()) {
    cprintf("%s", msg::kNothingToExport);
    return;
  }
  // The blank form is the tax authority's, copied beside the data file
  // when the program folder holds it; the data file is written without it.
  std::string form = std::string(start.pathp) + "BUDPAY.pdf";
  const bool have_form = plat::access_file(form.c_str()) == 0;
  std::vector<uint8_t> form_bytes;
  if (have_form) {
    int16_t pdf = OPEN(form.c_str(), kModeRead);
    form_bytes.resize(static_cast<size_t>(file_length(pdf)));
    read_all(pdf, form_bytes.data(), form_bytes.size());
    CLOSE(pdf);
  }

  const payment_order_header& h = f.header();
  double total = 0;
  for (uint32_t r : records) total += f.record(r).amount;
  const payment_order& doc = f.record(records.front());  // the document order: the first exported
  std::string cui = digits_of(h.unit_fiscal_code);
  double control = std::floor(cui.empty() ? 0.0 : std::strtod(cui.c_str(), nullptr)) + std::floor(total / 100);

  // Every text value trimmed and escaped whole (one value per line).
  char esc[kGhilimezMax];
  auto escaped = [&](const std::string& text) {
    std::string v = text;
    while (!v.empty() && v.back() == ' ') v.pop_back();
    size_t b = v.find_first_not_of(' ');
    v = b == std::string::npos ? std::string() : v.substr(b);
    if (v.size() > 255) v.resize(255);
    ghilimez(v.c_str(), static_cast<uint8_t>(v.size()), esc);
    return static_cast<const char*>(esc);
  };

  std::string path = s.Nume + "BUDPAY.xml";
  xml_out.attach(open_declaration(path.c_str(), kModeCreate));
  xml_printf("<?xml version='1.0'?>");
  xml_printf("<f1129");
  xml_printf(" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  xml_printf(" xsi:schemaLocation='mfp:anaf:dgti:f1129:declaratie:v1 f1129.xsd'");
  xml_printf(" xmlns='mfp:anaf:dgti:f1129:declaratie:v1'");
  xml_printf(" versiune_pdf='A2.0.18'");
  xml_printf(" d_rec='0'");
  xml_printf(" suma_control='%.0f'", control);
  xml_printf(" total_opm='%.2f'", total / 100);
  xml_printf(" nr_inregistrari='%u'", static_cast<unsigned>(records.size()));
  xml_printf(" luna_r='%02u'", doc.period_month % 100u);
  xml_printf(" an='20%02u'", doc.period_year % 100u);
  xml_printf(" data_document='%02u.%02u.20%02u'", doc.payment_date.day % 100u, doc.payment_date.month % 100u,
             doc.payment_date.year % 100u);
  xml_printf(" nr_document='%010u'", static_cast<unsigned>(doc.order_number));
  xml_printf(" nume_ip='%s'", escaped(cleaned(trimmed(h.unit_name))));
  xml_printf(" adresa_ip='%s'", escaped(cleaned(trimmed(h.unit_address))));
  xml_printf(" cui_ip='%s'", cui.c_str());
  xml_printf(" tip_ent='2'");
  xml_printf(" cod_trez_pl='TREZ%03u'", h.treasury_code % 1000u);
  xml_printf(" >");
  for (uint32_t r : records) {
    const payment_order& o = f.record(r);
    xml_printf(" <rand_op");
    xml_printf("  nr_op='%u'", static_cast<unsigned>(o.order_number));
    xml_printf("  iban_platitor='%s'", escaped(std::string(o.payer_iban, 24)));
    xml_printf("  den_trezorerie='%s'", escaped(trimmed(o.payer_bank)));
    xml_printf("  cui_beneficiar='%s'", digits_of(o.beneficiary_fiscal_code).c_str());
    xml_printf("  den_beneficiar='%s'", escaped(cleaned(trimmed(o.beneficiary_name))));
    xml_printf("  iban_beneficiar='%s'", escaped(std::string(o.beneficiary_iban, 24)));
    // The bank of the beneficiary's account: for a tax, its treasury.
    xml_printf("  den_banca_trez='%s'", escaped(trimmed(o.beneficiary_bank)));
    xml_printf("  suma_op='%.2f'", o.amount / 100);
    // The payment's details as the treasury's import text gives them: the
    // obligation, its period and the explanation typed.
    xml_printf("  explicatii='%s'", escaped(cleaned(payment_details(o))));
    xml_printf(" />");
  }
  xml_printf("</f1129>");
  xml_out.close();

  cprintf_laid("\nS-a scris fisierul %s", path.c_str());
  if (!have_form) {
    cprintf_laid(msg::kNoForm, form.c_str());
    MYgetch();
    return;
  }
  std::string copy = s.Nume + "BUDPAY.PDF";
  write_file_whole(s.Nume.c_str(), "BUDPAY.PDF", form_bytes.data(), form_bytes.size());
  cprintf_laid("\nImportati fisierul %sBUDPAY.XML", s.Nume.c_str());
  cprintf_laid("\nApoi transmiteti fisierul %s", copy.c_str());
  if (s.mask_adobe == 0) {
    cprintf_laid("\nNu aveti Adobe instalat: deschideti formularul cu alt program.\n%s",
                 missing_outside("Acrord32").c_str());
    MYgetch();
    return;
  }
  // The full Acrobat when it is there, else the Reader.
  sh(s.mask_adobe == 2 ? "Acrobat" : "Acrord32", copy);
}

}  // namespace treasury
