# The ThreadSanitizer tree as README.md documents it, configured with clang: the project's
# warnings-as-errors library code must compile there with the flags that option adds (a flag that
# only gcc knows is an error to clang). The first library is enough: the flags are global.
#   -DSOURCE=<project> -DSCRATCH=<folder> -DGENERATOR=<generator> -DCLANG=<clang++ or empty>
if(NOT CLANG)
  message(STATUS "SKIP: no clang++ on this machine")
  return()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${SCRATCH}" -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CLANG}
          -DCMAKE_BUILD_TYPE=Debug -DCORVANTA_THREAD_SANITIZE=ON -DCORVANTA_DEBUG_INFO=none
          -DCORVANTA_BUILD_TESTS=OFF -DCORVANTA_BUILD_BENCH=OFF -DCORVANTA_BUILD_APPS=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${SCRATCH}" --target json
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the ThreadSanitizer tree does not build with ${CLANG}:\n${output}")
endif()
