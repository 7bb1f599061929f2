// The declaration data editor: the one writer of the declaration record.
// Start-up and creation of the year's record, the identification screen,
// then the month's VAT return and D100 obligations. Each deliverable's main
// hands its edition to run_editor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "declarations/editor_tables.h"
#include "records/declaration.h"
#include "records/unit_header.h"

namespace editor {

// A sum of rows of the VAT return into one row, both columns.
struct RowSum {
  uint8_t target;
  uint8_t count;
  uint8_t from[24];
};

// The rows of an edition that the totals fill (indices of its own `tva`).
struct VatTotals {
  RowSum collected;           // total collected VAT
  uint8_t copy_count;
  uint8_t copies[12][2];      // {row, the row it copies}
  RowSum deductible;          // total deductible VAT
  uint8_t subtotal;           // sub-total deducted: deductible - RD65810 unless typed
  RowSum deducted;            // total deducted VAT
  uint8_t period_negative;    // deducted - collected, when positive
  uint8_t period_payable;     // collected - deducted, when positive
  RowSum cumulated_payable;
  RowSum cumulated_negative;
  uint8_t final_payable;      // cumulated payable - cumulated negative, when positive
  uint8_t final_negative;     // its opposite, when positive
};

// What varies between the editor's editions.
struct EditorEdition {
  const char* title;                      // banner title, letter-spaced
  const char* subtitle;
  const DeclarationEdition* declaration;  // the record it writes
  VatTotals totals;
  uint8_t checked_rates;                  // the first rates whose VAT the row screen checks
  const CaenTable* caen;                  // CAEN classes of its period
  const char* updated_date;
  const char* updated_time;
};

// The editor's state (the system's globals of the editor).
struct EditorState {
  explicit EditorState(const EditorEdition& e) : edition(&e), artdl(*e.declaration) {}

  const EditorEdition* edition;
  DeclarationRecord artdl;      // the whole record of the year
  std::string folder;           // the data folder
  std::string name;             // aaXXuuuu.BAL of the year
  unsigned month = 1;           // the month edited
  int nr = 0;                   // field cursor of the screen running
  int sens = 1;                 // direction of the last move
  uint16_t pozk = 0;            // first class of the CAEN window
  uint8_t mask_explorer = 0xFF; // browser probe: 0xFF not yet, 0 absent, 1 present
  uint32_t k65810 = 0;          // packed account 65810
  int32_t RD65810 = 0;          // its debit turnover of the return's period, whole lei
  int32_t tva_vechi = 0;        // deductible VAT - RD65810 when the VAT screens opened
};

[[noreturn]] void run_editor(const EditorEdition& edition, int argc, char** argv);

// ---- the record ----

// Rewrites the whole record: a temporary file beside it, then renamed over
// it, so an interrupted write leaves the old record or the new one.
void save_record(const EditorState& s);

// A new record: blanks and defaults, then the unit header's data, then the
// identification `previous` carries (last year's, or the record of another
// edition that it replaces), when given.
void create_record(DeclarationRecord& r, const unit_header& h, const declaration_identification* previous);

// A record of another length kept beside it before it is recreated, as
// "<name>.<length>." and the first free number, so a later copy never
// overwrites it; an earlier copy of the same bytes is kept as it is (a
// program stopped before it recreated the record made it). The copy's name.
std::string keep_record_copy(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes);

// ---- the identification screen's rules ----

// Fiscal-code field: upper-cased and blank-padded to 13; "RO" or a digit
// first, then digits only, passing the fiscal-code check. False: refused.
bool accept_fiscal_code(const char* typed, char out[13]);
// Manager: lower case, the first letter and every letter after a non-letter
// in capitals, blank-padded to 30.
void manager_case(const char* typed, char out[30]);
// The pass rules: VAT period from the fiscal code, "FARA CONT" for an empty
// IBAN, "FARA BANCA" for no account.
void apply_pass_rules(declaration_identification& id);

// ---- look-ups ----

// MOD 97-10 check of a Romanian IBAN of 24 characters: 0 valid, 1 invalid.
int ver_IBAN(const char* iban);
// Fills the bank name from an accepted IBAN; false (name unchanged) when no
// bank is known for it.
bool bank_name(const char* iban, char bank[24]);
// Whether a postal code exists.
bool caut_codp(uint32_t code);
// The CAEN class of a code, null when the edition's table lacks it.
const CaenClass* find_caen(const EditorEdition& e, uint16_t code);
// The page the CAEN window shows after PgUp (73) or PgDn (81).
uint16_t next_CAEN(uint16_t pozk, int key, size_t count);
// The address of the fiscal-code query page for a fiscal-code text; empty
// when the code is below 100 or above 10^10.
std::string fiscal_code_page(const char fiscal_code[13]);

// ---- the VAT return ----

// The totals of one month, in the order the return fills them; `tva_vechi`
// and RD65810 decide the sub-total.
void compute_vat_totals(DeclarationRecord& r, unsigned m, const VatTotals& t, int32_t rd65810, int32_t tva_vechi);
// The first row of month m (index of the edition's `tva`) whose values are
// not what the totals make of the rows they add up, the sub-total taken as
// it stands (the user may type it), with what it holds and what follows;
// row -1 when every total follows.
struct VatTotalOff {
  int row = -1;
  vat_amounts held{}, follows{};
};
VatTotalOff vat_total_off(const DeclarationRecord& r, unsigned m, const VatTotals& t);
// The totals of the edition whose rows are `tva`; nullptr for none.
const VatTotals* vat_totals_of(const VatReturnTable& tva);
// The clean-up of every pass: invoice groups without a number, pro-rata 0.
void clean_vat_tail(vat_return_tail& tail);
// Rows without a base mark get base 0, rows without a rate mark VAT 0.
void clean_vat_rows(DeclarationRecord& r, unsigned m);
// Index of the rate a row's marks name (its last mark); -1 without marks.
int row_rate(const VatReturnRow& row);
// VAT of a base at a rate in percent: half away from zero, the base's sign.
int32_t vat_at(int32_t base, unsigned percent);
// The applied rate in hundredths of a percent: floor(vat * 10000 / base + 0.5).
int64_t applied_rate(int32_t vat, int32_t base);
// RD65810 from the account archive's records (empty when absent).
int32_t debit_65810(const uint8_t* records, size_t count, uint32_t k65810, unsigned month, bool quarterly);

// ---- the D100 obligations ----

// The normalisation of every pass over the 77 slots of month m.
void normalise_obligations(declaration_month_head& head, unsigned m);
// The lines of an obligation's name on the D100 screen, beside its number
// "%u." of number_width characters: broken between words, 50 columns in all.
std::vector<std::string_view> name_lines(const char* name, int number_width);

// Runs the screens; each returns when the user passes its end.
void identification_screen(EditorState& s);
void vat_screens(EditorState& s);
void obligations_screen(EditorState& s);

}  // namespace editor
