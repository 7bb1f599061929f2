// Reads every file of a generated unit back through the records' readers
// and prints, on standard output, one line a file: its place, what it
// holds and the sums that tie the files together. The last line is "end":
// a reader that refuses a file ends the program before it.
//
//   sample_probe <root> <unit> <year> <months> <fiscal codes>
//   sample_probe vat <root> <unit> <year> <month>
//   sample_probe settled <root> <unit> <year> <months>
// The second form prints the VAT return of the month as the declaration
// record holds it (every row with a base or a VAT, "code base vat" in
// lei), then the month's turnovers of the VAT accounts the books moved
// them on: 4427's credit and 4426's debit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/indexes/vat_register.h"
#include "records/account_archive.h"
#include "records/cash_bank.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/partner_files.h"
#include "records/payroll_staff.h"
#include "records/unit_header.h"
#include "toolkit/account_code.h"
#include "toolkit/fiscal_codes.h"

namespace {

using namespace auditfile;

std::string root, unit;
int year = 0;

FileName name(const char* tmpl, int month = -1) {
  int y = month == 13 ? year + 1 : year;
  return patch_name(tmpl, {.unit = unit.c_str(), .year = y, .month = month == 13 ? 1 : month});
}

std::string folder(const char* ledger) { return root + "/" + ledger + "/" + unit + "/"; }

// Hundredths as lei with two decimals.
std::string lei(double hundredths) {
  char buf[32];
  long long h = std::llround(hundredths);
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", h < 0 ? "-" : "", std::llabs(h) / 100, std::llabs(h) % 100);
  return buf;
}

template <class Records, class Amount>
void sum_line(const char* ledger, const FileName& n, const Records& records, Amount amount, bool end = true) {
  double sum = 0;
  for (const auto& r : records) sum += amount(r);
  std::printf("%s/%s %zu %s%s", ledger, n.c_str(), records.size(), lei(sum).c_str(), end ? "\n" : "");
}

// The edition of the declaration record laid, by its length.
const DeclarationEdition& laid_edition(const std::string& gl) {
  const std::string path = gl + name(nume_decl).c_str();
  FILE* f = std::fopen(path.c_str(), "rb");
  long length = -1;
  if (f && std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (f) std::fclose(f);
  const DeclarationEdition* e = declaration_edition_of_length(length < 0 ? 0 : static_cast<uint64_t>(length));
  if (!e) {
    std::printf("%s: no edition has its length\n", path.c_str());
    std::exit(1);
  }
  return *e;
}

// The record of the form serving `month`: the one laid, or, for a month of
// a year's earlier form when the record laid is in the later one, the
// earlier form's record beside it.
DeclarationRecord month_record(const std::string& gl, int month) {
  const DeclarationEdition& laid = laid_edition(gl);
  const DeclarationEdition* serving =
      declaration_edition_for(static_cast<unsigned>(year), static_cast<unsigned>(month));
  const DeclarationEdition& e = serving && serving == earlier_form_of_year(laid) ? *serving : laid;
  return read_declaration(gl.c_str(), name(nume_decl), e);
}

void general_ledger(int months) {
  std::string gl = folder("GLX70");
  unit_header h = read_unit_header(gl.c_str(), name(nume_ant));
  std::printf("GLX70/%s %.2s%.0f %s\n", name(nume_ant).c_str(), h.fiscal_prefix, h.fiscal_code,
              trimmed(h.name, sizeof h.name).c_str());

  const DeclarationRecord d = read_declaration(gl.c_str(), name(nume_decl), laid_edition(gl));
  char key[4] = {'3', '4', ' ', ' '};
  int payable = tva_row_index(*d.edition().tva, key);
  std::printf("GLX70/%s %u payable", name(nume_decl).c_str(), d.size());
  for (int m = 1; m <= months; ++m) std::printf(" %d", d.row(static_cast<unsigned>(m), static_cast<unsigned>(payable)).vat);
  std::printf("\n");

  auto archive = read_account_archive(gl.c_str(), name(nume_arh));
  std::printf("GLX70/%s %zu", name(nume_arh).c_str(), archive.size());
  double total = 0;
  for (const account_balance_record& a : archive) total += closing_balance(a, 12);
  std::printf(" total %s", lei(total).c_str());
  for (const char* symbol : {"401", "4111", "4423", "5121", "5311", "607", "121", "4426", "44281", "44282"})
    for (const account_balance_record& a : archive)
      if (a.account == impachetez_cont(symbol)) std::printf(" %s %s", symbol, lei(closing_balance(a, months)).c_str());
  std::printf("\n");

  for (int m = 1; m <= months; ++m) {
    auto notes = read_journal(gl.c_str(), name(nume_doc, m));
    double debit = 0, credit = 0;
    for (const account_balance_record& a : archive) {
      debit += a.debit[m];
      credit += a.credit[m];
    }
    // The lines of the partner documents' notes 905 and 915, and the
    // ordinary notes: "notes 1-N" when they are numbered 1 to N (905 and
    // 915 skipped) in the order they start, each note's lines together (no
    // number stands for two notes).
    size_t supplier_lines = 0, customer_lines = 0;
    uint32_t ordinary = 0, last = 0;
    bool numbered = true;
    for (const journal_entry& e : notes) {
      supplier_lines += e.number == 905;
      customer_lines += e.number == 915;
      if (e.number == 905 || e.number == 915 || e.number == last) continue;
      last = e.number;
      do ++ordinary;
      while (ordinary == 905 || ordinary == 915);
      numbered = numbered && e.number == ordinary;
    }
    std::printf("GLX70/%s %zu 905:%zu 915:%zu notes %s%s\n", name(nume_doc, m).c_str(), notes.size(), supplier_lines,
                customer_lines, numbered ? ("1-" + std::to_string(ordinary)).c_str() : "out of order",
                debit == credit ? "" : " unbalanced");
    sum_line("GLX70", name(nume_CB, m), read_partner_file<cash_bank_entry>(gl.c_str(), name(nume_CB, m)).records,
             [](const cash_bank_entry& e) { return e.amount; });
  }
}

// The unit's own code as a ledger's programs take it from their header:
// the digits of its first `places` characters, and whether the check digit
// holds.
std::string own_code(const char* fiscal_code, size_t places) {
  std::string d = digits_of(fiscal_code, places);
  double code = d.empty() ? 0 : std::strtod(d.c_str(), nullptr);
  return "code " + d + (val_CF(code) == 0 ? " valid" : " invalid");
}

// A domestic partner's code against its check digit (the company code's,
// or a personal code's): "v" valid, "x" wrong, "-" foreign or no code.
std::string check_mark(const char* fiscal_code, size_t width, bool domestic) {
  std::string d = digits_of(fiscal_code, width);
  if (!domestic || d.empty()) return "-";
  return val_CF(std::strtod(d.c_str(), nullptr)) == 0 ? "v" : "x";
}

// The balance of the partners' accounts (each account once) at the end of
// month m, as the open items of the month after must add up to it: credit
// balances of the suppliers' accounts, debit balances of the customers'.
template <class Archive, class Partners>
std::string partners_balance(const Archive& archive, const Partners& partners, int m, double sign) {
  std::vector<uint32_t> seen;
  double sum = 0;
  for (const auto& p : partners) {
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "%lu", static_cast<unsigned long>(p.account));
    uint32_t packed = impachetez_cont(symbol);
    if (std::find(seen.begin(), seen.end(), packed) != seen.end()) continue;
    seen.push_back(packed);
    for (const account_balance_record& a : archive)
      if (a.account == packed) sum += sign * closing_balance(a, m);
  }
  return lei(sum);
}

template <class Head>
void counted(const char* ledger, const FileName& n) {
  auto f = read_counted_file<Head>(folder(ledger).c_str(), n);
  double sum = 0;
  for (uint32_t i = 0; i < f.size(); ++i) sum += f.at(i).amount;
  std::printf("%s/%s %u %s\n", ledger, n.c_str(), f.size(), lei(sum).c_str());
}

void suppliers(int months) {
  std::string sp = folder("SPL5");
  supplier_ledger_header h = read_ledger_header<supplier_ledger_header>(sp.c_str(), name(nume_ANTE_furnizori));
  std::printf("SPL5/%s %s %s rate %u pairing %u\n", name(nume_ANTE_furnizori).c_str(),
              trimmed(h.fiscal_code, sizeof h.fiscal_code).c_str(), own_code(h.fiscal_code, 13).c_str(),
              h.standard_vat_rate, h.pairing_flags_a);
  auto fr = read_partner_file<supplier_record>(sp.c_str(), name(nume_FR));
  std::printf("SPL5/%s %u ordinals", fr.name.c_str(), fr.size());
  for (const supplier_record& s : fr.records) std::printf(" %u", s.ordinal);
  std::printf(" codes");
  for (const supplier_record& s : fr.records)
    std::printf(" %s", check_mark(s.fiscal_code, sizeof s.fiscal_code, (s.category & 7) <= 1).c_str());
  std::printf("\n");
  auto ds = read_partner_file<expense_destination>(sp.c_str(), name(nume_DS_furnizori));
  std::printf("SPL5/%s %u\n", ds.name.c_str(), ds.size());
  for (int m = 1; m <= months; ++m) {
    sum_line("SPL5", name(nume_FF, m), read_partner_file<supplier_document>(sp.c_str(), name(nume_FF, m)).records,
             [](const supplier_document& r) { return r.value_with_vat; });
    counted<supplier_payment>("SPL5", name(nume_FY, m));
  }
  auto archive = read_account_archive(folder("GLX70").c_str(), name(nume_arh));
  for (int m = 1; m <= months + 1; ++m) {
    sum_line("SPL5", name(nume_FS, m), read_partner_file<supplier_open_item>(sp.c_str(), name(nume_FS, m)).records,
             [](const supplier_open_item& r) { return r.amount; }, false);
    std::printf(" accounts %s\n", partners_balance(archive, fr.records, m - 1, -1).c_str());
  }
}

void customers(int months) {
  std::string cs = folder("CST5");
  customer_ledger_header h = read_ledger_header<customer_ledger_header>(cs.c_str(), name(nume_ANTE_clienti));
  std::printf("CST5/%s %s %s\n", name(nume_ANTE_clienti).c_str(), trimmed(h.fiscal_code, sizeof h.fiscal_code).c_str(),
              own_code(h.fiscal_code, 10).c_str());
  auto cl = read_partner_file<customer_record>(cs.c_str(), name(nume_CL));
  std::printf("CST5/%s %u ranks", cl.name.c_str(), cl.size());
  for (const customer_record& c : cl.records) std::printf(" %u", c.name_rank);
  std::printf(" ids");
  for (const customer_record& c : cl.records) std::printf(" %s", customer_identifier(c).text.c_str());
  std::printf(" codes");
  for (const customer_record& c : cl.records)
    std::printf(" %s", check_mark(c.fiscal_code, sizeof c.fiscal_code, c.category <= 1).c_str());
  std::printf("\n");
  auto ds = read_partner_file<revenue_destination>(cs.c_str(), name(nume_DS_clienti));
  std::printf("CST5/%s %u\n", ds.name.c_str(), ds.size());
  auto value = [](const customer_invoice& r) { return r.value_with_vat; };
  for (int m = 1; m <= months; ++m) {
    sum_line("CST5", name(nume_CF, m), read_partner_file<customer_invoice>(cs.c_str(), name(nume_CF, m)).records, value);
    sum_line("CST5", name(nume_CG, m), read_partner_file<customer_invoice>(cs.c_str(), name(nume_CG, m)).records, value);
    counted<customer_receipt>("CST5", name(nume_CY, m));
  }
  auto archive = read_account_archive(folder("GLX70").c_str(), name(nume_arh));
  for (int m = 1; m <= months + 1; ++m) {
    sum_line("CST5", name(nume_CS, m), read_partner_file<customer_open_item>(cs.c_str(), name(nume_CS, m)).records,
             [](const customer_open_item& r) { return r.amount; }, false);
    std::printf(" accounts %s\n", partners_balance(archive, cl.records, m - 1, 1).c_str());
  }
}

void payroll(int months) {
  std::string pay = folder("PAY9");
  payroll_unit_record u = read_payroll_unit(pay.c_str(), name(nume_antety));
  std::printf("PAY9/%s %s token %u\n", name(nume_antety).c_str(), trimmed(u.fiscal_code, sizeof u.fiscal_code).c_str(),
              u.token_type);
  for (int m = 1; m <= months; ++m) {
    std::vector<payroll_staff_record> staff;
    bool ok = read_payroll_staff(pay.c_str(), name(nume_per, m), staff);
    std::printf("PAY9/%s %s %zu\n", name(nume_per, m).c_str(), ok ? "read" : "skipped", staff.size());
  }
}

void vat_register(const char* codes) {
  VatRegister reg;
  reg.open((root + "/GLX70/").c_str());
  std::printf("GLX70/TVAI.FFF %u", reg.count());
  for (const char* p = codes; *p;) {
    char* end;
    unsigned long code = std::strtoul(p, &end, 10);
    p = *end ? end + 1 : end;
    if (reg.cauta(static_cast<uint32_t>(code)) == 0)
      std::printf(" %lu:%s:%d", code, reg.den_TVA, on_collection(reg.tvai, 15, 1, year) ? 1 : 0);
    else
      std::printf(" %lu:-", code);
  }
  std::printf("\n");
}

}  // namespace

