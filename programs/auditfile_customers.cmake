# The D406 customer sections read from the customer ledger's invoice files:
# the sales journal, the sales-invoices header, the sales invoices and the
# invoices with fiscal receipt.
foreach(program audfcs-2 audfcs-1 audfcs-0 audfcsn2 audfcs00 audfcsn0 audfcs_2 audfcs_1 audfcs_0 audfcsn1 audfcs!2 audfcs!1 audfcs!0 audfcsn3)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_customers)
endforeach()
