# The annual financial statements: one program, six edition tables.
foreach(program fsgy2025 fsgy2024 fssy2025 fssy2024 fsmy2025 fsmy2024)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS statements_annual)
endforeach()
