// The sample's variants under examples/ (a compensation, advances, a
// credit note netted by a receipt, a supplier's refund, VAT on collection
// on the customer side, a domestic reverse charge): each is laid out by
// mksample and taken through the monthly D406 chain (and, as a quarterly
// filer's, through the quarterly one), and the file is read
// back as an auditor reads it: it passes the published schema, every
// account and every partner rolls forward, every partner and tax code it
// names is listed, every invoice and payment points at the transaction
// that posts it, and each payment names the documents it settles with
// what it settles of each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builders/ledger_files.h"
#include "records/account_archive.h"
#include "records/journal.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "toolkit/account_code.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/d406_references.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Sandbox;

// Enough Enter keys for every prompt and end message of a chain.
const std::string kEnters(400, '\r');

// Lays out examples/<variant> on drive C (a quarterly filer's when
// `quarterly`) and runs the monthly chain for `month` of 2026 (the
// quarterly one for a quarterly filer); the file it wrote.
std::string chain_of(Sandbox& sb, const std::string& variant, const std::string& month, bool quarterly = false,
                     const std::function<void(const fs::path&)>& edit = {}, const std::function<void()>& laid = {},
                     harness::Run* refused = nullptr) {
  fs::path examples = sb.root() / "examples";
  fs::create_directories(examples);
  for (const std::string& folder : {std::string("sample"), variant})
    if (!fs::exists(examples / folder)) fs::copy(harness::source_dir() / "examples" / folder, examples / folder);
  if (quarterly) {
    std::string ini = harness::read_file(examples / "sample" / "unit.ini");
    ini.replace(ini.find("vat_period = 1"), 14, "vat_period = 3");
    harness::write_file(examples / "sample" / "unit.ini", ini);
  }
  if (edit) edit(examples / variant);
  harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", (examples / variant).string(), sb.drive('C').string()});
  EXPECT_EQ(made.exit_code, 0) << made.stderr_text;
  if (laid) laid();
  harness::Run r = sb.run_deliverable(quarterly ? "runr4162" : "runr426l",
                                      {"C", "DEMO" + month + "26001C:\\GLX70\\DEMO\\"}, kEnters);
  // A chain expected to refuse: its run, no file.
  if (refused) {
    *refused = r;
    return {};
  }
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  const fs::path file = sb.drive('C') / "xml" / "913572461" / ("406_" + month + "26.xml");
  if (!fs::exists(file)) {
    ADD_FAILURE() << "no file: " << r.last().text();
    return {};
  }
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
  return harness::read_file(file);
}

// The Payment whose PaymentRefNo is `ref`, whole; empty when none is.
std::string payment_of(const std::string& xml, const std::string& ref) {
  const std::string key = "<PaymentRefNo>" + ref + "</PaymentRefNo>";
  for (size_t at = xml.find("<Payment>"); at != std::string::npos; at = xml.find("<Payment>", at + 1)) {
    std::string payment = xml.substr(at, xml.find("</Payment>", at) - at);
    if (payment.find(key) != std::string::npos) return payment;
  }
  return {};
}

// A payment's lines: the document each names ("" for none) and its amount.
std::vector<std::pair<std::string, std::string>> payment_lines(const std::string& payment) {
  std::vector<std::pair<std::string, std::string>> lines;
  auto inner = [](const std::string& text, const std::string& tag) {
    size_t a = text.find("<" + tag + ">");
    if (a == std::string::npos) return std::string();
    a += tag.size() + 2;
    return text.substr(a, text.find("</" + tag + ">", a) - a);
  };
  for (size_t at = payment.find("<PaymentLine>"); at != std::string::npos;
       at = payment.find("<PaymentLine>", at + 1)) {
    std::string line = payment.substr(at, payment.find("</PaymentLine>", at) - at);
    lines.emplace_back(inner(line, "SourceDocumentID"), inner(line, "Amount"));
  }
  return lines;
}

// Every check an auditor makes of the whole file.
void expect_sound(const std::string& xml) {
  ASSERT_FALSE(xml.empty());
  harness::D406Readback back = harness::read_d406_back(xml);
  for (const std::string& e : back.errors) ADD_FAILURE() << e;
  EXPECT_EQ(back.debit, back.credit);
  EXPECT_GT(back.partners, 5u);
  for (const std::string& f : harness::d406_transaction_id_faults(xml)) ADD_FAILURE() << f;
  for (const std::string& f : harness::d406_reference_faults(xml)) ADD_FAILURE() << f;
  for (const std::string& f : harness::d406_invoice_total_faults(xml)) ADD_FAILURE() << f;
  // Every register row of a partner on its account pays documents in
  // every variant but the advance of 500.00 (9101): each line of such a
  // payment names its document.
  for (size_t at = xml.find("<Payment>"); at != std::string::npos; at = xml.find("<Payment>", at + 1)) {
    std::string payment = xml.substr(at, xml.find("</Payment>", at) - at);
    bool partner = payment.find("<AccountID>401</AccountID>") != std::string::npos ||
                   payment.find("<AccountID>4111</AccountID>") != std::string::npos;
    if (!partner || payment.find("<PaymentRefNo>9101</PaymentRefNo>") != std::string::npos) continue;
    for (const auto& [document, amount] : payment_lines(payment)) EXPECT_NE(document, "") << payment;
  }
}

using Lines = std::vector<std::pair<std::string, std::string>>;

struct PaymentCase {
  const char* variant;
  const char* month;
  const char* ref;  // PaymentRefNo
  Lines want;       // worked out in each variant's variant.ini
  const char* credit_note_in_january = nullptr;  // the variant's credit note of 8.02 given this row instead
};

