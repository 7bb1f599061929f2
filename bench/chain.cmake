# The monthly D406 chain and each of its pieces on a generated large unit,
# run as programs and timed against the floor of their inputs and output.
# Needs strace for the per-piece floors.

# A benchmark that runs the chain's launcher on a unit `mksample` makes:
# built after them, and after the pieces the launcher runs in its default
# column.
function(depends_on_d406_chain target)
  add_dependencies(${target} prog_runr426l mksample)
  foreach(piece audflcl1 audfcsn audfspn audflcl2 audfcsn2 audfspn2 audfcsn0 audfcsn1 audfcsn3 audfspn1 audflcl3)
    if(TARGET prog_${piece})
      add_dependencies(${target} prog_${piece})
    endif()
  endforeach()
endfunction()

if(TARGET prog_runr426l AND TARGET mksample AND TARGET auditfile_readback)
  add_executable(chain_bench ${CMAKE_CURRENT_SOURCE_DIR}/chain_bench.cpp)
  target_link_libraries(chain_bench PRIVATE program_bench auditfile_readback)
  target_compile_definitions(chain_bench PRIVATE SUITE_BIN_DIR="${SUITE_BIN_DIR}"
                                                 SUITE_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples/sample")
  depends_on_d406_chain(chain_bench)
endif()
