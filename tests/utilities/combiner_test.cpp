// The cumulation of units in memory: fiscal keys, the merge of the partner
// masters with the codes handed out, the code maps, the archive sum and the
// month files laid end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "builders/partner_builders.h"
#include "tests/harness/by_value.h"
#include "utilities/combiner.h"

namespace {

using namespace utilities;
using builders::CustomerValues;
using builders::SupplierValues;

std::string fiscal(const char* field) { return std::string(field, kFiscalField); }
std::string padded(const std::string& s) { return s + std::string(kFiscalField - s.size(), ' '); }

supplier_record sup(uint16_t code, const char* fiscal_code, const char* name = "FURNIZOR") {
  return builders::make(SupplierValues{code, name, "", fiscal_code});
}

TEST(Combiner, FiscalKeysAreTheDigitsOfTheField) {
  struct Case {
    const char* field;
    double key;
    bool ro;
  } const cases[] = {
      {"RO123        ", 123, true},
      {"123          ", 123, false},
      {"             ", 0, false},
      {"RO 12 34     ", 1234, true},
      {"DE123456789  ", 123456789, false},
      {"1000004200017", 1000004200017.0, false},
      {"ro77         ", 77, true},  // written in lower case, the same mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(fiscal_key(c.field), c.key);
    EXPECT_EQ(vat_payer_mark(c.field), c.ro);
  }
  char field[kFiscalField];
  std::memset(field, ' ', sizeof field);
  EXPECT_EQ(put_substitute_key(field, 42, 17), 1000004200017.0);
  EXPECT_EQ(fiscal(field), "1000004200017");
}

// One partner with "RO123" in one unit and "123" in another gives one
// record with the mark, whichever unit comes first.
TEST(Combiner, OnePartnerPerFiscalCodeTheVatPayerMarkKept) {
  struct Case {
    const char* first;
    const char* second;
  } const cases[] = {{"RO123", "123"}, {"123", "RO123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::vector<supplier_record> a = {sup(5, c.first)}, b = {sup(7, c.second)};
    MergedSide<supplier_record> m =
        merge_side<supplier_record>({}, {{2, a}, {3, b}}, kSupplierSide);
    ASSERT_EQ(m.master.size(), 1u);
    EXPECT_EQ(harness::by_value(m.master[0].code), 1);
    EXPECT_EQ(fiscal(m.master[0].fiscal_code), padded("RO123"));
    EXPECT_EQ(code_map<supplier_record>({2, a}, m)(5), 1);
    EXPECT_EQ(code_map<supplier_record>({3, b}, m)(7), 1);
  }
}

TEST(Combiner, TheResultUnitsOwnPartnersKeepTheirCodesNewOnesTakeTheLowestFree) {
  const std::vector<supplier_record> own = {
      sup(1, "RO10"), sup(2, "20"), sup(5, "50"),
      sup(8, "             "),          // no digits: left out
      sup(9, "1000000200017"),          // a substitute key of an earlier run: left out
      sup(6, "RO20", "FURNIZOR RO"),    // the same partner with the mark replaces code 2, which is free then
  };
  const std::vector<supplier_record> unit = {sup(3, "15"), sup(4, "60"), sup(11, "30"), sup(12, "RO10")};
  MergedSide<supplier_record> m = merge_side<supplier_record>(own, {{2, unit}}, kSupplierSide);
  struct Want {
    uint16_t code;
    std::string fiscal;
  } const want[] = {{1, "RO10"}, {2, "15"}, {6, "RO20"}, {3, "30"}, {5, "50"}, {4, "60"}};
  ASSERT_EQ(m.master.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(harness::by_value(m.master[i].code), want[i].code);
    EXPECT_EQ(fiscal(m.master[i].fiscal_code), padded(want[i].fiscal));
  }
  EXPECT_EQ(std::string(m.master[2].name, 11), "FURNIZOR RO");
  const CodeMap map = code_map<supplier_record>({2, unit}, m);
  EXPECT_EQ(map(3), 2);
  EXPECT_EQ(map(4), 4);
  EXPECT_EQ(map(11), 3);
  EXPECT_EQ(map(12), 1);
  EXPECT_EQ(map(99), 99);  // not in the unit's master: kept
  EXPECT_EQ(map(0), 0);
}

// A partner of the result unit's own found again in a cumulated unit keeps
// its record and code; only the VAT-payer mark comes over onto its fiscal
// code.
TEST(Combiner, AnOwnPartnerKeepsItsRecordAndTakesOnlyTheMark) {
  struct Case {
    const char* own;
    const char* cumulated;
  } const cases[] = {{"20", "RO20"}, {"RO20", "20"}, {"20", "20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " / " + c.cumulated);
    const std::vector<supplier_record> own = {sup(4, c.own, "FURNIZOR VECHI")};
    const std::vector<supplier_record> unit = {sup(7, c.cumulated, "FURNIZOR NOU")};
    MergedSide<supplier_record> m = merge_side<supplier_record>(own, {{2, unit}}, kSupplierSide);
    ASSERT_EQ(m.master.size(), 1u);
    EXPECT_EQ(harness::by_value(m.master[0].code), 4);
    EXPECT_EQ(fiscal(m.master[0].fiscal_code), padded(c.own[0] == 'R' || c.cumulated[0] == 'R' ? "RO20" : "20"));
    EXPECT_EQ(std::string(m.master[0].name, 14), "FURNIZOR VECHI");
    EXPECT_EQ(code_map<supplier_record>({2, unit}, m)(7), 4);
  }
}

TEST(Combiner, ACustomerWithoutFiscalCodeGetsTheSubstituteKey) {
  const std::vector<customer_record> unit = {builders::make(CustomerValues{17, "CLIENT FARA CUI"})};
  MergedSide<customer_record> m = merge_side<customer_record>({}, {{42, unit}}, kCustomerSide);
  ASSERT_EQ(m.master.size(), 1u);
  EXPECT_EQ(fiscal(m.master[0].fiscal_code), "1000004200017");
  EXPECT_EQ(code_map<customer_record>({42, unit}, m)(17), harness::by_value(m.master[0].code));
}

// A foreign customer whose code is its bare country keeps it in the
// result (its country), under its substitute key all the same.
TEST(Combiner, AFieldOfLettersAloneIsKeptUnderTheSubstituteKey) {
  const std::vector<customer_record> unit = {
      builders::make(CustomerValues{.code = 7, .name = "SWISS AG", .fiscal_code = "CH", .category = 4}),
      builders::make(CustomerValues{.code = 17, .name = "CLIENT FARA CUI"})};
  MergedSide<customer_record> m = merge_side<customer_record>({}, {{42, unit}}, kCustomerSide);
  ASSERT_EQ(m.master.size(), 2u);
  EXPECT_EQ(fiscal(m.master[0].fiscal_code), padded("CH"));
  EXPECT_EQ(fiscal(m.master[1].fiscal_code), "1000004200017");
  EXPECT_EQ(m.codes[0].key, 1000004200007.0);
  const CodeMap map = code_map<customer_record>({42, unit}, m);
  EXPECT_EQ(map(7), 1);
  EXPECT_EQ(map(17), 2);
}

// A substitute key is the cumulation's own digits: nothing but digits,
// above the side's limit, beginning with 1000 or 1111. A code with
// letters is a real one.
TEST(Combiner, ASubstituteKeyIsDigitsAloneAboveTheSidesLimit) {
  struct Case {
    const char* field;
    bool supplier, customer;
  } const cases[] = {
      {"1000004200017", true, true},
      {"1111004200017", true, true},
      {"10000042000  ", true, false},  // eleven digits: above the suppliers' limit only
      {"1200004200017", false, false},
      {"IT10001234567", false, false},  // an Italian VAT code
      {"RO10001234567", false, false},
      {"1000 0042 001", false, false},
      {"             ", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(is_substitute_key(c.field, kSupplierSide), c.supplier);
    EXPECT_EQ(is_substitute_key(c.field, kCustomerSide), c.customer);
  }
  // The result unit's own supplier with an Italian code is kept.
  const std::vector<supplier_record> own = {sup(3, "IT10001234567")};
  EXPECT_EQ(merge_side<supplier_record>(own, {}, kSupplierSide).master.size(), 1u);
}

TEST(Combiner, NoFreeCodeIsReportedNotWrapped) {
  std::vector<supplier_record> own;
  for (uint16_t c = 1; c <= 9999; ++c) own.push_back(sup(c, std::to_string(100 + c).c_str()));
  const std::vector<supplier_record> unit = {sup(1, "99999")};
  EXPECT_TRUE(merge_side<supplier_record>(own, {{2, unit}}, kSupplierSide).out_of_codes);
  own.pop_back();
  MergedSide<supplier_record> m = merge_side<supplier_record>(own, {{2, unit}}, kSupplierSide);
  EXPECT_FALSE(m.out_of_codes);
  EXPECT_EQ(harness::by_value(m.master.back().code), 9999);
}

TEST(Combiner, ArchivesAreSummedPerAccountInOrderOfFirstAppearance) {
  builders::Account a1{"4111"}, a2{"5121"}, b1{"401"}, b2{"4111"};
  a1.debit[0] = 100;
  a1.opening_debit = 7;
  b2.debit[0] = 50;
  b2.credit[11] = 3;
  const std::vector<account_balance_record> a = {builders::make_account(a1), builders::make_account(a2)};
  const std::vector<account_balance_record> b = {builders::make_account(b1), account_balance_record{},
                                                 builders::make_account(b2)};
  const std::vector<account_balance_record> sum = sum_archives({a, b});
  ASSERT_EQ(sum.size(), 3u);
  EXPECT_EQ(harness::by_value(sum[0].account), builders::account("4111"));
  EXPECT_EQ(harness::by_value(sum[1].account), builders::account("5121"));
  EXPECT_EQ(harness::by_value(sum[2].account), builders::account("401"));
  const AccountAmounts m = amounts_of(sum[0]);
  EXPECT_EQ(m.debit[0], 700);
  EXPECT_EQ(m.debit[1], 15000);
  EXPECT_EQ(m.credit[12], 300);
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Payments of 3 and 5 slots: a target of 5 slots, records of 53 bytes, the
// shorter ones padded with zeros, codes translated, empty records left out.
TEST(Combiner, PaymentFilesTakeTheWidestSlotCount) {
  const std::vector<uint8_t> three = bytes(builders::supplier_payments_file(3, {{5, 100}, {0, 1}}));
  const std::vector<uint8_t> five = bytes(builders::supplier_payments_file(5, {{7, 200}}));
  CodeMap first, second;
  first.add(5, 1);
  second.add(7, 2);
  const MonthStep& payments = kMonthSteps[4];
  std::vector<uint8_t> out = cumulate_month(
      payments, {{std::span(three).subspan(2), 3, &first, nullptr}, {std::span(five).subspan(2), 5, &second, nullptr}});
  ASSERT_EQ(out.size(), 2u + 2 * 53);
  EXPECT_EQ(out[0] | out[1] << 8, 5);
  supplier_payment p;
  std::memcpy(&p, out.data() + 2, sizeof p);
  EXPECT_EQ(harness::by_value(p.code), 1);
  EXPECT_EQ(harness::by_value(p.amount), 100);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 2 + 43, out.begin() + 2 + 53), std::vector<uint8_t>(10, 0));
  std::memcpy(&p, out.data() + 2 + 53, sizeof p);
  EXPECT_EQ(harness::by_value(p.code), 2);
  EXPECT_EQ(harness::by_value(p.amount), 200);
  // No source: the slot count 3 alone.
  EXPECT_EQ(cumulate_month(payments, {}), (std::vector<uint8_t>{3, 0}));
}

TEST(Combiner, CashBankRecordsTranslateBothCodes) {
  cash_bank_entry e[3];
  std::memset(e, 0, sizeof e);
  e[0].register_kind = 1, e[0].supplier_code = 5, e[0].customer_code = 0;
  e[1].register_kind = 4;  // low two bits 0: an empty record
  e[2].register_kind = 2, e[2].supplier_code = 9, e[2].customer_code = 17;
  const auto* p = reinterpret_cast<const uint8_t*>(e);
  CodeMap sup_map, cust_map;
  sup_map.add(5, 1);
  cust_map.add(17, 3);
  std::vector<uint8_t> out = cumulate_month(kMonthSteps[1], {{std::span(p, sizeof e), 0, &sup_map, &cust_map}});
  ASSERT_EQ(out.size(), 2 * sizeof(cash_bank_entry));
  cash_bank_entry r[2];
  std::memcpy(r, out.data(), out.size());
  EXPECT_EQ(harness::by_value(r[0].supplier_code), 1);
  EXPECT_EQ(harness::by_value(r[0].customer_code), 0);
  EXPECT_EQ(harness::by_value(r[1].supplier_code), 9);  // not in the unit's master: kept
  EXPECT_EQ(harness::by_value(r[1].customer_code), 3);
}

// A journal line's partner code is translated on the side its note or its
// accounts name: the same old code 17 is supplier 1 or customer 3.
TEST(Combiner, JournalPartnerCodesFollowTheSideOfTheirLine) {
  struct Case {
    builders::Note note;
    uint32_t want;
  } const cases[] = {
      {{905, "4426", "4427", 10, 1, 0, 0, 17}, 1},  // a supplier document's note
      {{915, "4111", "707", 10, 1, 0, 0, 17}, 3},   // a customer document's note
      {{7, "401", "5121", 10, 1, 0, 0, 17}, 1},     // a payment to a supplier
      {{8, "5121", "4111", 10, 1, 0, 0, 17}, 3},    // a receipt from a customer
      {{9, "607", "371", 10, 1, 0, 0, 17}, 17},     // no partner account: kept
      {{10, "401", "5121", 10, 1, 0, 0, 70000}, 70000},  // beyond the masters' codes: kept
      {{11, "401", "5121", 10, 1, 0, 0, 0}, 0},
  };
  CodeMap suppliers, customers;
  suppliers.add(17, 1);
  customers.add(17, 3);
  std::vector<journal_entry> j;
  for (const Case& c : cases) j.push_back(builders::make_note(c.note, 1, 2026));
  j.push_back(builders::make_note({0, "4111", "707", 10}, 1, 2026));  // an empty record: left out
  const auto* p = reinterpret_cast<const uint8_t*>(j.data());
  std::vector<uint8_t> out =
      cumulate_month(kMonthSteps[0], {{std::span(p, j.size() * sizeof(journal_entry)), 0, &suppliers, &customers}});
  ASSERT_EQ(out.size(), std::size(cases) * sizeof(journal_entry));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].note.number);
    journal_entry e;
    std::memcpy(&e, out.data() + i * sizeof e, sizeof e);
    EXPECT_EQ(harness::by_value(e.partner), cases[i].want);
    e.partner = j[i].partner;
    EXPECT_EQ(std::memcmp(&e, &j[i], sizeof e), 0) << "nothing else changes";
  }
}

