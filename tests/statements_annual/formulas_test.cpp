// The formula tables: every creditor account the balance sheet counts
// among its debts reaches the informative data's debts once, in every
// annual edition (the loans no row's caption names, domestic bank loans,
// their interest and bonds, among the other loans), so that the two report
// the same debts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "statements/annual/formulas.h"

using namespace annual;

namespace {

// The slots of an edition whose credit balances are the sheet's debts, and
// the leaf slots the informative data's debts add up (their parts that are
// totals of their own left out).
struct DebtSlots {
  EntityClass entity;
  std::vector<uint16_t> sheet;
  std::vector<uint16_t> informative;
};

const DebtSlots kDebtSlots[] = {
    // The short sheet's debts of both terms: long-term debts stand over a
    // year (slot 18), the others within it (slot 15).
    {EntityClass::small, {15, 18}, {111, 112, 114, 115, 116, 118, 119, 120, 123, 126, 128, 129, 130, 131, 132, 136, 140,
                                141, 142, 143, 144, 145}},
    // The large sheet's debts of both terms, each debt in one.
    {EntityClass::large, {46, 47, 48, 49, 50, 51, 52, 53, 57, 58, 59, 60, 61, 62, 63, 64}, {111, 112, 114, 115, 116, 118, 119, 120, 123, 126, 128, 129,
                                                            130, 131, 132, 136, 140, 141, 142, 143, 144, 145}},
    {EntityClass::micro, {15, 18}, {104, 105, 107, 108, 109, 111, 112, 113, 116, 118, 120, 121, 122, 123, 124, 125, 128,
                                134}},
};

// How many entries of a form's slots take the credit balance of a symbol,
// an entry that takes it back (an analytic another row takes) counted
// against the one that gave it.
int credit_entries(const std::vector<CntEntry>& t, uint8_t form, const std::vector<uint16_t>& slots, const char* symbol) {
  char padded[10];
  std::snprintf(padded, sizeof padded, "%-9s", symbol);
  int n = 0;
  for (const CntEntry& e : t)
    if (e.form == form && (e.kind == 2 || e.kind == -2) && e.matches(padded))
      for (uint16_t s : slots) n += (e.slot == s) * (e.kind < 0 ? -1 : 1);
  return n;
}

TEST(FormulaTables, EveryCreditorOfTheSheetsDebtsReachesTheInformativeDataOnce) {
  struct Creditor {
    const char* symbol;
    bool in_informative;  // the informative data has a row for it
  } const creditors[] = {
      {"161", true},   {"1621", true},  {"1622", true},  {"1623", true},  {"1624", true},  {"1625", true},
      {"1626", true},  {"1627", true},  {"1661", true},  {"167", true},   {"1681", true},  {"1682", true},
      {"16821", true}, {"16823", true}, {"16826", true}, {"5196", true},  {"5197", true},
      {"1685", true},  {"1686", true},  {"1687", true},  {"2691", true},   {"401", true},   {"403", true},
      {"404", true},   {"405", true},   {"408", true},   {"419", true},   {"421", true},   {"423", true},
      {"424", true},   {"426", true},   {"427", true},   {"4281", true},  {"431", true},   {"436", true},
      {"437", true},   {"4381", true},  {"441", true},   {"4423", true},  {"4428", true},  {"444", true},   {"446", true},
      {"447", true},   {"4481", true},  {"451", true},   {"453", true},   {"455", true},   {"456", true},
      {"457", true},   {"4581", true},  {"462", true},   {"4661", true},  {"467", true},   {"473", true},
      {"509", true},   {"5186", true},  {"5191", true},  {"5192", true},  {"5193", true},  {"5194", true},
      {"5195", true},  {"5198", true},
  };
  for (const DebtSlots& d : kDebtSlots) {
    const std::vector<CntEntry>& t = formula_table(d.entity, 2025);
    for (const Creditor& c : creditors) {
      SCOPED_TRACE(std::to_string(static_cast<int>(d.entity)) + " " + c.symbol);
      EXPECT_EQ(credit_entries(t, 10, d.sheet, c.symbol), 1);
      EXPECT_EQ(credit_entries(t, 30, d.informative, c.symbol), c.in_informative ? 1 : 0);
    }
  }
}

}  // namespace
