// The captions of the form rows, by entity class, form and printed row.
#pragma once
#include <cstdint>

namespace annual {

enum class EntityClass : uint8_t;

// The caption of a printed row of a form (10, 20, 30, 40) as the form
// prints it, with its accounts; nullptr for a row whose caption the program
// does not have (its label is then "rd. NN").
const char* caption(EntityClass entity, int form_number, uint16_t row);

}  // namespace annual
