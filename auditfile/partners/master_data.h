// What the suppliers' and the customers' master data share: the six sums
// per partner (opening and closing open items, the month's documents and
// payments) gathered from the ledger's files, the work file MANEVRA.MAN
// that holds them, and the balance written from them.
//
// The sums are added up in memory (adaug) and MANEVRA.MAN is written whole
// once they are complete, with the records in the order their partners
// were first met, as the file has always held them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/partners/frame.h"
#include "records/record_file.h"
#include "toolkit/xml_writer.h"

namespace partners {

inline constexpr char nume_MANEVRA[] = "MANEVRA.MAN";

#pragma pack(push, 1)

// MANEVRA.MAN: 50-byte records, no header.
//   off  size  field              supplier                    customer
//     0    2   code               supplier code               customer code
//     2    8   opening_main       credit items (kind 1)       debit items (kind 1)
//    10    8   opening_opposite   debit items (other kinds)   credit items (other kinds)
//    18    8   invoiced           documents, less reverse-charge VAT
//    26    8   settled            payments                    receipts
//    34    8   closing_main       as opening_main, next month's open items
//    42    8   closing_opposite   as opening_opposite, next month's open items
struct partner_sums_record {
  uint16_t code;
  double opening_main;
  double opening_opposite;
  double invoiced;
  double settled;
  double closing_main;
  double closing_opposite;
};

#pragma pack(pop)

constexpr uint32_t RCSM = 50;
static_assert(sizeof(partner_sums_record) == RCSM);
static_assert(offsetof(partner_sums_record, code) == 0);
static_assert(offsetof(partner_sums_record, opening_main) == 2);
static_assert(offsetof(partner_sums_record, opening_opposite) == 10);
static_assert(offsetof(partner_sums_record, invoiced) == 18);
static_assert(offsetof(partner_sums_record, settled) == 26);
static_assert(offsetof(partner_sums_record, closing_main) == 34);
static_assert(offsetof(partner_sums_record, closing_opposite) == 42);

// The six sums of every partner met, found by code in constant time.
class PartnerSums {
 public:
  PartnerSums() : slot_(65536, -1) {}
  // Room for n partners' records, taken once.
  void reserve(size_t n);
  // adaug: adds the six amounts of s (its code is not read) to the
  // partner's record, creating the record when the partner has none.
  void adaug(uint16_t code, const partner_sums_record& s);
  uint32_t count() const { return static_cast<uint32_t>(records_.size()); }
  // In the order their partners were first met (the work file's order).
  const RecordVector<partner_sums_record>& records() const { return records_; }
  // The record of a code, nullptr when the partner was not met.
  const partner_sums_record* find(uint16_t code) const;
  // Asks for the record of a code ahead of its use: a pass in code order
  // meets the records out of the order they are kept in. Always inlined: a
  // call of a function that only prefetches is dropped as doing nothing.
  [[gnu::always_inline]] void prefetch(uint16_t code) const {
    if (const partner_sums_record* r = find(code)) {
      __builtin_prefetch(r);
      __builtin_prefetch(reinterpret_cast<const char*>(r) + sizeof *r - 1);
    }
  }
  // A document or payment of the period names the partner: it is listed
  // whatever its sums (a period that opens and closes at 0, a document and
  // its storno).
  void name(uint16_t code);
  // Whether the master data lists the partner: a sum that is not 0, or
  // named by a document or payment of the period.
  bool listed(uint16_t code) const;
  // Writes MANEVRA.MAN in the current folder, whole.
  void write_work_file() const;

