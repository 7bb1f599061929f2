# The VAT chain's programs on the default large unit, against the floor of
# reading their inputs and writing their output, with their peak memory.
add_executable(vat_bench ${CMAKE_CURRENT_SOURCE_DIR}/vat_bench.cpp)
target_link_libraries(vat_bench PRIVATE program_bench vat benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(vat_bench PRIVATE SUITE_BIN_DIR_DEFAULT="${SUITE_BIN_DIR}" SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(vat_bench prog_vtxbva26 prog_vde39426 prog_vxm39426 mksample)
