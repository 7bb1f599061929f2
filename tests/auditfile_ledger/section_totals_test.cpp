// A section header re-laid in place, and a section recounted from a file.
#include "auditfile/ledger/section_totals.h"

#include <gtest/gtest.h>

#include "tests/harness/harness.h"

namespace {

// The new value has to fit in the bytes the old line had. A shorter one is padded after the
// closing tag: 10.00 to 9.00 leaves one trailing space. A longer one eats indentation from the
// side next to the tag: 1000.00 takes two of the four spaces, 100000.00 takes all four, and
// 1000000.00 needs a fifth and is refused. A tab counts as one byte like a space. A line with
// another tag, or without its closing tag, is refused too.
TEST(SectionTotals, ALineIsReLaidWithinItsOwnBytes) {
  struct Case {
    const char* line;
    const char* tag;
    const char* value;
    const char* want;  // nullptr: refused
  } cases[] = {
      {"    <TotalDebit>10.00</TotalDebit>", "TotalDebit", "9.00", "    <TotalDebit>9.00</TotalDebit> "},
      {"    <TotalDebit>10.00</TotalDebit>", "TotalDebit", "1000.00", "  <TotalDebit>1000.00</TotalDebit>"},
      {"    <TotalDebit>10.00</TotalDebit>", "TotalDebit", "100000.00", "<TotalDebit>100000.00</TotalDebit>"},
      {"    <TotalDebit>10.00</TotalDebit>", "TotalDebit", "1000000.00", nullptr},
      {"     \t<NumberOfEntries>9</NumberOfEntries>", "NumberOfEntries", "10",
       "     <NumberOfEntries>10</NumberOfEntries>"},
      {"    <TotalCredit>10.00</TotalCredit>", "TotalDebit", "1.00", nullptr},
      {"    <TotalDebit>10.00", "TotalDebit", "1.00", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " <- " + c.value);
    std::string out;
    const bool ok = ledger::relay_line(c.line, c.tag, c.value, out);
    EXPECT_EQ(ok, c.want != nullptr);
    // What a refused call leaves in `out` is not pinned down, so it is looked at only on success.
    if (ok) {
      EXPECT_EQ(out, c.want);
      // An equal length is what lets a caller overwrite the line in the file without moving the
      // bytes after it.
      EXPECT_EQ(out.size(), std::string(c.line).size());
    }
  }
}

// The last section of its kind is the one recounted; a section that is not
// closed, or an amount that is no number, leaves the file as it was.
TEST(SectionTotals, TheLastClosedSectionIsRecounted) {
  // This header agrees with exactly one debit payment of 5.00, so the first case has nothing to
  // correct and each other case disagrees with it.
  const std::string head =
      "<AuditFile>\r\n    <Payments>\r\n        <NumberOfEntries>1</NumberOfEntries>\r\n"
      "        <TotalDebit>5.00</TotalDebit>\r\n        <TotalCredit>0.00</TotalCredit>\r\n";
  // The 9.99 under TaxAmount is a decoy: a recount that took every Amount would be off by 9.99 a
  // payment. PaymentLine and PaymentLineAmount also begin like Payment, yet must not add to the
  // number of entries.
  auto payment = [](char side, const char* amount) {
    return std::string("        <Payment>\r\n            <PaymentLine>\r\n                <DebitCreditIndicator>") +
           side + "</DebitCreditIndicator>\r\n                <PaymentLineAmount>\r\n                    <Amount>" +
           amount + "</Amount>\r\n                </PaymentLineAmount>\r\n                <TaxAmount>\r\n"
           "                    <Amount>9.99</Amount>\r\n                </TaxAmount>\r\n"
           "            </PaymentLine>\r\n        </Payment>\r\n";
  };
  // The closing tag is indented by five spaces and the opening one by four, so the section's end
  // cannot be found by matching indentation.
  const std::string end = "     </Payments>\r\n</AuditFile>\r\n";
  struct Case {
    const char* name;
    std::string text;
    ledger::Settled want;
    const char* header;  // the header's lines after, when corrected
  } cases[] = {
      {"as written", head + payment('D', "5.00") + end, ledger::Settled::unchanged, nullptr},
      {"one more on each side", head + payment('D', "5.00") + payment('D', "1.50") + payment('C', "-2.25") + end,
       ledger::Settled::corrected,
       "        <NumberOfEntries>3</NumberOfEntries>\r\n        <TotalDebit>6.50</TotalDebit>\r\n"
       "       <TotalCredit>-2.25</TotalCredit>\r\n"},
      {"not closed", head + payment('D', "7.00"), ledger::Settled::not_corrected, nullptr},
      // Past the reading buffer, the section's start several reads back,
      // and a line longer than the buffer among the payments.
      {"thirty thousand payments and a long line",
       head + [&] {
         std::string many;
         // Every third payment, from i = 0, is a credit: 10000 credits and 20000 debits of 1.00.
         // Each header value grows by four characters, so the expected lines keep four of their
         // eight spaces.
         for (int i = 0; i < 30000; ++i) many += payment(i % 3 ? 'D' : 'C', "1.00");
         return many + "        <!-- " + std::string(3u << 20, 'x') + " -->\r\n";
       }() + end,
       ledger::Settled::corrected,
       "    <NumberOfEntries>30000</NumberOfEntries>\r\n    <TotalDebit>20000.00</TotalDebit>\r\n"
       "    <TotalCredit>10000.00</TotalCredit>\r\n"},
      {"an amount that is no number", head + payment('D', "7,00") + end, ledger::Settled::not_corrected, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    const std::filesystem::path file = sb.root() / "406.xml";
    harness::write_file(file, c.text);
    ledger::SectionTotals held;
    // In the unclosed case the 7.00 differs from the header's 5.00, so the answer must come from
    // the missing end and not from totals that happen to agree.
    EXPECT_EQ(ledger::settle_section_totals(file.c_str(), ledger::SectionKind::payments, &held), c.want);
    const std::string after = harness::read_file(file);
    EXPECT_EQ(after.size(), c.text.size());
    // A corrected header must stand right after the opening tag; without a correction the whole
    // file is compared.
    if (c.header)
      EXPECT_NE(after.find(std::string("    <Payments>\r\n") + c.header), std::string::npos) << after.substr(0, 400);
    else
      EXPECT_EQ(after, c.text);
  }
}

// The journal's entries: their Transactions, and the amount right after
// each DebitAmount or CreditAmount (never a tax amount); a journal written
// by several pieces, each of its own shape, counts alike.
TEST(SectionTotals, TheJournalsEntriesAreRecountedByTheirLines) {
  // The amount stands on the line after its side's tag. The 7.77 that follows is in a TaxAmount
  // and must stay out of both totals.
  auto line = [](const char* side, const char* amount) {
    return std::string("             <TransactionLine>\r\n                 <") + side + ">\r\n" +
           "                     <Amount>" + amount + "</Amount>\r\n                 </" + side + ">\r\n" +
           "                 <TaxInformation>\r\n                     <TaxAmount>\r\n"
           "                         <Amount>7.77</Amount>\r\n                     </TaxAmount>\r\n"
           "                 </TaxInformation>\r\n             </TransactionLine>\r\n";
  };
  // The header starts wrong in all three values. The two transactions differ in their tabs and
  // spaces, so the count cannot lean on one layout.
  const std::string text =
      "<AuditFile>\r\n \t<GeneralLedgerEntries>\r\n     \t<NumberOfEntries>9</NumberOfEntries>\r\n"
      "     \t<TotalDebit>0.00</TotalDebit>\r\n     \t<TotalCredit>0.00</TotalCredit>\r\n     \t<Journal>\r\n"
      "         \t<Transaction>\r\n             \t<TransactionID>1</TransactionID>\r\n" +
      line("DebitAmount", "119.00") + line("CreditAmount", "119.00") +
      "         </Transaction>\r\n            <Transaction>\r\n                <TransactionID>905_1_1_7</TransactionID>\r\n" +
      line("DebitAmount", "100.00") + line("DebitAmount", "21.00") + line("CreditAmount", "121.00") +
      "            </Transaction>\r\n        </Journal>\r\n    </GeneralLedgerEntries>\r\n</AuditFile>\r\n";
  harness::Sandbox sb;
  const std::filesystem::path file = sb.root() / "406.xml";
  harness::write_file(file, text);
  ledger::SectionTotals held;
  EXPECT_EQ(ledger::settle_section_totals(file.c_str(), ledger::SectionKind::entries, &held),
            ledger::Settled::corrected);
  // Amounts are held in hundredths: debits 119.00 + 100.00 + 21.00 and credits 119.00 + 121.00
  // both give 24000. The count is 2 although TransactionID and TransactionLine begin with the same
  // letters as Transaction.
  EXPECT_EQ(held, (ledger::SectionTotals{2, 24000, 24000}));
  const std::string after = harness::read_file(file);
  EXPECT_EQ(after.size(), text.size());
  // Each value re-laid within its line: the indentation gives way.
  EXPECT_NE(after.find("     \t<NumberOfEntries>2</NumberOfEntries>\r\n    <TotalDebit>240.00</TotalDebit>\r\n"
                       "    <TotalCredit>240.00</TotalCredit>\r\n"),
            std::string::npos)
      << after.substr(0, 300);
}

}  // namespace