 private:
  RecordVector<int32_t> slot_;
  RecordVector<partner_sums_record> records_;
  std::vector<bool> named_;  // by record
};

bool all_zero(const partner_sums_record& r);
// Adds the six sums of s to r's.
void add_sums(partner_sums_record& r, const partner_sums_record& s);

// A balance of the master data: the main side less the opposite side, in
// lei, written "%.2f" (never "-0.00"), whole whatever its width.
struct Balance {
  char text[kAmountRoom];
  size_t length;
  Balance(double main, double opposite);
  std::string_view view() const { return {text, length}; }
};

// One partner's element of the master data, the same lines on both sides
// but for the names and values here.
struct MasterElement {
  std::string_view element;      // Customer, Supplier
  std::string_view id_tag;       // CustomerID, SupplierID
  std::string_view opening_tag;  // OpeningDebitBalance, OpeningCreditBalance
  std::string_view closing_tag;
  bool street;               // a StreetName of "-" before the City
};
// The texts as they are: each is escaped on the way out, the name, city
// and region code (fixed-width fields) without the blanks on either side.
struct MasterValues {
  std::string_view registration_prefix;  // of the RegistrationNumber line
  std::string_view id_prefix;            // of the CustomerID or SupplierID line
  std::string_view id;              // the identifier
  std::string_view name, city;      // the record's fields, whole
  bool region;                      // a Region line of "RO-" and region_code
  std::string_view region_code;     // the county table's field, whole
  std::string_view country;
  uint32_t account;
};
struct MasterEdition;
// Appends the element to the sections' buffer and sends it.
void write_master_element(const MasterElement& element, const MasterValues& v, const partner_sums_record& sums,
                          const MasterEdition& e);

// What differs between the monthly and the quarterly filer's programs.
struct MasterEdition {
  const char* title;             // banner title, letter-spaced name
  const char* subtitle;
  bool quarter_opening;          // opening open items of the quarter's first month
  bool nothing_message;          // "Nu e nimic de listat." for no partner, and for no sum
  std::string_view structure_end;  // the line closing CompanyStructure
};

// The first month of the quarter whose open items open the period: 1, 4,
// 7 for a month of 3, 6, 9, else 10.
int quarter_first_month(int month);

// A partner's advances on one advance account (419x of a customer, 409x of
// a supplier): its items open the other way that register entries on that
// account made, as the sums of the other side; listed when a sum is not 0
// or a register entry of the period moves the account for the partner.
struct AdvanceRow {
  partner_sums_record sums{};
  bool named = false;
};

// The sums of one side's partners over the period, and the partners'
// records by code. `take` says which partner records take part.
template <class S>
struct MasterData {
  std::string folder;                       // the ledger folder
  typename S::header_record antet{};
  PartnerFile<typename S::partner_record> partners;
  RecordVector<int32_t> record_of;         // code -> record number, -1 when not taking part
  RecordVector<int32_t> kept_out;          // code -> record number of a partner kept out of the file, else -1
  PartnerSums sums;                        // on the partners' own accounts
  // By code << 32 | the advance account's number (419, 4091 ...).
  std::map<uint64_t, AdvanceRow> advances;

  const typename S::partner_record* partner(uint16_t code) const {
    int32_t r = record_of[code];
    return r < 0 ? nullptr : &partners.records[static_cast<size_t>(r)];
  }
  // Asks for a partner's record, and its sums, ahead of their use (always
  // inlined, as PartnerSums::prefetch).
  [[gnu::always_inline]] void prefetch(uint16_t code) const {
    sums.prefetch(code);
    if (const auto* p = partner(code)) {
      const char* bytes = reinterpret_cast<const char*>(p);
      for (size_t at = 0; at < sizeof *p; at += 64) __builtin_prefetch(bytes + at);
      __builtin_prefetch(bytes + sizeof *p - 1);
    }
  }
};

// Start-up (arguments, banner, ledger folder, header), then the partner
// file, the opening open items, the documents and payments of the period
// (the month, or every month of the quarter for the quarterly edition) and
// the next month's open items, each record checked as its sums are taken
// (a damaged one ends the program before anything is written); MANEVRA.MAN
// is written at the end.
template <class S>
void collect_master_data(MasterData<S>& m, const MasterEdition& e, int argc, char** argv,
                         bool (*take)(const typename S::partner_record&, const MasterEdition&));

// Whether a partner of this category takes part: every one the file can
// name, monthly and quarterly alike (category 3 is kept out of the file).
bool takes_category(unsigned category);

// Counts the partners listed (PartnerSums::listed; where the edition says
// so, tells when there are none); returns the count.
uint32_t count_partners_with_sums(const PartnerSums& sums, const MasterEdition& e);

// A partner listed, as write_master_section hands it to the side's
// writer: its identifier and its country (auditfile::customer_country,
// supplier_country), worked out once.
struct MasterPartner {
  auditfile::PartnerIdKind kind;
  std::string_view id;       // unescaped
  std::string_view country;  // unescaped, never empty
};

// Refuses, with `no_country` (the partner's code, then its name's length
// and name), the first partner listed whose data names no country: such a
// partner's address cannot be written. Then counts the partners, opens the
// D406 file of the period for appending (printing `message` with its
// path), writes the element named `element` with `write` for every partner
// listed in code order (the partners of one identifier on one account once,
// with their sums added), and ends the program through gatov.
template <class S>
[[noreturn]] void write_master_section(const MasterData<S>& m, const MasterEdition& e, const char* no_country,
                                       const char* message, const char* element,
                                       void (*write)(const typename S::partner_record&, const MasterPartner&,
                                                     const partner_sums_record&, const MasterEdition&));

}  // namespace partners
