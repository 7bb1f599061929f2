// D394 writer, edition of August to December 2025.
#include "vat/d394_writer.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("vxm39425", argc, argv);
  static constexpr vat::WriterEdition kEdition{
      .title = "V X M 3 9 4 2 5",
      .declaration = &decl_aug_dec_2025,
  };
  vat::run_writer(kEdition, argc, argv);
}
