// Reads a sample unit from its readable files (see examples/README.md).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/cp852.h"
#include "records/customer_ledger.h"
#include "records/supplier_ledger.h"
#include "toolkit/fiscal_codes.h"
#include "tools/sampleunit/unit_model.h"
#include "vat/d394_tables.h"
#include "vat/transaction.h"

namespace sample {

namespace {

uint8_t small(const Row& r, const char* column, long max) { return static_cast<uint8_t>(r.number(column, 0, max)); }

// A text for a field of `width` characters (code page 852, a byte each):
// a longer one is refused, never cut, and named as it was written (UTF-8).
std::string text_of(const Row& r, const char* column, size_t width) {
  const std::string& t = r.text(column);
  if (t.size() > width)
    r.fail(std::string(column) + " \"" + plat::cp852_to_utf8(t) + "\" has " + std::to_string(t.size()) +
           " characters, its field " + std::to_string(width));
  return t;
}

// A document's number and type as the ledgers' readers take them: a
// number of 1 to 4,294,967,295 (0 is no document), a type of 1 to 9.
uint32_t document_number(const Row& r) { return static_cast<uint32_t>(r.number("number", 1, 0xFFFFFFFFL)); }
uint8_t document_type(const Row& r) { return static_cast<uint8_t>(r.number("type", 1, 9)); }

uint16_t code16(const Row& r, const char* column) { return static_cast<uint16_t>(r.number(column, 1, 65534)); }

// A document, register or account number: the 32 bits of its field.
uint32_t number32(const Row& r, const char* column) { return static_cast<uint32_t>(r.number(column, 0, 0xFFFFFFFFL)); }

// An optional 0/1 column: 0 where the table has none.
bool optional_flag(const Row& r, const char* column) { return r.has(column) && small(r, column, 1) != 0; }

uint16_t optional_code(const Row& r, const char* column) { return r.empty(column) ? 0 : code16(r, column); }

// The digits of a code, every other character dropped.
std::string digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// A domestic code must carry its check digit: a company code or a
// personal numeric code.
void check_domestic_code(const Row& r, const std::string& code) {
  std::string d = digits(code);
  if (d.empty()) return;
  if (d.size() > 13 || val_CF(std::strtod(d.c_str(), nullptr)) != 0) r.fail("fiscal code " + code + " fails its check digit");
}

// One document, or several joined by '+': "1:412+1:1001"; a type of 1 to
// 9 and a number of the 32 bits of its field.
std::vector<DocRef> doc_refs(const Row& r, const char* column, const std::string& text) {
  std::vector<DocRef> refs;
  for (size_t from = 0;;) {
    size_t plus = text.find('+', from);
    std::string one = text.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    size_t colon = one.find(':');
    std::string type = one.substr(0, colon), number = colon == std::string::npos ? "" : one.substr(colon + 1);
    if (type.size() != 1 || type[0] < '1' || type[0] > '9' || number.empty() || number.size() > 10 ||
        number.find_first_not_of("0123456789") != std::string::npos ||
        std::strtoull(number.c_str(), nullptr, 10) > 0xFFFFFFFFull)
      r.fail(std::string(column) + " is type:number, or several joined by '+' (a number of at most 4294967295)");
    refs.push_back(
        {static_cast<uint8_t>(type[0] - '0'), static_cast<uint32_t>(std::strtoull(number.c_str(), nullptr, 10))});
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  return refs;
}

// The optional `product_code` of a document line: the D394's code of a
// reverse-charge product (1001, 22 ...), kept as its row of the VAT
// programs' product table, as the ledgers' records hold it. A
// reverse-charge line carries a code the declaration takes between VAT
// payers; another line carries none.
uint8_t product_of(const Row& r, bool reverse_charge) {
  const bool given = r.has("product_code") && !r.empty("product_code");
  if (!reverse_charge) {
    if (given) r.fail("product_code is for a reverse-charge line only");
    return 0;
  }
  if (!given) r.fail("a reverse-charge line carries its product_code, a code of the D394's product list");
  const long code = r.number("product_code", 1, 0xFFFFFFFFL);
  const int listed = vat::product_row(static_cast<uint32_t>(code));
  for (int row = 1; row < vat::kProducts; ++row)
    if (vat::cereal[row].code == static_cast<uint32_t>(code) && listed >= 0 && (vat::Cereale[listed].restriction & 1))
      return static_cast<uint8_t>(row);
  r.fail("product_code " + std::to_string(code) +
         " is not a reverse-charge product the D394 takes between VAT payers");
}

// A line's rate: as written, or, where the unit says in which standard and
// reduced rates its tables are written, one of those taken as its month's.
uint8_t rate_of(const Row& r, const Firm& f, int month, int year = 0) {
  const uint8_t rate = small(r, "vat_rate", 100);
  const vat::MonthRates rates = vat::month_rates(year ? year : f.year, month);
  if (rate != 0 && rate == f.tables_standard) return rates.standard;
  if (rate != 0 && rate == f.tables_reduced) return rates.reduced;
  return rate;
}

int month_of(const Row& r, const Firm& f) {
  long m = r.number("month");
  if (m < 1 || m > f.months) r.fail("month outside the unit's months");
  return static_cast<int>(m);
}

int day_of(const Row& r) {
  long d = r.number("day");
  if (d < 1 || d > 31) r.fail("day must be 1 to 31");
  return static_cast<int>(d);
}

uint32_t yyyymmdd(const Date& d) { return static_cast<uint32_t>(d.year * 10000 + d.month * 100 + d.day); }

// Where a table of the unit is: in its folder, or, for a variant that
// leaves it as it is, in the folder the variant is based on (its
// `variant.ini`: `[variant]` `base = <folder beside it>`).
struct Tables {
  std::string folder, base;
  explicit Tables(const std::string& f) : folder(f) {
    if (!std::filesystem::exists(f + "/variant.ini")) return;
    Ini v = Ini::read(f + "/variant.ini");
    const std::string& b = v.text("variant", "base");
    if (b.empty() || b.find_first_of("/\\") != std::string::npos || b == "." || b == "..")
      throw InputError(f + "/variant.ini: the base is the name of a folder beside it");
    base = (std::filesystem::path(f).parent_path() / b).string();
  }
  std::string operator()(const char* file) const {
    std::string own = folder + "/" + file;
    if (base.empty() || std::filesystem::exists(own)) return own;
    std::string other = base + "/" + file;
    return std::filesystem::exists(other) ? other : own;
  }
};

Firm read_firm(const Tables& tables) {
  const std::string folder = std::filesystem::path(tables("unit.ini")).parent_path().string();
  Ini ini = Ini::read(tables("unit.ini"));
  Firm f;
  f.code = ini.text("unit", "code");
  if (f.code.size() != 4) throw InputError(folder + "/unit.ini: the unit code has four characters");
  // Units laid out under one folder name share their data folders, as the
  // units a cumulation takes do.
  f.folder = ini.text_or("unit", "folder", f.code);
  if (f.folder.empty() || f.folder.find_first_of("/\\.") != std::string::npos)
    throw InputError(folder + "/unit.ini: the folder is a name without '/', '\\' or '.'");
  // The files name the year by its last two digits and the records keep
  // them so: a year of another century would name another year's files.
  f.year = static_cast<int>(ini.number("unit", "year", 2000, 2099));
  f.months = static_cast<int>(ini.number("unit", "months", 1, 12));
  f.name = ini.text("unit", "name");
  f.trade_register = ini.text("unit", "trade_register");
  f.fiscal_code = ini.text("unit", "fiscal_code");
  if (val_CF(std::strtod(digits(f.fiscal_code).c_str(), nullptr)) != 0)
    throw InputError(folder + "/unit.ini: the fiscal code fails its check digit");
  f.county = ini.text("unit", "county");
  f.locality = ini.text("unit", "locality");
  f.street = ini.text("unit", "street");
  f.number = ini.text("unit", "number");
  f.postal_code = static_cast<uint32_t>(ini.number("unit", "postal_code", 0, 999999));
  f.manager = ini.text("unit", "manager");
  f.telephone = ini.text("unit", "telephone");
  f.preparer_code = ini.text_or("unit", "preparer_code", "");
  if (!f.preparer_code.empty() &&
      (f.preparer_code.size() != 13 || digits(f.preparer_code) != f.preparer_code ||
       val_CF(std::strtod(f.preparer_code.c_str(), nullptr)) != 0))
    throw InputError(folder + "/unit.ini: the preparer's code is not a personal code of 13 digits");
  f.email = ini.text("unit", "email");
  f.iban = ini.text("unit", "iban");
  f.bank = ini.text("unit", "bank");
  f.vat_period = static_cast<uint8_t>(ini.number("unit", "vat_period", 1, 3));
  if (f.vat_period == 2) throw InputError(folder + "/unit.ini: [unit] vat_period is 1 (monthly) or 3 (quarterly)");
  f.caen = static_cast<uint16_t>(ini.number("unit", "caen", 0, 9999));
  f.standard_vat_rate = static_cast<uint8_t>(ini.number("ledgers", "standard_vat_rate", 0, 100));
  f.pairing = static_cast<uint8_t>(ini.number("ledgers", "pairing", 0, 255));
  f.currencies_used = static_cast<uint8_t>(ini.number("ledgers", "currencies_used", 0, 255));
  const std::string rates = ini.text_or("unit", "vat_rates", "");
  if (!rates.empty()) {
    unsigned standard = 0, reduced = 0;
    char end = 0;
    if (std::sscanf(rates.c_str(), "%u %u%c", &standard, &reduced, &end) != 2 || standard == 0 || reduced == 0 ||
        standard > 100 || reduced > 100 || standard == reduced)
      throw InputError(folder + "/unit.ini: [unit] vat_rates is the standard and the reduced rate, as 21 11");
    f.tables_standard = static_cast<uint8_t>(standard);
    f.tables_reduced = static_cast<uint8_t>(reduced);
    // The ledgers' standard rate is the one of the unit's last month.
    if (f.standard_vat_rate == f.tables_standard) f.standard_vat_rate = vat::month_rates(f.year, f.months).standard;
  }
  f.vat_deductible = ini.text("closing", "vat_deductible");
  f.vat_collected = ini.text("closing", "vat_collected");
  f.vat_payable = ini.text("closing", "vat_payable");
  f.vat_recoverable = ini.text("closing", "vat_recoverable");
  return f;
}

}  // namespace

Unit read_examples(const std::string& folder) {
  Unit u;
  const Tables table(folder);
  u.firm = read_firm(table);
  const Firm& f = u.firm;

  for (const Row& r : Table::read(table("accounts.csv")).rows)
    u.chart.push_back(
        {r.text("account"), r.text("name"), r.hundredths("opening_debit"), r.hundredths("opening_credit")});

  for (const Row& r : Table::read(table("suppliers.csv")).rows) {
    Supplier s{code16(r, "code"),
               text_of(r, "name", sizeof(supplier_record::name)),
               text_of(r, "locality", sizeof(supplier_record::locality)),
               text_of(r, "fiscal_code", sizeof(supplier_record::fiscal_code)),
               small(r, "category", 7),
               number32(r, "account")};
    if (s.category <= 1) check_domestic_code(r, s.fiscal_code);
    u.suppliers.push_back(s);
  }
  for (const Row& r : Table::read(table("customers.csv")).rows) {
    Customer c{code16(r, "code"),
               text_of(r, "name", sizeof(customer_record::name)),
               text_of(r, "county", sizeof(customer_record::county)),
               text_of(r, "locality", sizeof(customer_record::locality)),
               text_of(r, "street", sizeof(customer_record::street)),
               text_of(r, "number", sizeof(customer_record::street_number)),
               text_of(r, "fiscal_code", sizeof(customer_record::fiscal_code)),
               small(r, "category", 255),
               number32(r, "account")};
    if (c.category <= 1) check_domestic_code(r, c.fiscal_code);
    u.customers.push_back(c);
  }
  for (const Row& r : Table::read(table("destinations.csv")).rows) {
    const std::string& side = r.text("side");
    if (side != "supplier" && side != "customer") r.fail("side is supplier or customer");
    bool customer = side == "customer";
    u.destinations.push_back({customer, customer ? uint16_t{small(r, "code", 255)} : code16(r, "code"),
                              text_of(r, "text", customer ? sizeof(revenue_destination::text) - 1
                                                          : sizeof(expense_destination::text)),
                              text_of(r, "account", sizeof(expense_destination::account)), small(r, "retail_markup", 1), small(r, "services", 1),
                              small(r, "foreign_tax", 1)});
  }
  for (const Row& r : Table::read(table("open_items.csv")).rows) {
    const std::string& side = r.text("side");
    if (side != "supplier" && side != "customer") r.fail("side is supplier or customer");
    OpeningItem o;
    o.customer_side = side == "customer";
    o.partner = code16(r, "partner");
    o.kind = small(r, "kind", 255);
    o.type = document_type(r);
    o.number = document_number(r);
    o.date = parse_date(r, "date");
    o.amount = r.signed_hundredths("amount");
    if (o.kind != 1 && o.kind != 2)
      r.fail("kind is 1 (open the partner's usual way) or 2 (the other way: an advance, a credit note)");
    if (r.has("account")) o.account = r.text("account");
    // A document of last year under VAT on collection: its rate is the
    // one of its own month.
    o.on_collection = r.has("vat_on_collection") && !r.empty("vat_on_collection") && optional_flag(r, "vat_on_collection");
    if (o.on_collection) {
      if (!r.has("vat_rate") || r.empty("vat_rate")) r.fail("a document under VAT on collection carries its vat_rate");
      o.vat_rate = rate_of(r, f, o.date.month, o.date.year);
      if (o.vat_rate == 0) r.fail("a document under VAT on collection carries a vat_rate above 0");
      o.vat_given = r.has("vat") && !r.empty("vat");
      if (o.vat_given) o.vat = r.signed_hundredths("vat");
    } else if (r.has("vat") && !r.empty("vat")) {
      r.fail("vat is the VAT still due or deductible of a document under VAT on collection only");
    }
    u.opening_items.push_back(std::move(o));
  }
  for (const Row& r : Table::read(table("purchases.csv")).rows) {
    DocumentLine l;
    l.month = month_of(r, f);
    l.day = day_of(r);
    l.partner = code16(r, "supplier");
    l.type = document_type(r);
    l.number = document_number(r);
    l.line = static_cast<uint16_t>(r.number("line", 0, 65535));
    l.destination = small(r, "destination", 255);
    l.net = r.signed_hundredths("net");  // negative: a storno or a credit note
    l.vat_rate = rate_of(r, f, l.month);
    l.on_collection = small(r, "vat_on_collection", 1) != 0;
    l.reverse_charge = optional_flag(r, "reverse_charge");
    l.product = product_of(r, l.reverse_charge);
    u.lines.push_back(l);
  }
  for (const Row& r : Table::read(table("sales.csv")).rows) {
    DocumentLine l;
    l.customer_side = true;
    const std::string& file = r.text("file");
    if (file != "CF" && file != "CG") r.fail("file is CF or CG");
    l.with_receipt = file == "CG";
    l.month = month_of(r, f);
    l.day = day_of(r);
    l.partner = code16(r, "customer");
    l.type = document_type(r);
    l.number = document_number(r);
    l.line = small(r, "line", 255);
    l.destination = small(r, "destination", 255);
    l.net = r.signed_hundredths("net");  // negative: a storno or a credit note
    l.vat_rate = rate_of(r, f, l.month);
    l.on_collection = optional_flag(r, "vat_on_collection");
    l.reverse_charge = optional_flag(r, "reverse_charge");
    l.product = product_of(r, l.reverse_charge);
    // Only a unit that applies VAT on collection sells under it. A year's
    // opening item of a sale under it does not make the unit one: a unit
    // that has left the system collects the VAT of its earlier invoices.
    u.firm.vat_on_collection = u.firm.vat_on_collection || l.on_collection;
    u.lines.push_back(l);
  }
  for (const Row& r : Table::read(table("cash_bank.csv")).rows) {
    CashRow c;
    c.month = month_of(r, f);
    c.day = day_of(r);
    const std::string& reg = r.text("register");
    if (reg != "cash" && reg != "bank") r.fail("register is cash or bank");
    c.bank = reg == "bank";
    const std::string& side = r.text("side");
    if (side != "debit" && side != "credit") r.fail("side is debit or credit");
    c.receipt = side == "debit";
    c.document = number32(r, "document");
    c.counter = r.text("counter_account");
    c.supplier = optional_code(r, "supplier");
    c.customer = optional_code(r, "customer");
    if (c.supplier && c.customer) r.fail("a row names a supplier or a customer, not both");
    if (!r.empty("pays")) {
      // "...+advance" (or "advance" alone): what the row pays beyond the
      // documents stays open as an advance under the row's own document.
      std::string pays = r.text("pays");
      const std::string advance = "advance";
      if (pays == advance || pays.ends_with("+" + advance)) {
        c.advance = true;
        pays.resize(pays == advance ? 0 : pays.size() - advance.size() - 1);
      }
      if (!pays.empty()) {
        std::vector<DocRef> refs = doc_refs(r, "pays", pays);
        c.pays = true;
        c.doc_type = refs[0].type;
        c.doc_number = refs[0].number;
        c.more_docs.assign(refs.begin() + 1, refs.end());
      }
      if (!c.supplier && !c.customer) r.fail("a row that pays a document or an advance names its partner");
    }
    c.whole = r.text("amount") == "*";
    if (!c.whole) c.amount = r.hundredths("amount");
    u.cash.push_back(c);
  }
  // Compensations are optional: a unit without any has no table.
  if (std::filesystem::exists(table("compensations.csv")))
    for (const Row& r : Table::read(table("compensations.csv")).rows)
      u.compensations.push_back({month_of(r, f), day_of(r), code16(r, "partner"),
                                 doc_refs(r, "supplier_pays", r.text("supplier_pays")),
                                 doc_refs(r, "customer_pays", r.text("customer_pays")), r.hundredths("amount"),
                                 r.has("note") ? r.text("note") : std::string()});
  for (const Row& r : Table::read(table("notes.csv")).rows) {
    NoteRow n{month_of(r, f), day_of(r), r.text("note"), r.text("debit"), r.text("credit"), r.hundredths("amount")};
    // Optional: the partner whose documents the note settles.
    if (r.has("supplier")) n.supplier = optional_code(r, "supplier");
    if (r.has("customer")) n.customer = optional_code(r, "customer");
    if (n.supplier && n.customer) r.fail("a row names a supplier or a customer, not both");
    if (r.has("pays") && !r.empty("pays")) {
      if (!n.supplier && !n.customer) r.fail("a note that settles documents names their partner");
      n.pays = doc_refs(r, "pays", r.text("pays"));
    }
    u.notes.push_back(std::move(n));
  }
  for (const Row& r : Table::read(table("payroll.csv")).rows) {
    Employee e;
    e.start_date = yyyymmdd(parse_date(r, "start"));
    e.end_date = yyyymmdd(parse_date(r, "end"));
    e.norm = small(r, "norm", 24);
    int64_t tenths = r.hundredths("hours") / 10;
    if (tenths < 1 || tenths > 240) r.fail("hours out of range");
    e.hours_tenths = static_cast<uint8_t>(tenths);
    e.kind = small(r, "kind", 255);
    u.staff.push_back(e);
  }
  for (const Row& r : Table::read(table("vat_register.csv")).rows) {
    long code = r.number("fiscal_code");
    if (code <= 0 || code > 0xFFFFFFFFL || val_CF(static_cast<double>(code)) != 0)
      r.fail("fiscal code fails its check digit");
    u.register_firms.push_back({static_cast<uint32_t>(code), r.text("name"), parse_date(r, "from"), parse_date(r, "to")});
  }
  return u;
}

}  // namespace sample