// The side a line's accounts name, read from the packed codes' leading
// digits: the debit account first, then the credit account.
TEST(Combiner, JournalLineSideByItsAccountsFirstTwoCharacters) {
  struct Case {
    const char* debit;
    const char* credit;
    JournalPartner want;
  } const cases[] = {
      {"401", "5121", JournalPartner::supplier},   {"4011", "5121", JournalPartner::supplier},
      {"408", "121", JournalPartner::supplier},    {"411", "707", JournalPartner::customer},
      {"4111", "707", JournalPartner::customer},   {"419", "5121", JournalPartner::customer},
      {"5121", "401", JournalPartner::supplier},   {"5121", "4118", JournalPartner::customer},
      {"4111", "401", JournalPartner::customer},   {"401", "4111", JournalPartner::supplier},
      {"4", "42", JournalPartner::none},           {"4426", "4427", JournalPartner::none},
      {"1401", "3401", JournalPartner::none},      {"999999999", "041", JournalPartner::none},
      {"", "", JournalPartner::none},              {"42", "40", JournalPartner::supplier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debit) + " / " + c.credit);
    journal_entry e = builders::make_note({1, c.debit, c.credit, 10}, 1, 2026);
    EXPECT_EQ(journal_partner_side(e), c.want);
  }
}

