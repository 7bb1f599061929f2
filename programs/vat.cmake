# The VAT transaction base generator and the control list, one deliverable
# per edition.
foreach(program vtxbva26 vtxbva25 vtxbva24 vcklwa26 vcklwa25)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS vat)
endforeach()
# The D394 data entry, one deliverable per edition.
foreach(program vde39426 vde39425)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS d394_entry)
endforeach()
# The D394 writer, one deliverable per edition.
foreach(program vxm39426 vxm39425)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS vat)
endforeach()
# The conversion of a D394 XML into an exchange file: the XML parser is a
# shared library of the system, which needs the shared C library.
suite_deliverable(vimpwa25 SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/vimpwa25.cpp LIBS vat_conversion SHARED_LIBC)