TEST(SampleVariants, runr426l_EachPaymentNamesWhatItSettles) {
  const PaymentCase cases[] = {
      // 500.00 with no invoice: an advance, naming none.
      {"advance", "01", "9101", {{"", "500.00"}}},
      // 1,500.00: invoice 1017 (1,000.00 + 21 %) and the advance beyond it.
      {"advance", "01", "9102", {{"1017", "1210.00"}, {"9102", "290.00"}}},
      // Credit note 1016 (-2,000.00 - 21 %) netted with invoice 1002
      // (9,500.00 + 21 %): 9,075.00.
      {"netting", "02", "9021", {{"1016", "-2420.00"}, {"1002", "11495.00"}}},
      // Credit note 129 (-1,000.00 - 21 %) paid back by the supplier.
      {"refund", "03", "9103", {{"129", "1210.00"}}},
      // The credit note of January, an open item of the other kind in
      // February, netted the same.
      {"netting", "02", "9021", {{"1016", "-2420.00"}, {"1002", "11495.00"}}, "CF;1;28;2;1;1016;1;1;-2000.00;21"},
  };
  for (const PaymentCase& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.ref);
    Sandbox sb;
    std::string xml = chain_of(sb, c.variant, c.month, false, [&](const fs::path& examples) {
      if (!c.credit_note_in_january) return;
      std::string sales = harness::read_file(examples / "sales.csv");
      const std::string from = "CF;2;8;2;1;1016;1;1;-2000.00;21";
      ASSERT_NE(sales.find(from), std::string::npos);
      harness::write_file(examples / "sales.csv", sales.replace(sales.find(from), from.size(), c.credit_note_in_january));
    });
    expect_sound(xml);
    std::string payment = payment_of(xml, c.ref);
    ASSERT_FALSE(payment.empty());
    EXPECT_EQ(payment_lines(payment), c.want) << payment;
  }
}

struct MonthCase {
  const char* variant;
  const char* month;
  std::vector<std::string> holds;  // texts the file holds
};

// The months the other variants change: each file sound, with what
// shows the variant.
TEST(SampleVariants, runr426l_EveryVariantsMonthsAddUp) {
  const MonthCase cases[] = {
      // The compensation note: 401 of supplier 8 debited, 4111 of customer
      // 8 credited, one identifier for the partner on both lines.
      {"compensation", "01", {"<SupplierID>00992468135</SupplierID>", "<CustomerID>00992468135</CustomerID>",
                              "<Amount>1210.00</Amount>"}},
      {"advance", "02", {}},
      {"netting", "03", {}},
      {"refund", "02", {"<InvoiceNo>129</InvoiceNo>"}},
      // 1003's VAT (462.00) waits on 44282 in January, is due in February;
      // the unit's declaration record puts its sales under the system's
      // code of their rate.
      {"collection", "01", {"<ClosingCreditBalance>462.00</ClosingCreditBalance>", "<TaxCode>310350</TaxCode>"}},
      {"collection", "02", {"<OpeningCreditBalance>462.00</OpeningCreditBalance>"}},
      {"collection", "03", {}},
      // Reverse-charge codes: the purchase 300906 (21 %), the sale 310312.
      {"reverse_charge", "01", {"<TaxCode>300906</TaxCode>", "<TaxCode>310312</TaxCode>"}},
      // A month of credit notes alone: 4426 and 4427 settled to 0, 81.90
      // to pay, declared as 82: 6588 = 4423 by the 0.10 of rounding.
      {"credit_notes", "04",
       {"<AccountID>4423</AccountID>", "<Amount>81.90</Amount>", "<AccountID>6588</AccountID>", "<Amount>0.10</Amount>"}},
      // A supplier outside the EU: its document's foreign VAT code is the
      // rate, services bought from outside the EU at 21 %.
      {"foreign", "01", {"<TaxCode>300504</TaxCode>"}},
      // Advances on 4091 and 419 set against their partners' invoices by
      // notes carrying the partner.
      {"advance_account", "01", {"<AccountID>4091</AccountID>", "<AccountID>419</AccountID>"}},
      // A service to another EU state at 0 %.
      {"eu_service", "01", {"<InvoiceNo>1031</InvoiceNo>"}},
      // One note of two compensations, each line with its partner.
      {"compensation_note", "01", {"<SupplierID>00992468135</SupplierID>", "<CustomerID>00992468135</CustomerID>",
                                   "<SupplierID>00994680249</SupplierID>", "<CustomerID>00994680249</CustomerID>",
                                   "<Amount>1210.00</Amount>", "<Amount>605.00</Amount>"}},
  };
  for (const MonthCase& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.month);
    Sandbox sb;
    std::string xml = chain_of(sb, c.variant, c.month);
    expect_sound(xml);
    for (const std::string& t : c.holds) EXPECT_NE(xml.find(t), std::string::npos) << t;
  }
}

// The partner's row of the master data on an account, whole; empty when
// none is.
std::string partner_row(const std::string& xml, const std::string& element, const std::string& id,
                        const std::string& account) {
  const std::string open = "<" + element + ">", close = "</" + element + ">";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    std::string row = xml.substr(at, xml.find(close, at) - at);
    if (row.find(">" + id + "</" + element + "ID>") != std::string::npos &&
        row.find("<AccountID>" + account + "</AccountID>") != std::string::npos)
      return row;
  }
  return {};
}

// A partner row's opening and closing balances of a side ("Debit",
// "Credit"), "opening|closing"; "?" for one it lacks.
std::string balances(const std::string& row, const char* side) {
  auto inner = [&](const std::string& tag) {
    size_t a = row.find("<" + tag + ">");
    if (a == std::string::npos) return std::string("?");
    a += tag.size() + 2;
    return row.substr(a, row.find("</", a) - a);
  };
  return inner(std::string("Opening") + side + "Balance") + "|" + inner(std::string("Closing") + side + "Balance");
}

