# Benchmarks of the partner indexes: building them over full ledger files
# and searching the VAT-on-collection register.
add_executable(partners_bench ${CMAKE_CURRENT_SOURCE_DIR}/partners_bench.cpp)
target_link_libraries(partners_bench PRIVATE auditfile_indexes builders benchmark::benchmark benchmark::benchmark_main)
