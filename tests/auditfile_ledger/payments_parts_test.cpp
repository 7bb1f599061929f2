// The parts of the payments steps: the partner identifiers, the ledger
// folders, the partner look-up by rank, the rule that makes an entry a
// payment, and the dates of the quarter totals.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "auditfile/ledger/payment_totals.h"
#include "auditfile/ledger/payments.h"
#include "builders/partner_builders.h"
#include "toolkit/account_code.h"

namespace {

using namespace ledger;

// Value-initialising the record zeroes every field not set here, so an identifier can depend only
// on the code, the fiscal code and the type. The name is a constant because these tests never
// check it.
payment_partner_record partner(uint16_t code, const char* fiscal, uint16_t type) {
  payment_partner_record p{};
  p.code = code;
  builders::put_text(p.name, "X");
  builders::put_text(p.fiscal_code, fiscal);
  p.type = type;
  return p;
}

// A payment names its partner as the master data do: the occasional
// customers by the fixed code, a supplier without a code by its number.
TEST(PaymentPartnerId, TheMasterDataIdentifier) {
  struct Case {
    const char* name;
    const char* fiscal;
    // The type picks the form. Rows of type 0 or 1 give 00 and the digits, 03 and a personal code,
    // or the fallback for an unusable code; types 2 and 5 give 01 and the text, type 4 gives 02,
    // and types 3 and 7 give a bare 0.
    uint16_t type;
    const char* customer;  // CustomerID
    // Differs from the customer's only where a type 0 or 1 code is unusable: customers then share
    // one fixed identifier, while a supplier gets 03 and its own number.
    const char* supplier;  // SupplierID
  } cases[] = {
      {"company with RO", "RO87654321", 1, "0087654321", "0087654321"},
      {"company, digits", "12345674", 0, "0012345674", "0012345674"},
      {"personal code", "1780304000127", 1, "031780304000127", "031780304000127"},
      {"R first is never a personal code", "RO00000000001", 1, "0000000000001", "0000000000001"},
      {"a first digit of 0", "0123", 1, "000123", "000123"},
      {"blank code: occasional customers", "", 0, "080000000000000", "0342"},
      {"other letters", "XY123", 1, "080000000000000", "0342"},
      {"EU, country prefix kept", "DE123456789", 2, "01DE123456789", "01DE123456789"},
      {"EU of type 5", "FR 12 345", 5, "01FR 12 345", "01FR 12 345"},
      {"outside the EU", "US12-3456", 4, "02US12-3456", "02US12-3456"},
      {"outside the EU, country alone", "CH", 4, "02CH42", "02CH42"},
      {"kept out of the file: no partner", "MD", 3, "0", "0"},
      {"foreign without an identifier", "GB&<1>", 7, "0", "0"},
      {"escaped whole", "GB&<1>", 4, "02GB&amp;&lt;1&gt;", "02GB&amp;&lt;1&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The code 42 is what shows at the end of 0342 and 02CH42, the rows where the fiscal code
    // alone identifies nobody.
    payment_partner_record p = partner(42, c.fiscal, c.type);
    PartnerIdText cid = payment_partner_id(&p, false);
    PartnerIdText sid = payment_partner_id(&p, true);
    // The text is cut by its own len, so a wrong length fails here as surely as a wrong character.
    EXPECT_EQ(std::string(cid.text, static_cast<size_t>(cid.len)), c.customer);
    EXPECT_EQ(std::string(sid.text, static_cast<size_t>(sid.len)), c.supplier);
  }
}

TEST(PaymentPartnerId, ACodePaddedWithNulsEndsAtTheFirst) {
  payment_partner_record p = partner(42, "", 2);
  // Clears whatever put_text left in the field, so that the five characters copied next are
  // followed by nuls up to its end.
  std::memset(p.fiscal_code, 0, sizeof p.fiscal_code);
  std::memcpy(p.fiscal_code, "DE123", 5);
  PartnerIdText eu = payment_partner_id(&p, false);
  EXPECT_EQ(std::string(eu.text, static_cast<size_t>(eu.len)), "01DE123");
  p.type = 4;
  // The nul replaces the 1 of DE123 and leaves 23 behind it. Reading past the first nul would
  // bring those digits back; stopping there leaves DE alone, which takes the partner's code and
  // gives 02DE42.
  p.fiscal_code[2] = '\0';  // the country alone
  PartnerIdText other = payment_partner_id(&p, true);
  EXPECT_EQ(std::string(other.text, static_cast<size_t>(other.len)), "02DE42");
}

// A side without a partner holds "0", never the unit's own "00" code,
// which names the unit where it is its own partner.
TEST(PaymentPartnerId, WithoutPartnerZero) {
  for (const bool supplier : {false, true}) {
    // A null record is what caut_cl and caut_fr return for a code they do not hold, and it must
    // give the single character 0 on both sides.
    PartnerIdText id = payment_partner_id(nullptr, supplier);
    EXPECT_EQ(std::string(id.text, static_cast<size_t>(id.len)), "0");
  }
}

// Payments, notes and ledger records are matched on their amounts in
// whole hundredths, halves away from zero.
TEST(WholeHundredths, HalvesAwayFromZero) {
  struct Case {
    // Already counted in hundredths, perhaps with a fraction: 12345.49 becomes 12345 and is not
    // multiplied by 100.
    double amount;
    int64_t hundredths;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.49999999999999994, 0},  // the double just below a half
      {0.5, 1},
      {-0.5, -1},
      {1.4999999999999998, 1},
      {2.5, 3},
      {-2.5, -3},
      {12345.49, 12345},
      {-12345.51, -12346},
      {123456789012.5, 123456789013},
      {4503599627370495.5, 4503599627370496},  // 2^52 - 1/2
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1, whole already
      {-9007199254740993.0, -9007199254740992},  // below -2^53: the nearest double
  };
  // Adding a half and cutting the fraction would fail two of these rows: 0.49999999999999994 + 0.5
  // rounds to 1.0 in a double, and 4503599627370497 + 0.5 rounds to the even 4503599627370498.
  for (const Case& c : cases) EXPECT_EQ(whole_hundredths(c.amount), c.hundredths) << c.amount;
}

TEST(LedgerFolders, VersionFiveLiesBesideTheUnitOthersInTheCurrentFolder) {
  struct Case {
    // The high four bits are the customer ledger's version, the low four the supplier ledger's:
    // 0x46 gives customers a folder by its 4 and suppliers none by its 6.
    uint8_t versions;
    const char* pathd;
    // The folder above the unit's is swapped for CST5 or SPL5 and the unit's own name kept, so
    // GLX70\DEMO becomes CST5\DEMO. An empty text stands for the current folder.
    const char* customers;
    const char* suppliers;
  } cases[] = {
      {0x55, "C:\\GLX70\\0001\\", "C:\\CST5\\0001\\", "C:\\SPL5\\0001\\"},
      {0x55, "D:\\CONTA\\GLX70\\DEMO\\", "D:\\CONTA\\CST5\\DEMO\\", "D:\\CONTA\\SPL5\\DEMO\\"},
      {0x62, "C:\\GLX70\\0001\\", "", ""},
      {0x46, "C:\\GLX70\\0001\\", "C:\\CST5\\0001\\", ""},  // customer 4 counts as 5
      {0x71, "C:\\GLX70\\0001\\", "C:\\CST5\\0001\\", "C:\\SPL5\\0001\\"},  // 7 and 1 count as 5
      {0x00, "C:\\GLX70\\0001\\", "C:\\CST5\\0001\\", "C:\\SPL5\\0001\\"},
      {0x55, "C:\\0001\\", "C:\\0001\\", "C:\\0001\\"},  // no folder above the unit's but the drive
  };
  for (const Case& c : cases) {
    // The version byte is traced in decimal, so a failure in a 0x55 row reads 85.
    SCOPED_TRACE(std::to_string(c.versions) + " " + c.pathd);
    LedgerFolders f = ledger_folders(c.versions, c.pathd);
    EXPECT_EQ(f.customers, c.customers);
    EXPECT_EQ(f.suppliers, c.suppliers);
  }
}

TEST(PaymentPartners, ACodeHeldTwiceFindsTheLowerRankThenTheFirstRead) {
  PaymentPartners p;
  // Three customers share code 5. A wins over B by rank, 3 against 9, and over C, of the same
  // rank, by being read first.
  p.add_customer(builders::make(builders::CustomerValues{.code = 5, .name = "B", .name_rank = 9}));
  p.add_customer(builders::make(builders::CustomerValues{.code = 5, .name = "A", .name_rank = 3}));
  p.add_customer(builders::make(builders::CustomerValues{.code = 5, .name = "C", .name_rank = 3}));
  p.add_customer(builders::make(builders::CustomerValues{.code = 0, .name = "EMPTY"}));
  p.add_supplier(builders::make(builders::SupplierValues{.code = 5, .name = "S", .category = 0x0A, .ordinal = 1}));
  p.add_supplier(builders::make(builders::SupplierValues{.code = 65535, .name = "LAST", .ordinal = 2}));
  // Duplicates stay in the work list even though the look-up returns just one of them: three
  // customers and two suppliers make five.
  EXPECT_EQ(p.work().size(), 5u);  // the empty record is skipped
  ASSERT_NE(p.caut_cl(5), nullptr);
  EXPECT_EQ(p.caut_cl(5)->name[0], 'A');
  ASSERT_NE(p.caut_fr(5), nullptr);
  EXPECT_EQ(p.caut_fr(5)->name[0], 'S');
  // 0x0A is binary 1010, whose low three bits are 010, hence 2.
  EXPECT_EQ(p.caut_fr(5)->type, 2);  // the category's low three bits
  EXPECT_NE(p.caut_fr(65535), nullptr);
  // Customers and suppliers are looked up apart: 65535, the highest code a record can hold, was
  // added as a supplier only.
  EXPECT_EQ(p.caut_cl(65535), nullptr);
  EXPECT_EQ(p.caut_cl(0), nullptr);
  EXPECT_EQ(p.caut_fr(6), nullptr);
}

// The work record holds the account's digits packed, whichever account
// the partner before had.
TEST(PaymentPartners, EachWorkRecordHoldsItsOwnAccountPacked) {
  PaymentPartners p;
  // The repeats, the shorter 411 and the return to 4111 would expose an account carried over from
  // the record before; 0 must pack as the text 0 does.
  const uint32_t accounts[] = {4111, 4111, 411, 4111, 0, 461};
  uint16_t code = 1;
  for (uint32_t a : accounts) p.add_customer(builders::make(builders::CustomerValues{.code = code++, .account = a}));
  p.add_supplier(builders::make(builders::SupplierValues{.code = 1, .account = 401}));
  p.add_supplier(builders::make(builders::SupplierValues{.code = 2, .account = 461}));
  const char* packed[] = {"4111", "4111", "411", "4111", "0", "461", "401", "461"};
  ASSERT_EQ(p.work().size(), std::size(packed));
  for (size_t i = 0; i < std::size(packed); ++i) {
    // Copied to a local first because EXPECT_EQ binds references to its arguments, and a reference
    // cannot bind to a packed field.
    const uint32_t account = p.work()[i].account;  // a field of a packed record
    EXPECT_EQ(account, impachetez_cont(packed[i])) << i;
  }
}

TEST(PaymentPartners, KeepingCodesOnlyKnowsTheCodesTheRecordsDo) {
  PaymentPartners records, codes(PaymentPartners::Keep::codes);
  // Both objects get the same calls in the same order, so any difference below comes from the Keep
  // mode alone.
  for (PaymentPartners* p : {&records, &codes}) {
    p->add_customer(builders::make(builders::CustomerValues{.code = 5, .name = "B", .name_rank = 9}));
    p->add_customer(builders::make(builders::CustomerValues{.code = 5, .name = "A", .name_rank = 3}));
    p->add_customer(builders::make(builders::CustomerValues{.code = 0, .name = "EMPTY"}));
    p->add_customer(builders::make(builders::CustomerValues{.code = 7, .name = "C"}));
    p->add_supplier(builders::make(builders::SupplierValues{.code = 65535, .name = "LAST", .ordinal = 2}));
  }
  // The count is of records, not of distinct codes: 5 twice, 7 and 65535 make four, and the record
  // of code 0 is left out.
  EXPECT_EQ(codes.kept(), 4u);
  EXPECT_EQ(records.kept(), 4u);
  EXPECT_TRUE(codes.work().empty());
  // The counter is wider than the code: a uint16_t would wrap from 65535 to 0 and the loop would
  // never end.
  for (uint32_t code = 0; code <= 65535; ++code) {
    SCOPED_TRACE(code);
    // ASSERT rather than EXPECT, so a broken look-up stops at its first wrong code instead of
    // reporting up to 65536 of them.
    ASSERT_EQ(codes.has_customer(static_cast<uint16_t>(code)), records.caut_cl(static_cast<uint16_t>(code)) != nullptr);
    ASSERT_EQ(codes.has_supplier(static_cast<uint16_t>(code)), records.caut_fr(static_cast<uint16_t>(code)) != nullptr);
  }
}

TEST(PaymentRule, EntriesInUseWithTheirPartnersArePaymentsCountedBySide) {
  PaymentPartners p;
  // Customer 1 and supplier 2 are the only partners held. A code of 0 on an entry means no partner
  // and still makes a payment; any other code not held refuses it.
  p.add_customer(builders::make(builders::CustomerValues{.code = 1}));
  p.add_supplier(builders::make(builders::SupplierValues{.code = 2}));
  struct Case {
    uint8_t reg, side;
    uint16_t supplier, customer;
    EntryFate fate;
    double debit, credit;  // of an amount of 100
  } cases[] = {
      {0, 1, 0, 0, EntryFate::empty, 0, 0},
      {4, 1, 0, 0, EntryFate::empty, 0, 0},  // only the low two bits count
      // A receipt (side 1) credits its counter account, every other entry
      // debits it: each counts on the side its line is written on.
      {1, 1, 0, 1, EntryFate::payment, 0, 100},
      {2, 2, 2, 0, EntryFate::payment, 100, 0},
      {3, 2, 2, 1, EntryFate::payment, 100, 0},
      {1, 0, 0, 0, EntryFate::payment, 100, 0},  // written as a debit, counted as one
      {2, 3, 0, 0, EntryFate::payment, 100, 0},
      {2, 5, 0, 0, EntryFate::payment, 0, 100},  // 5: low bits 1
      {2, 2, 3, 0, EntryFate::no_supplier, 0, 0},
      {1, 1, 0, 3, EntryFate::no_customer, 0, 0},
      {1, 1, 2, 3, EntryFate::no_customer, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reg) + "/" + std::to_string(c.side) + " " + std::to_string(c.supplier) + "/" +
                 std::to_string(c.customer));
    // Starts from a zeroed entry in each case, so nothing carries over from the row before.
    cash_bank_entry e{};
    e.register_kind = c.reg;
    e.side = c.side;
    e.supplier_code = c.supplier;
    e.customer_code = c.customer;
    e.amount = 10000;
    EXPECT_EQ(check_entry(e, p), c.fate);
    PaymentTotals t;
    // Only an entry judged a payment is added, so the refused and empty rows check that a fresh
    // total starts at zero on both sides.
    if (c.fate == EntryFate::payment) t.add(e);
    // The table is in lei and the totals in hundredths: the entry's 10000 matches the table's 100
    // once multiplied.
    EXPECT_EQ(t.debit, c.debit * 100);
    EXPECT_EQ(t.credit, c.credit * 100);
  }
}

