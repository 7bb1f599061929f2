// The state of one run of the D394 data entry and what its editors share:
// the period, the unit's code, the work file held whole in memory (every
// change is written back as the whole file, all or nothing), the firm
// register, and the screen helpers of the list editors.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/d394_work.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "vat/d394/edition.h"
#include "vat/d394/firm_register.h"
#include "vat/transaction.h"

namespace d394 {

struct EntryState {
  const EntryEdition* edition = nullptr;
  std::string first_argument;    // passed on to the writer
  std::string parameter_string;  // passed on to the writer and the converters
  declaration_identification artdl{};  // the declaration record's identification part
  const char* Trim = "luna";     // "luna" or "trimestrul"
  unsigned trim = 0;             // the month, or the quarter 1 to 4
  unsigned delal = 0, pnlal = 0; // first and last month of the period
  uint32_t CUI_firma = 0;        // the unit's own fiscal code
  bool vat_on_collection = false;
  const vat::SlotRates* rates = &vat::cote_from_aug_2025;  // the transaction base's slots for the period
  FileName nume_now_file{};      // the work file of the run's month
  D394WorkFile work;             // its records, in file order
  FirmRegister firms;
  char ta[3] = "  ";             // the last menu code

  // Writes the work file back whole.
  void save() const;
  // Replaces every record whose code is one of `codes` by `entries`,
  // appended after the records that stay (file order kept; free records
  // dropped, inert ones carried).
  void rewrite_sections(std::initializer_list<const char*> codes, const std::vector<d394_work_record>& entries);
  // The first record of a form section, appended zero-filled when none
  // exists.
  uint32_t form_record(const char* code);
  // "luna 1/2026" style caption of the period.
  std::string period_caption() const;
};

// ---- screen helpers ----
// Key codes the field editors return.
constexpr int kAccepted = 0, kEnterKey = 13, kEscKey = 79, kUp = 72, kDown = 80, kLeft = 75, kRight = 77,
              kPgUp = 73, kPgDn = 81;

// The deletion question in a box at the top left: true for "DA", false for
// "NU"; anything else is refused with the reason and asked again.
bool stergi();
// Text at (x, y) with the attribute.
void put_at(int x, int y, const char* text, uint8_t attr = 0x1F);
// Text at (x, y) blank-padded or cut to `width`.
void put_field(int x, int y, const char* text, int width, uint8_t attr = 0x1F);
// A box of the single-line frame characters around the given rows, its top
// left corner at (x, y); the rows are drawn as given, padded to the widest.
void box_at(int x, int y, const std::vector<std::string>& rows);
// Every screen of the program: cleared, framed whole (rows 1 to 25, columns
// 1 to 80) with the single-line characters, a separator across the frame at
// each of `rules`.
void frame_screen(std::initializer_list<int> rules = {});
// A vertical line inside the frame at column x, from row `from` to `to`,
// joined to the separators it meets.
void column_rule(int x, int from, int to);
// A title inside the frame (columns 2 to 79): letter-spaced over the row,
// or centred.
void spread_at(int y, const std::string& text);
void centre_at(int y, const std::string& text);
// Text right-aligned to end at column x_end.
void put_right(int x_end, int y, const std::string& text, uint8_t attr = 0x1F);
// A number field of `digits` at (x, y); sign 1 allows a trailing '-'. On
// kAccepted `value` holds what was typed; Enter on an empty field returns
// kEnterKey and leaves `value`.
int read_number(int x, int y, int digits, int sign, double& value);
// An amount in whole lei of up to `digits` digits at (x, y), typed or
// pasted as the suite writes amounts (1.500, 18.000,00), read by the
// toolkit's amount reading (a refusal's reason on the status line); sign 1
// allows a '-'. Returns as read_number does.
int read_amount(int x, int y, int digits, int sign, double& value);
// A text of up to len characters at (x, y), blank-padded into out (len + 1);
// Enter on an empty field returns kEnterKey and leaves `out`.
int read_text(int x, int y, int len, char* out);
// A whole number typed into an unsigned 32-bit (16-bit) field: false when
// it does not fit.
bool fits_u32(double v);
bool fits_u16(double v);

// The check digit of a company code (10 digits, weights `ponderi`).
bool company_code_ok(double code);
// The check digit of a 13-digit personal code (weights `Ponderi`).
bool personal_code_ok(double code);

// The menu options.
void plaje_alocate(EntryState& s);
void plaje_folosite(EntryState& s);
void facturi1(EntryState& s, const char* code);
void facturi2(EntryState& s, const char* code);
void facturi_autofacturare(EntryState& s);
void date_facturi(EntryState& s);
void Import(EntryState& s);
void activitati(EntryState& s);
void case_de_marcat(EntryState& s);
void achizitii_neplatitori(EntryState& s);
void livrari_simplificate(EntryState& s);
void achizitii_simplificate(EntryState& s);
void detaliere_rambursare(EntryState& s);
void deductibil_colectat(EntryState& s);
void regim_special(EntryState& s);
void import_kantrix(EntryState& s);
void import_felda(EntryState& s);

}  // namespace d394
