# The suite's viewer VWR: our pager for listings, XML and error files,
# started from the program folder as "VWR <viewer mode> <file>".
suite_deliverable(VWR SOURCE ${CMAKE_CURRENT_LIST_DIR}/viewer.cpp LIBS toolkit)