// Advances left open across months: 2,000.00 paid to supplier 1 on 4091
// in January, 500.00 of it set against invoice 6158 in February, the rest
// against 6203 in March; 3,000.00 received from customer 2 on 419 in
// January, 1,000.00 of it set against invoice 1008 in February, the rest
// against 1012 in March. Each stands under its own account with its
// partner while it is open; the partners' 401 and 4111 rows keep their own
// balances. Monthly and as a quarterly filer's quarter.
TEST(SampleVariants, AnAdvanceOpenAtAPeriodsEndStandsUnderItsOwnAccount) {
  const auto edit = [](const fs::path& examples) {
    std::string cash = harness::read_file(examples / "cash_bank.csv");
    cash.replace(cash.find("1;9;bank;debit;9051;419;;2;advance;1000.00"), 42,
                 "1;9;bank;debit;9051;419;;2;advance;3000.00");
    harness::write_file(examples / "cash_bank.csv", cash);
    std::string notes = harness::read_file(examples / "notes.csv");
    notes = notes.substr(0, notes.find("1;25;advance_supplier"));
    notes +=
        "2;28;advance_supplier;401;4091;500.00;Regularizare avans furnizor;1;;1:6158+4:9050\n"
        "3;31;advance_supplier;401;4091;1500.00;Regularizare avans furnizor;1;;1:6203+4:9050\n"
        "2;28;advance_customer;419;4111;1000.00;Regularizare avans client;;2;4:9051+1:1008\n"
        "3;31;advance_customer;419;4111;2000.00;Regularizare avans client;;2;4:9051+1:1012\n";
    harness::write_file(examples / "notes.csv", notes);
  };
  struct Case {
    const char* month;
    bool quarterly;
    const char* customer_419;   // OpeningDebitBalance, ClosingDebitBalance; nullptr: not listed
    const char* supplier_4091;  // OpeningCreditBalance, ClosingCreditBalance
  };
  const Case cases[] = {
      {"01", false, "0.00|-3000.00", "0.00|-2000.00"},
      {"02", false, "-3000.00|-2000.00", "-2000.00|-1500.00"},
      {"03", false, "-2000.00|0.00", "-1500.00|0.00"},
      {"03", true, "0.00|0.00", "0.00|0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.month) + (c.quarterly ? " quarter" : ""));
    Sandbox sb;
    const std::string xml = chain_of(sb, "advance_account", c.month, c.quarterly, edit);
    expect_sound(xml);
    // SUPERMARKET EXEMPLU SRL and AGRO FRUCT DEMO SRL by their identifiers.
    const std::string customer = partner_row(xml, "Customer", "00979135800", "419");
    const std::string supplier = partner_row(xml, "Supplier", "00924681359", "4091");
    ASSERT_FALSE(customer.empty());
    ASSERT_FALSE(supplier.empty());
    EXPECT_EQ(balances(customer, "Debit"), c.customer_419);
    EXPECT_EQ(balances(supplier, "Credit"), c.supplier_4091);
  }
}

// A year opened with advances open: a customer's advance of 500.00 on 419
// (HORECA TEST SRL, kind 2, under its bank receipt 9050) and a supplier's
// credit note of 300.00 written as a negative amount (TELECOM PROBA SRL).
// The D406 lists each under its account with its partner: the customer's
// 419 opens and closes January, February and the first quarter with
// 500.00 to its credit (the audit file finds the account by the entry of
// December's bank register that received it, which mksample lays); in
// January the supplier's 401 opens with 300.00 to its debit and closes
// with 9.60 once its January invoice 771201 (290.40) stands against it.
TEST(SampleVariants, AYearOpenedWithAdvancesListsThemUnderTheirAccounts) {
  const auto edit = [](const fs::path& examples) {
    std::string items = harness::read_file(examples / "open_items.csv");
    harness::write_file(examples / "open_items.csv",
                        items.substr(0, items.find("side;")) +
                            "side;partner;kind;type;number;date;amount;account\n"
                            "supplier;1;1;1;5120;18.12.2025;12100.00;\n"
                            "supplier;2;1;1;251210;10.12.2025;1210.00;\n"
                            "customer;1;1;1;412;15.12.2025;7260.00;\n"
                            "customer;3;1;1;415;19.12.2025;2420.00;\n"
                            "customer;3;2;4;9050;20.12.2025;500.00;419\n"
                            "supplier;4;1;1;777;05.12.2025;-300.00;\n");
    std::string accounts = harness::read_file(examples / "accounts.csv");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"401;Furnizori;0.00;13310.00",
                                                                       "401;Furnizori;0.00;13010.00"},
                                   {"5121;Conturi la banci in lei;62340.00;0.00",
                                    "5121;Conturi la banci in lei;62540.00;0.00\n419;Clienti - creditori;0.00;500.00"}})
      accounts.replace(accounts.find(from), from.size(), to);
    harness::write_file(examples / "accounts.csv", accounts);
  };
  for (const auto& [month, quarterly] : {std::pair{"01", false}, std::pair{"02", false}, std::pair{"03", true}}) {
    SCOPED_TRACE(std::string(month) + (quarterly ? " quarter" : ""));
    Sandbox sb;
    const std::string xml = chain_of(sb, "sample", month, quarterly, edit);
    expect_sound(xml);
    const std::string customer = partner_row(xml, "Customer", "00980246917", "419");
    ASSERT_FALSE(customer.empty());
    EXPECT_EQ(balances(customer, "Debit"), "-500.00|-500.00");
    if (std::string(month) != "01") continue;
    const std::string supplier = partner_row(xml, "Supplier", "00957913684", "401");
    ASSERT_FALSE(supplier.empty());
    EXPECT_EQ(balances(supplier, "Credit"), "-300.00|-9.60");
  }
}

