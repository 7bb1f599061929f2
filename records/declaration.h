// `declaration_record`: the unit's declaration data of one year, file
// aaXXuuuu.BAL in the data folder. An identification part, twelve month
// blocks (January first) with the D100 obligations and the D300 rows, and
// 64 reserved bytes. All amounts are signed 32-bit whole lei.
//
// The editions differ only in the number N of VAT-return rows of a block,
// so a block is 1438 + 8 N bytes and the file 332 + 12 blocks + 64:
//
//   edition (period served)   N    block   file    (generation of the audit file)
//   2026                      53   1862    22740   C
//   August to December 2025  63   1942    23700   B
//   2024 to July 2025         54   1870    22836   A
//
// The identification part and the first 1377 bytes of every block are the
// same in all editions. Shared code takes the edition as data and never
// asks which one it runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/file_names.h"
#include "records/vat_return_rows.h"

#pragma pack(push, 1)

// The identification part (RCSDLv bytes): texts blank-padded, no terminator.
struct declaration_identification {
  char fiscal_code[13];       // 0   "RO" and the digits for a VAT payer, else the digits alone
  char name[38];              // 13
  char county[15];            // 51  county name
  char locality[20];          // 66
  char street[24];            // 86
  char street_number[5];      // 110
  char block[5];              // 115
  char staircase[5];          // 120
  char floor[5];              // 125
  uint32_t postal_code;       // 130 the six-digit code as a number; 0 = none
  char apartment[5];          // 134
  uint8_t sector;             // 139 one digit; 0 = none
  char manager[30];           // 140 manager's name
  char manager_function[30];  // 170
  char telephone[30];         // 200 the editor edits the first 20
  char bank[24];              // 230 bank name
  char iban[24];              // 254 or "FARA CONT" and 15 blanks: no account
  char email[50];             // 278
  uint8_t vat_period;         // 328 months: 0 not registered for VAT, 1 monthly, 3 quarterly, 6 half-yearly, 12 yearly
  uint8_t periods;            // 329 bits 0-1 payroll declarations' period (0, 1, 3); bit 2 VAT on collection
  uint16_t caen;              // 330 CAEN class; 0 = none
};

// The four D100 amounts of one obligation.
struct d100_amounts {
  int32_t suma_dat;    // 0  amount due
  int32_t suma_ded;    // 4  deductible, or for kind-1 obligations the bonus (suma_bonif)
  int32_t suma_plata;  // 8  payable
  int32_t suma_rest;   // 12 to recover or refund
};

// The part of a month block that every edition shares.
struct declaration_month_head {
  uint8_t declared[77];        // 0    1 = the impo row is declared in this month's D100
  uint8_t reserved_77[4];      // 77
  d100_amounts d100[77];       // 81   one per impo row
  uint8_t reserved_1313[64];   // 1313
};

// One VAT-return row, or a {value, VAT} line of the tail.
struct vat_amounts {
  int32_t base;  // 0
  int32_t vat;   // 4
};

// Invoices issued or received after a tax inspection.
struct invoice_group {
  uint16_t count;  // 0  0 = base and VAT 0
  int32_t base;    // 2
  int32_t vat;     // 6
};

// The 61 bytes after the VAT-return rows of a block.
struct vat_return_tail {
  uint16_t pro_rata;                  // 0  hundredths of a percent, 1..10000; 0 read as 10000
  invoice_group issued_after_check;   // 2
  invoice_group received_after_check; // 12
  vat_amounts line_a;                 // 22 supplies whose VAT stayed unchargeable (VAT on collection)
  vat_amounts line_a1;                // 30 the part of A of the last 6 months or 2 quarters
  vat_amounts line_b;                 // 38 acquisitions whose deduction was not exercised
  vat_amounts line_b1;                // 46 the part of B of the last 6 months or 2 quarters
  uint8_t refund;                     // 54 refund requested
  uint8_t bifa_interne;               // 55 written by the hub only; kept as read
  uint8_t temei_105;                  // 56 legal ground of article 105
  uint8_t reverse_charge[4];          // 57 cereals, mobile phones, integrated circuits, consoles/tablets/PCs
};

