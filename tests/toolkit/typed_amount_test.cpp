// The one reading of typed amounts: the forms the suite shows are that
// amount, anything that could mean another amount is refused with a reason.
#include "toolkit/typed_amount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr AmountField kLeiAndBani{11, 2, -1};  // a payment order's amount
constexpr AmountField kWholeLei{8, 0, 0};      // a month of the notaries' form
constexpr AmountField kSigned{9, 0, 1};        // a VAT row

struct Case {
  const char* typed;
  AmountField field;
  const char* want;  // the editor's text of the amount, or "refused: <start of the reason>"
};

const Case kCases[] = {
    // The forms the screens show, in every kind of field.
    {"1.500,00", kLeiAndBani, "1500.00"},
    {"1.500", kLeiAndBani, "1500.00"},
    {"1500,00", kLeiAndBani, "1500.00"},
    {"1500", kLeiAndBani, "1500.00"},
    {"1.500,00", kWholeLei, "1500"},
    {"1.500", kWholeLei, "1500"},
    {"1500,00", kWholeLei, "1500"},
    {"1500", kWholeLei, "1500"},
    {"36.000", kSigned, "36000"},
    {"1.234.567,89", kLeiAndBani, "1234567.89"},
    {"12.345.678", kWholeLei, "12345678"},
    // A comma before the decimals, however many of them.
    {"1,5", kLeiAndBani, "1.50"},
    {",5", kLeiAndBani, "0.50"},
    {"1500,", kLeiAndBani, "1500.00"},
    {"0,05", kLeiAndBani, "0.05"},
    {"007", kWholeLei, "7"},
    {"0", kWholeLei, "0"},
    {"  1.500  ", kWholeLei, "1500"},
    // Signs where the field takes one, before or after the digits.
    {"-1.500", kSigned, "1500-"},
    {"1.500-", kSigned, "1500-"},
    {"-1500", kWholeLei, "refused: Suma nu poate avea semn"},
    {"-15-", kSigned, "refused: Semnul se scrie o singura data"},
    {"1-5", kSigned, "refused: Semnul se scrie o singura data"},
    // A dot that does not group three digits could mean two amounts.
    {"1.5", kLeiAndBani, "refused: Suma nu e clara"},
    {"1.50", kLeiAndBani, "refused: Suma nu e clara"},
    {"1500.00", kLeiAndBani, "refused: Suma nu e clara"},
    {"1.5000", kWholeLei, "refused: Suma nu e clara"},
    {"1500.000", kWholeLei, "refused: Suma nu e clara"},
    {"1..500", kWholeLei, "refused: Suma nu e clara"},
    {".500", kWholeLei, "refused: Suma nu e clara"},
    {"1.500.", kWholeLei, "refused: Suma nu e clara"},
    {"1,500.00", kLeiAndBani, "refused: Suma nu e clara"},
    {"1,5,0", kLeiAndBani, "refused: Suma nu e clara"},
    // Letters are refused, not dropped.
    {"12a3", kWholeLei, "refused: Suma se scrie cu cifre"},
    {"1 500 000,50", kLeiAndBani, "1500000.50"},  // a blank groups thousands as a dot does
    {"1 50", kWholeLei, "refused: Suma nu e clara"},
    {"1500, 5", kLeiAndBani, "refused: Suma se scrie cu cifre"},
    {"1500 lei", kWholeLei, "refused: Suma se scrie cu cifre"},
    {"", kWholeLei, "refused: Suma nu are cifre"},
    // What the field cannot hold.
    {"123.456.789", kWholeLei, "refused: Suma are prea multe cifre: cel mult 8"},
    {"1500,50", kWholeLei, "refused: Suma se scrie in lei intregi"},
    {"1,505", kLeiAndBani, "refused: Suma are prea multe zecimale: cel mult 2"},
    {"1,500", kLeiAndBani, "1.50"},  // zeros beyond the decimals kept change nothing
};

TEST(TypedAmount, ReadsTheSuitesFormsAndRefusesTheRestWithAReason) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    TypedAmount a;
    std::string got;
    if (parse_amount(c.typed, c.field, a)) {
      char text[32];
      amount_field_text(a, text);
      got = text;
    } else {
      got = std::string("refused: ") + a.why;
    }
    EXPECT_EQ(got.substr(0, std::string(c.want).size()), c.want) << got;
    if (got.rfind("refused", 0) == 0) {
      EXPECT_LE(std::string(a.why).size(), 79u);
    }
  }
}

TEST(TypedAmount, ValueIsTheAmountMeant) {
  struct V {
    const char* typed;
    AmountField field;
    double want;
  } const cases[] = {{"1.500,00", kLeiAndBani, 1500}, {"1,5", kLeiAndBani, 1.5}, {"1.500-", kSigned, -1500},
                     {"0,05", kLeiAndBani, 0.05}, {"999.999.999,99", kLeiAndBani, 999999999.99}};
  for (const V& c : cases) {
    SCOPED_TRACE(c.typed);
    TypedAmount a;
    ASSERT_TRUE(parse_amount(c.typed, c.field, a));
    EXPECT_DOUBLE_EQ(amount_value(a), c.want);
  }
}

}  // namespace
