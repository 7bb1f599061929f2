// The VAT transaction base generator: builds the unit's base aaTXuuuu.Bll
// for the D394 period from the supplier and customer ledgers (or gathers
// it from exchange files of other units), shows the partner errors per
// side and saves an exchange copy on request.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/customer_ledger.h"
#include "records/declaration.h"
#include "records/supplier_ledger.h"
#include "toolkit/files.h"
#include "vat/chain_stamp.h"
#include "vat/frame.h"
#include "vat/transaction.h"

namespace vat {

struct GeneratorEdition {
  const char* title;            // banner, "V T X B V A 2 6"
  const SlotRates* rates;       // the rates of the six slots
  // The fiscal-receipt pass takes the customers the invoice pass takes
  // (type 2 with error 4) instead of leaving type 2 out.
  bool receipt_pass_keeps_type_2;
};

// The three ledger document families, in the order of the generation.
enum class Family { suppliers, invoices, receipts };

// One partner checked against the partner index, by partner code.
struct PartnerCheck {
  uint16_t code;
  double fiscal_code;
  uint8_t error;
  uint32_t record;  // its record number in the master file
  uint8_t affiliated;
};

// The invoice counts as the records come: 1 on the first record of each
// (side, fiscal code, document type, number), 0 on the later ones. The keys
// seen are held in an open-addressing table of large pages (from 131,072
// slots) that doubles as it fills; a caller that knows how many records
// come reserves room for them first, so that it grows at most once.
class InvoiceCounter {
 public:
  uint16_t count(const vat_transaction_record& r);
  // The records of `side` come from now on. No key of one side is a key of
  // the other: the table forgets the other side's keys and gives their
  // room to this one's.
  void take_side(uint8_t side);
  // Room for `more` keys beyond those seen.
  void reserve(size_t more);
  // Fetches the first slot of a key ahead of its count.
  void prefetch(double fiscal_code, uint32_t number, uint8_t side, uint8_t type) const;

 private:
  struct Key {
    double fiscal_code;
    uint32_t number;
    uint8_t side, type, used;
  };
  void grow(size_t size);
  // The key counted: 1 when it is new (and now held), 0 when seen.
  uint16_t insert(const Key& k);
  size_t first_slot(double fiscal_code, uint32_t number, uint8_t side, uint8_t type) const;
  RecordVector<Key> slots_;
  size_t used_ = 0;
  uint8_t side_ = 0;
};

// A record of the partner master as the index takes it: the check and the
// customer's type (which a family's index leaves out by).
struct MasterEntry {
  PartnerCheck check;
  uint8_t category;  // customers only
};

// The texts a base record takes from its partner, made once per master
// record as the record puts them (its name; a customer's address from the
// locality to the apartment, in one run of the record, and the country a
// customer abroad is declared by).
struct PartnerName {
  char text[40];
};
struct PartnerAddress {
  char text[offsetof(vat_transaction_record, other_rate) - offsetof(vat_transaction_record, locality)];
  char country[2];  // a customer abroad's; "  " when its data name none
};

// The partner index of one family over the master's entries: the entry
// of each partner code, found by the code itself (65,536 slots of 4 bytes)
// rather than searched; a code the master holds twice keeps its first
// record's check.
class PartnerIndex {
 public:
  // Empties the index over `entries` (which outlive it unchanged);
  // `size()` counts the checks added since.
  void clear(const RecordVector<MasterEntry>& entries);
  // Adds the check of entry `i`.
  void add(uint32_t i);
  const PartnerCheck* find(uint16_t code) const {
    const uint32_t n = by_code_[code];
    return n != 0 ? &entries_[n - 1].check : nullptr;
  }
  uint32_t size() const { return added_; }
  void prefetch(uint16_t code) const { __builtin_prefetch(&by_code_[code]); }
  // Fetches the entry of `code` (its slot fetched before) ahead of find.
  void prefetch_entry(uint16_t code) const {
    if (const uint32_t n = by_code_[code]) __builtin_prefetch(&entries_[n - 1]);
  }

 private:
  const MasterEntry* entries_ = nullptr;
  RecordVector<uint32_t> by_code_;  // slot `code`: 1 + its entry, 0 for a free slot
  uint32_t added_ = 0;
};

// Records written to the base at a time: a block of 460 KB, whose pages
// the program reuses. Its size is a whole number of 4 KB pages (2048 x 230
// bytes = 115 pages), so that no write ends inside a page of the file: a
// write of many small or unaligned pieces costs the kernel nearly twice as
// much per byte.
constexpr size_t kBlockRecords = 2048;
static_assert(kBlockRecords * sizeof(vat_transaction_record) % 4096 == 0);

// The run's state.
struct Generator {
  const GeneratorEdition* edition;
  declaration_identification decl{};
  uint32_t dela_data = 0, pnla_data = 0;  // the chosen range, yyyymmdd
  uint32_t period_from = 0, period_to = 0;  // the period's bounds, yyyymmdd
  int prima_luna = 0;                     // 0-based first month of the quarter
  std::string supplier_folder, customer_folder;
  ErrorCounts counts{};
  // Counts and choices per (document type 1-9, month 1-12).
  uint32_t tip_doc[10][13]{};
  uint8_t masti[10][13]{};
  // The month files of the family being taken, read whole once by the
  // counting and used again by the records pass; the master files.
  RecordVector<supplier_document> supplier_lines[13];
  RecordVector<customer_invoice> customer_lines[13];
  // The master the family needs, read once a block at a time: its entries
  // and its records' texts (a customer's address too), by record number.
  // The invoices and the receipts share the customers'.
  RecordVector<MasterEntry> master;
  RecordVector<PartnerName> master_names;
  RecordVector<PartnerAddress> master_addresses;  // customers only
  const char* master_name = nullptr;  // the template it was read from
  RecordVector<uint8_t> in_master;    // by partner code: 1 when the master holds it
  PartnerIndex partners;
  // The base is written as its records are made, through a block of
  // records, all or nothing; it is never held whole.
  std::unique_ptr<WholeFileWriter> out;
  ContentHash written;  // of every byte given to `out`, for the generation's mark
  std::vector<vat_transaction_record> block;
  uint32_t base_count = 0;
  InvoiceCounter invoices;
};

// main of the generator.
[[noreturn]] void run_generator(const GeneratorEdition& edition, int argc, char** argv);

// ---- the steps, for the tests ----

// The slot of a line: its rate's slot, corrected to the candidate rate
// that fits its VAT best when the VAT is above 1 leu.
int rate_slot(const SlotRates& rates, uint8_t line_rate, double taxable, double vat);
// The supplier's and the customer's checks.
PartnerCheck check_supplier(const supplier_record& s, uint32_t record);
PartnerCheck check_customer(const customer_record& c, uint32_t record);
// A record begun at the end of the block, zero-filled; add_record then
// takes it: its invoice count set, its error counted, written.
vat_transaction_record& new_record(Generator& g);
void add_record(Generator& g);
// The records still in the block written.
void flush_records(Generator& g);

// Choice screen of one family over the counts in g.tip_doc; false when no
// cell is chosen.
bool choose_cells(Generator& g, Family family);
// Counting, the partner index and the records of one family.
void count_lines(Generator& g, Family family);
void build_partner_index(Generator& g, Family family);
void take_lines(Generator& g, Family family);

// When the unit's base exists, asks whether to make it anew; "NU" ends
// the program with the base untouched.
void keep_or_replace_base();

// Saving and the cumulation.
void save_exchange(Generator& g);
[[noreturn]] void cumulate(Generator& g);

}  // namespace vat
