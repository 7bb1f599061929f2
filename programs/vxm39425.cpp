// D394 writer, edition of August to December 2025.
#include "vat/d394_writer.h"

int main(int argc, char** argv) {
  static constexpr vat::WriterEdition kEdition{
      .title = "V X M 3 9 4 2 5",
      .declaration = &decl_aug_dec_2025,
      .served_from = 202508,
      .served_to = 202512,
  };
  vat::run_writer(kEdition, argc, argv);
}
