// Captions of the form rows. The rows whose caption is not known here fall
// back to their printed row number (form_rows.cpp).
#include "statements/annual/form_captions.h"

#include "statements/annual/form_rows.h"

namespace annual {

const char* caption(EntityClass, int, uint16_t) { return nullptr; }

}  // namespace annual
