# The D406 file from the general ledger: first steps, complete quarterly
# files, the fixed-asset file, and the launchers of the pieces.
foreach(program AUDFLAL1 audflbl1 audflcl1 audfll01 audflm01 audflalt audflblt audflclt audffxa0
                runr4061 runr406t runr426l runr416l runr406l runr4162 runr4062)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_ledger)
endforeach()
