// D394 writer, edition of 2026 periods.
#include "vat/d394_writer.h"

int main(int argc, char** argv) {
  static constexpr vat::WriterEdition kEdition{
      .title = "V X M 3 9 4 2 6",
      .declaration = &decl_2026,
      .served_from = 202601,
      .served_to = 0,
  };
  vat::run_writer(kEdition, argc, argv);
}
