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

using Comparator = int (*)();

// The two records a comparator compares.
extern const uint8_t* bz1;
extern const uint8_t* bz2;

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
// Outcome of the last search: NEGASIT 0 found, 1 not found; LOC the index
// found or the index at which the key would be inserted.
extern uint8_t NEGASIT;
extern int32_t LOC;
// Bounds and midpoint of the last search.
extern int32_t stanga, dreapta, mijloc;

// The search every caut_ routine runs over count entries in ascending
// order: probe(i) compares entry i with the key sought (more than 0 when
// the entry is greater, less than 0 when it is smaller, 0 when equal).
template <class Probe>
void halving_search(int32_t count, Probe&& probe) {
  stanga = -1;
  dreapta = count;
  while (dreapta - stanga > 1) {
    mijloc = (stanga + dreapta) >> 1;
    int c = probe(mijloc);
    if (c > 0) {
      dreapta = mijloc;
    } else if (c < 0) {
      stanga = mijloc;
    } else {
      NEGASIT = 0;
      LOC = mijloc;
      return;
    }
  }
  NEGASIT = 1;
  LOC = dreapta;
}

// Index searched by caut_arh: qa points to narta entries of 7 bytes, each
// starting with an unsigned 32-bit key, in ascending key order (the other
// 3 bytes belong to the program that builds the table).
extern uint8_t* qa;
extern uint32_t narta;
// Entry probed last by caut_arh: the one found when NEGASIT is 0.
extern uint8_t* pa;

// Looks the key up in qa; sets NEGASIT, LOC and pa.
void caut_arh(uint32_t key);
