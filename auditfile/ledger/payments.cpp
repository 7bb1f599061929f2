// The payments section: the partners and chart names the payments name,
// the register, the rule that makes an entry a payment, and the lines of a
// payment.
#include "auditfile/ledger/payments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/messages.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace ledger {

namespace {

// The reading progress of a file: its name and record count, then the
// running record number every tenth record at one place (only the last of
// which would stay on the screen), then the count kept in its place.
void show_reading(const char* name, uint32_t count, uint32_t kept) {
  cprintf(msg::kReading, name, static_cast<unsigned long>(count));
  reference::ReadCount shown;
  if (count > 0) shown.at((count - 1) / 10 * 10);
  shown.sorted(kept);
}

// Visits the records of a flat file front to back through one buffer of a
// few thousand records, rather than holding the file: the partner files
// and the quarter's registers are read once, and memory first touched is
// what such a program spends its time on. The length is checked first, as
// for every record file; `counted` learns the count before any record.
template <class R, class Visit>
uint32_t scan_records(const char* folder, const char* name, Visit visit, std::function<void(uint32_t)> counted = {}) {
  CheckedFile f = open_checked_records(folder, name, sizeof(R));
  if (counted) counted(f.count);
  std::unique_ptr<R[]> chunk(new R[std::min<uint32_t>(std::max<uint32_t>(f.count, 1), 4096)]);
  for (uint32_t done = 0; done < f.count;) {
    uint32_t n = std::min<uint32_t>(f.count - done, 4096);
    read_all(f.handle, chunk.get(), static_cast<uint64_t>(n) * sizeof(R));
    for (uint32_t i = 0; i < n; ++i) visit(chunk[i]);
    done += n;
  }
  CLOSE(f.handle);
  return f.count;
}

// A fixed line, written as it stands.
template <size_t N>
void fixed_line(const char (&text)[N]) {
  xml_out.line(text, N - 1);
}

}  // namespace

// ---- ledgers ----

LedgerFolders ledger_folders(uint8_t versions, const char* pathd) {
  unsigned customer = versions >> 4, supplier = versions & 15u;
  if (customer < 5 || customer > 6) customer = 5;
  if (supplier < 2 || supplier > 6) supplier = 5;

  // pathd ends in '\': ...\<parent>\<unit>\ becomes ...\<ledger>\<unit>\.
  auto beside = [pathd](const char* ledger) {
    std::string d = pathd;
    size_t unit = d.size() >= 2 ? d.rfind('\\', d.size() - 2) : std::string::npos;
    if (unit == std::string::npos || unit == 0) return d;
    size_t parent = d.rfind('\\', unit - 1);
    size_t from = parent == std::string::npos ? 0 : parent + 1;
    // A drive is no folder to replace.
    if (d.find(':', from) < unit) return d;
    return d.replace(from, unit - from, ledger);
  };
  LedgerFolders f;
  f.customers = customer == 5 ? beside("CST5") : std::string();
  f.suppliers = supplier == 5 ? beside("SPL5") : std::string();
  return f;
}

PaymentPartners::PaymentPartners() : customer_(65536), supplier_(65536) {}

void PaymentPartners::add(std::vector<Slot>& side, const payment_partner_record& p, uint16_t rank) {
  work_.push_back(p);
  Slot& s = side[p.code];
  // Lower rank wins; of equal ranks the first read stays.
  if (s.record == 0 || rank < s.rank) s = {static_cast<uint32_t>(work_.size()), rank};
}

namespace {

payment_partner_record work_record(uint16_t code, const char* name, const char (&fiscal)[13], uint32_t account,
                                   uint16_t type) {
  payment_partner_record p{};
  p.code = code;
  std::memcpy(p.name, name, sizeof p.name);
  std::memcpy(p.fiscal_head, fiscal, sizeof p.fiscal_head);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(account));
  p.account = impachetez_cont(digits);
  std::memcpy(p.fiscal_code, fiscal, sizeof p.fiscal_code);
  p.type = type;
  return p;
}

}  // namespace

void PaymentPartners::add_customer(const customer_record& c) {
  if (c.code != 0) add(customer_, work_record(c.code, c.name, c.fiscal_code, c.account, c.category), c.name_rank);
}

void PaymentPartners::add_supplier(const supplier_record& s) {
  if (s.code != 0) add(supplier_, work_record(s.code, s.name, s.fiscal_code, s.account, s.category & 7u), s.ordinal);
}

namespace {

// Reads a ledger's partner file when it exists, each record handed to
// `add`, with the reading progress and the count of partners kept.
template <class Record, class Add>
void read_ledger(const std::string& folder, const char* tmpl, std::vector<payment_partner_record>& work, Add add) {
  FileName name = patch_name(tmpl);
  if (!record_file_exists(folder.c_str(), name)) return;
  size_t before = work.size();
  uint32_t count = scan_records<Record>(folder.c_str(), name, add, [&](uint32_t n) { work.reserve(before + n); });
  show_reading(name, count, static_cast<uint32_t>(work.size() - before));
}

}  // namespace

