// Dates as a person writes them: the screens' six digits and the dotted
// forms, each the date written or refused with the reason.
#include "toolkit/typed_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row goes through parse_date once, and its result picks the checks: date fields and yy() on
// success, the exact refusal text otherwise. Two-digit years count as 20xx even in a refusal, so
// 31.04.26 is reported as 31.04.2026.
TEST(TypedDate, IsTheDateWrittenOrRefusedWithTheReason) {
  struct Case {
    const char* typed;
    unsigned day, month, year;  // 0: refused
    const char* why = "";
  } const cases[] = {
      {"150126", 15, 1, 2026},
      {"15.01.2026", 15, 1, 2026},
      {"15.01.26", 15, 1, 2026},
      {" 15.01.2026 ", 15, 1, 2026},
      {"5.1.2026", 5, 1, 2026},
      {"15/01/2026", 15, 1, 2026},
      {"15-01-26", 15, 1, 2026},
      {"29.02.2024", 29, 2, 2024},
      {"290224", 29, 2, 2024},
      {"31.12.2099", 31, 12, 2099},
      {"29.02.2026", 0, 0, 0, "Data 29.02.2026 nu exista in calendar."},
      {"31.04.26", 0, 0, 0, "Data 31.04.2026 nu exista in calendar."},
      {"15.13.2026", 0, 0, 0, "Data 15.13.2026 nu exista in calendar."},
      {"000126", 0, 0, 0, "Data 00.01.2026 nu exista in calendar."},
      {"15.01.1999", 0, 0, 0, "Anul 1999: se scriu anii 2000-2099."},
      {"15.01.202", 0, 0, 0, kDateForm},
      {"15012026", 0, 0, 0, kDateForm},
      {"1501", 0, 0, 0, kDateForm},
      {"15.01", 0, 0, 0, kDateForm},
      {"15.0a.2026", 0, 0, 0, kDateForm},
      {"", 0, 0, 0, kDateForm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh TypedDate per row keeps one row's fields or reason from passing for the next one's.
    TypedDate d;
    const bool ok = parse_date(c.typed, d);
    // Day 0 can mark refusal because no accepted date has it; 000126 is itself refused.
    EXPECT_EQ(ok, c.day != 0);
    if (ok) {
      EXPECT_EQ(d.day, c.day);
      EXPECT_EQ(d.month, c.month);
      EXPECT_EQ(d.year, c.year);
      // For 2026 this expects 26.
      EXPECT_EQ(d.yy(), c.year % 100);
    } else {
      // Wrapping in std::string compares the characters; two plain char pointers would compare
      // addresses.
      EXPECT_EQ(std::string(d.why), c.why);
    }
  }
}

}  // namespace
