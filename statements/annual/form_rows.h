// `TEXTE`, the form-row table of an edition: one row per printed line of
// the four forms, in form order (F10, F20, F30, F40) and, within a form, in
// the order of the official form. A row gives its slot (its place in the
// record's area; 0 for a heading), its printed row number (the one in the
// XML cell names; inserted rows of the official form carry 301 and up), one
// flag per column (0 none, 1 input cell, 2 computed cell) and its label.
//
// The slot-to-row maps and the flags are written below the way the forms
// list them (runs of slots, patterns by slot); the tables are built from
// them once. The labels come from form_captions.cpp (see its generator).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/balance_sheet.h"

namespace annual {

// Flags of a column.
enum : uint8_t { kNoCell = 0, kInputCell = 1, kComputedCell = 2 };

struct FormRow {
  uint8_t form;    // 10, 20, 30 or 40
  uint16_t slot;   // 0 for a heading
  uint16_t row;    // printed row number; 0 for a heading
  std::array<uint8_t, 5> flags;
  std::string label;
};

// Which statements an edition files.
enum class EntityClass : uint8_t { large, small, micro };

struct FormRowTable {
  std::vector<FormRow> rows;      // TEXTE
  std::array<uint16_t, kForms> npz{};   // rows of F10, F20, F30, F40
  std::array<uint16_t, kForms> first{};  // index of each form's first row

  // The row of a form's slot; nullptr for a slot the form lacks.
  const FormRow* row_of_slot(int form, unsigned slot) const;
  // Printed row number of a slot (0 when the form lacks the slot).
  uint16_t printed_row(int form, unsigned slot) const { const FormRow* r = row_of_slot(form, slot); return r ? r->row : 0; }

  std::vector<std::vector<uint32_t>> slot_index;  // per form: slot -> row index + 1 (0 none)
};

// The table of an entity class and year (2024 or 2025).
const FormRowTable& form_rows(EntityClass entity, int year);

// `t`: the diacritics of a label (code page 1250 letters become plain, '?'
// a blank), as shown and printed.
std::string plain_label(const std::string& label);

}  // namespace annual
