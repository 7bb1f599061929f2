# The declaration data editor, one deliverable per edition of the
# declaration record.
foreach(program identc26 identcz5 identc25)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS declarations)
endforeach()
