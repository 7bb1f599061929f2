// What a sample unit is made of, as read from examples/ or generated for a
// large unit: the firm, its chart with opening balances, partners,
// documents, the cash and bank register, the other notes, the staff and
// the VAT-on-collection register. Amounts are hundredths of a leu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampleunit/text_tables.h"

namespace sample {

using Money = int64_t;

struct Firm {
  std::string code;    // the unit code, four characters
  std::string folder;  // the name of its data folders (the code unless set)
  int year = 0;
  int months = 0;    // the months from January that have documents
  std::string name, trade_register, fiscal_code, county, locality, street, number;
  uint32_t postal_code = 0;
  std::string manager, telephone, email, iban, bank;
  std::string preparer_code;  // the statements preparer's personal code; blank: no statements record laid
  uint8_t vat_period = 1;
  uint16_t caen = 0;
  uint8_t standard_vat_rate = 0, pairing = 1, currencies_used = 0;
  // The standard and reduced rates the tables are written in (`vat_rates`;
  // 0: none): a line at one of them takes that of its month's period.
  uint8_t tables_standard = 0, tables_reduced = 0;
  std::string vat_deductible, vat_collected, vat_payable, vat_recoverable;
  // The unit applies VAT on collection itself (its declaration record says
  // so): a sale of its tables under VAT on collection makes it one. Its
  // VAT on every purchase is then deducted as it is paid, whoever the
  // supplier.
  bool vat_on_collection = false;
};

struct ChartAccount {
  std::string symbol, name;
  Money opening_debit = 0, opening_credit = 0;
};

struct Supplier {
  uint16_t code = 0;
  std::string name, locality, fiscal_code;
  uint8_t category = 1;
  uint32_t account = 401;
};

struct Customer {
  uint16_t code = 0;
  std::string name, county, locality, street, number, fiscal_code;
  uint8_t category = 1;
  uint32_t account = 4111;
};

struct Destination {
  bool customer_side = false;
  uint16_t code = 0;
  std::string text, account;
  uint8_t retail_markup = 0, services = 0, foreign_tax = 0;
};

struct OpeningItem {
  bool customer_side = false;
  uint16_t partner = 0;
  uint8_t kind = 1, type = 1;  // kind 1: open the partner's usual way; 2: the other way (an advance, a credit note)
  uint32_t number = 0;
  Date date;
  Money amount = 0;     // negative: open the other way, as kind 2
  std::string account;  // empty: the partner's account; else it or the partner's advance account (409x, 419)
  // A document under VAT on collection: its rate, and the VAT still to be
  // deducted (a purchase) or collected (a sale) as it is paid; without
  // `vat` given, the share of the open amount at its rate.
  bool on_collection = false;
  uint8_t vat_rate = 0;
  bool vat_given = false;
  Money vat = 0;
};

// A partner's document named by a payment: its type and number.
struct DocRef {
  uint8_t type;
  uint32_t number;
};

// A line of a supplier document or of a customer invoice.
struct DocumentLine {
  bool customer_side = false;
  bool with_receipt = false;  // a customer invoice with fiscal receipt (aaCG)
  int month = 0, day = 0;
  uint16_t partner = 0;
  uint8_t type = 1;
  uint32_t number = 0;
  uint16_t line = 1;
  uint8_t destination = 0;
  Money net = 0;
  uint8_t vat_rate = 0;
  bool on_collection = false;   // VAT due when the document is paid
  bool reverse_charge = false;  // domestic reverse charge: the buyer accounts for the VAT
  // A reverse-charge line's product: its row in the VAT programs' product
  // table (`cereal`), which the ledgers' records keep; 0 for other lines.
  uint8_t product = 0;
};

struct CashRow {
  int month = 0, day = 0;
  bool bank = true;     // else the cash
  bool receipt = true;  // a debit of the register; else a payment
  uint32_t document = 0;
  std::string counter;  // the counter account
  uint16_t supplier = 0, customer = 0;
  bool pays = false;    // names a document of the partner
  uint8_t doc_type = 0;
  uint32_t doc_number = 0;
  // The documents it pays after the first ("1:412+1:1001"), in order: each
  // but the last takes what is open of it, the last the rest.
  using PaidRef = DocRef;
  std::vector<PaidRef> more_docs;
  bool advance = false;  // what it pays beyond its documents (all, without any) stays open as an advance
  bool whole = false;   // "*": what is open of the document, or the account's balance
  Money amount = 0;
};

// A compensation of what the unit owes a partner as its supplier with what
// the same partner (one code in both ledgers) owes it as its customer: one
// note, supplier account = customer account, settling the documents named
// on each side (each but the last what is open of it, the last the rest).
struct Compensation {
  int month = 0, day = 0;
  uint16_t partner = 0;
  std::vector<DocRef> supplier_docs, customer_docs;
  Money amount = 0;
  // Compensations of a month with the same label stand in one note (an
  // empty label: a note of its own).
  std::string note{};
};

struct NoteRow {
  int month = 0, day = 0;
  std::string label, debit, credit;
  Money amount = 0;
  // A note of a partner (a supplier or a customer code; 0 none) settling
  // its documents on the two accounts it posts (an invoice on 401 against
  // an advance on 4091): each side's documents, in order, as a payment's.
  uint16_t supplier = 0, customer = 0;
  std::vector<DocRef> pays{};
};

struct Employee {
  uint32_t start_date = 0, end_date = 0;  // yyyymmdd
  uint8_t norm = 8, hours_tenths = 80, kind = 1;
};

struct OnCollection {
  uint32_t fiscal_code = 0;
  std::string name;
  Date from, to;
};

struct Unit {
  Firm firm;
  std::vector<ChartAccount> chart;
  std::vector<Supplier> suppliers;
  std::vector<Customer> customers;
  std::vector<Destination> destinations;
  std::vector<OpeningItem> opening_items;
  std::vector<DocumentLine> lines;  // purchases first, then sales, each in file order
  std::vector<CashRow> cash;
  std::vector<NoteRow> notes;
  std::vector<Compensation> compensations;
  std::vector<Employee> staff;
  std::vector<OnCollection> register_firms;
  // Internal transfers on the last day of month m (index m - 1), each
  // posted there and back: a large unit's filler notes, kTransfersANote
  // transfers a note, so that a month's notes keep numbers of their own in
  // the note's 16-bit field (two such units cumulated as well).
  std::vector<uint32_t> transfers;
};
inline constexpr uint32_t kTransfersANote = 100;

// Reads the unit from a folder of examples/.
Unit read_examples(const std::string& folder);

// A large unit of the same shape for benchmarks: the firm, chart and
// destinations of `base`, generated partners and documents.
struct LargeShape {
  uint32_t partners = 50000;          // suppliers, and as many customers
  uint32_t journal_lines = 1000000;   // a month
  uint32_t invoice_lines = 60000;     // a month, on each side
  int months = 3;
};
Unit large_unit(const Unit& base, const LargeShape& shape);

}  // namespace sample
