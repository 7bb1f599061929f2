# The cumulation of two large generated units by combiner, against the floor
# of reading its inputs and writing its output, with its peak memory.
add_executable(combiner_bench ${CMAKE_CURRENT_SOURCE_DIR}/combiner_bench.cpp)
target_link_libraries(combiner_bench PRIVATE program_bench benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(combiner_bench PRIVATE SUITE_BIN_DIR_DEFAULT="${SUITE_BIN_DIR}"
                                                  SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(combiner_bench prog_combiner mksample)
