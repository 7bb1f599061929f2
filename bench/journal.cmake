# The journal step of the D406 file on a generated month of up to 1,000,000
# notes, and the closing of retail goods on a month of 1,000,000, run as
# programs and timed against their floors. The file the pieces before the
# journal step leave is written by the tests' harness.
if(TARGET builders AND TARGET harness AND TARGET prog_audflcl2)
  add_executable(journal_bench ${CMAKE_CURRENT_SOURCE_DIR}/journal_bench.cpp)
  target_link_libraries(journal_bench PRIVATE program_bench builders harness benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(journal_bench PRIVATE SUITE_BIN_DIR="${SUITE_BIN_DIR}")
  add_dependencies(journal_bench prog_audflcl2)
  if(TARGET prog_closing3)
    add_dependencies(journal_bench prog_closing3)
  endif()
endif()