// `declaration_month_block` and the whole record of an edition of N rows.
template <unsigned N>
struct declaration_month_block {
  declaration_month_head head;  // 0
  vat_amounts tva[N];           // 1377 row r at 1377 + 8 r
  vat_return_tail tail;         // 1377 + 8 N
};

template <unsigned N>
struct declaration_record_layout {
  declaration_identification id;           // 0
  declaration_month_block<N> month[12];    // 332, month m at 332 + (m - 1) block
  uint8_t reserved[64];                    // 332 + 12 block
};

#pragma pack(pop)

constexpr uint32_t RCSDLv = 332;                // identification part
constexpr uint32_t kMonthHeadSize = 1377;
constexpr uint32_t kVatTailSize = 61;
constexpr uint32_t kDeclarationReservedSize = 64;

static_assert(sizeof(declaration_identification) == RCSDLv);
static_assert(offsetof(declaration_identification, fiscal_code) == 0);
static_assert(offsetof(declaration_identification, name) == 13);
static_assert(offsetof(declaration_identification, county) == 51);
static_assert(offsetof(declaration_identification, locality) == 66);
static_assert(offsetof(declaration_identification, street) == 86);
static_assert(offsetof(declaration_identification, street_number) == 110);
static_assert(offsetof(declaration_identification, block) == 115);
static_assert(offsetof(declaration_identification, staircase) == 120);
static_assert(offsetof(declaration_identification, floor) == 125);
static_assert(offsetof(declaration_identification, postal_code) == 130);
static_assert(offsetof(declaration_identification, apartment) == 134);
static_assert(offsetof(declaration_identification, sector) == 139);
static_assert(offsetof(declaration_identification, manager) == 140);
static_assert(offsetof(declaration_identification, manager_function) == 170);
static_assert(offsetof(declaration_identification, telephone) == 200);
static_assert(offsetof(declaration_identification, bank) == 230);
static_assert(offsetof(declaration_identification, iban) == 254);
static_assert(offsetof(declaration_identification, email) == 278);
static_assert(offsetof(declaration_identification, vat_period) == 328);

// The unit's D406 filing kind by its VAT period: monthly for 1, quarterly
// for 0 (not registered) and 3; 6 and 12 may file either.
constexpr bool files_d406_monthly(uint8_t vat_period) { return vat_period != 0 && vat_period != 3; }
constexpr bool files_d406_quarterly(uint8_t vat_period) { return vat_period != 1; }
static_assert(offsetof(declaration_identification, periods) == 329);
static_assert(offsetof(declaration_identification, caen) == 330);

static_assert(sizeof(d100_amounts) == 16);
static_assert(offsetof(d100_amounts, suma_ded) == 4);
static_assert(offsetof(d100_amounts, suma_plata) == 8);
static_assert(offsetof(d100_amounts, suma_rest) == 12);

static_assert(sizeof(declaration_month_head) == kMonthHeadSize);
static_assert(offsetof(declaration_month_head, declared) == 0);
static_assert(offsetof(declaration_month_head, reserved_77) == 77);
static_assert(offsetof(declaration_month_head, d100) == 81);
static_assert(offsetof(declaration_month_head, d100) + sizeof(d100_amounts) == 97);  // the second D100 slot
static_assert(offsetof(declaration_month_head, reserved_1313) == 1313);

static_assert(sizeof(vat_amounts) == 8);
static_assert(sizeof(invoice_group) == 10);
static_assert(offsetof(invoice_group, base) == 2);
static_assert(offsetof(invoice_group, vat) == 6);

