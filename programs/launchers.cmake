# The launchers that pick a program's edition for a period and a unit.
foreach(program runr21 runr02 runr09 runr10 runr36 runr34 runr12 runr32 runr33 runr15 runr22 runr08
                runr35 runr38 fsrq2025 fsrh2025 fsry2024
                fsry2025)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS launchers)
endforeach()
