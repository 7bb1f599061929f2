// Reads a sample unit from its readable files (see examples/README.md).
#include <cmath>
#include <cstring>

#include "toolkit/fiscal_codes.h"
#include "tools/sampleunit/unit_model.h"

namespace sample {

namespace {

uint8_t small(const Row& r, const char* column, long max) {
  long v = r.number(column);
  if (v < 0 || v > max) r.fail(std::string(column) + " out of range");
  return static_cast<uint8_t>(v);
}

uint16_t code16(const Row& r, const char* column) {
  long v = r.number(column);
  if (v < 1 || v > 65534) r.fail(std::string(column) + " must be 1 to 65534");
  return static_cast<uint16_t>(v);
}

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

Firm read_firm(const std::string& folder) {
  Ini ini = Ini::read(folder + "/unit.ini");
  Firm f;
  f.code = ini.text("unit", "code");
  if (f.code.size() != 4) throw InputError(folder + "/unit.ini: the unit code has four characters");
  // Units laid out under one folder name share their data folders, as the
  // units a cumulation takes do.
  f.folder = ini.text_or("unit", "folder", f.code);
  if (f.folder.empty() || f.folder.find_first_of("/\\.") != std::string::npos)
    throw InputError(folder + "/unit.ini: the folder is a name without '/', '\\' or '.'");
  f.year = static_cast<int>(ini.number("unit", "year"));
  f.months = static_cast<int>(ini.number("unit", "months"));
  if (f.months < 1 || f.months > 12) throw InputError(folder + "/unit.ini: months must be 1 to 12");
  f.name = ini.text("unit", "name");
  f.trade_register = ini.text("unit", "trade_register");
  f.fiscal_code = ini.text("unit", "fiscal_code");
  if (val_CF(std::strtod(digits(f.fiscal_code).c_str(), nullptr)) != 0)
    throw InputError(folder + "/unit.ini: the fiscal code fails its check digit");
  f.county = ini.text("unit", "county");
  f.locality = ini.text("unit", "locality");
  f.street = ini.text("unit", "street");
  f.number = ini.text("unit", "number");
  f.postal_code = static_cast<uint32_t>(ini.number("unit", "postal_code"));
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
  f.vat_period = static_cast<uint8_t>(ini.number("unit", "vat_period"));
  f.caen = static_cast<uint16_t>(ini.number("unit", "caen"));
  f.standard_vat_rate = static_cast<uint8_t>(ini.number("ledgers", "standard_vat_rate"));
  f.pairing = static_cast<uint8_t>(ini.number("ledgers", "pairing"));
  f.currencies_used = static_cast<uint8_t>(ini.number("ledgers", "currencies_used"));
  f.vat_deductible = ini.text("closing", "vat_deductible");
  f.vat_collected = ini.text("closing", "vat_collected");
  f.vat_payable = ini.text("closing", "vat_payable");
  f.vat_recoverable = ini.text("closing", "vat_recoverable");
  return f;
}

}  // namespace

Unit read_examples(const std::string& folder) {
  Unit u;
  u.firm = read_firm(folder);
  const Firm& f = u.firm;

  for (const Row& r : Table::read(folder + "/accounts.csv").rows)
    u.chart.push_back({r.text("account"), r.text("name"), r.hundredths("opening_debit"), r.hundredths("opening_credit")});

  for (const Row& r : Table::read(folder + "/suppliers.csv").rows) {
    Supplier s{code16(r, "code"), r.text("name"), r.text("locality"), r.text("fiscal_code"), small(r, "category", 7),
               static_cast<uint32_t>(r.number("account"))};
    if (s.category <= 1) check_domestic_code(r, s.fiscal_code);
    u.suppliers.push_back(s);
  }
  for (const Row& r : Table::read(folder + "/customers.csv").rows) {
    Customer c{code16(r, "code"), r.text("name"),   r.text("county"),       r.text("locality"),
               r.text("street"),  r.text("number"), r.text("fiscal_code"), small(r, "category", 255),
               static_cast<uint32_t>(r.number("account"))};
    if (c.category <= 1) check_domestic_code(r, c.fiscal_code);
    u.customers.push_back(c);
  }
  for (const Row& r : Table::read(folder + "/destinations.csv").rows) {
    const std::string& side = r.text("side");
    if (side != "supplier" && side != "customer") r.fail("side is supplier or customer");
    bool customer = side == "customer";
    u.destinations.push_back({customer, customer ? uint16_t{small(r, "code", 255)} : code16(r, "code"), r.text("text"),
                              r.text("account"), small(r, "retail_markup", 1), small(r, "services", 1),
                              small(r, "foreign_tax", 1)});
  }
  for (const Row& r : Table::read(folder + "/open_items.csv").rows) {
    const std::string& side = r.text("side");
    if (side != "supplier" && side != "customer") r.fail("side is supplier or customer");
    u.opening_items.push_back({side == "customer", code16(r, "partner"), small(r, "kind", 255), small(r, "type", 9),
                               static_cast<uint32_t>(r.number("number")), parse_date(r, "date"), r.hundredths("amount")});
  }
  for (const Row& r : Table::read(folder + "/purchases.csv").rows) {
    DocumentLine l;
    l.month = month_of(r, f);
    l.day = day_of(r);
    l.partner = code16(r, "supplier");
    l.type = small(r, "type", 9);
    l.number = static_cast<uint32_t>(r.number("number"));
    l.line = static_cast<uint16_t>(r.number("line"));
    l.destination = small(r, "destination", 255);
    l.net = r.signed_hundredths("net");  // negative: a storno or a credit note
    l.vat_rate = small(r, "vat_rate", 100);
    l.on_collection = small(r, "vat_on_collection", 1) != 0;
    u.lines.push_back(l);
  }
  for (const Row& r : Table::read(folder + "/sales.csv").rows) {
    DocumentLine l;
    l.customer_side = true;
    const std::string& file = r.text("file");
    if (file != "CF" && file != "CG") r.fail("file is CF or CG");
    l.with_receipt = file == "CG";
    l.month = month_of(r, f);
    l.day = day_of(r);
    l.partner = code16(r, "customer");
    l.type = small(r, "type", 9);
    l.number = static_cast<uint32_t>(r.number("number"));
    l.line = small(r, "line", 255);
    l.destination = small(r, "destination", 255);
    l.net = r.signed_hundredths("net");  // negative: a storno or a credit note
    l.vat_rate = small(r, "vat_rate", 100);
    u.lines.push_back(l);
  }
  for (const Row& r : Table::read(folder + "/cash_bank.csv").rows) {
    CashRow c;
    c.month = month_of(r, f);
    c.day = day_of(r);
    const std::string& reg = r.text("register");
    if (reg != "cash" && reg != "bank") r.fail("register is cash or bank");
    c.bank = reg == "bank";
    const std::string& side = r.text("side");
    if (side != "debit" && side != "credit") r.fail("side is debit or credit");
    c.receipt = side == "debit";
    c.document = static_cast<uint32_t>(r.number("document"));
    c.counter = r.text("counter_account");
    c.supplier = optional_code(r, "supplier");
    c.customer = optional_code(r, "customer");
    if (c.supplier && c.customer) r.fail("a row names a supplier or a customer, not both");
    if (!r.empty("pays")) {
      // One document, or several joined by '+': "1:412+1:1001".
      const std::string& pays = r.text("pays");
      for (size_t from = 0; from <= pays.size();) {
        size_t plus = pays.find('+', from);
        std::string one = pays.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        unsigned type = 0;
        unsigned long number = 0;
        char tail = 0;
        if (std::sscanf(one.c_str(), "%u:%lu%c", &type, &number, &tail) != 2 || type < 1 || type > 9 ||
            number > 0xFFFFFFFFul)
          r.fail("pays is type:number, or several joined by '+'");
        if (!c.pays) {
          c.doc_type = static_cast<uint8_t>(type);
          c.doc_number = static_cast<uint32_t>(number);
        } else {
          c.more_docs.push_back({static_cast<uint8_t>(type), static_cast<uint32_t>(number)});
        }
        c.pays = true;
        if (plus == std::string::npos) break;
        from = plus + 1;
      }
      if (!c.supplier && !c.customer) r.fail("a row that pays a document names its partner");
    }
    c.whole = r.text("amount") == "*";
    if (!c.whole) c.amount = r.hundredths("amount");
    u.cash.push_back(c);
  }
  for (const Row& r : Table::read(folder + "/notes.csv").rows)
    u.notes.push_back({month_of(r, f), day_of(r), r.text("note"), r.text("debit"), r.text("credit"), r.hundredths("amount")});
  for (const Row& r : Table::read(folder + "/payroll.csv").rows) {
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
  for (const Row& r : Table::read(folder + "/vat_register.csv").rows) {
    long code = r.number("fiscal_code");
    if (code <= 0 || code > 0xFFFFFFFFL || val_CF(static_cast<double>(code)) != 0)
      r.fail("fiscal code fails its check digit");
    u.register_firms.push_back({static_cast<uint32_t>(code), r.text("name"), parse_date(r, "from"), parse_date(r, "to")});
  }
  return u;
}

}  // namespace sample