static_assert(sizeof(vat_return_tail) == kVatTailSize);
static_assert(offsetof(vat_return_tail, pro_rata) == 0);
static_assert(offsetof(vat_return_tail, issued_after_check) == 2);
static_assert(offsetof(vat_return_tail, received_after_check) == 12);
static_assert(offsetof(vat_return_tail, line_a) == 22);
static_assert(offsetof(vat_return_tail, line_a1) == 30);
static_assert(offsetof(vat_return_tail, line_b) == 38);
static_assert(offsetof(vat_return_tail, line_b1) == 46);
static_assert(offsetof(vat_return_tail, refund) == 54);
static_assert(offsetof(vat_return_tail, bifa_interne) == 55);
static_assert(offsetof(vat_return_tail, temei_105) == 56);
static_assert(offsetof(vat_return_tail, reverse_charge) == 57);

// The manager's name (`manager`) as every declaration reads it. It is
// typed as people write it, the first name(s) then the surname (the
// identification screen says so): the surname is the last word, the first
// names the words before it. Code page 852 text without the blanks around
// each part; a name of one word is a surname without first names.
struct ManagerName {
  std::string_view first_names;
  std::string_view surname;
};
ManagerName manager_name(const declaration_identification& id);

// Whether the unit applies VAT on collection: bit 2 of `periods`, the one
// place every program learns it from.
constexpr bool applies_vat_on_collection(const declaration_identification& id) { return (id.periods & 4u) != 0; }

// An edition of the record: its period and its VAT-return rows.
struct DeclarationEdition {
  const char* period;
  uint8_t tva_rows;            // N
  const VatReturnTable* tva;   // the edition's `tva`, N rows
  uint32_t from, to;           // the months it serves, year * 100 + month, both included
  const char* served;          // the same in words, for messages

  // Size of a month block: 1438 + 8 N.
  constexpr uint32_t block_size() const { return kMonthHeadSize + 8u * tva_rows + kVatTailSize; }
  // The file's length (RCSDL).
  constexpr uint32_t length() const { return RCSDLv + 12u * block_size() + kDeclarationReservedSize; }
  // File offset of month m's block (1..12).
  constexpr uint32_t month_offset(unsigned m) const { return RCSDLv + (m - 1) * block_size(); }
  // Block offset of the VAT-return tail.
  constexpr uint32_t tail_offset() const { return kMonthHeadSize + 8u * tva_rows; }
};

inline constexpr DeclarationEdition decl_2026{"2026", 53, &tva_2026, 202601, 999912, "2026"};
inline constexpr DeclarationEdition decl_aug_dec_2025{"August to December 2025", 63, &tva_aug_dec_2025, 202508, 202512,
                                                      "august-decembrie 2025"};
inline constexpr DeclarationEdition decl_2024_jul_2025{"2024 to July 2025", 54, &tva_2024_jul_2025, 202401, 202507,
                                                       "2024 - iulie 2025"};
// Every edition, newest first.
inline constexpr const DeclarationEdition* kDeclarationEditions[] = {&decl_2026, &decl_aug_dec_2025,
                                                                    &decl_2024_jul_2025};

// The edition that serves a month; null before 2024 (no edition serves it).
const DeclarationEdition* declaration_edition_for(unsigned year, unsigned month);
// The edition whose record has that length; null when none has.
const DeclarationEdition* declaration_edition_of_length(uint64_t length);

// The edition's arithmetic is the layout's.
template <unsigned N>
constexpr bool edition_matches_layout(const DeclarationEdition& e) {
  return e.tva_rows == N && e.block_size() == sizeof(declaration_month_block<N>) &&
         e.length() == sizeof(declaration_record_layout<N>) &&
         e.tail_offset() == offsetof(declaration_month_block<N>, tail) &&
         e.month_offset(12) == offsetof(declaration_record_layout<N>, month) + 11 * sizeof(declaration_month_block<N>);
}
static_assert(edition_matches_layout<53>(decl_2026));
static_assert(edition_matches_layout<63>(decl_aug_dec_2025));
static_assert(edition_matches_layout<54>(decl_2024_jul_2025));
static_assert(decl_2026.block_size() == 1862 && decl_2026.length() == 22740 && decl_2026.tail_offset() == 1801);
static_assert(decl_aug_dec_2025.block_size() == 1942 && decl_aug_dec_2025.length() == 23700 &&
              decl_aug_dec_2025.tail_offset() == 1881);