// The inner text of the first `tag` element of `text` ("" when none).
std::string inner_text(const std::string& text, const std::string& tag, size_t from = 0) {
  size_t a = text.find("<" + tag + ">", from);
  if (a == std::string::npos) return {};
  a += tag.size() + 2;
  return text.substr(a, text.find("</" + tag + ">", a) - a);
}

// Every tax block of the journal's lines and of the invoices, held to the
// TaxTable: a code the table lists at 0 % carries no rate and no VAT, a
// code with a rate carries that rate.
std::vector<std::string> tax_block_faults(const std::string& xml) {
  std::map<std::string, std::string> rates;  // TaxCode -> "21.00"
  const size_t table_end = xml.find("</TaxTable>");
  for (size_t at = xml.find("<TaxTableEntry>"); at < table_end; at = xml.find("<TaxTableEntry>", at + 1))
    rates[inner_text(xml, "TaxCode", at)] = inner_text(xml, "TaxPercentage", at);
  std::vector<std::string> faults;
  for (size_t at = xml.find("<TaxInformation>", table_end); at != std::string::npos;
       at = xml.find("<TaxInformation>", at + 1)) {
    const std::string block = xml.substr(at, xml.find("</TaxInformation>", at) - at);
    const std::string code = inner_text(block, "TaxCode"), rate = inner_text(block, "TaxPercentage");
    const auto listed = rates.find(code);
    if (listed == rates.end() || rate.empty()) continue;
    const std::string vat = inner_text(block.substr(block.find("<TaxAmount>")), "Amount");
    if (std::stod(rate) != std::stod(listed->second) || (listed->second == "0.00" && vat != "0.00"))
      faults.push_back("TaxCode " + code + " (" + listed->second + " %): rate " + rate + ", VAT " + vat);
  }
  return faults;
}

// Each payment's PaymentMethod by the authority's list: the cash
// register's entries 01, the bank's 03, a compensation 02. January's
// register (the sample's, the compensation's): receipts 101 and 102 and
// payments 103 and 104 of the cash, fourteen entries of the bank; and the
// compensation of 20.01, a note: one payment after the register's, of
// supplier 8's invoice 801 (401 debited) and the unit's invoice 1016 to
// customer 8 (4111 credited), 1,210.00 each, posted by the note it names.
TEST(SampleVariants, runr426l_EachPaymentsMethodIsItsRegisters) {
  Sandbox sb;
  const std::string xml = chain_of(sb, "compensation", "01");
  expect_sound(xml);
  const std::set<std::string> cash = {"101", "102", "103", "104"};
  std::map<std::string, int> methods;
  std::string compensation;
  for (size_t at = xml.find("<Payment>"); at != std::string::npos; at = xml.find("<Payment>", at + 1)) {
    const std::string payment = xml.substr(at, xml.find("</Payment>", at) - at);
    const std::string ref = inner_text(payment, "PaymentRefNo"), method = inner_text(payment, "PaymentMethod");
    if (method == "02")
      compensation = payment;
    else
      EXPECT_EQ(method, cash.count(ref) ? "01" : "03") << payment;
    ++methods[method];
  }
  EXPECT_EQ(methods, (std::map<std::string, int>{{"01", 4}, {"02", 1}, {"03", 14}}));
  ASSERT_FALSE(compensation.empty());
  EXPECT_EQ(payment_lines(compensation), (Lines{{"801", "1210.00"}, {"1016", "1210.00"}}));
  EXPECT_EQ(inner_text(compensation, "TransactionDate"), "2026-01-20");
  EXPECT_NE(compensation.find("<Description>Compensare PARTENER MIXT DEMO SRL</Description>"), std::string::npos);
  for (const char* line : {"<AccountID>401</AccountID>\r\n                <CustomerID>0</CustomerID>\r\n"
                           "                <SupplierID>00992468135</SupplierID>\r\n"
                           "                <DebitCreditIndicator>D</DebitCreditIndicator>",
                           "<AccountID>4111</AccountID>\r\n                <CustomerID>00992468135</CustomerID>\r\n"
                           "                <SupplierID>0</SupplierID>\r\n"
                           "                <DebitCreditIndicator>C</DebitCreditIndicator>"})
    EXPECT_NE(compensation.find(line), std::string::npos) << line << compensation;
  // Its TransactionID is the note's, which moves 401 and 4111 for the
  // partner by it.
  const std::string id = inner_text(compensation, "TransactionID");
  const size_t posted = xml.find("<TransactionID>" + id + "</TransactionID>");
  ASSERT_LT(posted, xml.find("<SourceDocuments>"));
  const std::string transaction = xml.substr(posted, xml.find("</Transaction>", posted) - posted);
  EXPECT_NE(transaction.find("1210.00"), std::string::npos) << transaction;
  // The section's totals take both its lines.
  const size_t section = xml.find("<Payments>");
  EXPECT_EQ(inner_text(xml.substr(section), "NumberOfEntries"), "19");
}

