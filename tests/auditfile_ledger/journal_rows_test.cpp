// The journal's pieces without a program around them: the amount format,
// the off-balance classes, the order of the sorted rows, and the Journal
// opened by the first transaction and closed only when open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "auditfile/ledger/journal_entries.h"
#include "builders/common.h"
#include "tests/harness/harness.h"
#include "toolkit/files.h"
#include "toolkit/sort.h"

namespace {

std::string printf_amount(double h) {
  char want[400];
  std::snprintf(want, sizeof want, "%.2f", h / 100);
  return want;
}

std::string amount(double h) {
  char out[ledger::kAmountRoom];
  size_t n = ledger::format_amount(h, out);
  EXPECT_EQ(n, std::strlen(out));
  return out;
}

TEST(JournalRows, AmountsAreWhatPrintfGives) {
  const double cases[] = {0,     -0.0,     1,       -1,      5,       -5,      99,     100,
                          101,   -101,     11900,   -305,    123456789,
                          999999999999999.0, -999999999999999.0,   // the largest whole amounts formatted here
                          1e15,  -1e15,    1e16,    123456789012345678.0,
                          0.5,   -0.5,     12.345,  2.675,   1e300,   -1e308, std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min()};
  for (double h : cases) {
    SCOPED_TRACE(h);
    EXPECT_EQ(amount(h), printf_amount(h));
  }
  // Every whole amount below 1e15 hundredths: a spread of them.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    double h = static_cast<double>(static_cast<int64_t>(x % 2000000000000000ull) - 1000000000000000ll + 1);
    ASSERT_EQ(amount(h), printf_amount(h)) << h;
  }
}

TEST(JournalRows, OffBalanceAccountsAreThoseOfClasses8And9) {
  struct Case {
    const char* symbol;
    bool off;
  } cases[] = {
      {"8035", true}, {"901", true}, {"9", true},   {"899999999", true}, {"4111", false},
      {"707", false}, {"1", false},  {"799999999", false}, {"0", false},     {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(ledger::off_balance(builders::account(c.symbol)), c.off);
  }
}

TEST(JournalRows, SortedRowsGoByMonthThenYearThenNoteAndKeepTheFilesOrder) {
  auto row = [](uint16_t number, uint8_t year, uint8_t month, uint32_t ordinal) {
    ledger::NoteRow r{};
    r.number = number;
    r.year = year;
    r.month = month;
    r.ordinal = ordinal;
    return r;
  };
  std::vector<ledger::NoteRow> rows = {
      row(3, 126, 2, 1), row(300, 126, 1, 2), row(3, 125, 2, 3), row(1, 126, 2, 4), row(3, 126, 2, 5),
      row(65535, 126, 1, 6),
  };
  uint32_t n = static_cast<uint32_t>(rows.size());
  rows.resize(2 * n);
  sort(fc1, rows.data(), n, sizeof(ledger::NoteRow));
  rows.resize(n);
  std::vector<uint32_t> order;
  for (const ledger::NoteRow& r : rows) order.push_back(uint32_t{r.ordinal});  // a packed field, by value
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 6, 3, 4, 1, 5}));
}

// What the file ends with decides: a Journal already open takes the
// transactions and is closed; none open, the first transaction opens it
// (once); none at all, the entries are closed alone.
TEST(JournalFrame, TheFirstTransactionOpensTheJournalAndTheEndClosesWhatIsOpen) {
  const std::string totals =
      " \t<GeneralLedgerEntries>\r\n     \t<NumberOfEntries>0</NumberOfEntries>\r\n"
      "     \t<TotalDebit>0.00</TotalDebit>\r\n     \t<TotalCredit>0.00</TotalCredit>\r\n";
  const std::string opening =
      "     \t<Journal>\r\n         \t<JournalID>1</JournalID>\r\n"
      "         \t<Description>Registru Jurnal</Description>\r\n         \t<Type>1</Type>\r\n";
  const std::string closing = "        </Journal>\r\n    </GeneralLedgerEntries>\r\n";
  struct Case {
    const char* name;
    std::string before, added;  // the file before; what the piece adds
    int transactions;
  } const cases[] = {
      {"a Journal open", totals + opening, "T\r\nT\r\n" + closing, 2},
      {"the totals alone, two transactions", totals, opening + "T\r\nT\r\n" + closing, 2},
      {"the totals alone, no transaction", totals, "    </GeneralLedgerEntries>\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    const std::string path = (sb.root() / "406_0126.xml").string();
    harness::write_file(path, c.before);
    ledger::JournalFrame journal;
    journal.begin(path.c_str());
    xml_out.attach(open_declaration(path.c_str(), kModeAppend));
    for (int i = 0; i < c.transactions; ++i) {
      journal.transaction();
      xml_out.line("T");
    }
    journal.end();
    xml_out.close();
    EXPECT_EQ(harness::read_file(path), c.before + c.added);
  }
}

}  // namespace