static_assert(decl_2024_jul_2025.block_size() == 1870 && decl_2024_jul_2025.length() == 22836 &&
              decl_2024_jul_2025.tail_offset() == 1809);

// The whole record of one edition in memory (`artdl`), read and written in
// one piece.
class DeclarationRecord {
 public:
  // A zeroed record.
  explicit DeclarationRecord(const DeclarationEdition& edition);

  const DeclarationEdition& edition() const { return *edition_; }
  uint8_t* data() { return artdl_.data(); }
  const uint8_t* data() const { return artdl_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(artdl_.size()); }

  declaration_identification& id();
  const declaration_identification& id() const;
  // Month m is 1..12; r a row of the edition's `tva`.
  declaration_month_head& head(unsigned m);
  const declaration_month_head& head(unsigned m) const;
  vat_amounts& row(unsigned m, unsigned r);
  const vat_amounts& row(unsigned m, unsigned r) const;
  vat_return_tail& tail(unsigned m);
  const vat_return_tail& tail(unsigned m) const;

 private:
  uint8_t* at(uint32_t offset) { return artdl_.data() + offset; }
  const uint8_t* at(uint32_t offset) const { return artdl_.data() + offset; }
  const DeclarationEdition* edition_;
  std::vector<uint8_t> artdl_;
};

// A year with two forms (2025: January-July and August-December) keeps one
// record per form. The year's record aaXXuuuu.BAL is of the form the unit
// was laid in, or the later one once its editor has carried the record
// into it; the earlier form's record then stands beside it as
// aaXIuuuu.BAL (nume_decl_earlier), which the earlier form's programs read
// and write. Each program reads and writes only its own form's record.
//
// The later form of the year whose earlier form `e` is (the edition that
// serves the month after e's last, in the same year); null when `e`
// serves its years to their end.
const DeclarationEdition* later_form_of_year(const DeclarationEdition& e);
// The earlier form of the year whose later form `e` is; null where none.
const DeclarationEdition* earlier_form_of_year(const DeclarationEdition& e);
// The earlier form's file beside the year's record `name` (aaXX...):
// the same name with XI for XX.
FileName earlier_form_name(const char* name);
// The file that holds `edition`'s record, given the year's record `name`:
// `name`, or, for the earlier form of a year whose record is already in
// the later form, the earlier form's file beside it (which may not exist
// yet).
FileName declaration_file(const char* folder, const char* name, const DeclarationEdition& edition);

// Reads the whole record of the edition, from the file declaration_file
// names. A length of another edition ends the program with kOtherEdition,
// naming the file and both editions; any other length with "\nFisier %s
// corupt." naming the file; an earlier form's file not made yet with
// kEarlierFormAbsent, naming its editor; the year's record in the earlier
// form, not carried into this later one yet, with kNotCarriedYet naming
// the editor that carries it. The file is kept.
inline constexpr char kOtherEdition[] = "\nFisier %s al editiei %s (%lu octeti): programul este al editiei %s.";
inline constexpr char kNotCarriedYet[] =
    "\nFisier %s al editiei %s (%lu octeti): programul este al editiei %s.\nIl trece in editia programului %s.";
inline constexpr char kEarlierFormAbsent[] =
    "\nFisier %s al editiei %s.\nDatele editiei %s sunt in %s, absent: il face %s.";
DeclarationRecord read_declaration(const char* folder, const char* name, const DeclarationEdition& edition);
// Reads only the identification part (`artdlv`): the file must hold at
// least 332 bytes, else the same corruption message.
declaration_identification read_declaration_identification(const char* folder, const char* name);
// Reads the identification part of a record of any of the three editions:
// a length that is none of theirs ends the program with the corruption
// message, the file kept. For programs that read nothing else of it.
declaration_identification read_identification_any_edition(const char* folder, const char* name);
// Creates the file with the whole record.
void write_declaration(const char* folder, const char* name, const DeclarationRecord& record);
