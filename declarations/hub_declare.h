// What the hub writes itself from the declaration record: the D100 and
// D300 of the month (option 1), the data files of the tax authority's PDF
// forms (option 5) and the F4109 list of unused cash registers (option O),
// with the pure rules they share (due dates, evidence numbers, budget
// accounts, control sums, the declarant).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "declarations/hub_state.h"
#include "records/d100.h"

namespace hub {

// The D100's own rules, shared with the payment orders that pay it.
using ::DueDate;
using ::d100_due;
using ::evidence_number;
using ::d100_evidence;
using ::declared_obligations;

// The D300's: "1030101", or "1030201" for a quarterly unit (VAT period 3),
// due on the 25th of the following month.
std::string d300_evidence(uint8_t vat_period, unsigned month, unsigned year);

// The month a D300 of the current month declares: the last month of the
// quarter for a quarterly unit, else the month itself.
unsigned d300_month(uint8_t vat_period, unsigned month);

// The budget account of an obligation (`cod_bug`, first row that matches,
// else "5503XXXXXX" for 628 and "20470101XX" for the others).
std::string budget_account(uint16_t code, const HubEdition& e);

// `suma_control`: the four amounts of every declared obligation.
double d100_total(const DeclarationRecord& r, unsigned month, const std::vector<size_t>& declared);
// The D300's control sum: the bases of the rows that have one, the VAT of
// the rows with a rate mark, the counts, bases and VAT of the two invoice
// groups.
double d300_total(const DeclarationRecord& r, unsigned month);

// The D300's rows as the declaration carries them, in the edition's order:
// each row of `tva` with its base where the row has one and its VAT where
// it has a rate mark. The D300 of option 1, its control sum and the data
// file of the PDF form 300 (option 5) all read the rows here.
struct D300Row {
  const VatReturnRow* row;
  bool has_base, has_vat;
  int32_t base, vat;
};
std::vector<D300Row> d300_rows(const DeclarationRecord& r, unsigned month);
// A D300 (or its PDF form's data) whose totals of `month` do not follow
// from its rows is never written: the program ends naming the first such
// row, what it holds and what its rows give (exit 1).
void refuse_d300_totals_off(const DeclarationRecord& r, unsigned month);

// The micro-enterprise rate of the month's quarter; 0 when the quarter is
// not marked 'M' or has no rate.
uint8_t micro_rate(const micro_tax_record& m, unsigned year, unsigned month);

// The D300 version of the edition for a period.
const D300Version& d300_version(const HubEdition& e, unsigned year, unsigned month);

// The pro-rata in percent with as many decimals as it needs (0 is 100).
std::string pro_rata_text(uint16_t hundredths);

// The manager's name as every declaration reads it (manager_name): its
// surname and first names; either empty means the field names no
// declarant.
struct Declarant {
  std::string surname, first_names;
};
Declarant split_manager(const declaration_identification& id);

// A text as it goes into XML: escaped whole.
std::string escaped(std::string_view text);
// A fixed-width field without its padding, escaped whole.
std::string escaped_field(const char* field, size_t width);
template <size_t N>
std::string escaped_field(const char (&field)[N]) {
  return escaped_field(field, N);
}

// The month's files of one declaration of the hub (the D100, the D300, the
// F4109).
struct MonthFiles {
  unsigned nnn;         // the D100's and D300's number (100, 300)
  std::string stem;     // "100_MMYY", "F4109_MMYY"
  std::string working;  // in the run's own folder, or where it is written without a validator
  std::string final;    // in the unit's folder
};
// With a validator to run, the working file is written in the folder of
// the validation's own run, not in a folder other users' runs share: two
// users declaring the same month at once never validate, nor move into
// their unit, each other's declaration.
void work_in_run_folder(const HubState& s, MonthFiles& f);
// The working file validated (the choice read), then the XML and its PDF
// take their places in the unit's folder together, under a journal there
// ("<stem>.JRN"), with the month's earlier files of the declaration
// (those named "<stem>...") going: never the new XML beside the old PDF.
// Nothing without a validator. A replacement that cannot be made ends the
// program (code 1) with the replacement's message.
struct MovedFiles {
  bool with_pdf = false;  // the choice asked for a PDF
  bool pdf_made = false;  // the validator made it, and it is in place
  std::string pdf;        // in the unit's folder once made; else where the validator was to make it
};
MovedFiles validate_and_move(const HubState& s, const MonthFiles& f, const char* form_code);
// validate_and_move, then the PDF named (or that none was made) and
// offered to the reader.
void move_and_offer_pdf(const HubState& s, const MonthFiles& f, const char* form_code);

// Option 1: the D100 and the D300 of the month.
void option_d100_d300(HubState& s);
// Option 5: the data files of the PDF forms 101, 100, 700 and 300.
void option_pdf_form_data(HubState& s);
// Option O: the F4109.
void option_f4109(HubState& s);

}  // namespace hub
