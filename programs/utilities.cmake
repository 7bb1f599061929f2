# The accounting data utilities.
suite_deliverable(closing3 SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/closing3.cpp LIBS utilities)
suite_deliverable(eutrader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/eutrader.cpp LIBS utilities)
suite_deliverable(combiner SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/combiner.cpp LIBS utilities)