void PaymentPartners::read(const LedgerFolders& folders) {
  read_ledger<customer_record>(folders.customers, nume_CL, work_, [this](const customer_record& c) { add_customer(c); });
  read_ledger<supplier_record>(folders.suppliers, nume_FR, work_, [this](const supplier_record& s) { add_supplier(s); });
}

void PaymentPartners::write_work_file() const { write_record_file("", nume_manevra, work_); }

// ---- chart ----

void AccountNames::read(const char* folder, const char* name) {
  RecordVector<reference::unit_chart_record> records = read_record_file<reference::unit_chart_record>(folder, name);
  cprintf(msg::kReading, name, static_cast<unsigned long>(records.size()));
  index(std::move(records));
}

void AccountNames::index(RecordVector<reference::unit_chart_record> records) {
  records_ = std::move(records);
  chart_.index(records_);
}

const char* AccountNames::name(uint32_t account) const {
  const reference::chart_index_entry* e = chart_.caut_cont(account);
  // The name: the record's 28 characters at offset 4.
  return e ? reinterpret_cast<const char*>(records_[e->record].unread_4) : nullptr;
}

// ---- the register ----

namespace {

// An entry in use whose amount is no number, or whose day is no day of its
// month, is a date or an amount no declaration can hold: the file is
// damaged.
void check_register_entry(const cash_bank_entry& e, unsigned days, const char* name) {
  if (register_bits(e) == 0) return;
  double amount = e.amount;
  if (!std::isfinite(amount) || e.day < 1 || e.day > days) fail_fast(msg::kCorupt, name);
}

}  // namespace

RecordVector<cash_bank_entry> read_cash_bank(const char* folder, const char* name, unsigned month, unsigned year) {
  RecordVector<cash_bank_entry> entries = read_record_file<cash_bank_entry>(folder, name);
  unsigned days = last_day(month, year);
  for (const cash_bank_entry& e : entries) check_register_entry(e, days, name);
  return entries;
}

uint32_t scan_cash_bank(const char* folder, const char* name, unsigned month, unsigned year,
                        const std::function<void(const cash_bank_entry&)>& visit) {
  unsigned days = last_day(month, year);
  return scan_records<cash_bank_entry>(folder, name, [&](const cash_bank_entry& e) {
    check_register_entry(e, days, name);
    visit(e);
  });
}

EntryFate check_entry(const cash_bank_entry& e, const PaymentPartners& partners) {
  if (register_bits(e) == 0) return EntryFate::empty;
  if (e.supplier_code != 0 && !partners.caut_fr(e.supplier_code)) return EntryFate::no_supplier;
  if (e.customer_code != 0 && !partners.caut_cl(e.customer_code)) return EntryFate::no_customer;
  return EntryFate::payment;
}

// ---- lines ----

void write_payments_opening(const PaymentTotals& t) {
  fixed_line("    <Payments>");
  if (t.debit == 0 && t.credit == 0) return;
  xml_line("        <NumberOfEntries>%lu</NumberOfEntries>", static_cast<unsigned long>(t.count));
  xml_line("        <TotalDebit>%.2f</TotalDebit>", t.debit / 100);
  xml_line("        <TotalCredit>%.2f</TotalCredit>", t.credit / 100);
}

void write_document_end() {
  fixed_line("     </Payments>");
  fixed_line("     <MovementOfGoods>");
  fixed_line("     </MovementOfGoods>");
  fixed_line(" </SourceDocuments>");
  fixed_line("</AuditFile>");
}

PartnerIdText payment_partner_id(const payment_partner_record* p, bool supplier, double unit_fiscal_code) {
  char raw[48];
  int n;
  if (!p) {
    n = std::snprintf(raw, sizeof raw, "00%.0f", unit_fiscal_code);
  } else {
    // The partner's one identifier, the master data's; a partner the file
    // cannot name (category 3, 6, 7) stands as a line without a partner.
    auditfile::PartnerId id = supplier ? auditfile::supplier_identifier(p->type, p->fiscal_code, p->code)
                                       : auditfile::customer_identifier(p->type, p->fiscal_code, p->code);
    n = id.kind == auditfile::PartnerIdKind::none ? std::snprintf(raw, sizeof raw, "0")
                                                  : std::snprintf(raw, sizeof raw, "%s", id.text.c_str());
  }
  PartnerIdText id;
  id.len = ghilimez(raw, static_cast<uint8_t>(n), id.text);
  return id;
}