// A sale under domestic reverse charge (invoice 1020, 3,000.00 of wheat,
// the VAT the customer's): no rate and no VAT on its invoice line or its
// journal lines, under 310312, which the table lists at 0 %; every other
// tax block agrees with the table too.
TEST(SampleVariants, runr426l_AReverseChargeSaleCarriesNoVat) {
  Sandbox sb;
  const std::string xml = chain_of(sb, "reverse_charge", "01");
  expect_sound(xml);
  for (const std::string& f : tax_block_faults(xml)) ADD_FAILURE() << f;
  const size_t invoice = xml.find("<InvoiceNo>1020</InvoiceNo>");
  ASSERT_NE(invoice, std::string::npos);
  const std::string line = xml.substr(invoice, xml.find("</Invoice>", invoice) - invoice);
  EXPECT_EQ(inner_text(line, "TaxCode"), "310312");
  EXPECT_EQ(inner_text(line, "TaxPercentage"), "0");
  EXPECT_EQ(inner_text(line, "TaxBase"), "3000.00");
  EXPECT_EQ(inner_text(line.substr(line.find("<TaxAmount>")), "Amount"), "0.00");
  const size_t posted = xml.find("<TransactionID>915_1_1_1020</TransactionID>");
  ASSERT_NE(posted, std::string::npos);
  const std::string transaction = xml.substr(posted, xml.find("</Transaction>", posted) - posted);
  EXPECT_EQ(transaction.find("630.00"), std::string::npos) << transaction;
  EXPECT_EQ(transaction.find("<TaxPercentage>21</TaxPercentage>"), std::string::npos) << transaction;
}

// The firm invoices itself (goods taken for its own use): it is its own
// customer 8 and supplier 7, under its own code, and the file names it
// on its invoices' transactions as on its master data.
TEST(SampleVariants, runr426l_TheFirmsInvoiceToItselfAddsUp) {
  Sandbox sb;
  const std::string xml = chain_of(sb, "sample", "01", false, [](const fs::path& examples) {
    harness::write_file(examples / "customers.csv",
                        harness::read_file(examples / "customers.csv") +
                            "8;CASA EXEMPLU DISTRIBUTIE SRL;CLUJ;CLUJ-NAPOCA;STR. EXEMPLULUI;10;RO913572461;1;4111\n");
    harness::write_file(examples / "suppliers.csv", harness::read_file(examples / "suppliers.csv") +
                                                        "7;CASA EXEMPLU DISTRIBUTIE SRL;CLUJ-NAPOCA;RO913572461;1;401\n");
    harness::write_file(examples / "sales.csv", harness::read_file(examples / "sales.csv") + "CF;1;20;8;1;1040;1;1;500.00;21\n");
    harness::write_file(examples / "purchases.csv",
                        harness::read_file(examples / "purchases.csv") + "1;20;7;1;1040;1;1;500.00;21;0\n");
  });
  expect_sound(xml);
  EXPECT_NE(partner_row(xml, "Customer", "00913572461", "4111"), "");
  EXPECT_NE(partner_row(xml, "Supplier", "00913572461", "401"), "");
  const size_t sale = xml.find("<TransactionID>915_8_1_1040</TransactionID>");
  ASSERT_NE(sale, std::string::npos);
  EXPECT_NE(xml.substr(sale, xml.find("</Transaction>", sale) - sale).find("<CustomerID>00913572461</CustomerID>"),
            std::string::npos);
}

// Posts a note of January into the laid books, record by record (the
// generator keeps every partner's balance in its ledger, which a
// revaluation is not): the journal's record, and its amount in the
// account archive's January turnover of both accounts.
void post_january_note(Sandbox& sb, const builders::Note& note) {
  const fs::path books = sb.drive('C') / "GLX70" / "DEMO";
  const journal_entry e = builders::make_note(note, 1, 2026);
  harness::write_file(books / "26DDDEMO.L01", harness::read_file(books / "26DDDEMO.L01") +
                                                  std::string(reinterpret_cast<const char*>(&e), sizeof e));
  std::string archive = harness::read_file(books / "26AADEMO.BAL");
  int moved = 0;
  for (size_t at = kArchiveHeaderSize; at + sizeof(account_balance_record) <= archive.size();
       at += sizeof(account_balance_record)) {
    account_balance_record a;
    std::memcpy(&a, archive.data() + at, sizeof a);
    for (const bool debit : {true, false}) {
      if (a.account != impachetez_cont((debit ? note.debit : note.credit).c_str())) continue;
      double turnover;
      std::memcpy(&turnover, debit ? &a.debit[1] : &a.credit[1], sizeof turnover);
      turnover += note.lei * 100;
      std::memcpy(debit ? &a.debit[1] : &a.credit[1], &turnover, sizeof turnover);
      ++moved;
    }
    std::memcpy(archive.data() + at, &a, sizeof a);
  }
  ASSERT_EQ(moved, 2);
  harness::write_file(books / "26AADEMO.BAL", archive);
}

