// Services every program shares: the scratch line, the date record, text
// layout in a fixed width, the memory arena and bit sets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/globals.h"


// Month names in capitals, for listing titles.
extern const char* const _LUNI_[12];

// Fills d from the local time; returns the day of the year.
int Getdate();
// Fills d from a given time (Getdate's conversion, for tests and tools).
int fill_date(long long epoch_seconds);

// Letter-spaces the text over width places (buffer of width + 1).
void expand(char* text, uint16_t width);
// Centres the text in width places (buffer of width + 1).
void expand1(char* text, uint16_t width);
// A line of dst_len places with left at its start and right at its end,
// each without its trailing blanks; left wins where the two overlap. A NUL
// ends a text there: a field padded with NULs gives its text alone, and
// the line keeps its full length rather than ending at the NUL.
void expand2(const char* left, uint16_t left_len, const char* right, uint16_t right_len,
             char* dst, uint16_t dst_len);

// Memory arena: one block from which a program carves its tables (O, GOL,
// _alloc).
// Size from MEMORIE: kilobytes, a trailing M for megabytes, default 16000.
uint64_t arena_size_from(const char* memorie);
void ALLOC();
void DEALLOC();
// Makes the arena hold at least `bytes`. With MEMORIE unset it grows as the
// data needs (to the need or twice its size, whichever is larger); a
// MEMORIE that is set is the limit the user chose. A need that cannot be
// met ends the program with the arena's message and a line naming MEMORIE.
void arena_need(uint64_t bytes);

// Bit n (taken as 16 bits) of a byte array.
int test_bit(const uint8_t* bytes, unsigned n);
void set_bit(uint8_t* bytes, unsigned n, int on);

// Length of a fixed-width field without its trailing blanks; a NUL ends it.
size_t field_length(const char* field, size_t width);
// The text of a fixed-width field without its trailing blanks; a NUL ends it.
std::string trimmed(const char* field, size_t width);
template <size_t N>
std::string trimmed(const char (&field)[N]) {
  return trimmed(field, N);
}
