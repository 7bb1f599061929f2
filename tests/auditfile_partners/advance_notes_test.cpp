// An advance a journal note made (not the cash and bank register) stands,
// open at the period's end, under its own account with its partner, and
// the partner's own account keeps its own balance; a note on an advance
// account that names no partner stops the piece, naming the note. Units
// laid record by record: a customer ledger, a supplier ledger and the
// general journal, monthly (January) and quarterly (the quarter ending in
// March, the note in February).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "tests/auditfile_partners/partner_unit.h"

namespace {

using namespace partners_test;
using builders::OpenItemValues;

struct Side {
  const char* program_month;    // the monthly master piece
  const char* program_quarter;  // the quarterly one
  const char* element;          // Customers, Suppliers
  const char* own_account;      // 4111, 401
  const char* advance_account;  // 419, 4091
  const char* bank_debit;       // the note: what it debits and credits
  const char* bank_credit;
};

const Side kCustomers{"audfcsn", "audfcs01", "Customers", "4111", "419", "5121", "419"};
const Side kSuppliers{"audfspn", "audfsp01", "Suppliers", "401", "4091", "4091", "5121"};

// Partner 1 with a document of 5,000.00 on its own account; partner 2 paid
// (or was paid) 3,000.00 in advance by note 20 on the 10th of `month`, the
// advance open at the period's end (an item open the other way under the
// note's number). `note_partner` is the partner the note names.
void lay(Sandbox& sb, const Side& side, int month, int last_month, uint32_t note_partner) {
  const bool customers = std::string(side.element) == "Customers";
  const fs::path dir = customers ? customers_dir(sb) : suppliers_dir(sb);
  if (customers) {
    put(dir, name(nume_ANTE_clienti, 2026),
        builders::bytes_of(builders::make(builders::CustomerHeaderValues{.fiscal_code = "12345674"})));
    put(dir, name(nume_CL, 2026),
        builders::bytes_of(std::vector<customer_record>{
            builders::make(builders::CustomerValues{.code = 1, .name = "CLIENT UNU", .county = "Cluj",
                                                    .locality = "DEJ", .fiscal_code = "RO12345678", .category = 1,
                                                    .account = 4111}),
            builders::make(builders::CustomerValues{.code = 2, .name = "CLIENT DOI", .county = "Cluj",
                                                    .locality = "DEJ", .fiscal_code = "RO18590001", .category = 1,
                                                    .account = 4111})}));
    auto item = [&](uint16_t p, uint8_t kind, uint32_t number, double amount) {
      return builders::make_customer_item(OpenItemValues{.partner = p, .kind = kind, .number = number, .day = 10,
                                                         .month = static_cast<uint8_t>(month), .amount = amount});
    };
    for (int m = last_month - (last_month == month ? 0 : 2); m <= last_month; ++m) {
      put(dir, name(nume_CF, 2026, m), "");
      put(dir, name(nume_CY, 2026, m), builders::customer_receipts_file(0, {}));
    }
    put(dir, name(nume_CS, 2026, last_month - (last_month == month ? 0 : 2)), "");
    put(dir, name(nume_CS, 2026, last_month + 1),
        builders::bytes_of(std::vector<customer_open_item>{item(1, 1, 5, 500000), item(2, 2, 20, 300000)}));
  } else {
    put(dir, name(nume_ANTE_furnizori, 2026),
        builders::bytes_of(builders::make(builders::SupplierHeaderValues{.fiscal_code = "RO12345674"})));
    put(dir, name(nume_FR, 2026),
        builders::bytes_of(std::vector<supplier_record>{
            builders::make(builders::SupplierValues{.code = 1, .name = "FURNIZOR UNU", .locality = "DEJ",
                                                    .fiscal_code = "RO12345678", .category = 1, .ordinal = 1,
                                                    .account = 401}),
            builders::make(builders::SupplierValues{.code = 2, .name = "FURNIZOR DOI", .locality = "DEJ",
                                                    .fiscal_code = "RO18590001", .category = 1, .ordinal = 2,
                                                    .account = 401})}));
    auto item = [&](uint16_t p, uint8_t kind, uint32_t number, double amount) {
      return builders::make_supplier_item(OpenItemValues{.partner = p, .kind = kind, .number = number, .day = 10,
                                                         .month = static_cast<uint8_t>(month), .amount = amount});
    };
    for (int m = last_month - (last_month == month ? 0 : 2); m <= last_month; ++m) {
      put(dir, name(nume_FF, 2026, m), "");
      put(dir, name(nume_FY, 2026, m), builders::supplier_payments_file(0, {}));
    }
    put(dir, name(nume_FS, 2026, last_month - (last_month == month ? 0 : 2)), "");
    put(dir, name(nume_FS, 2026, last_month + 1),
        builders::bytes_of(std::vector<supplier_open_item>{item(1, 1, 5, 500000), item(2, 2, 20, 300000)}));
  }
  builders::UnitFiles gl;
  gl.data_folder = sb.drive('C') / "GLX70" / "DEMO";
  gl.unit = "DEMO";
  gl.year = 2026;
  fs::create_directories(gl.data_folder);
  builders::write_journal(gl, month,
                          {{.number = 20, .debit = side.bank_debit, .credit = side.bank_credit, .lei = 3000.00,
                            .day = 10, .partner = note_partner}});
}

// The lines of the section naming `tag`'s values, in order.
std::vector<std::string> values(const std::vector<std::string>& lines, const std::string& tag) {
  std::vector<std::string> v;
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  for (const std::string& l : lines) {
    const size_t a = l.find(open);
    if (a == std::string::npos) continue;
    v.push_back(l.substr(a + open.size(), l.find(close, a) - a - open.size()));
  }
  return v;
}

TEST(AdvanceNotes, AnAdvanceANoteMadeStandsUnderItsOwnAccountMonthlyAndQuarterly) {
  struct Case {
    const Side* side;
    bool quarter;
  } const cases[] = {{&kCustomers, false}, {&kCustomers, true}, {&kSuppliers, false}, {&kSuppliers, true}};
  for (const Case& c : cases) {
    const std::string program = c.quarter ? c.side->program_quarter : c.side->program_month;
    SCOPED_TRACE(program);
    Sandbox sb;
    const int month = c.quarter ? 2 : 1, last = c.quarter ? 3 : 1;
    lay(sb, *c.side, month, last, 2);
    lay_d406(sb, last, 2026, program);
    harness::Run r = sb.run_deliverable(program, {"C", params(last, 2026)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    const std::vector<std::string> lines = appended(sb, last, 2026);
    // Partner 1 on its own account, partner 2 on the advance account only:
    // its own account holds nothing of the advance.
    EXPECT_EQ(values(lines, "AccountID"), (std::vector<std::string>{c.side->own_account, c.side->advance_account}));
    const std::string id = c.side == &kCustomers ? "CustomerID" : "SupplierID";
    ASSERT_EQ(values(lines, id).size(), 2u);
    EXPECT_NE(values(lines, id)[1].find("18590001"), std::string::npos);
    // The document of 5,000.00 on the own account; the advance of 3,000.00
    // the other way under its own (a customer's rows in debit, a
    // supplier's in credit, as the section writes every partner).
    EXPECT_EQ(values(lines, c.side == &kCustomers ? "ClosingDebitBalance" : "ClosingCreditBalance"),
              (std::vector<std::string>{"5000.00", "-3000.00"}));
  }
}

TEST(AdvanceNotes, ANoteOnAnAdvanceAccountWithoutItsPartnerStopsThePiece) {
  for (const Side* side : {&kCustomers, &kSuppliers}) {
    SCOPED_TRACE(side->program_month);
    Sandbox sb;
    lay(sb, *side, 1, 1, 0);
    lay_d406(sb, 1, 2026, side->program_month);
    harness::Run r = sb.run_deliverable(side->program_month, {"C", params(1, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1) << r.last().text();
    EXPECT_TRUE(shows(r, std::string("Nota 20 din 10.01.2026 misca avansul din contul ") + side->advance_account +
                             " fara partener"))
        << r.last().text();
    EXPECT_TRUE(shows(r, "2 il are deschis sub documentul 20")) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_file(sb, 1, 2026)), earlier_pieces(sb, 1, 2026));
  }
}

}  // namespace
