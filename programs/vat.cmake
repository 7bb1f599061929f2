# The VAT transaction base generator and the control list, one deliverable
# per edition. The VAT library reads XML through the system's parser.
foreach(program vtxbva26 vtxbva25 vtxbva24 vcklwa26 vcklwa25)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS vat SHARED_LIBC)
endforeach()
# The D394 data entry, one deliverable per edition.
foreach(program vde39426 vde39425)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS d394_entry SHARED_LIBC)
endforeach()
# The D394 writer, one deliverable per edition, and the conversion of a
# D394 XML into an exchange file.
foreach(program vxm39426 vxm39425 vimpwa25)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS vat SHARED_LIBC)
endforeach()
