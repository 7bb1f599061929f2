// The balance-sheet declaration B.XML (forms S1002, S1003 and S1005): the
// identification attributes of the record's head, then one element per
// form with a cell attribute for every flagged, non-zero cell, written in
// the order of the form-row table.
#pragma once
#include <string>

#include "records/balance_sheet.h"
#include "statements/annual/form_rows.h"

namespace annual {

// What the declaration of an entity class and year carries.
struct BalanceXmlForm {
  const char* form_code;   // "1002", "1003", "1005": root Bilant<code>, validator form S<code>
  const char* tip_bil;     // `tipBIL`
  bool schema_location;    // the xmlns:xsi and xsi:schemaLocation lines precede xmlns
  const char* class_text;  // the entity class in the size warning
  bool micro;              // the warning is given when the unit is over the thresholds
};

const BalanceXmlForm& balance_xml_form(EntityClass entity);

// The namespace of the form in a year: v15 from 2025, v14 before.
std::string balance_namespace(const BalanceXmlForm& f, int year);

// The values of the entity-size check and of `totalPlata_A`: the total
// assets, the average staff, the net turnover, and the capital.
double total_assets(const BalanceSheetRecord& art, EntityClass entity);
double capital_total(const BalanceSheetRecord& art, EntityClass entity);
// Whether the unit is over the micro-entity thresholds: two or three of
// assets >= 1,500,000, staff >= 10, turnover >= 3,000,000.
bool over_micro_thresholds(const BalanceSheetRecord& art, EntityClass entity);
// Whether the edition does not fit the unit (a micro edition for a unit
// over the thresholds, another edition for one under them).
bool size_warning_due(const BalanceSheetRecord& art, EntityClass entity);

// `AN_CAEN`: 2024 when one of the first four characters of the
// trade-register number is '/', else 2025.
unsigned an_caen(const balance_sheet_head& h);

// The preparer type's two-character code of `Tipp` ("11" ... "22"), empty
// outside 1 to 5.
std::string preparer_code(uint8_t type);

// The address attribute's text: the locality, the sector when not 0, then
// street, number, block, apartment and staircase where not blank.
std::string balance_address(const balance_sheet_head& h);

// " name='value'" appended to a line, the field (width at most 255)
// trimmed and escaped whole.
void attribute(std::string& line, const char* name, const char* field, size_t width);
// One line through the XML writer (`xml_out`), ended by CR LF.
void put_line(const std::string& line);

// Writes the declaration of the record to `path` (a path of the system's
// form), all or nothing: the month and year of the statements, the
// entity class and the edition's year (for the namespace and AN_CAEN).
void write_balance_xml(const std::string& path, const BalanceSheetRecord& art, const FormRowTable& texte,
                       EntityClass entity, int edition_year, unsigned month, unsigned year);

}  // namespace annual
