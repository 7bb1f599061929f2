// The generator's and the control list's shared frame.
#include "vat/frame.h"

#include <cassert>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"
#include "vat/messages.h"

namespace vat {

void start_vat_program(int argc, char** argv, const char* title, const char* subtitle) {
  parse_command_line(argc, argv);
  // The base is built from the unit's ledgers: no program rewrites them
  // meanwhile.
  hold_unit(plat::Hold::reader);
  banner.aplic = kVatModule;
  prez(title, subtitle);
  read_settings();
  read_system_drive();
}

// Returns the leading bytes of the unit's declaration file as the identification. A missing file
// stops the run with the caller's message; a length that matches none of the three editions stops
// it as corrupt.
declaration_identification read_declaration_for_vat(const char* absent_message) {
  FileName name = patch_name(nume_decl);
  if (!record_file_exists(start.pathd, name)) fail_fast("%s", absent_message);
  int16_t h = Open(start.pathd, name, kModeRead);
  int64_t len = file_length(h);
  // Only the identification part is read: every edition's length will do.
  if (len != decl_2026.length() && len != decl_aug_dec_2025.length() && len != decl_2024_jul_2025.length())
    fail_fast("\nFisier %s corupt.", name.c_str());
  declaration_identification id;
  // Reads from the start of the file, so the identification must stay the first part of each
  // edition accepted above.
  READ(h, &id, sizeof id);
  CLOSE(h);
  return id;
}

// Remembers the cursor just after the slash; show() later writes the running count there, over the
// previous one.
Progress::Progress(const char* name, uint32_t count) : count_(count) {
  cprintf("\n%s citire:%lu/", name, static_cast<unsigned long>(count));
  x_ = wherex();
  y_ = wherey();
}

void put_count(uint32_t v) {
  char t[kNumberRoom];
  plat::put_text(t, format_uint(v, t));
}

// Rewrites only the digits from the first one that changed: after 1230, the value 1231 puts a
// single "1" three columns in. Nothing blanks leftover digits, so values must not get shorter
// between calls.
void Progress::show(uint32_t v) {
  char t[kNumberRoom];
  const size_t n = format_uint(v, t);
  size_t same = 0;
  // Digits line up only when both numbers have the same length; going from 99 to 100 rewrites the
  // whole number.
  if (n == shown_length_)
    while (same < n && t[same] == shown_[same]) ++same;
  gotoxy(x_ + static_cast<int>(same), y_);
  plat::put_text(t + same, n - same);
  std::memcpy(shown_, t, n);
  shown_length_ = n;
}

namespace {

// Five heading rows, then eight pairs of a data row and a rule.
constexpr int kSummaryRows = 21;

// Drawn with '-' and '|' and turned into box characters once.
const char* const kSummaryArt[kSummaryRows] = {
    "    ----------------------------------------------------------------------------",
    "    | Specificatie cazuri 394        |     ACHIZITII      |      VANZARI       |",
    "    |                                |--------------------|--------------------|",
    "    | Cazuri                         |Inregistrari|Actiune|Inregistrari|Actiune|",
    "    ----------------------------------------------------------------------------",
};
const char kSummaryDataRow[] = "    |                                |            |       |            |       |";
const char kSummaryRule[] = "    ----------------------------------------------------------------------------";

// The rows lie end to end, 80 bytes each, with no terminating zero, so the area must be used by
// its size and not as a C string.
struct SummaryTemplate {
  char area[kSummaryRows * 80];
  SummaryTemplate() {
    for (int r = 0; r < kSummaryRows; ++r) {
      // From row 5 on, odd rows take data and even rows a rule, which makes row 20, the last, the
      // closing rule.
      const char* row = r < 5 ? kSummaryArt[r] : (r % 2 == 1 ? kSummaryDataRow : kSummaryRule);
      assert(std::strlen(row) == 80);
      std::memcpy(area + r * 80, row, 80);
    }
    Semigrafice(area, kSummaryRows, 80);
  }
};

// Built on the first call and kept, so the conversion to box characters runs once.
const SummaryTemplate& summary() {
  static const SummaryTemplate t;
  return t;
}

void put_text_at(uint8_t* cells, int x, int y, const char* text, size_t n) {
  // Positions count from 1 and each cell is a character byte followed by an attribute byte: column
  // 7 of row 6 is byte (5*80+6)*2 = 812. Only the character is written, so the colour stays.
  // Bounds are the caller's duty.
  for (size_t i = 0; i < n; ++i) cells[((y - 1) * 80 + (x - 1 + static_cast<int>(i))) * 2] = static_cast<uint8_t>(text[i]);
}

// A count as Scr1 writes it, centred in 12 cells.
void put_count(uint8_t* cells, int x, int y, uint32_t count) {
  char text[24] = "";
  // Counts are 32-bit; Scr1 takes a signed value, so the largest are shown
  // through the unsigned writer.
  Scr1u(count, text);
  char cell[24];
  std::snprintf(cell, sizeof cell, "%s", text);
  expand1(cell, 12);
  put_text_at(cells, x, y, cell, 12);
}

}  // namespace

const char* summary_template() { return summary().area; }

void show_summary(const ErrorCounts& counts, const ActionTable& actions) {
  static uint8_t cells[kSummaryRows * 80 * 2];
  for (int i = 0; i < kSummaryRows * 80; ++i) {
    cells[2 * i] = static_cast<uint8_t>(summary().area[i]);
    cells[2 * i + 1] = 0x3F;
  }
  for (int j = 0; j < kErrorCodes; ++j) {
    // Code 0 lands on screen row 6 and code 7 on row 20. A ninth code would fall outside the cells
    // unless kSummaryRows grows with it.
    int y = 6 + 2 * j;
    char text[32];
    // Skips the first two characters of the error text, then pads or cuts to exactly the 30 that
    // are copied.
    std::snprintf(text, sizeof text, "%-30.30s", erori[j] + 2);
    put_text_at(cells, 7, y, text, 30);
    for (int side = 0; side < 2; ++side) {
      int count_x = side == 0 ? 39 : 60, label_x = side == 0 ? 52 : 73;
      // The two tables are indexed in opposite order: counts by side then code, actions by code
      // then side.
      put_count(cells, count_x, y, counts[side][j]);
      uint8_t action = actions[j][side];
      // Actiuni holds six-character labels end to end, so action 2 starts at offset 12.
      put_text_at(cells, label_x, y, Actiuni + 6 * action, 6);
      // The label changes colour only if the action is kError and such records were actually
      // found.
      if (counts[side][j] != 0 && action == kError)
        for (int k = 0; k < 6; ++k) cells[((y - 1) * 80 + label_x - 1 + k) * 2 + 1] = 0x4F;
    }
  }
  clrscr();
  puttext(1, 1, 80, kSummaryRows, cells);
  gotoxy(1, kSummaryRows);
}

// Adds to the counts without clearing them, so the caller zeroes them first. Records with another
// side or an unlisted code are skipped, which keeps both indexes in range.
void count_errors(std::span<const vat_transaction_record> base, ErrorCounts& counts) {
  for (const vat_transaction_record& r : base) {
    uint8_t side = r.side, error = r.error;
    if ((side == kPurchase || side == kSale) && error < kErrorCodes) ++counts[side - 1][error];
  }
}

BaseFile read_base(const char* folder, const char* name) {
  BaseFile f;
  int16_t h = Open(folder, name, kModeRead);
  int64_t len = file_length(h);
  // A length that is not a whole number of records returns length_ok false and no records; callers
  // test it before using them. An empty file passes as a base of zero records.
  if (len % RCS394 != 0) {
    f.length_ok = false;
    CLOSE(h);
    return f;
  }
  f.records.resize(static_cast<size_t>(len / RCS394));
  read_all(h, f.records.data(), static_cast<uint64_t>(len));
  CLOSE(h);
  return f;
}

void write_base(const char* folder, const char* name, std::span<const vat_transaction_record> records) {
  write_file_whole(folder, name, records.data(), static_cast<uint64_t>(records.size()) * RCS394);
}

namespace {

// Runs read(out) at the cursor, after a blank there, until it accepts
// what was typed; a refusal says that it is no option.
template <class Read>
void answer_here(Read read) {
  ask_at_cursor(" ", [&](StatusLine& note) {
    char out[8] = "";
    if (read(out)) return true;
    note.refuse(kNotAnOption);
    return false;
  });
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

bool ask_da_nu(const char* question) {
  cprintf("%s", question);
  return read_da_nu();
}

char ask_letter(const char* question, const char* allowed) {
  cprintf("%s", question);
  char c = 0;
  answer_here([&](char* out) {
    if (read_choice(1, out) != 0) return false;
    c = upper(out[0]);
    // strchr also finds the terminating zero, so an empty answer has to be refused first. The
    // letter is already upper case, and so must be those in allowed.
    return c && std::strchr(allowed, c);
  });
  return c;
}

namespace {

// Whether the drive names a folder of this machine.
bool drive_exists(char letter) {
  std::string root = std::string(1, letter) + ":\\";
  return plat::access_file(root.c_str()) == 0;
}

}  // namespace

char ask_drive(const char* question, const char* allowed) {
  for (;;) {
    char c = ask_letter(question, allowed);
    // '0' is the answer for no drive, as in save_exchange, and skips the check. For a missing
    // drive the whole question is asked again after the message.
    if (c == '0' || drive_exists(c)) return c;
    char msg[64];
    std::snprintf(msg, sizeof msg, kNoDrive, c);
    eroare(msg);
  }
}

int ask_digit(const char* question, const char* allowed) {
  cprintf("%s", question);
  int d = 0;
  answer_here([&](char* out) {
    if (read_digit_choice(out) != 0 || !out[0] || !std::strchr(allowed, out[0])) return false;
    d = out[0] - '0';
    return true;
  });
  return d;
}

void arena_check(uint64_t bytes) { arena_need(bytes); }

// Periods are year*100+month, so 202503 gives "03.2025". A 0 marks an open end; at least one end
// must be set.
std::string months_text(unsigned from, unsigned to) {
  auto month = [](unsigned at) {
    char t[16];
    std::snprintf(t, sizeof t, "%02u.%04u", at % 100, at / 100);
    return std::string(t);
  };
  if (from == 0) return "pana la " + month(to);
  if (to == 0) return "din " + month(from);
  return month(from) + "-" + month(to);
}

std::string base_name() { return patch_name(nume_394).c_str(); }

}  // namespace vat
