# The D406 file's tax table, the journal steps of the chain and the complete
# monthly files.
foreach(program audflal4 audflcl2 audflbl2 AUDFLAL2 audflm02 audfll02 audflal audflbl audflcl)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp
                    LIBS auditfile_ledger auditfile_customers auditfile_suppliers)
endforeach()