// The invoices with fiscal receipt are cumulated with the customer
// invoices, and the open items of both sides close the range.
TEST(Combiner, MonthStepsCoverEveryKindOfFile) {
  std::vector<std::string> customer_invoice_files;
  for (const MonthStep& step : kMonthSteps) {
    if (step.option == 8) customer_invoice_files.push_back(step.tmpl);
    EXPECT_EQ(step.closing_items, step.tmpl == std::string(nume_FS) || step.tmpl == std::string(nume_CS)) << step.tmpl;
  }
  EXPECT_EQ(customer_invoice_files, (std::vector<std::string>{nume_CF, nume_CG}));
}

TEST(Combiner, UnitsAreListedByFiscalCodeThenCode) {
  std::vector<UnitEntry> list;
  insert_unit(list, {7, 300, "C", 'N'});
  insert_unit(list, {9, 100, "A", 'N'});
  insert_unit(list, {3, 300, "B", 'N'});
  insert_unit(list, {5, 100, "A2", 'N'});
  std::vector<uint16_t> codes;
  for (const UnitEntry& u : list) codes.push_back(u.code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{5, 9, 3, 7}));
}

}  // namespace

namespace {

// Journal lines of the note numbers given (0: an empty record).
std::vector<uint8_t> journal_of(const std::vector<uint16_t>& numbers) {
  std::vector<uint8_t> out(numbers.size() * sizeof(journal_entry), 0);
  for (size_t i = 0; i < numbers.size(); ++i) {
    out[i * sizeof(journal_entry) + 4] = static_cast<uint8_t>(numbers[i]);
    out[i * sizeof(journal_entry) + 5] = static_cast<uint8_t>(numbers[i] >> 8);
  }
  return out;
}

}  // namespace