// Month-end revaluations of foreign partners' balances, naming the
// partner on the note: supplier 5 (4,000.00 owed since 22.01) by 150.00
// (6651 = 401), customer 6 (6,000.00 paid on 28.01) by 80.00 (4111 =
// 7651). Each stands in its partner's balance: supplier 5 closes January
// at 4,150.00 owed; February pays the 4,000.00 its ledger holds, and the
// 150.00 stays; customer 6 opens February at 80.00 and adds invoice 1010
// of 5,500.00. Without the supplier on the note the chain refuses,
// naming the note, and keeps the file it made under the refusal's name,
// which the next sound run clears.
TEST(SampleVariants, runr426l_ARevaluationStandsInItsPartnersBalance) {
  const auto accounts = [](const fs::path& examples) {
    harness::write_file(examples / "accounts.csv", harness::read_file(examples / "accounts.csv") +
                                                       "6651;Diferente nefavorabile de curs valutar;0.00;0.00\n"
                                                       "7651;Diferente favorabile de curs valutar;0.00;0.00\n");
  };
  const auto revalue = [](Sandbox& sb, uint32_t supplier) {
    post_january_note(sb, {.number = 899, .debit = "6651", .credit = "401", .lei = 150.00, .day = 31,
                           .partner = supplier});
    post_january_note(sb, {.number = 899, .debit = "4111", .credit = "7651", .lei = 80.00, .day = 31, .partner = 6});
  };
  struct Case {
    const char* month;
    const char* supplier;  // supplier 5 on 401: OpeningCreditBalance|ClosingCreditBalance
    const char* customer;  // customer 6 on 4111: OpeningDebitBalance|ClosingDebitBalance
  };
  const auto balances = [](const std::string& row) {
    const bool credit = row.find("OpeningCreditBalance") != std::string::npos;
    return inner_text(row, credit ? "OpeningCreditBalance" : "OpeningDebitBalance") + "|" +
           inner_text(row, credit ? "ClosingCreditBalance" : "ClosingDebitBalance");
  };
  for (const Case& c : {Case{"01", "0.00|4150.00", "0.00|80.00"}, Case{"02", "4150.00|150.00", "80.00|5580.00"}}) {
    SCOPED_TRACE(c.month);
    Sandbox sb;
    const std::string xml = chain_of(sb, "sample", c.month, false, accounts, [&] { revalue(sb, 5); });
    expect_sound(xml);
    EXPECT_EQ(balances(partner_row(xml, "Supplier", "01DE555000123", "401")), c.supplier);
    EXPECT_EQ(balances(partner_row(xml, "Customer", "01DE999000111", "4111")), c.customer);
  }

  // The supplier left off the note: the suppliers' master data refuses,
  // naming the note, before anything is written.
  Sandbox sb;
  harness::Run r;
  chain_of(sb, "sample", "01", false, accounts, [&] { revalue(sb, 0); }, &r);
  EXPECT_EQ(r.exit_code, 1);
  bool named = false;
  for (const harness::Screen& screen : r.screens)
    named = named || screen.text().find("Nota 899 din 31.01.2026 reevalueaza contul 401 al furnizorilor fara "
                                        "partener") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_FALSE(fs::exists(sb.drive('C') / "xml" / "913572461" / "406_0126.xml"));
}

// Revaluations of invoices of the year before, which the partners' open
// items on 1 January carry alone: supplier 9 (4711 of 15.12.2025, 2,000.00
// owed) by 150.00 (6651 = 401), customer 9 (399 of 20.12.2025, 1,000.00)
// by 80.00 (4111 = 7651), each note naming its partner. The opening
// balances take the two items (401 and 4111, and 371 for the rest); each
// partner opens January at its item and closes it with the revaluation.
TEST(SampleVariants, runr426l_AnEarlierYearsInvoiceRevalued) {
  Sandbox sb;
  const std::string xml = chain_of(
      sb, "sample", "01", false,
      [](const fs::path& examples) {
        const auto append = [&](const char* table, const std::string& rows) {
          harness::write_file(examples / table, harness::read_file(examples / table) + rows);
        };
        append("suppliers.csv", "9;ALTLIEFERANT DEMO GMBH;HAMBURG;DE555000999;2;401\n");
        append("customers.csv", "9;ALTKUNDE DEMO GMBH;;WIEN;RING;1;AT999000222;2;4111\n");
        append("open_items.csv", "supplier;9;1;1;4711;15.12.2025;2000.00\ncustomer;9;1;1;399;20.12.2025;1000.00\n");
        std::string accounts = harness::read_file(examples / "accounts.csv");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n401;Furnizori;0.00;13310.00", "\n401;Furnizori;0.00;15310.00"},
                                       {"\n4111;Clienti;9680.00;0.00", "\n4111;Clienti;10680.00;0.00"},
                                       {"\n371;Marfuri;38500.00;0.00", "\n371;Marfuri;39500.00;0.00"}}) {
          const size_t at = accounts.find(from);
          ASSERT_NE(at, std::string::npos) << from;
          accounts.replace(at, from.size(), to);
        }
        harness::write_file(examples / "accounts.csv", accounts +
                                                         "6651;Diferente nefavorabile de curs valutar;0.00;0.00\n"
                                                         "7651;Diferente favorabile de curs valutar;0.00;0.00\n");
      },
      [&] {
        post_january_note(sb, {.number = 899, .debit = "6651", .credit = "401", .lei = 150.00, .day = 31, .partner = 9});
        post_january_note(sb, {.number = 899, .debit = "4111", .credit = "7651", .lei = 80.00, .day = 31, .partner = 9});
      });
  expect_sound(xml);
  const std::string supplier = partner_row(xml, "Supplier", "01DE555000999", "401");
  EXPECT_EQ(inner_text(supplier, "OpeningCreditBalance") + "|" + inner_text(supplier, "ClosingCreditBalance"),
            "2000.00|2150.00")
      << supplier;
  const std::string customer = partner_row(xml, "Customer", "01AT999000222", "4111");
  EXPECT_EQ(inner_text(customer, "OpeningDebitBalance") + "|" + inner_text(customer, "ClosingDebitBalance"),
            "1000.00|1080.00")
      << customer;
}

// A file the read-back refuses (a customer's receipt posted on 4111
// without the customer: the customers under 4111 no longer add up to it)
// is kept beside the period's under the refusal's name, which the screen
// gives; the next sound chain removes it.
TEST(SampleVariants, runr426l_ARefusedFileIsKeptUntilASoundOne) {
  Sandbox sb;
  const fs::path refused = sb.drive('C') / "xml" / "913572461" / "406_0126_refuzat.xml";
  harness::Run r;
  chain_of(sb, "sample", "01", false, {}, [&] {
    post_january_note(sb, {.number = 899, .debit = "5311", .credit = "4111", .lei = 10.00, .day = 31});
  }, &r);
  EXPECT_EQ(r.exit_code, 1);
  const std::string screen = r.last().text();
  EXPECT_NE(screen.find("406_0126_refuzat.xml"), std::string::npos) << screen;
  ASSERT_TRUE(fs::exists(refused));
  EXPECT_NE(harness::read_file(refused).find("</AuditFile>"), std::string::npos);
  EXPECT_FALSE(fs::exists(sb.drive('C') / "xml" / "913572461" / "406_0126.xml"));
  fs::remove_all(sb.root() / "examples");
  expect_sound(chain_of(sb, "sample", "01"));
  EXPECT_FALSE(fs::exists(refused));
}

