# The D406 supplier sections: the supplier journal, the purchase invoices
# and the quarter's purchase-invoices header.
foreach(program audfspn2 audfsp-2 audfsp-1 audfsp-0 audfspn1 audfsp_2 audfsp_1 audfsp_0 audfsp00)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_suppliers)
endforeach()
