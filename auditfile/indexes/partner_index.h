// The in-memory partner indexes of the audit-file programs: fixed entries
// that pair a key with the number of the record holding it, sorted once
// with the toolkit's stable `sort` (equal keys keep file order) and then
// searched. Each entry that names a record ends with a 16-bit record
// number, so an indexed file holds at most 65535 records. Codes are never
// 0 in an index: the builders skip empty records.
//
// Comparators follow the toolkit's convention: no arguments, the two
// entries at bz1 and bz2, -1, 0 or 1; every key compares unsigned.
// Several of the ledger programs' comparators and searches do one thing
// under several names: one function serves, the other names are aliases.
// They live in their own namespace because the toolkit's fc and fca are
// other comparators of the same names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/sort.h"

namespace auditfile {

#pragma pack(push, 1)

// Supplier or customer code index of the master-data programs.
struct code_entry {
  uint16_t code;
  uint16_t record;
};

// Currency, agent and vehicle indexes.
struct small_code_entry {
  uint8_t code;
  uint16_t record;
};

// Supplier index (by ordinal), customer index (by name rank), and the
// payments steps' partner indexes (the rank, and a work-file record number).
struct rank_entry {
  uint16_t code;
  uint16_t rank;
  uint16_t record;
};

// Destination index: the destination's packed account.
struct destination_entry {
  uint16_t code;
  uint32_t account;
  uint16_t record;
};

// Suppliers' open-item index (items of kind 2); year has 100 added below 50.
struct open_item_entry {
  uint16_t supplier;
  uint8_t type;
  uint32_t number;
  uint8_t day;
  uint8_t month;
  uint8_t year;
  double amount;
};

// Name index of the rank repair: the first 20 characters of the name.
struct name_entry {
  char name[20];
  uint16_t record;
};

// Document index (supplier documents) and invoice index (customer invoice
// lines): line is the low byte of the line number.
struct document_entry {
  uint16_t partner;
  uint8_t type;
  uint32_t number;
  uint8_t line;
  uint16_t record;
};

#pragma pack(pop)

static_assert(sizeof(code_entry) == 4 && offsetof(code_entry, record) == 2);
static_assert(sizeof(small_code_entry) == 3 && offsetof(small_code_entry, record) == 1);
static_assert(sizeof(rank_entry) == 6 && offsetof(rank_entry, rank) == 2 && offsetof(rank_entry, record) == 4);
static_assert(sizeof(destination_entry) == 8 && offsetof(destination_entry, account) == 2 &&
              offsetof(destination_entry, record) == 6);
static_assert(sizeof(open_item_entry) == 18 && offsetof(open_item_entry, type) == 2 &&
              offsetof(open_item_entry, number) == 3 && offsetof(open_item_entry, day) == 7 &&
              offsetof(open_item_entry, month) == 8 && offsetof(open_item_entry, year) == 9 &&
              offsetof(open_item_entry, amount) == 10);
static_assert(sizeof(name_entry) == 22 && offsetof(name_entry, record) == 20);
static_assert(sizeof(document_entry) == 10 && offsetof(document_entry, type) == 2 &&
              offsetof(document_entry, number) == 3 && offsetof(document_entry, line) == 7 &&
              offsetof(document_entry, record) == 8);

// ---- comparators ----

// u16 code at the start: fcnf (suppliers), fcnc (customers).
int compare_code16();
inline constexpr Comparator fcnf = compare_code16;
inline constexpr Comparator fcnc = compare_code16;
// u8 code at the start: fcv (currencies), fca (agents), fcms (vehicles).
int compare_code8();
inline constexpr Comparator fcv = compare_code8;
inline constexpr Comparator fca = compare_code8;
inline constexpr Comparator fcms = compare_code8;
// u16 rank at the third byte: fc (supplier and customer indexes), fcx of
// the payments steps.
int fc();
inline constexpr Comparator fcx = fc;
// Packed account of a destination entry.
int Fcnd();
// Open items: supplier, year, month, day, number, type (the supplier
// programs call it fcx too).
int compare_open_items();
// Names: 20 characters, ASCII letters without regard to case, every other
// byte by its value.
int fcq();
// Documents and invoice lines: partner, type, number, line.
int fcff();
inline constexpr Comparator fccf = fcff;

// Sorts an index with the toolkit's sort, which needs the room of as many
// entries again right after them.
template <class E, class A>
void sort_index(std::vector<E, A>& index, Comparator cmp) {
  uint32_t n = static_cast<uint32_t>(index.size());
  index.resize(2 * static_cast<size_t>(n));
  ::sort(cmp, index.data(), n, sizeof(E));
  index.resize(n);
}

// ---- searches ----

// Search by halving over a code index: NEGASIT 0 and LOC the entry found,
// or NEGASIT 1 and LOC the index at which the code would go. The result
// also holds the entry probed last (pnf, pnc; nullptr when none was), how
// many were probed, and the search's bounds.
struct CodeSearch {
  uint8_t NEGASIT = 1;
  int32_t LOC = 0;
  const code_entry* probed = nullptr;
  uint32_t probes = 0;
  HalvingResult search;
};
// The search alone: no global is touched.
CodeSearch find_code(std::span<const code_entry> index, uint16_t code);
// find_code for the system's code: also sets the toolkit's NEGASIT, LOC,
// stanga, dreapta and mijloc.
CodeSearch search_by_halving(std::span<const code_entry> index, uint16_t code);
inline CodeSearch caut_furn(std::span<const code_entry> qnf, uint16_t code) { return search_by_halving(qnf, code); }
inline CodeSearch caut_cln(std::span<const code_entry> qnc, uint16_t code) { return search_by_halving(qnc, code); }

// Entry-by-entry search by code: the first entry (in index order) with the
// code, or nullptr. No global is touched.
template <class E>
const E* first_with_code(std::span<const E> index, uint16_t code) {
  for (const E& e : index)
    if (e.code == code) return &e;
  return nullptr;
}
// first_with_code for the system's code: also sets NEGASIT (0 found).
template <class E>
const E* find_first_code(std::span<const E> index, uint16_t code) {
  const E* e = first_with_code(index, code);
  NEGASIT = e ? 0 : 1;
  return e;
}
// Supplier and customer indexes.
inline const rank_entry* caut(std::span<const rank_entry> q, uint16_t code) { return find_first_code(q, code); }
// Payments steps' supplier and customer indexes.
inline const rank_entry* caut_fr(std::span<const rank_entry> qfr, uint16_t code) { return find_first_code(qfr, code); }
inline const rank_entry* caut_cl(std::span<const rank_entry> qcl, uint16_t code) { return find_first_code(qcl, code); }
// Destination index.
inline const destination_entry* Caut_dest(std::span<const destination_entry> q, uint16_t code) {
  return find_first_code(q, code);
}

}  // namespace auditfile
