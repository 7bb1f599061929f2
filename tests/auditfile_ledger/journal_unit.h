// The unit of the journal and tax-table tests: the sample unit of the
// ledger tests with its own chart of accounts (code 00), an explanations
// file when asked for, and a journal per month; plus the transactions and
// tax entries the tests expect, and the sums read back from a finished
// file.
#pragma once
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "builders/unit_chart_files.h"
#include "tests/auditfile_ledger/unit_builder.h"
#include "tests/auditfile_ledger/xml_lines.h"

namespace ledger_test {

// Left at its defaults this gives the sample unit with a chart of seven accounts, no explanations
// file and no journal. A test changes just the field it is about and hands the whole to
// lay_journal_unit.
struct JournalUnit {
  UnitValues unit;
  std::vector<std::string> chart = {"411", "4111", "401", "512", "5121", "707", "8035"};
  // When false, write_unit_chart is not called and the codes in `chart` count for nothing.
  bool with_chart = true;
  std::vector<builders::Explanation> explanations;  // written when not empty
  // A month without a key gets no write_journal call; a key with an empty list still gets one.
  std::map<int, std::vector<builders::Note>> journals;  // by month
};

inline builders::UnitFiles unit_files(harness::Sandbox& sb, int year) {
  builders::UnitFiles unit;
  unit.data_folder = unit_dir(sb);
  unit.unit = "DEMO";
  unit.year = year;
  return unit;
}

// The base unit is laid first, then its extras for the same year. Chart and explanations are
// written under one chart_index, the one in the unit's header, so that the two belong together.
inline void lay_journal_unit(harness::Sandbox& sb, const JournalUnit& j) {
  lay_unit(sb, j.unit);
  builders::UnitFiles files = unit_files(sb, j.unit.year);
  if (j.with_chart) builders::write_unit_chart(files, j.unit.header.chart_index, builders::chart_of(j.chart));
  if (!j.explanations.empty()) builders::write_explanations(files, j.unit.header.chart_index, j.explanations);
  for (const auto& [month, notes] : j.journals) builders::write_journal(files, month, notes);
}

// A transaction of the journal, explanations off: the lines with tabs as
// the journal steps write them, or blanks only as the complete monthly
// file writes them.
struct Tx {
  // The texts go into the lines unescaped. `date` must be YYYY-MM-DD, since its first four
  // characters become PeriodYear; the one `amount` serves both the debit and the credit line, so a
  // Tx balances by construction.
  std::string id, period, date, batch, system, debit, credit, amount;
};

// Gives 59 lines: 12 for the opening tag and the fields, 23 for each of the two transaction lines,
// and the closing tag. The + on vectors comes from the test helpers, not from the standard
// library.
inline std::vector<std::string> transaction_lines(const Tx& t, bool tabs) {
  // The tab stands on the opening tag, on the fields and on the first TransactionLine tag; the
  // second line and the closing tag have none in either form.
  const std::string tab = tabs ? "\t" : "";
  auto line = [&](const std::string& record, const std::string& account, const std::string& side) {
    return std::vector<std::string>{
        "             " + (record == "1" ? tab : "") + "<TransactionLine>",
        "                 <RecordID>" + record + "</RecordID>",
        "                 <AccountID>" + account + "</AccountID>",
        "                 <CustomerID>0</CustomerID>",
        "                 <SupplierID>0</SupplierID>",
        "                 <Description>Articol Contabil</Description>",
        "                 <" + side + "Amount>",
        "                     <Amount>" + t.amount + "</Amount>",
        "                     <CurrencyCode>RON</CurrencyCode>",
        "                     <CurrencyAmount>" + t.amount + "</CurrencyAmount>",
        "                     <ExchangeRate>1.0000</ExchangeRate>",
        "                 </" + side + "Amount>",
        "                 <TaxInformation>",
        "                     <TaxType>000</TaxType>",
        "                     <TaxCode>000000</TaxCode>",
        "                     <TaxAmount>",
        "                         <Amount>0.00</Amount>",
        "                         <CurrencyCode>RON</CurrencyCode>",
        "                         <CurrencyAmount>0.00</CurrencyAmount>",
        "                         <ExchangeRate>1.0000</ExchangeRate>",
        "                     </TaxAmount>",
        "                 </TaxInformation>",
        "             </TransactionLine>",
    };
  };
  const std::string head = "             " + tab;
  return std::vector<std::string>{
             "         " + tab + "<Transaction>",
             head + "<TransactionID>" + t.id + "</TransactionID>",
             head + "<Period>" + t.period + "</Period>",
             head + "<PeriodYear>" + t.date.substr(0, 4) + "</PeriodYear>",
             head + "<TransactionDate>" + t.date + "</TransactionDate>",
             head + "<Description>Articol contabil</Description>",
             head + "<BatchID>" + t.batch + "</BatchID>",
             head + "<SystemEntryDate>" + t.date + "</SystemEntryDate>",
             head + "<GLPostingDate>" + t.date + "</GLPostingDate>",
             head + "<CustomerID>0</CustomerID>",
             head + "<SupplierID>0</SupplierID>",
             head + "<SystemID>" + t.system + "</SystemID>",
         } +
         line("1", t.debit, "Debit") + line("2", t.credit, "Credit") +
         std::vector<std::string>{"         </Transaction>"};
}

// A TaxTableEntry of flat tax amounts, sixteen lines.
inline std::vector<std::string> flat_tax_entry(const std::string& type, const std::string& description,
                                               const std::string& amount) {
  // CurrencyAmount stays 0.00 whatever `amount` is, and the type and description are inserted
  // unescaped.
  return {
      "     <TaxTableEntry>",
      "         <TaxType>" + type + "</TaxType>",
      "         <Description>" + description + "</Description>",
      "         <TaxCodeDetails>",
      "             <TaxCode>000000</TaxCode>",
      "             <Description>000000</Description>",
      "             <FlatTaxRate>",
      "                 <Amount>" + amount + "</Amount>",
      "                 <CurrencyCode>RON</CurrencyCode>",
      "                 <CurrencyAmount>0.00</CurrencyAmount>",
      "                 <ExchangeRate>1.0000</ExchangeRate>",
      "             </FlatTaxRate>",
      "             <BaseRate>1.0000</BaseRate>",
      "             <Country>RO</Country>",
      "         </TaxCodeDetails>",
      "     </TaxTableEntry>",
  };
}

// What a finished file's GeneralLedgerEntries says and what it holds.
struct EntriesReadBack {
  // Stays -1 when the file does not parse or has no NumberOfEntries, which tells that apart from a
  // written 0.
  long long number_of_entries = -1;
  std::string total_debit, total_credit;
  long long transactions = 0;
  long long debit_cents = 0, credit_cents = 0;  // sums of the lines' Amount
};

// Rounds, because a decimal amount times 100 can fall just short of the whole: "0.29" gives
// 28.999999999999996, which truncation would make 28. Text that is no number counts as 0.
inline long long cents(const std::string& amount) {
  return std::llround(std::strtod(amount.c_str(), nullptr) * 100);
}

// libxml2 allocates the content and the caller must free it, so it is copied into the string
// first. A null node gives an empty string.
inline std::string text_of(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

// Looks at direct children and compares names without their namespace. A null node gives null, so
// calls can be chained without a test at each level.
inline xmlNodePtr child(xmlNodePtr n, const char* name) {
  for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0) return c;
  return nullptr;
}

// Reads a whole document back (empty when it does not parse).
inline EntriesReadBack read_entries(const harness::fs::path& file) {
  EntriesReadBack r;
  std::string text = harness::read_file(file);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return r;
  // May be null when the element is absent; the lookups and the loop below then find nothing and
  // the defaults stand.
  xmlNodePtr entries = child(xmlDocGetRootElement(doc), "GeneralLedgerEntries");
  if (xmlNodePtr n = child(entries, "NumberOfEntries")) r.number_of_entries = std::atoll(text_of(n).c_str());
  if (xmlNodePtr n = child(entries, "TotalDebit")) r.total_debit = text_of(n);
  if (xmlNodePtr n = child(entries, "TotalCredit")) r.total_credit = text_of(n);
  for (xmlNodePtr j = entries ? entries->children : nullptr; j; j = j->next) {
    if (j->type != XML_ELEMENT_NODE || xmlStrcmp(j->name, BAD_CAST "Journal") != 0) continue;
    for (xmlNodePtr t = j->children; t; t = t->next) {
      if (t->type != XML_ELEMENT_NODE || xmlStrcmp(t->name, BAD_CAST "Transaction") != 0) continue;
      ++r.transactions;
      for (xmlNodePtr l = t->children; l; l = l->next) {
        if (l->type != XML_ELEMENT_NODE || xmlStrcmp(l->name, BAD_CAST "TransactionLine") != 0) continue;
        // The amount is reached through DebitAmount, level by level, because TaxInformation in the
        // same line holds an Amount too, and that one must not enter the sum.
        if (xmlNodePtr d = child(l, "DebitAmount")) r.debit_cents += cents(text_of(child(d, "Amount")));
        if (xmlNodePtr c = child(l, "CreditAmount")) r.credit_cents += cents(text_of(child(c, "Amount")));
      }
    }
  }
  xmlFreeDoc(doc);
  return r;
}

}  // namespace ledger_test
