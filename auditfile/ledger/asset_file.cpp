// The fixed-asset file: inputs checked, the file created whole, closed.
#include "auditfile/ledger/asset_file.h"

#include <cstring>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/ledger_piece.h"
#include "auditfile/ledger/messages.h"
#include "records/file_names.h"
#include "records/unit_header.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"

namespace ledger {
namespace {

// The fixed-asset accounts, all reported on zero.
constexpr const char* kAssetAccounts[] = {"212", "2131", "2132", "2133", "217", "214"};

// Lines after the accounts, to the end of the document.
constexpr const char* kTail[] = {
    "    \t\t</nsSAFT:GeneralLedgerAccounts>",
    "    \t\t<nsSAFT:Customers></nsSAFT:Customers>",
    "    \t\t<nsSAFT:Suppliers></nsSAFT:Suppliers>",
    "    \t\t<nsSAFT:TaxTable></nsSAFT:TaxTable>",
    "    \t\t<nsSAFT:UOMTable></nsSAFT:UOMTable>",
    "    \t\t<nsSAFT:AnalysisTypeTable></nsSAFT:AnalysisTypeTable>",
    "    \t\t<nsSAFT:MovementTypeTable></nsSAFT:MovementTypeTable>",
    "    \t\t<nsSAFT:Products></nsSAFT:Products>",
    "    \t\t<nsSAFT:Owners></nsSAFT:Owners>",
    "    \t\t<nsSAFT:Assets>",
    "    \t\t</nsSAFT:Assets>",
    "    </nsSAFT:MasterFiles>",
    "    <nsSAFT:GeneralLedgerEntries></nsSAFT:GeneralLedgerEntries>",
    "    <nsSAFT:SourceDocuments>",
    "        <nsSAFT:SalesInvoices/>",
    "        <nsSAFT:PurchaseInvoices/>",
    "        <nsSAFT:Payments/>",
    "        <nsSAFT:MovementOfGoods></nsSAFT:MovementOfGoods>",
    "        <nsSAFT:AssetTransactions>",
    "            <nsSAFT:NumberOfAssetTransactions>0</nsSAFT:NumberOfAssetTransactions>",
    "        </nsSAFT:AssetTransactions>",
    "    </nsSAFT:SourceDocuments>",
    "</nsSAFT:AuditFile>",
};

// Writes one element on a line of its own. The text must come already escaped, from escape_field
// or split_manager. With `optional` set, an empty text writes no line at all; without it the
// element is written empty, so that its place in the document is kept.
void element(const char* prefix, const char* tag, const Escaped& e, bool optional) {
  if (optional && e.len == 0) return;
  // The escaped length is given both as width and as precision, so exactly e.len characters are
  // printed, neither padded nor cut.
  xml_line("%s<nsSAFT:%s>%*.*s</nsSAFT:%s>", prefix, tag, e.len, e.len, e.text, tag);
}

// Writes the whole document to xml_out, which create_d406 must have attached first. `id` is not
// const because county_code may change its county field.
void write_asset_file(const unit_header& antet, declaration_identification& id, unsigned year) {
  // When the unit header's county is found in the county table, its two-letter code replaces the
  // one in id; otherwise the record's own code stays. The same result serves the file's region and
  // the address below.
  Escaped county = county_code(antet, id);
  // The year's file: stamped as of the year's last day.
  const FileStamp stamp = file_stamp(12, year);
  xml_line("<?xml version='1.0'?>");
  xml_line("<!-- Declaratie 406 obtinuta cu programul KIVO -->");
  xml_line("<nsSAFT:AuditFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:nsSAFT=\"%s\" xsi:schemaLocation=\"%s\">",
           kD406Namespace, d406_schema_location().c_str());
  // The header is laid out here rather than by write_header, whose tags have no prefix and whose
  // version is 2.0. A change to the unit's data made there has to be repeated here.
  xml_line("<nsSAFT:Header>");
  xml_line("    <nsSAFT:AuditFileVersion>1.0</nsSAFT:AuditFileVersion>");
  xml_line("    <nsSAFT:AuditFileCountry>RO</nsSAFT:AuditFileCountry>");
  xml_line("    <nsSAFT:AuditFileRegion>RO-%s</nsSAFT:AuditFileRegion>", county.text);
  // For 2025 the stamp gives 2025-12-31 here and 2025 as the software version.
  xml_line("    <nsSAFT:AuditFileDateCreated>%s</nsSAFT:AuditFileDateCreated>", stamp.date_created);
  xml_line("    <nsSAFT:SoftwareCompanyName>Torva Soft</nsSAFT:SoftwareCompanyName>");
  xml_line("    <nsSAFT:SoftwareID>KIVO</nsSAFT:SoftwareID>");
  xml_line("    <nsSAFT:SoftwareVersion>%s</nsSAFT:SoftwareVersion>", stamp.software_version);
  xml_line("    <nsSAFT:Company>");
  // The fiscal code is held as a double; %.0f prints it without decimals or an exponent.
  xml_line("        <nsSAFT:RegistrationNumber>%.0f</nsSAFT:RegistrationNumber>", antet.fiscal_code);
  element("        ", "Name", escape_field(id.name, sizeof id.name), false);
  xml_line("        <nsSAFT:Address>");
  element("            ", "City", escape_field(id.locality, sizeof id.locality), false);
  xml_line("            <nsSAFT:Region>RO-%s</nsSAFT:Region>", county.text);
  xml_line("            <nsSAFT:Country>RO</nsSAFT:Country>");
  xml_line("            <nsSAFT:AddressType>PostalAddress</nsSAFT:AddressType>");
  xml_line("        </nsSAFT:Address>");
  xml_line("        <nsSAFT:Contact>");
  xml_line("            <nsSAFT:ContactPerson>");
  // Either part of the manager's name may come back empty; its element is then still written, with
  // no text.
  ManagerNameXml manager = split_manager(id);
  element("                ", "FirstName", manager.first, false);
  element("                ", "LastName", manager.last, false);
  xml_line("            </nsSAFT:ContactPerson>");
  // Only the first 10 characters of the telephone field are taken. A blank telephone or e-mail
  // leaves its line out.
  element("            ", "Telephone", escape_field(id.telephone, 10), true);
  element("            ", "Email", escape_field(id.email, sizeof id.email), true);
  xml_line("        </nsSAFT:Contact>");
  xml_line("        <nsSAFT:TaxRegistration>");
  xml_line("            <nsSAFT:TaxRegistrationNumber>%.0f</nsSAFT:TaxRegistrationNumber>", antet.fiscal_code);
  xml_line("            <nsSAFT:TaxType>100010</nsSAFT:TaxType>");
  xml_line("            <nsSAFT:TaxNumber>%.0f</nsSAFT:TaxNumber>", antet.fiscal_code);
  xml_line("            <nsSAFT:TaxAuthority>ANAF</nsSAFT:TaxAuthority>");
  xml_line("        </nsSAFT:TaxRegistration>");
  xml_line("        <nsSAFT:BankAccount>");
  Escaped iban = escape_field(id.iban, sizeof id.iban);
  xml_line("            <nsSAFT:IBANNumber>%s</nsSAFT:IBANNumber>", iban.text);
  xml_line("        </nsSAFT:BankAccount>");
  xml_line("    </nsSAFT:Company>");
  xml_line("    <nsSAFT:DefaultCurrencyCode>RON</nsSAFT:DefaultCurrencyCode>");
  xml_line("    <nsSAFT:SelectionCriteria>");
  // The width of 2 is only a minimum, so a four-digit year prints whole: 2025 gives 2025-01-01.
  // The period is always the full year, whatever month the program was started for.
  xml_line("        <nsSAFT:SelectionStartDate>%02u-01-01</nsSAFT:SelectionStartDate>", year);
  xml_line("        <nsSAFT:SelectionEndDate>%02u-12-31</nsSAFT:SelectionEndDate>", year);
  xml_line("    </nsSAFT:SelectionCriteria>");
  xml_line("    <nsSAFT:HeaderComment>A</nsSAFT:HeaderComment>");
  xml_line("    <nsSAFT:SegmentIndex>1</nsSAFT:SegmentIndex>");
  xml_line("    <nsSAFT:TotalSegmentsInsequence>1</nsSAFT:TotalSegmentsInsequence>");
  xml_line("    <nsSAFT:TaxAccountingBasis>A</nsSAFT:TaxAccountingBasis>");
  xml_line("</nsSAFT:Header>");
  xml_line("    <nsSAFT:MasterFiles>");
  // This element, MasterFiles and the root stay open after the loop; kTail closes them.
  xml_line("    \t\t<nsSAFT:GeneralLedgerAccounts>");
  for (const char* account : kAssetAccounts) {
    xml_line("    \t\t    <nsSAFT:Account>");
    xml_line("    \t\t        <nsSAFT:AccountID>%s</nsSAFT:AccountID>", account);
    xml_line("    \t\t        <nsSAFT:AccountDescription>Constructii</nsSAFT:AccountDescription>");
    xml_line("    \t\t        <nsSAFT:StandardAccountID>%s</nsSAFT:StandardAccountID>", account);
    xml_line("    \t\t        <nsSAFT:AccountType>Activ</nsSAFT:AccountType>");
    xml_line("                    <nsSAFT:OpeningDebitBalance>0.00</nsSAFT:OpeningDebitBalance>");
    xml_line("                    <nsSAFT:ClosingDebitBalance>0.00</nsSAFT:ClosingDebitBalance>");
    xml_line("    \t\t    </nsSAFT:Account>");
  }
  // The lines go through "%s" as data, so a percent sign added to one would not be read as a
  // format.
  for (const char* t : kTail) xml_line("%s", t);
}

}  // namespace

// Both records are read and the path is built before create_d406, so the existing file is not
// touched until everything to be written is at hand.
void run_asset_file(const AssetEdition& edition, int argc, char** argv) {
  parse_command_line(argc, argv);
  hold_unit(plat::Hold::reader);
  banner.aplic = kLedgerModule;
  prez(edition.title, edition.subtitle);
  ALLOC();
  // Only the identification is read: a record of any edition will do (a
  // unit laid out for 2025 may hold the 2026 edition's).
  declaration_identification id = read_identification_any_edition(start.pathd, patch_name(nume_decl));
  unit_header antet = read_unit_header(start.pathd, patch_name(nume_ant));
  read_system_drive();
  // With drive C, code 12345678 and December 2025 the path is
  // C:\xml\12345678\406_1225_Mijloace_Fixe.xml. The suffix keeps it apart from the monthly D406 in
  // the same folder; the month in the name is the one the program was started for.
  D406Path file = d406_path(start.disk_sistem, antet.fiscal_code, start.ILUNA, start.IANUL, "_Mijloace_Fixe");
  // The folder has to exist before the file is created in it.
  make_d406_folder(file);
  cprintf(msg::kLookForImport, file.Nume);
  // Attaches xml_out to the new file; no xml_line call may come before this.
  create_d406(file);
  write_asset_file(antet, id, start.IANUL);
  // Closed before the closing messages, since gatov ends the program and does not return here.
  xml_out.close();
  cprintf(msg::kSignWithQ);
  gatov();
}

}  // namespace ledger