// The first unit keeps its note numbers; a later one's take, in their
// order, the numbers above the highest so far, past the partner notes 905
// and 915, which stay; numbers past the field are refused. Numbered as the
// records are laid, a unit whose numbers come in order (a note met again
// included) gets the same numbers; one whose numbers do not is found out,
// and so is one past the field.
TEST(Combiner, EachUnitsNotesAreNumberedApart) {
  using namespace utilities;
  struct Case {
    const char* what;
    std::vector<std::vector<uint16_t>> units;  // each unit's journal, in order
    std::vector<utilities::NumberMap> want;
    bool fits;
    bool in_order;  // every unit's numbers can be given as they are laid
  } const cases[] = {
      {"two units of notes 1 and 2", {{2, 1, 2, 0}, {1, 2, 2}}, {{}, {{1, 3}, {2, 4}}}, true, true},
      {"partner notes stay, never given", {{903, 905, 915}, {1, 2, 3, 905, 915}}, {{}, {{1, 904}, {2, 906}, {3, 907}}}, true, true},
      {"a third unit after both", {{5}, {7}, {1}}, {{}, {{7, 6}}, {{1, 7}}}, true, true},
      {"a note met again, partner notes between", {{4}, {2, 905, 3, 2, 0, 3}}, {{}, {{2, 5}, {3, 6}}}, true, true},
      {"a later unit's notes out of order", {{4}, {2, 3, 1, 2}}, {{}, {{1, 5}, {2, 6}, {3, 7}}}, true, false},
      {"past 65535", {{65534}, {1, 2}}, {{}, {}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t highest = 0, laid_highest = 0;
    bool fits = true, laid_fits = true, in_order = true;
    for (size_t i = 0; i < c.units.size(); ++i) {
      const std::vector<uint8_t> j = journal_of(c.units[i]);
      NumberMap got;
      fits = number_apart(kMonthSteps[0], j, i == 0, highest, got) && fits;
      if (c.fits) {
        EXPECT_EQ(got, c.want[i]) << i;
      }
      // What was laid counts only when the whole unit could be numbered so.
      NumbersAsLaid laid(kMonthSteps[0], i == 0, laid_highest);
      std::vector<uint32_t> given, want;
      for (uint16_t n : c.units[i]) {
        given.push_back(laid(n));
        const auto it = std::lower_bound(got.begin(), got.end(), std::make_pair(uint32_t{n}, uint32_t{0}));
        want.push_back(it != got.end() && it->first == n ? it->second : n);
      }
      laid_fits = !laid.run_out() && laid_fits;
      in_order = !laid.out_of_order() && in_order;
      if (!laid.failed()) {
        EXPECT_EQ(given, want) << i;
        laid_highest = laid.highest();
        EXPECT_EQ(laid_highest, highest) << i;
      }
    }
    EXPECT_EQ(fits, c.fits);
    EXPECT_EQ(laid_fits, c.fits);
    EXPECT_EQ(in_order, c.in_order);
  }
}

namespace {

template <class R>
std::vector<uint8_t> file_of(const std::vector<R>& records) {
  const auto* p = reinterpret_cast<const uint8_t*>(records.data());
  return {p, p + records.size() * sizeof(R)};
}

// The documents of each record of a cumulated month file, as
// "partner:type:number" (a payment's: the documents it settles).
std::vector<std::string> documents_in(const utilities::MonthStep& step, const std::vector<uint8_t>& out) {
  std::vector<std::string> docs;
  const bool counted = step.record_size == 0;
  const uint16_t slots = counted ? static_cast<uint16_t>(out[0] | out[1] << 8) : 0;
  const uint32_t size = utilities::month_record_size(step, slots);
  for (size_t at = counted ? 2 : 0; at + size <= out.size(); at += size) {
    const uint8_t* r = out.data() + at;
    std::string text = std::to_string(r[0] | r[1] << 8);
    auto add = [&](int type_at, int number_at) {
      uint32_t n;
      std::memcpy(&n, r + number_at, sizeof n);
      text += ":" + std::to_string(r[type_at]) + ":" + std::to_string(n);
    };
    if (!counted)
      add(step.type_at, step.document_at);
    else
      for (uint32_t k = 0; k < slots; ++k)
        if (r[step.counted_base + 5 * k]) add(static_cast<int>(step.counted_base + 5 * k), static_cast<int>(step.counted_base + 5 * k + 1));
    docs.push_back(text);
  }
  return docs;
}

}  // namespace

// Supplier 5 of the first unit and 7 of the second are one firm, partner 1
// of the result; 8 of the second is a firm of its own, partner 2. The
// second unit's invoices 10 (January) and 20 (February, paid in March, as
// the first unit's invoice 20 is) clash with the first unit's: they take 21
// and 22, above the highest number of the partner's invoices, in every
// file that names them; its invoice 12, its fiscal receipt 10, partner 2's
// invoice 10 and its open item of last year's invoice 3 keep their numbers,
// as all the first unit's do. Whatever the order the files come in, the
// numbers are the same.
TEST(Combiner, ClashingDocumentsOfASecondUnitTakeNumbersOfTheirOwnInEveryFile) {
  using namespace utilities;
  using builders::LineValues;
  using builders::OpenItemValues;
  CodeMap first, second;
  first.add(5, 1);
  second.add(7, 1);
  second.add(8, 2);
  const MonthStep &items = kMonthSteps[2], &lines = kMonthSteps[3], &payments = kMonthSteps[4];
  struct File {
    const MonthStep* step;
    int month;
    std::vector<uint8_t> unit[2];
    std::vector<std::string> want;  // the result's records
  };
  auto pay = [](uint16_t code, std::vector<paid_document> docs) {
    const std::string f = builders::supplier_payments_file(3, {{code, 100, std::move(docs)}});
    return std::vector<uint8_t>(f.begin() + 2, f.end());
  };
  const File files[] = {
      {&lines, 1,
       {file_of<supplier_document>({builders::supplier_line(LineValues{.partner = 5, .number = 10}),
                                    builders::supplier_line(LineValues{.partner = 5, .number = 10, .line = 2}),
                                    builders::supplier_line(LineValues{.partner = 5, .number = 11}),
                                    builders::supplier_line(LineValues{.partner = 5, .number = 20}),
                                    builders::supplier_line(LineValues{.partner = 5, .number = 0})}),
        file_of<supplier_document>({builders::supplier_line(LineValues{.partner = 7, .number = 10}),
                                    builders::supplier_line(LineValues{.partner = 7, .number = 10, .line = 2}),
                                    builders::supplier_line(LineValues{.partner = 7, .type = 7, .number = 10}),
                                    builders::supplier_line(LineValues{.partner = 8, .number = 10}),
                                    builders::supplier_line(LineValues{.partner = 7, .number = 12})})},
       {"1:1:10", "1:1:10", "1:1:11", "1:1:20", "1:1:0", "1:1:21", "1:1:21", "1:7:10", "2:1:10", "1:1:12"}},
      {&lines, 2, {{}, file_of<supplier_document>({builders::supplier_line(LineValues{.partner = 7, .number = 20})})},
       {"1:1:22"}},
      {&items, 3,
       {file_of<supplier_open_item>({builders::make_supplier_item(OpenItemValues{.partner = 5, .number = 20})}),
        file_of<supplier_open_item>({builders::make_supplier_item(OpenItemValues{.partner = 7, .number = 20}),
                                     builders::make_supplier_item(OpenItemValues{.partner = 7, .number = 3})})},
       {"1:1:20", "1:1:22", "1:1:3"}},
      {&payments, 3, {pay(5, {{1, 20}}), pay(7, {{1, 20}, {1, 3}, {7, 10}})}, {"1:1:20", "1:1:22:1:3:7:10"}},
  };
  auto numbering = [&](bool reversed, bool leave_out = false) {
    DocumentNumbering d(2);
    if (leave_out) d.leave_out_single({first, second});
    for (size_t f = 0; f < std::size(files); ++f) {
      const File& file = files[reversed ? std::size(files) - 1 - f : f];
      for (size_t u = 0; u < 2; ++u)
        d.add(*file.step, file.step->record_size ? 0 : 3, file.unit[reversed ? 1 - u : u], reversed ? 1 - u : u,
              reversed == (u == 0) ? second : first);
    }
    EXPECT_TRUE(d.number_apart(kDocumentLimit));
    return d;
  };
  const DocumentNumbering d = numbering(false);
  EXPECT_EQ(d.renumbered(), 2u);
  EXPECT_TRUE(d.map(0).empty());
  EXPECT_EQ(d.map(1), (DocumentMap{{document_key(7, 1, 10), 21}, {document_key(7, 1, 20), 22}}));
  EXPECT_EQ(numbering(true).map(1), d.map(1));
  // Leaving out partner 2's documents, which only one code brings, changes nothing.
  EXPECT_EQ(numbering(false, true).map(1), d.map(1));
  EXPECT_EQ(numbering(false, true).renumbered(), 2u);
  for (const File& f : files) {
    SCOPED_TRACE(f.step->tmpl + std::to_string(f.month));
    const uint16_t slots = f.step->record_size ? 0 : 3;
    const std::vector<uint8_t> out = cumulate_month(
        *f.step, {{f.unit[0], slots, &first, nullptr, nullptr, &d.map(0)}, {f.unit[1], slots, &second, nullptr, nullptr, &d.map(1)}});
    EXPECT_EQ(documents_in(*f.step, out), f.want);
  }
}

namespace {

// Supplier invoice lines of two units, as (partner, number), numbered
// apart under the units' code maps, leaving out single partners or not.
utilities::DocumentNumbering number_invoices(const utilities::CodeMap (&maps)[2],
                                             const std::vector<std::pair<uint16_t, uint32_t>> (&units)[2],
                                             bool leave_out) {
  using namespace utilities;
  DocumentNumbering d(2);
  std::vector<uint8_t> lines[2];
  for (size_t u = 0; u < 2; ++u) {
    std::vector<supplier_document> records;
    for (const auto& [partner, number] : units[u])
      records.push_back(builders::supplier_line(builders::LineValues{.partner = partner, .number = number}));
    lines[u] = file_of<supplier_document>(records);
  }
  auto see = [&] {
    for (size_t u = 0; u < 2; ++u) d.add(kMonthSteps[3], 0, lines[u], u, maps[u]);
  };
  if (leave_out)
    d.see_leaving_out_single({maps[0], maps[1]}, see);
  else
    see();
  EXPECT_TRUE(d.number_apart(kDocumentLimit));
  return d;
}

}  // namespace

// Documents of a partner that one code alone brings into the result are
// left out of the numbering, which changes nothing: two codes of one unit
// that are one firm clash as two units' would (the second code's invoice
// 10 takes 12); a code a unit's map lacks stays as it is and clashes with
// the partner a map gives that code (unit 0's supplier 4, absent from its
// map, is unit 1's supplier 7 in the result), which makes leaving out
// unsound: everything is seen again.
TEST(Combiner, DocumentsOfSinglePartnersAreLeftOutSoundly) {
  using namespace utilities;
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> maps[2];
    std::vector<std::pair<uint16_t, uint32_t>> units[2];
    DocumentMap want;  // the second unit's
  } const cases[] = {
      {"two codes of one unit", {{{3, 3}}, {{8, 1}, {9, 1}}}, {{{3, 10}}, {{8, 10}, {9, 10}, {9, 11}}},
       {{document_key(9, 1, 10), 12}}},
      {"a code a map lacks", {{{5, 1}}, {{7, 4}}}, {{{4, 10}}, {{7, 10}}}, {{document_key(7, 1, 10), 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodeMap maps[2];
    for (size_t u = 0; u < 2; ++u)
      for (const auto& [from, to] : c.maps[u]) maps[u].add(from, to);
    for (bool leave_out : {false, true}) {
      const DocumentNumbering d = number_invoices(maps, c.units, leave_out);
      EXPECT_TRUE(d.map(0).empty()) << leave_out;
      EXPECT_EQ(d.map(1), c.want) << leave_out;
    }
  }
}

// A new number past what the side's numbers hold (the 32 bits of either
// ledger's field) is refused.
TEST(Combiner, ANewDocumentNumberPastTheLimitIsRefused) {
  using namespace utilities;
  using builders::LineValues;
  using builders::OpenItemValues;
  struct Case {
    const char* what;
    uint32_t number;
    uint32_t limit;
    bool fits;
    uint32_t given;
  } const cases[] = {
      {"customers: 32 bits", 999999999, kDocumentLimit, true, 1000000006},
      {"customers: past 32 bits", 0xFFFFFFFF, kDocumentLimit, false, 0},
      {"suppliers: 32 bits", 999999999, kDocumentLimit, true, 1000000006},
      {"suppliers: past 32 bits", 0xFFFFFFFF, kDocumentLimit, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodeMap first, second;
    first.add(17, 3);
    second.add(4, 3);
    const std::vector<uint8_t> invoices = file_of<customer_invoice>(
        {builders::invoice_line(LineValues{.partner = 17, .number = c.number}),
         builders::invoice_line(LineValues{.partner = 17, .number = 1000000005})});  // beyond: not counted
    const std::vector<uint8_t> items =
        file_of<customer_open_item>({builders::make_customer_item(OpenItemValues{.partner = 4, .number = c.number})});
    DocumentNumbering d(2);
    d.add(kMonthSteps[6], 0, invoices, 0, first);
    d.add(kMonthSteps[5], 0, items, 1, second);
    EXPECT_EQ(d.number_apart(c.limit), c.fits);
    if (c.fits) {
      EXPECT_EQ(d.map(1), (DocumentMap{{document_key(4, 1, c.number), c.given}}));
    } else {
      EXPECT_TRUE(d.map(1).empty());
      EXPECT_EQ(d.renumbered(), 0u);
    }
  }
}