TEST(PaymentPeriod, TheDefaultIsTheQuarterOfThePassedMonth) {
  struct Case {
    unsigned month;
    // A key is the date written as one number, year, month, day, so that 20260331 sorts before
    // 20260401.
    unsigned long from, to;
  } cases[] = {
      {3, 20260101, 20260331}, {6, 20260401, 20260630}, {9, 20260701, 20260930}, {12, 20261001, 20261231},
  };
  for (const Case& c : cases) {
    PaymentPeriod p = quarter_period(c.month, 2026);
    EXPECT_EQ(p.from.key(), c.from);
    EXPECT_EQ(p.to.key(), c.to);
  }
}

TEST(PaymentPeriod, TypedDatesMustBeDaysOfTheirMonth) {
  struct Case {
    const char* text;
    // Zero can serve as the mark of a refusal because no real date has that key.
    unsigned long want;  // 0: refused
  } cases[] = {
      {"010426", 20260401}, {"310126", 20260131}, {"290224", 20240229}, {"290225", 0}, {"310225", 0},
      {"310426", 0},        {"000126", 0},        {"011326", 0},        {"010026", 0}, {"01042", 0},
      {"0104266", 0},       {"01a426", 0},        {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PeriodDate d;
    bool ok = parse_period_date(c.text, d);
    EXPECT_EQ(ok, c.want != 0);
    // The date is read only after a success; what a refused text leaves in it is not tested.
    if (ok) {
      EXPECT_EQ(d.key(), c.want);
    }
  }
  // The dates are given day, month, year, while holds takes year, month, day. Both ends belong to
  // the period: the 15th and the 31st are in, the 14th and April 1st are out.
  PaymentPeriod p{{15, 3, 2026}, {31, 3, 2026}};
  EXPECT_FALSE(p.holds(2026, 3, 14));
  EXPECT_TRUE(p.holds(2026, 3, 15));
  EXPECT_TRUE(p.holds(2026, 3, 31));
  EXPECT_FALSE(p.holds(2026, 4, 1));
}

}  // namespace
