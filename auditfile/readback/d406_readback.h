// Reads a finished D406 file back as a reviewer does, in one pass of
// libxml2's SAX2 parser (no tree built), so that a file of any size costs no more memory
// than its master data, its accounts and a few bytes a partner line:
//
//   schema     the file is valid against the published schema (a production
//              file checked, as the authority's validator does, with the
//              schema's test namespace taken for its own);
//   books      every Account rolls forward through the entry lines on it
//              (opening + debit - credit = closing, to the ban); every
//              AccountID of an entry line or an invoice line is an Account
//              of the file; the accounts' openings and closings each add up
//              to nothing; NumberOfEntries, TotalDebit and TotalCredit are
//              the Transactions' count and line sums, exactly; a foreign
//              supplier's entry line with a tax base carries the tax block
//              of a line of its invoice; every Customer and Supplier rolls
//              forward through the entry lines naming it on its account, is
//              listed once on an account, and the partners under an account
//              add up to it at both ends; every invoice's partner is listed
//              on the invoice's account;
//   references every partner identifier used is one of the master data's
//              (or "0", a line without a partner), listed once on an
//              account, its RegistrationNumber the identifier; every
//              TaxType/TaxCode pair used is in the TaxTable, which gives
//              each a rate;
//   names      no two partners of a side share a name under two identifiers
//              (the sample units' rule: two firms may share a name, so the
//              launchers leave it out);
//   documents  every Invoice's and Payment's TransactionID is a Transaction
//              of the journal, which stands in one Period, an invoice's for
//              one document;
//   amounts    every entry line on an account the master data lists
//              partners on names a partner listed there; an invoice's
//              Transaction moves the invoice lines' accounts, for its
//              partner, by the invoice lines' amounts; a payment's
//              Transaction moves the payment's account, for its partner, by
//              what the payment's lines add up to.
//
// Each fault is one line of text naming the account, partner or document
// and its figures; the first of them is what a refusal shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace readback {

enum Checks : unsigned {
  kSchema = 1,
  kBooks = 2,
  kReferences = 4,
  kDocuments = 8,
  kAmounts = 16,
  kNames = 32,
  kEverything = kSchema | kBooks | kReferences | kDocuments | kAmounts,
};

struct D406Readback {
  std::vector<std::string> errors;  // one fault a line, schema first; empty when the file is sound
  uint64_t accounts = 0;            // Account elements
  uint64_t transactions = 0;        // Transaction elements of GeneralLedgerEntries
  int64_t debit = 0, credit = 0;    // their lines' sums, in bani (saturating: the check is exact)
  uint64_t foreign_purchase_lines = 0;  // entry lines whose tax block was matched to an invoice's
  uint64_t partners = 0;                // Customer and Supplier elements whose movement was checked
};

// The file at `path`, read as a stream. `schema` is the published D406
// schema's path, read only with kSchema (a schema that cannot be read is
// a fault).
D406Readback read_d406_file(const std::string& path, unsigned checks, const std::string& schema = {});
// The same of a text held in memory (below 2 GB).
D406Readback read_d406_text(const std::string& xml, unsigned checks, const std::string& schema = {});

// Whether the D406 file at `path` is valid against the schema at `schema`,
// read in parts by the reader made for the published schema, in memory
// that does not grow with the file: true only where a general validator
// finds it valid too; false where it is not valid, where that reader does
// not decide, or where `schema` is not the one it is made for (a general
// validator then decides and words the findings). `newlines`, where
// given, receives the file's count of line feeds.
bool d406_schema_sound(const std::string& path, const std::string& schema, uint64_t* newlines = nullptr);

// The published D406 schema the programs check against: in the folder
// XSD_DIR names, else in `anaf/` beside the running program.
constexpr char kD406SchemaFile[] = "Ro_SAFT_Schema_v249_2025.xsd";
std::string d406_schema_path();

// Whether the file at `path` is finished: it ends with the root's end tag
// (blanks after it allowed). Reads only its last bytes.
bool d406_finished(const std::string& path);

// "-1234.56" for an amount of hundredths, exact whatever its size.
std::string lei(__int128 hundredths);

}  // namespace readback