int vat_return(int month) {
  std::string gl = folder("GLX70");
  const DeclarationRecord d = month_record(gl, month);
  const VatReturnTable& t = *d.edition().tva;
  for (unsigned r = 0; r < t.count; ++r) {
    const vat_amounts& v = d.row(static_cast<unsigned>(month), r);
    if (v.base != 0 || v.vat != 0) std::printf("%s %d %d\n", t.rows[r].code, v.base, v.vat);
  }
  for (const account_balance_record& a : read_account_archive(gl.c_str(), name(nume_arh))) {
    if (a.account == impachetez_cont("4427")) std::printf("books 4427 credit %s\n", lei(a.credit[month]).c_str());
    if (a.account == impachetez_cont("4426")) std::printf("books 4426 debit %s\n", lei(a.debit[month]).c_str());
  }
  std::printf("end\n");
  return 0;
}

// Each month's VAT settlement: the declaration record's amount to pay
// (row 34) and to recover (row 33) of the month, the books' credit of 4423
// and debit of 4424 in it, and the balances 4426 and 4427 end it with:
// "month payable negative 4423 4424 4426 4427".
int vat_settled(int months) {
  std::string gl = folder("GLX70");
  auto row = [&](int m, const char* code) {
    const DeclarationRecord d = month_record(gl, m);
    return d.row(static_cast<unsigned>(m), static_cast<unsigned>(tva_row_index(*d.edition().tva, code))).vat;
  };
  const auto archive = read_account_archive(gl.c_str(), name(nume_arh));
  auto of = [&](const char* symbol) {
    for (const account_balance_record& a : archive)
      if (a.account == impachetez_cont(symbol)) return a;
    std::printf("no account %s\n", symbol);
    std::exit(1);
  };
  const account_balance_record a4423 = of("4423"), a4424 = of("4424"), a4426 = of("4426"), a4427 = of("4427");
  double b4426 = 0, b4427 = 0;
  for (int m = 0; m <= months; ++m) {
    b4426 += a4426.debit[m] - a4426.credit[m];
    b4427 += a4427.debit[m] - a4427.credit[m];
    if (m == 0) continue;
    std::printf("%d %d %d %s %s %s %s\n", m, row(m, "34  "), row(m, "33  "), lei(a4423.credit[m]).c_str(),
                lei(a4424.debit[m]).c_str(), lei(b4426).c_str(), lei(b4427).c_str());
  }
  std::printf("end\n");
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 6 && (std::string(argv[1]) == "vat" || std::string(argv[1]) == "settled")) {
    root = argv[2];
    unit = argv[3];
    year = std::atoi(argv[4]);
    return std::string(argv[1]) == "vat" ? vat_return(std::atoi(argv[5])) : vat_settled(std::atoi(argv[5]));
  }
  if (argc != 6) {
    std::fprintf(stderr, "usage: sample_probe <root> <unit> <year> <months> <fiscal codes to search, comma-separated>\n");
    return 2;
  }
  root = argv[1];
  unit = argv[2];
  year = std::atoi(argv[3]);
  int months = std::atoi(argv[4]);
  general_ledger(months);
  suppliers(months);
  customers(months);
  payroll(months);
  vat_register(argv[5]);
  std::printf("end\n");
  std::fflush(stdout);
  return 0;
}
