// `payment_order_file` "aaOPuuuu.BAL": the unit's payment orders of one
// year. A 1175-byte header (the paying unit, its treasury, fifteen bank
// slots), then one 423-byte record per order; no trailer, no count.
//
// The program holds the whole file in memory with an index of order
// numbers sorted for binary search. Every change rewrites the whole file
// all or nothing (the toolkit's declaration writing), so that an
// interruption leaves the old file or the new one, never half of one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/declaration.h"

namespace treasury {

#pragma pack(push, 1)

struct date3 {
  uint8_t day;    // 0 = no date
  uint8_t month;
  uint8_t year;   // two digits
};

// `payer_bank_slot` (72 bytes): in use when `iban` begins with 'R'.
struct payer_bank_slot {
  char bank_name[40];  // 0
  char iban[24];       // 40
  char bic[8];         // 64
};

// `payment_order_header` (`antetd_ordine`, 1175 bytes).
struct payment_order_header {
  char unit_name[40];              // 0
  char unit_fiscal_code[13];       // 40 digits, blank-padded
  char unit_address[40];           // 53
  uint16_t treasury_code;          // 93
  payer_bank_slot bank_slots[15];  // 95 slot k at 95 + (k - 1) x 72
};

// `payment_order` (`artord`, 423 bytes).
struct payment_order {
  uint16_t order_number;            // 0   1..65535; 0 = deleted
  uint8_t payer_slot;               // 2   1..15
  uint8_t tax_code;                 // 3   a tax list code; 0 none
  uint8_t document_code;            // 4
  uint8_t fiscal_category;          // 5
  uint8_t spare_6;                  // 6
  date3 due_date;                   // 7
  uint8_t periodicity;              // 10  0 annual, 1 monthly, 2 occasional, 3 quarterly, 6 half-yearly
  uint8_t period_month;             // 11
  uint8_t period_quarter;           // 12
  uint8_t period_half;              // 13
  uint8_t period_year;              // 14  two digits
  uint16_t treasury_code;           // 15
  double amount;                    // 17  hundredths
  date3 payment_date;               // 25
  uint8_t order_kind;               // 28  0 order entered, 1 imported, 2 pay-in slip entered, 3 imported
  char explanation[60];             // 29
  char beneficiary_iban[24];        // 89
  char beneficiary_bank[50];        // 113
  char spare_163;                   // 163
  char beneficiary_bic[8];          // 164
  char beneficiary_name[40];        // 172
  char beneficiary_fiscal_code[13]; // 212
  char payment_evidence_code[23];   // 225
  char obligation_name[72];         // 248
  uint16_t functional_class;        // 320
  uint16_t economic_class;          // 322
  char budget_sector[3];            // 324
  char spare_327[14];               // 327
  char payer_iban[24];              // 341
  char payer_bank[50];              // 365
  char payer_bic[8];                // 415
};

#pragma pack(pop)

constexpr uint32_t RCSORD_ANTET = 1175;
constexpr uint32_t RCSORD = 423;
static_assert(sizeof(payer_bank_slot) == 72);
static_assert(offsetof(payer_bank_slot, iban) == 40);
static_assert(offsetof(payer_bank_slot, bic) == 64);
static_assert(sizeof(payment_order_header) == RCSORD_ANTET);
static_assert(offsetof(payment_order_header, unit_fiscal_code) == 40);
static_assert(offsetof(payment_order_header, unit_address) == 53);
static_assert(offsetof(payment_order_header, treasury_code) == 93);
static_assert(offsetof(payment_order_header, bank_slots) == 95);
static_assert(sizeof(payment_order) == RCSORD);
static_assert(offsetof(payment_order, payer_slot) == 2);
static_assert(offsetof(payment_order, tax_code) == 3);
static_assert(offsetof(payment_order, document_code) == 4);
static_assert(offsetof(payment_order, fiscal_category) == 5);
static_assert(offsetof(payment_order, spare_6) == 6);
static_assert(offsetof(payment_order, due_date) == 7);
static_assert(offsetof(payment_order, periodicity) == 10);
static_assert(offsetof(payment_order, period_month) == 11);
static_assert(offsetof(payment_order, period_quarter) == 12);
static_assert(offsetof(payment_order, period_half) == 13);
static_assert(offsetof(payment_order, period_year) == 14);
static_assert(offsetof(payment_order, treasury_code) == 15);
static_assert(offsetof(payment_order, amount) == 17);
static_assert(offsetof(payment_order, payment_date) == 25);
static_assert(offsetof(payment_order, order_kind) == 28);
static_assert(offsetof(payment_order, explanation) == 29);
static_assert(offsetof(payment_order, beneficiary_iban) == 89);
static_assert(offsetof(payment_order, beneficiary_bank) == 113);
static_assert(offsetof(payment_order, spare_163) == 163);
static_assert(offsetof(payment_order, beneficiary_bic) == 164);
static_assert(offsetof(payment_order, beneficiary_name) == 172);
static_assert(offsetof(payment_order, beneficiary_fiscal_code) == 212);
static_assert(offsetof(payment_order, payment_evidence_code) == 225);
static_assert(offsetof(payment_order, obligation_name) == 248);
static_assert(offsetof(payment_order, functional_class) == 320);
static_assert(offsetof(payment_order, economic_class) == 322);
static_assert(offsetof(payment_order, budget_sector) == 324);
static_assert(offsetof(payment_order, spare_327) == 327);
static_assert(offsetof(payment_order, payer_iban) == 341);
static_assert(offsetof(payment_order, payer_bank) == 365);
static_assert(offsetof(payment_order, payer_bic) == 415);

inline constexpr char nume_ordin[] = "aaOPuuuu.BAL";

// `order_index_entry`: an order number and its record number (32-bit in
// memory; the file has no field for it).
struct OrderIndexEntry {
  uint16_t order_number;
  uint32_t record;
};

// The header of a new file, built from the declaration record: name,
// fiscal-code digits, the address as one line, the default treasury and
// slot 1 with the declaration's bank and IBAN.
payment_order_header header_from_declaration(const declaration_identification& id, uint16_t treasury_code);
// The address line: locality, str:, nr:, bl:, sc:, apt:, sector: parts that
// are not blank, comma-separated, cut to 40 (NUL-terminated, unpadded). A
// line with a sector that is too long is compacted instead (no "str:",
// "ap:", "sect:", then the street shortened) and never loses the sector.
std::string address_line(const declaration_identification& id);
// The slots (1 to 15) that hold something but no IBAN beginning with 'R':
// the user mends them in the header editor; nothing is erased or moved,
// since orders name their slot by number.
std::vector<unsigned> bad_slots(const payment_order_header& h);

// Result of a search (`caut`): found, and the entry's position or the
// insertion position.
struct Search {
  bool found;     // !NEGASIT
  uint32_t loc;   // LOC
};

class OrderFile {
 public:
  // Start-up: creates the file when it is missing (from last year's header
  // when that file holds one, else from `fresh`), refuses a file whose
  // length does not fit the layout with "\nFisier %s corupt." (the file is
  // kept) and builds the index. An existing file is only read here. The
  // file is held (claim_for_writing) until the program ends: a second
  // program is refused, naming it.
  void open(const char* folder, const std::string& name, const std::string& last_year_name,
            const payment_order_header& fresh);

  payment_order_header& header() { return antetd_ordine_; }
  const payment_order_header& header() const { return antetd_ordine_; }
  uint32_t count() const { return static_cast<uint32_t>(records_.size()); }  // nartord
  const std::string& name() const { return name_; }
  const payment_order& record(uint32_t r) const { return records_[r]; }
  const std::vector<OrderIndexEntry>& index() const { return index_; }

  // `caut`: binary search of the index.
  Search caut(uint16_t number) const;
  // Writes a new order: over a deleted record when one exists, else
  // appended. Returns the record number.
  uint32_t add(const payment_order& order);
  // Writes an order back at its own place.
  void replace(uint32_t r, const payment_order& order);
  // Marks an order deleted (number 0) and moves its entry to the front.
  void remove(uint32_t index_pos);
  // Writes the header (and everything else) back.
  void write_header();
  // The file rebuilt from these records (the import): written whole, then
  // the index rebuilt and sorted.
  void replace_all(std::vector<payment_order> records);

 private:
  void rewrite();  // the whole file, all or nothing
  void build_index();
  std::string folder_, name_;
  payment_order_header antetd_ordine_{};
  std::vector<payment_order> records_;
  std::vector<OrderIndexEntry> index_;
};

}  // namespace treasury
