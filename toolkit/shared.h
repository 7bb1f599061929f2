// Services every program shares: the scratch line, the date record, text
// layout in a fixed width, the memory arena and bit sets.
#pragma once
#include <cstdint>

// Scratch line: one formatted line (XML lines, number conversions ...).
extern char man[4096];

// Date record filled by Getdate.
struct DateRecord {
  uint16_t year;
  uint8_t month;    // 1-12
  uint8_t day;      // 1-31
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t weekday;  // 1 Monday to 7 Sunday
  uint16_t yday;    // 1-366
};
extern DateRecord d;

// Month lengths; February gets 29 when a program's year is divisible by 4.
extern uint8_t tz[12];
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

// Memory arena: one block from which a program carves its tables.
extern uint8_t* O;
extern uint32_t GOL;
extern uint8_t _alloc;
// Size from MEMORIE: kilobytes, a trailing M for megabytes, default 16000.
uint64_t arena_size_from(const char* memorie);
void ALLOC();
void DEALLOC();

// Bit n (taken as 16 bits) of a byte array.
int test_bit(const uint8_t* bytes, unsigned n);
void set_bit(uint8_t* bytes, unsigned n, int on);
