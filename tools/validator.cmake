# validator: the stand-in for the tax authority's validator, started by
# the hub, the statements and the B900 program when Java and the
# authority's jar are not installed. libxml2 checks the XML against the
# published schemas, which the build copies into bin/anaf beside it;
# libharu (Debian's libhpdf-dev) writes the PDF.
find_package(LibXml2 REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
find_library(HPDF_LIBRARY hpdf REQUIRED)
file(GLOB validator_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/validator/*.cpp)
list(FILTER validator_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(validator_core STATIC ${validator_sources})
target_include_directories(validator_core PUBLIC ${CMAKE_SOURCE_DIR} ${HPDF_INCLUDE_DIR})
# The CAEN classes of revision 3, which the D300 schema lacks, come from
# the editor's compiled tables in the declarations library; a large D406
# is read first by the D406 chain's own reader made for its schema.
target_link_libraries(validator_core PUBLIC LibXml2::LibXml2 ${HPDF_LIBRARY} declarations auditfile_readback)

add_executable(validator ${CMAKE_CURRENT_LIST_DIR}/validator/main.cpp)
target_link_libraries(validator PRIVATE validator_core platform)
set_target_properties(validator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})

# The published schemas the stand-in validates against, beside it.
file(GLOB validator_schemas CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/data/anaf/*.xsd
     ${CMAKE_SOURCE_DIR}/tests/data/anaf/d3*.xml)
add_custom_target(validator_schemas
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_BIN_DIR}/anaf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${validator_schemas} ${CMAKE_SOURCE_DIR}/tests/data/anaf/PROVENANCE.md
          ${SUITE_BIN_DIR}/anaf
  VERBATIM)
add_dependencies(validator validator_schemas)
