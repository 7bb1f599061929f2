# The payments of the D406 file: the monthly and quarterly payments steps
# and the quarter payments totals.
foreach(program audflal3 audflbl3 audflcl3 audfll_2 audfll_1 audfll_0 audflm_2 audflm_1 audflm_0 audfll00 audflm00)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS auditfile_ledger)
endforeach()