// A supplier kept out of the audit file (category 3) with an invoice of
// the month: the chain stops before it writes, naming the supplier and its
// category; one without anything in the month blocks nothing.
TEST(SampleVariants, runr426l_APartnerKeptOutOfTheFileIsNamed) {
  for (const char* supplier : {"4", "3"}) {
    SCOPED_TRACE(supplier);
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::create_directories(examples);
    fs::copy(harness::source_dir() / "examples" / "sample", examples / "sample");
    std::string suppliers = harness::read_file(examples / "sample" / "suppliers.csv");
    const std::string row = std::string("\n") + supplier + ";";
    const size_t at = suppliers.find(row);
    ASSERT_NE(at, std::string::npos);
    const size_t category = suppliers.find(";1;401", at);
    suppliers.replace(category, 6, ";3;401");
    harness::write_file(examples / "sample" / "suppliers.csv", suppliers);
    // Supplier 3 (rent) is left nothing in January: its open item and
    // its invoice 126 and payment go.
    if (std::string(supplier) == "3") {
      for (const char* table : {"purchases.csv", "cash_bank.csv", "open_items.csv"}) {
        std::string text = harness::read_file(examples / "sample" / table), kept;
        for (size_t from = 0; from < text.size();) {
          const size_t end = text.find('\n', from);
          const std::string line = text.substr(from, end - from + 1);
          from = end == std::string::npos ? text.size() : end + 1;
          if (line.rfind("1;3;3;1;126;", 0) == 0 || line.find(";401;3;;1:126;") != std::string::npos) continue;
          kept += line;
        }
        harness::write_file(examples / "sample" / table, kept);
      }
    }
    ASSERT_EQ(
        sb.run(harness::bin_dir() / "mksample", {"sample", (examples / "sample").string(), sb.drive('C').string()})
            .exit_code,
        0);
    harness::Run r = sb.run_deliverable("runr426l", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, kEnters);
    const fs::path file = sb.drive('C') / "xml" / "913572461" / "406_0126.xml";
    if (std::string(supplier) == "4") {
      EXPECT_EQ(r.exit_code, 1);
      // The piece's screen names the supplier, the launcher's the piece.
      bool named = false;
      for (const harness::Screen& screen : r.screens)
        named = named || screen.text().find("Furnizorul 4 TELECOM PROBA SRL are categoria 3") != std::string::npos;
      EXPECT_TRUE(named);
      EXPECT_NE(r.last().text().find("audfspn"), std::string::npos) << r.last().text();
      EXPECT_FALSE(fs::exists(file));
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.last().text();
      expect_sound(harness::read_file(file));
    }
  }
}

// Over the month's finished file: a first step started alone refuses,
// naming the file, and leaves it whole; the complete-file launcher asks
// before it puts its file of balances in place of one with partners and
// documents, and keeps it on Nu.
TEST(SampleVariants, APieceStartedAloneNeverCutsTheFinishedFile) {
  Sandbox sb;
  const std::string finished = chain_of(sb, "sample", "01");
  ASSERT_FALSE(finished.empty());
  const fs::path file = sb.drive('C') / "xml" / "913572461" / "406_0126.xml";
  const std::vector<std::string> params = {"C", "DEMO0126001C:\\GLX70\\DEMO\\"};
  harness::Run first = sb.run_deliverable("audflcl1", params, kEnters);
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_NE(first.last().text().find("406_0126.xml e terminat."), std::string::npos) << first.last().text();
  EXPECT_EQ(harness::read_file(file), finished);
  harness::Run kept = sb.run_deliverable("runr35", params, std::string(5, '\r') + "NU\r" + kEnters);
  EXPECT_EQ(kept.exit_code, 1);
  bool asked = false, kept_named = false;
  for (const harness::Screen& screen : kept.screens) {
    asked = asked || screen.text().find("Il inlocuiti cu fisierul complet") != std::string::npos;
    kept_named = kept_named || screen.text().find("406_0126.xml a ramas cel de dinainte") != std::string::npos;
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(kept_named);
  EXPECT_EQ(harness::read_file(file), finished);
  harness::Run replaced = sb.run_deliverable("runr35", params, std::string(5, '\r') + "DA\r" + kEnters);
  EXPECT_EQ(replaced.exit_code, 0) << replaced.last().text();
  EXPECT_EQ(harness::read_file(file).find("<Customer>"), std::string::npos);
}

// Each variant as a quarterly filer's first quarter: one file of January
// to March, as sound as the months'. One case a variant, so that they run
// side by side.
class SampleVariantQuarter : public testing::TestWithParam<const char*> {};

// The Payments section's count and totals against what it holds: its
// Payment elements, and its lines' amounts by their indicator.
std::vector<std::string> payment_total_faults(const std::string& xml) {
  const size_t from = xml.find("<Payments>"), to = xml.find("</Payments>");
  if (from == std::string::npos || to == std::string::npos) return {"no Payments section"};
  const std::string section = xml.substr(from, to - from);
  long count = 0;
  long long debit = 0, credit = 0;
  for (size_t at = section.find("<Payment>"); at != std::string::npos; at = section.find("<Payment>", at + 1)) ++count;
  for (size_t at = section.find("<PaymentLine>"); at != std::string::npos;
       at = section.find("<PaymentLine>", at + 1)) {
    const std::string line = section.substr(at, section.find("</PaymentLine>", at) - at);
    const long long bani = std::llround(std::stod(inner_text(line, "Amount")) * 100);
    (inner_text(line, "DebitCreditIndicator") == "D" ? debit : credit) += bani;
  }
  std::vector<std::string> faults;
  const auto lei = [](long long bani) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", bani / 100, bani % 100);
    return std::string(text);
  };
  if (inner_text(section, "NumberOfEntries") != std::to_string(count))
    faults.push_back("NumberOfEntries " + inner_text(section, "NumberOfEntries") + ", Payments " + std::to_string(count));
  if (inner_text(section, "TotalDebit") != lei(debit))
    faults.push_back("TotalDebit " + inner_text(section, "TotalDebit") + ", lines " + lei(debit));
  if (inner_text(section, "TotalCredit") != lei(credit))
    faults.push_back("TotalCredit " + inner_text(section, "TotalCredit") + ", lines " + lei(credit));
  return faults;
}