namespace {

bool blank_or_nul(char c) { return c == ' ' || c == '\0'; }

// Length of a fixed-width text without trailing blanks or NULs.
int trimmed_length(const char* text, int width) {
  while (width > 0 && blank_or_nul(text[width - 1])) --width;
  return width;
}

// The description of a payment, escaped, without trailing blanks.
Escaped description(const cash_bank_entry& e, bool numbered, const payment_partner_record* supplier,
                    const payment_partner_record* customer, const AccountNames& chart) {
  bool receipt = side_bits(e) == kRegisterDebit;
  const char* word = supplier ? "Achitare" : customer ? "Incasare" : receipt ? "Incasare" : "Plata";
  const char* reg = register_bits(e) == kCashRegister ? "casa" : "banca";
  bool partner = supplier || customer;

  char text[96];
  int n;
  if (!numbered)
    n = std::snprintf(text, sizeof text, partner ? "%s " : "%s: ", word);
  else
    n = std::snprintf(text, sizeof text, partner || receipt ? "%s (%s) " : "%s (%s): ", word, reg);

  // The partner's name, or the counter account's name in the chart; an
  // account the chart lacks, or whose name is blank, by its symbol.
  const char* name;
  int width;
  char symbol[10];
  if (partner) {
    const payment_partner_record* p = supplier ? supplier : customer;
    name = p->name;
    width = sizeof p->name;
  } else {
    uint32_t account = receipt ? e.credit_account : e.debit_account;
    name = chart.name(account);
    width = 28;
    if (!name || text_length(name, width) == 0) {
      despachetez_cont(account, symbol);
      name = symbol;
      width = 9;
    }
  }
  // A name ends at its first NUL; without a name the line ends at the word.
  int len = text_length(name, width);
  std::memcpy(text + n, name, static_cast<size_t>(len));
  n = trimmed_length(text, n + len);
  return escape(text, n);
}

}  // namespace

void write_payment(const cash_bank_entry& e, const PaymentForm& form, const PaymentPartners& partners,
                   const AccountNames& chart) {
  const payment_partner_record* supplier = e.supplier_code ? partners.caut_fr(e.supplier_code) : nullptr;
  const payment_partner_record* customer = e.customer_code ? partners.caut_cl(e.customer_code) : nullptr;
  unsigned long number = e.document_number;
  bool receipt = side_bits(e) == kRegisterDebit;

  fixed_line("        <Payment>");
  if (form.numbered)
    xml_line("            <PaymentRefNo>%lu</PaymentRefNo>", number);
  else
    fixed_line("            <PaymentRefNo>1</PaymentRefNo>");
  xml_line("            <Period>%02u</Period>", form.month);
  xml_line("            <PeriodYear>%04u</PeriodYear>", form.year);
  xml_line("            <TransactionID>%lu</TransactionID>", number);
  xml_line("            <TransactionDate>%04u-%02u-%02u</TransactionDate>", form.year, form.month,
           static_cast<unsigned>(e.day));
  fixed_line("            <PaymentMethod>03</PaymentMethod>");
  Escaped d = description(e, form.numbered, supplier, customer, chart);
  xml_line("            <Description>%.*s</Description>", d.len, d.text);
  xml_line("            <BatchID>%lu</BatchID>", number);
  xml_line("            <SystemID>%lu</SystemID>", number);
  fixed_line("            <PaymentLine>");
  fixed_line("                <LineNumber>1</LineNumber>");
  if (form.numbered)
    xml_line("                <SourceDocumentID>%lu</SourceDocumentID>", number);
  else
    fixed_line("                <SourceDocumentID>1</SourceDocumentID>");
  char account[10];
  despachetez_cont(receipt ? e.credit_account : e.debit_account, account);
  xml_line("                <AccountID>%.*s</AccountID>", trimmed_length(account, 9), account);
  PartnerIdText cid = payment_partner_id(customer, false, form.unit_fiscal_code);
  xml_line("                <CustomerID>%.*s</CustomerID>", cid.len, cid.text);
  PartnerIdText sid = payment_partner_id(supplier, true, form.unit_fiscal_code);
  xml_line("                <SupplierID>%.*s</SupplierID>", sid.len, sid.text);
  if (receipt)
    fixed_line("                <DebitCreditIndicator>D</DebitCreditIndicator>");
  else
    fixed_line("                <DebitCreditIndicator>C</DebitCreditIndicator>");
  // Room for any double in "%.2f".
  char amount[400];
  std::snprintf(amount, sizeof amount, "%.2f", e.amount / 100);
  fixed_line("                <PaymentLineAmount>");
  xml_line("                    <Amount>%s</Amount>", amount);
  fixed_line("                    <CurrencyCode>RON</CurrencyCode>");
  xml_line("                    <CurrencyAmount>%s</CurrencyAmount>", amount);
  fixed_line("                    <ExchangeRate>1.0000</ExchangeRate>");
  fixed_line("                </PaymentLineAmount>");
  fixed_line("                <TaxInformation>");
  fixed_line("                    <TaxType>000</TaxType>");
  fixed_line("                    <TaxCode>000000</TaxCode>");
  fixed_line("                    <TaxPercentage>0.00</TaxPercentage>");
  fixed_line("                    <TaxBase>0.00</TaxBase>");
  fixed_line("                    <TaxAmount>");
  fixed_line("                        <Amount>0.00</Amount>");
  fixed_line("                        <CurrencyCode>RON</CurrencyCode>");
  fixed_line("                        <CurrencyAmount>0.00</CurrencyAmount>");
  fixed_line("                        <ExchangeRate>1.0000</ExchangeRate>");
  fixed_line("                    </TaxAmount>");
  fixed_line("                </TaxInformation>");
  fixed_line("            </PaymentLine>");
  fixed_line("        </Payment>");
}

}  // namespace ledger
