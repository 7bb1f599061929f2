// A large unit of the sample's shape, for benchmarks: the sample's firm,
// chart, destinations, opening items, notes and staff, with generated
// partners and documents. The same shape always gives the same unit.
#include <algorithm>
#include <cstdio>

#include "toolkit/fiscal_codes.h"
#include "vat/transaction.h"
#include "tools/sampleunit/unit_model.h"

namespace sample {

namespace {

// splitmix64: a fixed sequence on every platform.
class Random {
 public:
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }

 private:
  uint64_t state_ = 20260101;
};

// A company code of nine digits from an eight-digit base: the base and its
// check digit.
std::string company_code(uint32_t base) {
  uint32_t sum = 0, b = base;
  for (int i = 8; i >= 1; --i, b /= 10) sum += (b % 10) * ponderi[i];
  uint32_t check = sum % 11 == 10 ? 0 : sum % 11;
  return std::to_string(base) + std::to_string(check);
}

const char* const kLocalities[] = {"CLUJ-NAPOCA", "TURDA", "DEJ", "BISTRITA", "ZALAU", "ORADEA", "SIBIU", "ALBA IULIA"};

}  // namespace

Unit large_unit(const Unit& base, const LargeShape& shape) {
  Unit u;
  u.firm = base.firm;
  u.firm.months = std::clamp(shape.months, 1, 12);
  // Its sales are none of them under VAT on collection.
  u.firm.vat_on_collection = false;
  u.chart = base.chart;
  u.destinations = base.destinations;
  u.opening_items = base.opening_items;
  u.staff = base.staff;
  u.register_firms = base.register_firms;
  uint32_t n = std::clamp<uint32_t>(shape.partners, 3, 65534);
  Random rnd;
  char text[64];

  for (uint32_t i = 1; i <= n; ++i) {
    Supplier s;
    s.code = static_cast<uint16_t>(i);
    std::snprintf(text, sizeof text, "FURNIZOR %05u DEMO SRL", i);
    s.name = text;
    s.locality = kLocalities[i % 8];
    if (i % 50 == 0) {  // in another EU state, with a code that fails its country's check
      s.category = 2;
      std::snprintf(text, sizeof text, "DE5550%05u", i);
      s.fiscal_code = text;
    } else {
      s.fiscal_code = "RO" + company_code(90000000 + i);
    }
    u.suppliers.push_back(s);
    if (i % 100 == 1)
      u.register_firms.push_back({static_cast<uint32_t>(std::stoul(company_code(90000000 + i))), s.name,
                                  {1, 1, u.firm.year}, {31, 12, std::max(2030, u.firm.year)}});

    Customer c;
    c.code = static_cast<uint16_t>(i);
    std::snprintf(text, sizeof text, "CLIENT %05u DEMO SRL", i);
    c.name = text;
    c.county = "CLUJ";
    c.locality = kLocalities[(i + 3) % 8];
    c.street = "STR. EXEMPLULUI";
    c.number = std::to_string(i % 200 + 1);
    c.fiscal_code = i % 3 == 0 ? company_code(95000000 + i) : "RO" + company_code(95000000 + i);
    u.customers.push_back(c);
  }

  uint32_t docs = std::max<uint32_t>(shape.invoice_lines / 2, 1);
  uint32_t number = 100000;
  // Every other document is paid in its own month, the rest in the month
  // after: every month's register holds entries, January's too.
  std::vector<DocumentLine> previous;  // documents of the month before, paid this month
  for (int m = 1; m <= u.firm.months; ++m) {
    const vat::MonthRates rates = vat::month_rates(u.firm.year, m);
    std::vector<DocumentLine> month_docs;
    for (int side = 0; side < 2; ++side)
      for (uint32_t d = 0; d < docs; ++d) {
        DocumentLine l;
        l.customer_side = side == 1;
        l.month = m;
        l.day = static_cast<int>(1 + rnd.below(28));
        l.partner = static_cast<uint16_t>(1 + rnd.below(n));
        l.type = 1;
        l.number = ++number;
        l.with_receipt = l.customer_side && d % 20 == 0;
        l.destination = 1;
        for (uint16_t line = 1; line <= 2; ++line) {
          l.line = line;
          l.net = 10000 + static_cast<Money>(rnd.below(2000000));
          // The standard and the reduced rate of the document's month.
          l.vat_rate = line == 1 ? rates.standard : rates.reduced;
          l.on_collection = !l.customer_side && l.partner % 100 == 1;
          u.lines.push_back(l);
        }
        month_docs.push_back(l);
      }
    std::vector<DocumentLine> paid = std::move(previous), later;
    const size_t from_before = paid.size();
    for (size_t i = 0; i < month_docs.size(); ++i) (i % 2 == 0 ? paid : later).push_back(month_docs[i]);
    for (size_t i = 0; i < paid.size(); ++i) {
      const DocumentLine& l = paid[i];
      CashRow c;
      c.month = m;
      // A document of the month is paid on its day or after it.
      c.day = i < from_before ? static_cast<int>(1 + rnd.below(28))
                              : l.day + static_cast<int>(rnd.below(static_cast<uint32_t>(29 - l.day)));
      c.bank = true;
      c.receipt = l.customer_side;
      c.document = l.number;
      c.counter = l.customer_side ? "4111" : "401";
      (l.customer_side ? c.customer : c.supplier) = l.partner;
      c.pays = true;
      c.doc_type = l.type;
      c.doc_number = l.number;
      c.whole = true;
      u.cash.push_back(c);
    }
    int base_month = (m - 1) % base.firm.months + 1;
    uint64_t notes = 0;
    for (NoteRow note : base.notes)
      if (note.month == base_month) {
        note.month = m;
        note.day = std::min(note.day, 28);
        u.notes.push_back(note);
        ++notes;
      }
    // Two journal lines a document line, one a register row (and one for
    // each rate of a document under VAT on collection it pays: its VAT
    // deducted), two to move the partner documents' VAT, two to settle it,
    // one for each account of classes 6 and 7 at most to close them, the
    // rest filler.
    uint64_t closing = 0;
    for (const ChartAccount& a : u.chart) closing += !a.symbol.empty() && (a.symbol[0] == '6' || a.symbol[0] == '7');
    uint64_t deducted = 0;
    for (const DocumentLine& l : paid) deducted += l.on_collection ? 2 : 0;
    uint64_t posted = 8ull * docs + paid.size() + deducted + notes + 4 + closing;
    u.transfers.push_back(shape.journal_lines > posted ? static_cast<uint32_t>((shape.journal_lines - posted) / 2) : 0);
    previous = std::move(later);
  }
  return u;
}

}  // namespace sample
