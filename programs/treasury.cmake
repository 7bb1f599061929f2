# The treasury payment-order program, one deliverable per edition.
foreach(program budpay26 budpay25 budpay24)
  suite_deliverable(${program} SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${program}.cpp LIBS treasury)
endforeach()
