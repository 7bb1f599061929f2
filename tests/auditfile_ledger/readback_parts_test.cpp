// The read-back in parts (each Transaction, Invoice or Payment may begin
// a part read by another thread) gives the general reader's verdict on
// every file, wherever the parts are cut: on the chain's own files and on
// the same files with one figure, reference or element changed, in the
// journal's middle and among the documents (where a run of one posting's
// lines can be cut between two parts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "auditfile/readback/d406_readback.h"
#include "auditfile/readback/d406_readback_parts.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Sandbox;

// The month's D406 of a unit mksample lays with `args` (after the mode's
// examples folder and drive), written by runr426l.
std::string january(Sandbox& sb, std::vector<std::string> args) {
  args.insert(args.begin() + 1, {(harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()});
  harness::Run made = sb.run(harness::bin_dir() / "mksample", args);
  EXPECT_EQ(made.exit_code, 0) << made.stderr_text;
  harness::Run r = sb.run_deliverable("runr426l", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, std::string(400, '\r'));
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  return harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0126.xml");
}

// The text between `open` and the next '<' of the first `open` at or after
// `from`, replaced by what `change` makes of it; the file unchanged where
// there is none.
std::string change_text(std::string xml, size_t from, const std::string& open,
                        const std::function<std::string(std::string)>& change) {
  const size_t at = xml.find(open, from);
  if (at == std::string::npos) return xml;
  const size_t begin = at + open.size(), end = xml.find('<', begin);
  xml.replace(begin, end - begin, change(xml.substr(begin, end - begin)));
  return xml;
}

// One more ban on an amount ("123.45" -> "123.46").
std::string one_ban_more(std::string amount) {
  for (size_t i = amount.size(); i-- > 0;) {
    if (amount[i] == '.') continue;
    if (amount[i] != '9') {
      ++amount[i];
      return amount;
    }
    amount[i] = '0';
  }
  return "1" + amount;
}

TEST(D406ReadbackParts, EveryCutGivesTheGeneralReadersVerdict) {
  const std::string schema = (harness::bin_dir() / "anaf" / "Ro_SAFT_Schema_v249_2025.xsd").string();
  struct Unit {
    const char* what;
    std::vector<std::string> args;
  } const units[] = {
      {"the sample", {"sample"}},
      {"a wholesaler of 150 partners a side", {"large", "150", "1500", "150"}},
  };
  for (const Unit& u : units) {
    SCOPED_TRACE(u.what);
    Sandbox sb;
    const std::string xml = january(sb, u.args);
    ASSERT_FALSE(xml.empty());
    const size_t middle = xml.find("<Transaction>", xml.find("<Journal>") + (xml.find("</Journal>") - xml.find("<Journal>")) / 2);
    const size_t documents = xml.find("<SourceDocuments>");
    auto amount_in = [&](size_t from, const char* holder) {
      return change_text(xml, xml.find(holder, from), "<Amount>", one_ban_more);
    };
    struct Case {
      const char* what;
      std::string text;
      // The read in parts words its fault as the general reader does (a
      // document's lines against their posting are kept as digests there,
      // and the schema's faults are its own reader's).
      bool same_words;
    };
    std::string swapped = xml;  // Period after PeriodYear in one Transaction
    {
      const size_t p = swapped.find("<Period>", middle), e = swapped.find("<PeriodYear>", p);
      const std::string period = swapped.substr(p, e - p);
      swapped.erase(p, period.size());
      const size_t after = swapped.find("</PeriodYear>", p) + 13;
      swapped.insert(after, period);
    }
    std::string without = xml;  // one Transaction fewer
    without.erase(middle, xml.find("<Transaction>", middle + 1) - middle);
    const Case cases[] = {
        {"as written", xml, false},
        {"a journal line's debit", amount_in(middle, "<DebitAmount>"), true},
        {"a journal line's credit", amount_in(middle, "<CreditAmount>"), true},
        {"a sales invoice's line", amount_in(xml.find("<SalesInvoices>"), "<InvoiceLineAmount>"), false},
        {"a purchase invoice's line", amount_in(xml.find("<PurchaseInvoices>"), "<InvoiceLineAmount>"), false},
        {"a payment's line", amount_in(xml.find("<Payments>"), "<PaymentLineAmount>"), false},
        {"a journal line's customer", change_text(xml, xml.find("<TransactionLine>", middle), "<CustomerID>",
                                                  [](std::string) { return std::string("00999999999"); }), true},
        {"a journal line's account", change_text(xml, xml.find("<TransactionLine>", middle), "<AccountID>",
                                                 [](std::string) { return std::string("9999"); }), true},
        {"a posting's ID", change_text(xml, middle, "<TransactionID>", [](std::string id) { return id + "9"; }), false},
        {"a posting's Period", change_text(xml, middle, "<Period>", [](std::string) { return std::string("02"); }), false},
        {"a tax code", change_text(xml, middle, "<TaxCode>", [](std::string) { return std::string("999999"); }), true},
        {"an invoice's customer", change_text(xml, documents, "<CustomerID>",
                                              [](std::string) { return std::string("00999999999"); }), true},
        {"an invoice's posting", change_text(xml, documents, "<TransactionID>", [](std::string id) { return id + "9"; }), false},
        {"a payment's posting", change_text(xml, xml.find("<Payments>"), "<TransactionID>",
                                            [](std::string id) { return id + "9"; }), false},
        {"two elements swapped", swapped, false},
        {"a posting left out", without, true},
        {"an account's closing balance",
         change_text(xml, xml.find("<GeneralLedgerAccounts>"), "<ClosingDebitBalance>", one_ban_more), true},
        {"a customer's closing balance", change_text(xml, xml.find("<Customers>"), "<ClosingDebitBalance>", one_ban_more),
         true},
        {"a name one letter too long", change_text(xml, middle, "<Description>",
                                                   [](std::string) { return std::string(257, 'a'); }), false},
    };
    size_t sound = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The general reader's verdict (the tests read every file both ways).
      const readback::D406Readback general = readback::read_d406_text(c.text, readback::kEverything, schema);
      for (const std::string& e : general.errors)
        EXPECT_EQ(e.find("the read in parts"), std::string::npos) << e;
      sound += general.errors.empty();
      for (size_t part_bytes : {size_t{1}, size_t{5000}, size_t{1} << 20, SIZE_MAX}) {
        readback::D406Readback parts;
        std::string why;
        EXPECT_EQ(readback::parts::read_sound(c.text, -1, true, parts, &why, part_bytes), general.errors.empty())
            << "parts of " << part_bytes << " bytes: " << why << "; general: "
            << (general.errors.empty() ? "sound" : general.errors.front());
        if (c.same_words) {
          EXPECT_NE(std::find(general.errors.begin(), general.errors.end(), why), general.errors.end())
              << "parts of " << part_bytes << " bytes: " << why;
        }
        if (general.errors.empty()) {
          EXPECT_EQ(parts.transactions, general.transactions);
          EXPECT_EQ(parts.debit, general.debit);
          EXPECT_EQ(parts.partners, general.partners);
          EXPECT_EQ(parts.foreign_purchase_lines, general.foreign_purchase_lines);
        }
      }
    }
    EXPECT_GE(sound, 1u);  // as written
  }
}

}  // namespace
