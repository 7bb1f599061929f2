# Benchmarks of the console toolkit: the record sort and the number writers.
add_executable(toolkit_bench
  ${CMAKE_CURRENT_SOURCE_DIR}/sort_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/numbers_bench.cpp)
target_link_libraries(toolkit_bench PRIVATE toolkit benchmark::benchmark benchmark::benchmark_main)
