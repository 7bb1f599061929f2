# The D406 file from the general ledger: first steps, complete quarterly
# files, the fixed-asset file, and the launchers of the pieces.
foreach(launcher runr4061 runr406t runr426l runr416l runr406l runr4162 runr4062)
  suite_deliverable(${launcher} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${launcher}.cpp LIBS auditfile_ledger)
endforeach()
