// Ordering of the in-memory tables: the one sort of the system (a stable
// bottom-up merge of five runs at a time through a second area right after
// the records), the two moves that keep a sorted array sorted when one
// record is added or changed, the comparator convention, and the searches
// by halving.
//
// A comparator takes no arguments: it compares the records at bz1 and bz2
// and returns more than 0 when the record at bz1 belongs after the one at
// bz2, 0 when the two are equal in order, less than 0 otherwise. The
// routines below set bz1 and bz2 before each call.
#pragma once
#include <cstdint>

#include "toolkit/globals.h"

using Comparator = int (*)();

// Sorts the n records of reclen bytes at base, stably, using the n records'
// worth of bytes right after them as its second area (the caller reserves
// them and may reuse them afterwards). Each pass shows "-<pass>" at the
// cursor position of the call; 0 or 1 records show nothing.
void sort(Comparator cmp, void* base, uint32_t n, uint16_t reclen);

// Moves the last of the count records at base towards the start until it
// is in order: the insertion of a record appended to a sorted array. tmp
// holds one record of scratch space.
void mut_mare(Comparator cmp, void* base, void* tmp, uint32_t count, uint16_t reclen);
// Moves the record at rec towards the end until it is in order: re-placing
// a record whose key grew. count is the number of records from rec to the
// end of the array, rec included.
void mut_mic(Comparator cmp, void* rec, void* tmp, uint32_t count, uint16_t reclen);

// The unsigned 32-bit numbers at the start of the two records (a
// packed_account_code or another u32 key): -1, 0 or 1. One comparator
// under the three names the programs use.
int fc1();
inline constexpr Comparator fca = fc1;
inline constexpr Comparator fc = fc1;

// ---- searches by halving ----

// What a search by halving found: whether the key is there, the index found
// or the index at which it would be inserted, and the bounds the search
// ended with (the last probe, -1 when nothing was probed).
struct HalvingResult {
  bool found = false;
  int32_t loc = 0;
  int32_t left = -1;
  int32_t right = 0;
  int32_t probe = -1;
  uint8_t negasit() const { return found ? 0 : 1; }  // NEGASIT's form
};

// The search every caut_ routine runs over count entries in ascending
// order: probe(i) compares entry i with the key sought (more than 0 when
// the entry is greater, less than 0 when it is smaller, 0 when equal).
template <class Probe>
HalvingResult find_by_halving(int32_t count, Probe&& probe) {
  HalvingResult r;
  r.right = count;
  while (r.right - r.left > 1) {
    r.probe = (r.left + r.right) >> 1;
    int c = probe(r.probe);
    if (c > 0) {
      r.right = r.probe;
    } else if (c < 0) {
      r.left = r.probe;
    } else {
      r.found = true;
      r.loc = r.probe;
      return r;
    }
  }
  r.loc = r.right;
  return r;
}

// The legacy globals from a result: NEGASIT, LOC, stanga, dreapta, and
// mijloc when anything was probed.
void set_search_globals(const HalvingResult& r);

// find_by_halving for the system's code, which reads the outcome from the
// globals.
template <class Probe>
void halving_search(int32_t count, Probe&& probe) {
  set_search_globals(find_by_halving(count, probe));
}

// An index of 7-byte entries, each starting with an unsigned 32-bit key, in
// ascending key order (the other 3 bytes belong to the program that builds
// the table): where the key is, and the entry probed last (the one found
// when found; nullptr when none was probed).
struct ArchiveSearch {
  HalvingResult where;
  const uint8_t* entry = nullptr;
};
ArchiveSearch search_archive_index(const uint8_t* index, uint32_t count, uint32_t key);

// Looks the key up in qa (narta entries); sets NEGASIT, LOC and pa.
void caut_arh(uint32_t key);
