# The payments steps of the D406 file run as programs on a large generated
# register, against the floor of reading their inputs and writing their
# output. The file the earlier pieces leave is written by the tests'
# harness (built with the tests).
if(NOT TARGET harness)
  return()
endif()
add_executable(payments_bench ${CMAKE_CURRENT_SOURCE_DIR}/payments_bench.cpp)
target_link_libraries(payments_bench PRIVATE program_bench builders reference harness benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(payments_bench PRIVATE SUITE_BIN_DIR_DEFAULT="${SUITE_BIN_DIR}")
add_dependencies(payments_bench prog_audflcl3 prog_audflm00)
