# The interim financial statements: the quarterly programs over their two
# edition tables.
foreach(program fssq2025 fsmq2025)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS statements_interim)
endforeach()
