// Conversion of a D394 XML into a VAT transaction exchange file.
#include "vat/conversion/d394_conversion.h"

int main(int argc, char** argv) { vat::run_conversion(argc, argv); }
