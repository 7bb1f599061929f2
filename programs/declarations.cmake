# The declarations hub, one deliverable per edition of the declaration
# record.
foreach(program dchubk26 dchubk25 dchubk24)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS declarations)
endforeach()

# The notaries' B900 program.
suite_deliverable(notar SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/notar.cpp LIBS declarations)
