# The journal step of the D406 file on a generated month of up to 1,000,000
# notes, run as a program and timed against dd writing as many bytes.
if(TARGET builders AND TARGET prog_audflcl2)
  add_executable(journal_bench ${CMAKE_CURRENT_SOURCE_DIR}/journal_bench.cpp)
  target_link_libraries(journal_bench PRIVATE program_bench builders benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(journal_bench PRIVATE SUITE_BIN_DIR="${SUITE_BIN_DIR}")
  add_dependencies(journal_bench prog_audflcl2)
endif()
