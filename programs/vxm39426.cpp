// D394 writer, edition of 2026 periods.
#include "vat/d394_writer.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared D394 writer on the 2026 declaration record, whose layout
// must match the periods admitted.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("vxm39426", argc, argv);
  static constexpr vat::WriterEdition kEdition{
      .title = "V X M 3 9 4 2 6",
      .declaration = &decl_2026,
  };
  vat::run_writer(kEdition, argc, argv);
}
