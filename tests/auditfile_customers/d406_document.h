// A D406 document around the customer sections, for checking them against
// the tax authority's schema: what the chain's other pieces write before
// the sales journal (header, master files, the journal's opening), between
// the journal and the sales invoices, and after them, reduced to what the
// schema requires.
#pragma once
#include <string>

#include "tests/auditfile_partners/partner_unit.h"

namespace customers_test {

// Up to the journal's transactions.
inline std::string d406_before_journal() {
  return partners_test::crlf({
      "<?xml version='1.0'?>",
      "<AuditFile xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns='mfp:anaf:dgti:d406:declaratie:v1'>",
      " <Header>",
      "  <AuditFileVersion>2.0</AuditFileVersion>",
      "  <AuditFileCountry>RO</AuditFileCountry>",
      "  <AuditFileRegion>RO-AB</AuditFileRegion>",
      "  <AuditFileDateCreated>2026-01-31</AuditFileDateCreated>",
      "  <SoftwareCompanyName>TORVA SOFT</SoftwareCompanyName>",
      "  <SoftwareID>KIVO</SoftwareID>",
      "  <SoftwareVersion>2026</SoftwareVersion>",
      "  <Company>",
      "   <RegistrationNumber>12345674</RegistrationNumber>",
      "   <Name>A SRL</Name>",
      "   <Address>",
      "    <City>Cluj-Napoca</City>",
      "    <Country>RO</Country>",
      "   </Address>",
      "   <Contact>",
      "    <ContactPerson><FirstName>Ion</FirstName><LastName>Popescu</LastName></ContactPerson>",
      "    <Telephone>0264123456</Telephone>",
      "   </Contact>",
      "   <TaxRegistration><TaxRegistrationNumber>12345674</TaxRegistrationNumber></TaxRegistration>",
      "   <BankAccount><BankAccountNumber>RO49AAAA1B31007593840000</BankAccountNumber></BankAccount>",
      "  </Company>",
      "  <DefaultCurrencyCode>RON</DefaultCurrencyCode>",
      "  <SelectionCriteria>",
      "   <SelectionStartDate>2026-01-01</SelectionStartDate>",
      "   <SelectionEndDate>2026-01-31</SelectionEndDate>",
      "  </SelectionCriteria>",
      "  <HeaderComment>L</HeaderComment><SegmentIndex>1</SegmentIndex>",
      "  <TotalSegmentsInsequence>1</TotalSegmentsInsequence><TaxAccountingBasis>A</TaxAccountingBasis>",
      " </Header>",
      " <MasterFiles>",
      "  <GeneralLedgerAccounts></GeneralLedgerAccounts>",
      "  <Customers></Customers>",
      "  <Suppliers></Suppliers>",
      "  <TaxTable></TaxTable>",
      "  <UOMTable></UOMTable>",
      "  <AnalysisTypeTable></AnalysisTypeTable>",
      "  <MovementTypeTable></MovementTypeTable>",
      "  <Products></Products>",
      "  <Owners />",
      "  <Assets />",
      " </MasterFiles>",
      " <GeneralLedgerEntries>",
      "  <Journal>",
      "   <JournalID>1</JournalID>",
      "   <Description>Registru Jurnal</Description>",
      "   <Type>1</Type>",
  });
}

// From the end of the journal's transactions to the sales invoices.
inline std::string d406_after_journal() { return partners_test::crlf({"  </Journal>", " </GeneralLedgerEntries>"}); }

// After the sales invoices: the other source documents and the ends.
inline std::string d406_after_sales() {
  return partners_test::crlf({
      "  <PurchaseInvoices></PurchaseInvoices>",
      "  <Payments></Payments>",
      "  <MovementOfGoods></MovementOfGoods>",
      " </SourceDocuments>",
      "</AuditFile>",
  });
}

}  // namespace customers_test
