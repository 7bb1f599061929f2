# The hub's validation of a large D406 (the validator stand-in) against a
# cat of the file, at two sizes; the file is the monthly chain's on a
# generated large unit (chain.cmake, included before this list).
if(TARGET prog_runr426l AND TARGET mksample AND TARGET validator)
  add_executable(validator_bench ${CMAKE_CURRENT_SOURCE_DIR}/validator_bench.cpp)
  target_link_libraries(validator_bench PRIVATE program_bench)
  target_compile_definitions(validator_bench PRIVATE SUITE_BIN_DIR="${SUITE_BIN_DIR}"
                                                     SUITE_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples/sample")
  depends_on_d406_chain(validator_bench)
  add_dependencies(validator_bench validator)
endif()
