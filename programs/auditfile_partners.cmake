# The D406 master data of both ledgers: suppliers and customers, monthly
# and quarterly filers.
foreach(program audfspn audfsp01)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_suppliers)
endforeach()
foreach(program audfcsn audfcs01)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_customers)
endforeach()
