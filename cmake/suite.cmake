# Helpers shared by every folder of the build.

# suite_library(<name> [DEPS lib...]): one static library from the .cpp files
# of the calling folder; the project root is its include root.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# suite_deliverable(<exact name> SOURCE file LIBS lib... [SHARED_LIBC]): a
# program built under its exact name (which a CMake target name may not
# hold) into bin/.
function(suite_deliverable exe_name)
  cmake_parse_arguments(ARG "SHARED_LIBC" "SOURCE" "LIBS" ${ARGN})
  # '-' and '!' get names of their own, so that audfcs-2, audfcs_2 and
  # audfcs!2 stay three targets.
  string(REPLACE "-" "_dash_" target_name "${exe_name}")
  string(REPLACE "!" "_excl_" target_name "${target_name}")
  string(MAKE_C_IDENTIFIER "prog_${target_name}" target)
  add_executable(${target} ${ARG_SOURCE})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(TARGET suite_program_pch)
    target_precompile_headers(${target} REUSE_FROM suite_program_pch)
  endif()
  # Each program carries its C++ runtime and C library whole (still loaded
  # at a random address): programs start one another all day (a launcher
  # starts a dozen pieces), and loading and relocating shared libraries at
  # every start costs more than many of them take for their own work.
  # SHARED_LIBC keeps the C library shared, for programs whose libraries
  # need other shared ones (the XML parser). The sanitizers bring their own
  # runtime and keep the shared one.
  if(NOT SUITE_SANITIZE)
    if(ARG_SHARED_LIBC)
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    else()
      target_link_options(${target} PRIVATE -static-pie)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${exe_name}"
    RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
  set_property(GLOBAL APPEND PROPERTY SUITE_DELIVERABLES ${target})
endfunction()

# suite_test_pch(<target>): the target's sources start from the tests'
# precompiled header (GoogleTest and the standard headers the tests use),
# compiled once for every test binary (tests/CMakeLists.txt).
function(suite_test_pch target)
  if(TARGET suite_test_pch)
    target_precompile_headers(${target} REUSE_FROM suite_test_pch)
  endif()
endfunction()

# suite_test(<name> SOURCES ... LIBS ...): a GoogleTest binary registered with ctest.
function(suite_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  suite_test_pch(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
  # -DSUITE_UNITY_TESTS=N (CI): the binary's test files compiled N to a
  # translation unit (tests/CMakeLists.txt).
  if(SUITE_UNITY_TESTS GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_TESTS})
    foreach(src ${ARG_SOURCES})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      if(rel IN_LIST SUITE_UNITY_ALONE)
        set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  # Under the sanitizers a report stops the test (and every program it
  # starts, which inherits the setting) at the first error. Every D406
  # read back is read both ways, in parts and by the general reader, and
  # a sound verdict the two do not share is a fault.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;ASAN_OPTIONS=abort_on_error=0:detect_leaks=1;SUITE_READBACK_CROSSCHECK=1")
endfunction()
