# The annual statements' import on a large generated unit, against the
# floor of reading its inputs and writing its record.
add_executable(statements_bench ${CMAKE_CURRENT_SOURCE_DIR}/statements_bench.cpp)
target_link_libraries(statements_bench PRIVATE program_bench builders benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(statements_bench PRIVATE SUITE_BIN_DIR_DEFAULT="${SUITE_BIN_DIR}")
add_dependencies(statements_bench prog_fssy2025)
