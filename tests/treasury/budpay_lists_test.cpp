// End-to-end runs of budpay26's deletion, order list and statements.
#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "tests/harness/by_value.h"
#include "tests/treasury/budpay_unit.h"
#include "toolkit/choices.h"

using namespace budpay_test;

namespace {

const std::string enter = harness::kEnter;

// Orders 3 (pay-in slip, May 2026, 100.00), 5 (pay-in slip, quarter 2 of
// 2026, 250.50) and 9 (an occasional payment order).
void lay_three_orders(harness::Sandbox& sb) {
  lay_unit(sb);
  OrderValues three = values(3, 2, 1, 5, 10000), five = values(5, 2, 3, 2, 25050), nine = values(9, 0, 2, 0, 700);
  three.explanation = "PLATA";
  nine.tax = 0;
  nine.obligation = "";
  write_orders(sb, header(), {order(three), order(five), order(nine)});
}

std::string listing(harness::Sandbox& sb) { return plat::cp852_to_utf8(harness::read_file(sb.work_dir() / "L.LST")); }

}  // namespace

TEST(BudpayLists, budpay26_PayInSlipStatementTotalsTheSlipsOfThePeriod) {
  harness::Sandbox sb;
  lay_three_orders(sb);
  // F, the whole range, 85 rows a page, the listing to a text file.
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(5)}, "F" + enter + enter + enter + "w");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string lst = listing(sb);
  EXPECT_NE(lst.find("B O R D E R O U   d e   P L A T I"), std::string::npos) << lst;
  EXPECT_NE(lst.find("│   3│10/04/2026│RO13 TREZ 7002 0010 101X XXXX│     100,00 │Profit luna 05-2026"),
            std::string::npos)
      << lst;
  EXPECT_NE(lst.find("│   5│10/04/2026│"), std::string::npos) << lst;
  EXPECT_NE(lst.find("     250,50 │Profit trim.2-2026"), std::string::npos) << lst;
  EXPECT_NE(lst.find("Total│     350,50 │"), std::string::npos) << lst;
  EXPECT_EQ(lst.find("│   9│"), std::string::npos) << lst;  // a payment order
}

TEST(BudpayLists, budpay26_NothingToListSaysSo) {
  harness::Sandbox sb;
  lay_three_orders(sb);
  // In June neither slip's month is the run's; the quarter's slip is.
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(7)}, "F" + enter + enter + "O" + enter + enter + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_NE(r.last().text().find("Nu e nimic de listat."), std::string::npos) << r.last().text();
}

TEST(BudpayLists, budpay26_DeletesTheHighestOrderAndListsTheOthers) {
  harness::Sandbox sb;
  lay_three_orders(sb);
  // S: the form opens on order 9; Enter takes it; x is refused, N goes
  // back to the number with order 9 shown; Enter takes it again, D deletes
  // it; Esc back.
  std::string keys = "S" + enter + "xN" + enter + "D" + harness::kEsc;
  // E: months 4 to 6, 85 rows a page, the listing to a text file.
  keys += "E" + std::string("4") + enter + "6" + enter + enter + "w";
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(5)}, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(harness::noted(r, kAnswerDN));
  std::vector<payment_order> orders = read_orders(sb);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(harness::by_value(orders[0].order_number), 3);
  EXPECT_EQ(harness::by_value(orders[1].order_number), 5);
  EXPECT_EQ(harness::by_value(orders[2].order_number), 0);  // marked deleted, kept in place
  std::string lst = listing(sb);
  EXPECT_NE(lst.find("FIRMA TEST"), std::string::npos) << lst;
  EXPECT_NE(lst.find("│    3│ 2 │ 05 │10/04/26│        100,00│   1 │PLATA Profit"), std::string::npos) << lst;
  EXPECT_NE(lst.find("│    5│ 2 │ 00 │10/04/26│        250,50│   1 │Profit"), std::string::npos) << lst;
  EXPECT_EQ(lst.find("│    9│"), std::string::npos) << lst;
}
