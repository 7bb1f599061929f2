# mksample: the sample-unit generator. It lays the records with the same
# builders the tests use.
file(GLOB mksample_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sampleunit/*.cpp)
add_executable(mksample ${mksample_sources})
target_link_libraries(mksample PRIVATE builders reference records toolkit statements_annual vat)
set_target_properties(mksample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})

# ADMIN.BAL, the B900 program's list of administrative units, in the
# program folder beside it, made from the table kept in reference/data.
set(admin_list_source ${CMAKE_SOURCE_DIR}/reference/data/admin_units.csv)
add_custom_command(OUTPUT ${SUITE_BIN_DIR}/ADMIN.BAL
  COMMAND mksample admin ${admin_list_source} ${SUITE_BIN_DIR}/ADMIN.BAL
  DEPENDS mksample ${admin_list_source}
  VERBATIM)
add_custom_target(admin_list ALL DEPENDS ${SUITE_BIN_DIR}/ADMIN.BAL)
