# The D406 file from the general ledger: first steps, complete quarterly
# files, the fixed-asset file, and the launchers of the pieces.
foreach(program AUDFLAL1 audflbl1 audflcl1 audfll01 audflm01 audflalt audflblt audflclt audffxa0)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_ledger)
endforeach()
# The launchers read the finished file back (the XML parser, the published
# schema the build copies into bin/anaf) before it replaces the earlier one.
foreach(program runr4061 runr406t runr426l runr416l runr406l runr4162 runr4062)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp
                    LIBS auditfile_ledger auditfile_readback SHARED_LIBC)
  string(MAKE_C_IDENTIFIER "prog_${program}" target)
  add_dependencies(${target} validator_schemas)
endforeach()
