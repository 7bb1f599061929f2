# The account-archive join of the D406 first step at scale, against cat:
# runs the built audflcl1, so it is built after the deliverables.
add_executable(ledger_join_bench ${CMAKE_CURRENT_SOURCE_DIR}/ledger_join_bench.cpp)
target_link_libraries(ledger_join_bench PRIVATE program_bench builders reference records toolkit)
target_compile_definitions(ledger_join_bench PRIVATE SUITE_BIN_DIR="${SUITE_BIN_DIR}")
add_dependencies(ledger_join_bench prog_audflcl1)
