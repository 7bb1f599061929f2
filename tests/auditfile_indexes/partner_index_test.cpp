// Partner indexes: the searches by halving and entry by entry, the
// comparators' orders, and which records each builder keeps.
#include "auditfile/indexes/partner_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <random>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "auditfile/indexes/ledger_indexes.h"
#include "builders/partner_builders.h"
#include "tests/harness/by_value.h"

namespace {

using namespace auditfile;

using builders::make;

// Checks the sorted indexes built over the partner files, the searches in them and the comparators
// that define their orders. An index entry holds a key and the position of its record in the file,
// so tests compare positions to see which record was kept and where it landed. The searches report
// through the globals NEGASIT and LOC as well as by return value, and the comparators take no
// arguments but read two entries through the globals bz1 and bz2, which must be set before a call.
// The helper here numbers keys in the order given, so callers pass them ascending for the search
// by halving.
std::vector<code_entry> code_index(std::vector<uint16_t> keys) {
  std::vector<code_entry> v;
  // The size before the push is the new entry's own position, so record numbers run 0, 1, 2 along
  // with the keys.
  for (uint16_t k : keys) v.push_back({k, static_cast<uint16_t>(v.size())});
  return v;
}

TEST(SearchByHalving, EdgeCases) {
  struct Case {
    std::vector<uint16_t> keys;
    uint16_t code;
    // 0 when the code was found, 1 when it was not.
    uint8_t negasit;
    // Position of the match, or the place where the missing code would have to be inserted to keep
    // the order.
    uint32_t loc;
  };
  // For 25 among 10 to 50 the place is 2, since 10 and 20 lie below it. The keys 40000 and 65535
  // would be negative as signed 16-bit numbers and would break the ascending order.
  const Case cases[] = {
      {{}, 7, 1, 0},                          // empty index: nothing probed
      {{10, 20, 30, 40, 50}, 5, 1, 0},        // below every key
      {{10, 20, 30, 40, 50}, 60, 1, 5},       // above every key: the count
      {{10, 20, 30, 40, 50}, 25, 1, 2},       // between: the insertion index
      {{10, 20, 30, 40, 50}, 10, 0, 0},       // first
      {{10, 20, 30, 40, 50}, 30, 0, 2},       // middle
      {{10, 20, 30, 40, 50}, 50, 0, 4},       // last
      {{42}, 42, 0, 0},                       // one entry
      {{42}, 41, 1, 0},
      {{42}, 43, 1, 1},
      {{1, 40000, 65535}, 65535, 0, 2},       // keys compared unsigned
      {{1, 40000, 65535}, 50000, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " among " + std::to_string(c.keys.size()) + " keys");
    std::vector<code_entry> index = code_index(c.keys);
    CodeSearch r = caut_furn(index, c.code);
    EXPECT_EQ(r.NEGASIT, c.negasit);
    EXPECT_EQ(r.LOC, static_cast<int32_t>(c.loc));
    // Callers may read the outcome from the globals, so these have to agree with the returned
    // structure.
    EXPECT_EQ(NEGASIT, c.negasit);  // the toolkit's globals tell the same
    EXPECT_EQ(LOC, static_cast<int32_t>(c.loc));
    if (c.keys.empty()) {
      EXPECT_EQ(harness::by_value(r.probes), 0u);
      EXPECT_EQ(harness::by_value(r.probed), nullptr);
    }
    if (c.negasit == 0) {
      // The result points into the caller's vector instead of at a copy, so it lasts only as long
      // as the index does.
      EXPECT_EQ(harness::by_value(r.probed), &index[c.loc]);
    }
    EXPECT_EQ(caut_cln(index, c.code).LOC, r.LOC);
  }
}

TEST(SearchByHalving, ProbesAtMostLog2OfTheCountPlusOneEntries) {
  for (uint16_t n = 1; n <= 300; ++n) {
    std::vector<uint16_t> keys;
    // Keys are the even numbers 2 to 2n, which leaves a gap at each odd number to search for.
    for (uint16_t i = 0; i < n; ++i) keys.push_back(static_cast<uint16_t>(2 * i + 2));
    std::vector<code_entry> index = code_index(keys);
    // Each probe at least halves what is left, so 300 entries need at most floor(log2 300) + 1 = 9
    // probes and a single entry needs 1.
    uint32_t bound = static_cast<uint32_t>(std::floor(std::log2(n))) + 1;
    // Runs from below the first key to past the last one, so hits, gaps and both ends are covered
    // for each size.
    for (uint16_t code = 0; code <= 2 * n + 3; ++code) {
      CodeSearch r = search_by_halving(index, code);
      ASSERT_LE(harness::by_value(r.probes), bound) << "n=" << n << " code=" << code;
      // A miss is expected for odd codes, for 0 and for codes above 2n; the remaining even codes
      // are keys.
      ASSERT_EQ(r.NEGASIT, code % 2 == 1 || code == 0 || code > 2 * n ? 1 : 0) << "n=" << n << " code=" << code;
    }
  }
}

TEST(SearchEntryByEntry, TheFirstEntryInRankOrderWins) {
  // File order: code 7 with ordinal 9, code 3 with ordinal 2, code 7 with
  // ordinal 4, code 5 with ordinal 2 (the same rank as code 3, later in the file).
  PartnerFile<supplier_record> f{"26FRDEMO.HHH",
                                  {make(builders::SupplierValues{.code = 7, .name = "B", .ordinal = 9}),
                                   make(builders::SupplierValues{.code = 3, .name = "A", .ordinal = 2}),
                                   make(builders::SupplierValues{.code = 0, .name = "free", .ordinal = 1}),
                                   make(builders::SupplierValues{.code = 7, .name = "C", .ordinal = 4}),
                                   make(builders::SupplierValues{.code = 5, .name = "D", .ordinal = 2})}};
  // Sorted by ordinal, the file positions come out as 1, 4, 3, 0. The free slot has the lowest
  // ordinal, 1, and would stand first if code 0 were not left out.
  RecordVector<rank_entry> q = auditfile::partner_index(f);
  ASSERT_EQ(q.size(), 4u);  // the free slot is not indexed
  EXPECT_EQ(harness::by_value(q[0].code), 3);  // equal ranks keep file order
  EXPECT_EQ(harness::by_value(q[1].code), 5);
  EXPECT_EQ(harness::by_value(q[2].record), 3);
  EXPECT_EQ(harness::by_value(q[3].record), 0);

  struct Case {
    uint16_t code;
    int record;  // -1: not found
  };
  // Code 7 gives record 3, not record 0, because ordinal 4 comes before ordinal 9 in the index
  // although record 0 is earlier in the file. Code 0 is not found, as its slot was not indexed.
  const Case cases[] = {{7, 3}, {3, 1}, {5, 4}, {0, -1}, {8, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    // The three searches go over the same entries and must agree on the entry they return.
    for (const rank_entry* p : {caut(q, c.code), caut_fr(q, c.code), caut_cl(q, c.code)}) {
      EXPECT_EQ(NEGASIT, c.record < 0 ? 1 : 0);
      if (c.record < 0) {
        EXPECT_EQ(p, nullptr);
      } else {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(harness::by_value(p->record), c.record);
      }
    }
  }
  // An empty index gives a null pointer, as a missing code does.
  EXPECT_EQ(caut(std::span<const rank_entry>{}, 7), nullptr);
}

// Each comparator reads its key where the entry holds it and compares it
// unsigned: -1, 0 or 1.
TEST(Comparators, KeysAtTheirPlacesCompareUnsigned) {
  struct Case {
    const char* what;
    Comparator cmp;
    // Raw entry bytes, low byte first: 0x00, 0x80 is 0x8000.
    std::vector<uint8_t> a, b;
    int want;
  };
  // The high-bit cases set 0x8000 against 0x7FFF, which a signed comparison would order the other
  // way round. Bytes outside the key differ on purpose, so a comparator that reads at the wrong
  // place or too far gives another result.
  const Case cases[] = {
      // u16 at the start (fcnf, fcnc); the record number after it does not count
      {"fcnf high bit", fcnf, {0x00, 0x80, 0, 0}, {0xFF, 0x7F, 9, 9}, 1},
      {"fcnc equal", fcnc, {0x34, 0x12, 1, 0}, {0x34, 0x12, 2, 0}, 0},
      {"fcnf smaller", fcnf, {0x01, 0x00, 0, 0}, {0x02, 0x00, 0, 0}, -1},
      // u8 at the start (fcv, fca, fcms)
      {"fcv high bit", fcv, {200, 0, 0}, {100, 9, 9}, 1},
      {"fca equal", auditfile::fca, {7, 1, 0}, {7, 2, 0}, 0},
      {"fcms smaller", fcms, {1, 0, 0}, {2, 0, 0}, -1},
      // u16 at the third byte (fc, fcx); the code before it does not count
      {"fcx rank", fcx, {9, 9, 0x00, 0x80, 0, 0}, {1, 1, 0xFF, 0x7F, 0, 0}, 1},
      {"fc equal ranks", auditfile::fc, {1, 0, 5, 0, 0, 0}, {2, 0, 5, 0, 1, 0}, 0},
      // u32 packed account at the third byte (Fcnd)
      {"Fcnd high bit", Fcnd, {1, 0, 0, 0, 0, 0x80, 0, 0}, {0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, 1},
      {"Fcnd smaller", Fcnd, {9, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 2, 0, 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bz1 = c.a.data();
    bz2 = c.b.data();
    EXPECT_EQ(c.cmp(), c.want);
    // With the entries exchanged the sign must flip, and equal keys must stay 0; a sort depends on
    // this symmetry.
    std::swap(bz1, bz2);
    EXPECT_EQ(c.cmp(), -c.want);
  }
}

TEST(Comparators, OpenItemsAndDocumentsCompareFieldByFieldInTurn) {
  struct Case {
    const char* what;
    open_item_entry a, b;
    int want;
  };
  // The initialisers list supplier, type, number, day, month, year and amount, but the comparison
  // runs supplier, year, month, day, number, type. In the first case the later fields of a are all
  // greater, and the smaller supplier still decides.
  const Case items[] = {
      {"supplier first", {1, 9, 9, 31, 12, 199, 0}, {2, 1, 1, 1, 1, 100, 0}, -1},
      {"then the year", {1, 1, 1, 1, 1, 149, 0}, {1, 9, 9, 31, 12, 99, 0}, 1},
      {"then the month", {1, 1, 1, 31, 2, 126, 0}, {1, 9, 9, 1, 3, 126, 0}, -1},
      {"then the day", {1, 1, 1, 2, 3, 126, 0}, {1, 9, 9, 1, 3, 126, 0}, 1},
      {"then the number", {1, 9, 0x80000000u, 1, 3, 126, 0}, {1, 1, 0x7FFFFFFF, 1, 3, 126, 0}, 1},
      {"then the type", {1, 2, 5, 1, 3, 126, 0}, {1, 3, 5, 1, 3, 126, 0}, -1},
      {"the amount does not count", {1, 2, 5, 1, 3, 126, 10.0}, {1, 2, 5, 1, 3, 126, 20.0}, 0},
  };
  for (const Case& c : items) {
    SCOPED_TRACE(c.what);
    // The comparator sees bare bytes, so the result depends on the layout of the entry as well as
    // on its values.
    bz1 = reinterpret_cast<const uint8_t*>(&c.a);
    bz2 = reinterpret_cast<const uint8_t*>(&c.b);
    EXPECT_EQ(compare_open_items(), c.want);
  }
  struct DocCase {
    const char* what;
    document_entry a, b;
    int want;
  };
  const DocCase docs[] = {
      {"partner first", {0x8000, 1, 1, 1, 0}, {0x7FFF, 9, 9, 9, 0}, 1},
      {"then the type", {5, 1, 9, 9, 0}, {5, 3, 1, 1, 0}, -1},
      {"then the number", {5, 1, 0x80000000u, 1, 0}, {5, 1, 1, 9, 0}, 1},
      {"then the line", {5, 1, 7, 200, 0}, {5, 1, 7, 100, 0}, 1},
      {"the record does not count", {5, 1, 7, 1, 0}, {5, 1, 7, 1, 9}, 0},
  };
  for (const DocCase& c : docs) {
    SCOPED_TRACE(c.what);
    bz1 = reinterpret_cast<const uint8_t*>(&c.a);
    bz2 = reinterpret_cast<const uint8_t*>(&c.b);
    // The supplier and customer comparators are held to one order over the same entry type.
    EXPECT_EQ(fcff(), c.want);
    EXPECT_EQ(fccf(), c.want);
  }
}

TEST(Comparators, NamesCompareAsciiLettersWithoutCaseAndOtherBytesByValue) {
  // The record number is fixed at 0, so two entries made here differ in their names alone.
  auto entry = [](const std::string& s) {
    name_entry e;
    builders::put_text(e.name, s);
    e.record = 0;
    return e;
  };
  struct Case {
    std::string a, b;
    int want;
  };
  // The byte 0x8F is 143 and sorts after Z, which is 90; as a signed character it would be
  // negative and sort before it. The two long names differ from the 22nd character on, beyond the
  // 20 that count.
  const Case cases[] = {
      {"Alfa SRL", "ALFA srl", 0},
      {"alfa", "Beta", -1},
      {"[x", "ax", 1},  // '[' (0x5B) after 'A' (0x41), before 'a' (0x61) if case counted
      {"ABCDEFGHIJKLMNOPQRST-1", "ABCDEFGHIJKLMNOPQRST-2", 0},  // only 20 characters count
      {"\x8f", "Z", 1},  // a code page 852 letter is a byte like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    name_entry a = entry(c.a), b = entry(c.b);
    bz1 = reinterpret_cast<const uint8_t*>(&a);
    bz2 = reinterpret_cast<const uint8_t*>(&b);
    EXPECT_EQ(fcq(), c.want);
    std::swap(bz1, bz2);
    EXPECT_EQ(fcq(), -c.want);
  }
}

TEST(Builders, VehiclesEnterForTheMonthsOfTheirValidity) {
  PartnerFile<vehicle_record> f{"26MSDEMO.HHH", {}};
  auto vehicle = [](uint8_t code, uint16_t from, uint16_t to) {
    auto v = builders::zeroed<vehicle_record>();
    v.code = code;
    v.valid_from = from;
    v.valid_to = to;
    return v;
  };
  // The limits are months times 100, both inclusive, and 0 leaves that side open: 300 to 600
  // covers months 3 to 6. Code 0 is a free slot and stays out although its limits are open.
  f.records = {vehicle(1, 300, 600), vehicle(2, 0, 0), vehicle(3, 0, 400), vehicle(4, 500, 0), vehicle(0, 0, 0)};
  struct Case {
    int month;
    std::vector<uint8_t> codes;
  };
  // The months step across each limit: vehicle 1 enters at 3 and is gone at 7, vehicle 3 is last
  // seen in 4, and vehicle 4 starts in 5.
  const Case cases[] = {
      {1, {2, 3}}, {2, {2, 3}}, {3, {1, 2, 3}}, {4, {1, 2, 3}}, {5, {1, 2, 4}}, {6, {1, 2, 4}}, {7, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("month " + std::to_string(c.month));
    std::vector<uint8_t> got;
    for (const small_code_entry& e : auditfile::vehicle_index(f, c.month)) got.push_back(harness::by_value(e.code));
    EXPECT_EQ(got, c.codes);
  }
}

TEST(Builders, OpenItemsOfKindTwoSortBySupplierThenDateWithTwoDigitYears) {
  using builders::OpenItemValues;
  // Supplier 2 comes first although it is later in the file. Its items 6 and 7 of 8 March share a
  // date and fall in order of number, ahead of item 5 of 9 March.
  PartnerFile<supplier_open_item> f{
      "26FSDEMO.F04",
      {builders::make_supplier_item(OpenItemValues{.partner = 4, .kind = 2, .number = 1, .day = 1, .month = 1, .year = 49}),
       builders::make_supplier_item(OpenItemValues{.partner = 4, .kind = 2, .number = 2, .day = 1, .month = 1, .year = 99}),
       builders::make_supplier_item(OpenItemValues{.partner = 4, .kind = 1, .number = 3, .year = 20}),
       builders::make_supplier_item(OpenItemValues{.partner = 0, .kind = 2, .number = 4, .year = 20}),
       builders::make_supplier_item(OpenItemValues{.partner = 2, .kind = 2, .number = 5, .day = 9, .month = 3, .year = 26}),
       builders::make_supplier_item(OpenItemValues{.partner = 2, .kind = 2, .number = 6, .day = 8, .month = 3, .year = 26}),
       builders::make_supplier_item(OpenItemValues{.partner = 2, .kind = 2, .number = 7, .day = 8, .month = 3, .year = 26})}};
  std::vector<uint32_t> numbers;
  for (const open_item_entry& e : auditfile::open_item_index(f)) numbers.push_back(harness::by_value(e.number));
  // 2049 sorts after 1999; kind 1 and supplier 0 stay out.
  EXPECT_EQ(numbers, (std::vector<uint32_t>{6, 7, 5, 2, 1}));
}

TEST(Builders, DocumentIndexKeepsEveryLineAndSortsLine256WithLine0) {
  using builders::LineValues;
  PartnerFile<supplier_document> f{
      "26FFDEMO.F03",
      {builders::supplier_line(LineValues{.partner = 5, .number = 10, .line = 2}),
       builders::supplier_line(LineValues{.partner = 5, .number = 10, .line = 256}),
       builders::supplier_line(LineValues{.partner = 0, .type = 0, .number = 0, .line = 0}),
       builders::supplier_line(LineValues{.partner = 5, .number = 10, .line = 1}),
       builders::supplier_line(LineValues{.partner = 5, .type = 3, .number = 9, .line = 1}),
       builders::supplier_line(LineValues{.partner = 2, .number = 99, .line = 1})}};
  // Partner 0 is kept here and sorts first, unlike in the partner index, where code 0 is dropped.
  // Record 4 ends up last in spite of its lower number 9, because type 3 is compared before the
  // number.
  RecordVector<document_entry> q = auditfile::document_index(f);
  std::vector<uint16_t> records;
  for (const document_entry& e : q) records.push_back(harness::by_value(e.record));
  EXPECT_EQ(records, (std::vector<uint16_t>{2, 5, 1, 3, 0, 4}));
  EXPECT_EQ(harness::by_value(q[2].line), 0);  // 256 keeps its low byte
}

// Many lines and partners, with large groups and equal keys in plenty:
// each index in the order of its key, equal keys in file order.
TEST(Builders, LargeIndexesAreInKeyOrderWithEqualKeysInFileOrder) {
  // The fixed seed gives the same data on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  PartnerFile<customer_invoice> inv{"26CFDEMO.F01", {}};
  PartnerFile<customer_record> cl{"26CLDEMO.HHH", {}};
  for (int i = 0; i < 20000; ++i) {
    // Partner 7 holds a group larger than the few lines of the others; the
    // codes spread over both of their bytes.
    const uint16_t partner = i % 5 == 0 ? 7 : static_cast<uint16_t>(rng() % 3000 * 21);
    // The 4000 lines of partner 7 share at most 3 x 50 x 4 = 600 different keys, so equal keys are
    // certain. The largest other code is 2999 x 21 = 62979, which still fits 16 bits.
    inv.records.push_back(builders::invoice_line(builders::LineValues{.partner = partner,
                                                                      .type = static_cast<uint8_t>(1 + rng() % 3),
                                                                      .number = static_cast<uint32_t>(rng() % 50),
                                                                      .line = static_cast<uint16_t>(rng() % 4)}));
    // Codes start at 1, so no customer is dropped as a free slot and the index has an entry for
    // each record. The 500 possible ranks reach 499 x 131 = 65369 and repeat often among 20000
    // customers.
    cl.records.push_back(make(builders::CustomerValues{.code = static_cast<uint16_t>(1 + rng() % 60000),
                                                       .name_rank = static_cast<uint16_t>(rng() % 500 * 131)}));
  }
  using Key = std::tuple<uint16_t, uint8_t, uint32_t, uint8_t, uint16_t>;
  std::vector<Key> want;
  for (size_t i = 0; i < inv.records.size(); ++i) {
    const customer_invoice& r = inv.records[i];
    // The line number is cut to its low byte, as the index does. The record's position closes the
    // tuple and makes equal keys sort in file order.
    want.emplace_back(harness::by_value(r.customer_code), harness::by_value(r.document_type),
                      harness::by_value(r.document_number), static_cast<uint8_t>(harness::by_value(r.line_number)),
                      static_cast<uint16_t>(i));
  }
  // No two tuples are equal, thanks to the position, so a plain sort gives the one right order
  // without having to be stable.
  std::sort(want.begin(), want.end());
  std::vector<Key> got;
  for (const document_entry& e : auditfile::document_index(inv))
    got.emplace_back(harness::by_value(e.partner), harness::by_value(e.type), harness::by_value(e.number),
                     harness::by_value(e.line), harness::by_value(e.record));
  EXPECT_EQ(got, want);

  // Rank and position, compared on the same principle as the tuples above.
  std::vector<std::pair<uint16_t, uint16_t>> ranks, ranks_got;
  for (size_t i = 0; i < cl.records.size(); ++i)
    ranks.emplace_back(harness::by_value(cl.records[i].name_rank), static_cast<uint16_t>(i));
  std::sort(ranks.begin(), ranks.end());
  for (const rank_entry& e : auditfile::partner_index(cl))
    ranks_got.emplace_back(harness::by_value(e.rank), harness::by_value(e.record));
  EXPECT_EQ(ranks_got, ranks);
}

TEST(Builders, InvoiceIndexAndCustomerIndex) {
  using builders::LineValues;
  // Customer 1 comes first although its invoice number is by far the largest, because the partner
  // is compared before the number. The two lines of customer 9 are then put in order of line.
  PartnerFile<customer_invoice> inv{"26CFDEMO.F03",
                                     {builders::invoice_line(LineValues{.partner = 9, .number = 7, .line = 2}),
                                      builders::invoice_line(LineValues{.partner = 9, .number = 7, .line = 1}),
                                      builders::invoice_line(LineValues{.partner = 1, .number = 999999999, .line = 1})}};
  std::vector<uint16_t> records;
  for (const document_entry& e : auditfile::document_index(inv)) records.push_back(harness::by_value(e.record));
  EXPECT_EQ(records, (std::vector<uint16_t>{2, 1, 0}));

  PartnerFile<customer_record> cl{"26CLDEMO.HHH",
                                   {make(builders::CustomerValues{.code = 4, .name = "Zeta", .name_rank = 2}),
                                    make(builders::CustomerValues{.code = 6, .name = "alfa", .name_rank = 1})}};
  RecordVector<rank_entry> q = auditfile::partner_index(cl);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(harness::by_value(q[0].code), 6);
  // By bytes, Z (0x5A) would come before a (0x61); without regard to case the order is reversed.
  RecordVector<name_entry> names = auditfile::name_index(cl);
  EXPECT_EQ(harness::by_value(names[0].record), 1);  // "alfa" before "Zeta" without regard to case
}

TEST(Builders, CurrencyAndAgentIndexesSkipEmptyCodesAndSortByCode) {
  PartnerFile<currency_record> cur{"VALUDEMO.BAL", {}};
  for (uint8_t code : {5, 0, 2}) {
    auto c = builders::zeroed<currency_record>();
    c.code = code;
    cur.records.push_back(c);
  }
  // Codes 5, 0, 2 become 2 and 5. The entry for 2 still says record 2, its place in the file, and
  // not its place among the kept records.
  RecordVector<small_code_entry> q = auditfile::currency_index(cur);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(harness::by_value(q[0].code), 2);
  EXPECT_EQ(harness::by_value(q[0].record), 2);
  PartnerFile<agent_record> ag{"AGENDEMO.HHH", {}};
  for (uint8_t code : {0, 9, 1}) {
    auto a = builders::zeroed<agent_record>();
    a.code = code;
    ag.records.push_back(a);
  }
  q = auditfile::agent_index(ag);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(harness::by_value(q[1].code), 9);
  EXPECT_EQ(harness::by_value(q[1].record), 1);
}

}  // namespace

namespace {

using namespace auditfile;

TEST(Builders, DestinationsSortByThePackedDigitsOfTheirAccount) {
  // The five accounts are out of order in the file, one belongs to a free slot, and code 2 occurs
  // twice. The dot in 401.01 is not a digit and drops out of the packed key.
  PartnerFile<expense_destination> f{
      "26DSDEMO.HHH",
      {make(builders::ExpenseDestinationValues{.code = 1, .text = "MARFURI", .account = "401.01"}),
       make(builders::ExpenseDestinationValues{.code = 2, .text = "CHIRII", .account = "612"}),
       make(builders::ExpenseDestinationValues{.code = 0, .text = "LIBER", .account = "100"}),
       make(builders::ExpenseDestinationValues{.code = 3, .text = "MARFURI", .account = "401"}),
       make(builders::ExpenseDestinationValues{.code = 2, .text = "CHIRII 2", .account = "6121"})}};
  RecordVector<destination_entry> q = auditfile::destination_index(f);
  ASSERT_EQ(q.size(), 4u);
  // Digits are compared from the left, not as whole numbers: 40101 sorts before 612 because 4 is
  // below 6, and 401 comes before 40101, which continues it.
  EXPECT_EQ(harness::by_value(q[0].code), 3);  // 401 < 40101 < 612 < 6121
  EXPECT_EQ(harness::by_value(q[1].code), 1);
  EXPECT_EQ(harness::by_value(q[1].account), builders::account("40101"));
  EXPECT_EQ(harness::by_value(q[2].record), 1);
  // Two destinations of one code: the one whose account packs lowest.
  const destination_entry* d = Caut_dest(q, 2);
  ASSERT_NE(d, nullptr);
  // The index is in order of account, so of the two entries for code 2 the one at 612 stands ahead
  // of the one at 6121.
  EXPECT_EQ(harness::by_value(d->record), 1);
  EXPECT_EQ(Caut_dest(q, 9), nullptr);

  PartnerFile<revenue_destination> r{"26DSDEMO.HHH",
                                     {make(builders::RevenueDestinationValues{.code = 7, .text = "VANZARI", .account = "7 0 7"})}};
  q = auditfile::destination_index(r);
  ASSERT_EQ(q.size(), 1u);
  // Blanks inside an account are passed over as well, so "7 0 7" packs the same as 707.
  EXPECT_EQ(harness::by_value(q[0].account), builders::account("707"));
}

}  // namespace