TEST_P(SampleVariantQuarter, runr4162_TheQuarterAddsUp) {
  Sandbox sb;
  const std::string xml = chain_of(sb, GetParam(), "03", true);
  expect_sound(xml);
  // The quarter's totals, which a piece of their own counts before the
  // months' payments are written, are what the section holds.
  for (const std::string& f : payment_total_faults(xml)) ADD_FAILURE() << f;
  // A compensation is a payment of its own, posted by its note of January.
  const bool compensates = std::string(GetParam()).rfind("compensation", 0) == 0;
  size_t compensations = 0;
  for (size_t at = xml.find("<PaymentMethod>02</PaymentMethod>"); at != std::string::npos;
       at = xml.find("<PaymentMethod>02</PaymentMethod>", at + 1)) {
    ++compensations;
    const size_t payment = xml.rfind("<Payment>", at);
    EXPECT_EQ(inner_text(xml.substr(payment), "TransactionID").rfind("01-", 0), 0u) << xml.substr(payment, 600);
  }
  EXPECT_EQ(compensations, compensates ? (GetParam() == std::string("compensation") ? 1u : 2u) : 0u);
}

INSTANTIATE_TEST_SUITE_P(Variants, SampleVariantQuarter,
                         testing::Values("compensation", "advance", "netting", "refund", "collection",
                                         "reverse_charge", "foreign", "compensation_note", "advance_account",
                                         "eu_service"));

// The fourth quarter of 2025 of a quarterly filer, through the edition of
// August-December 2025 (runr4062): the sample's and the variant's three
// months laid as October to December (its year-opening items dated a year
// earlier), a compensation (a note, 02) or advances on 4091 and 419 set
// against their invoices by notes, beside the cash (01) and bank (03)
// payments. The file passes the chain's read-back and the schema, and its
// payment totals are what it holds.
class FourthQuarter2025 : public testing::TestWithParam<const char*> {};

TEST_P(FourthQuarter2025, runr4062_TheQuarterAddsUp) {
  Sandbox sb;
  const fs::path examples = sb.root() / "examples";
  fs::create_directories(examples);
  for (const std::string folder : {"sample", GetParam()})
    fs::copy(harness::source_dir() / "examples" / folder, examples / folder);
  std::string ini = harness::read_file(examples / "sample" / "unit.ini");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"year = 2026", "year = 2025"},
                                 {"months = 3", "months = 12"},
                                 {"vat_period = 1", "vat_period = 3"}})
    ini.replace(ini.find(from), from.size(), to);
  harness::write_file(examples / "sample" / "unit.ini", ini);
  // Months 1-3 of a table (in its column `column`) become 10-12.
  const auto shift = [&](const fs::path& table, size_t column) {
    if (!fs::exists(table)) return;
    std::string text = harness::read_file(table), out;
    bool header = true;
    for (size_t from = 0; from < text.size();) {
      size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(from, end - from);
      from = end + 1;
      if (!line.empty() && line[0] != '#' && !std::exchange(header, false)) {
        size_t at = 0;
        for (size_t k = 0; k < column; ++k) at = line.find(';', at) + 1;
        if (line.compare(at, 2, "1;") == 0 || line.compare(at, 2, "2;") == 0 || line.compare(at, 2, "3;") == 0)
          line.replace(at, 1, std::to_string(line[at] - '0' + 9));
      }
      out += line + "\n";
    }
    harness::write_file(table, out);
  };
  for (const std::string folder : {"sample", GetParam()}) {
    for (const char* table : {"cash_bank.csv", "notes.csv", "purchases.csv", "compensations.csv"})
      shift(examples / folder / table, 0);
    shift(examples / folder / "sales.csv", 1);
  }
  std::string items = harness::read_file(examples / "sample" / "open_items.csv");
  for (size_t at = items.find(".2025;"); at != std::string::npos; at = items.find(".2025;", at)) items.replace(at, 6, ".2024;");
  harness::write_file(examples / "sample" / "open_items.csv", items);
  const harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", (examples / GetParam()).string(), sb.drive('C').string()});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;

  const harness::Run r = sb.run_deliverable("runr4062", {"C", "DEMO1225001C:\\GLX70\\DEMO\\"}, kEnters);
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  const fs::path file = sb.drive('C') / "xml" / "913572461" / "406_1225.xml";
  ASSERT_TRUE(fs::exists(file)) << r.last().text();
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
  const std::string xml = harness::read_file(file);
  expect_sound(xml);
  for (const std::string& f : payment_total_faults(xml)) ADD_FAILURE() << f;
  std::map<std::string, int> methods;
  for (size_t at = xml.find("<PaymentMethod>"); at != std::string::npos; at = xml.find("<PaymentMethod>", at + 1))
    ++methods[inner_text(xml.substr(at), "PaymentMethod")];
  EXPECT_GT(methods["01"], 0);
  EXPECT_GT(methods["03"], 0);
  EXPECT_EQ(methods["02"], GetParam() == std::string("compensation") ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, FourthQuarter2025, testing::Values("compensation", "advance_account"));

}  // namespace
