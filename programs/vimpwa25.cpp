// Conversion of a D394 XML into a VAT transaction exchange file.
#include "vat/conversion/d394_conversion.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("vimpwa25", argc, argv);
  vat::run_conversion(argc, argv);
}
