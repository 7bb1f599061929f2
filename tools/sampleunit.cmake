# mksample: the sample-unit generator. It lays the records with the same
# builders the tests use.
file(GLOB mksample_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sampleunit/*.cpp)
add_executable(mksample ${mksample_sources})
target_link_libraries(mksample PRIVATE builders records toolkit)
set_target_properties(mksample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
