# The interim financial statements: the quarterly and the half-year programs
# over their edition tables.
foreach(program fssq2025 fsmq2025 fssh2025 fsmh2025)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS statements_interim)
endforeach()
