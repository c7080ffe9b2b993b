# The ThreadSanitizer tree as README.md documents it, configured with clang: the project's
# warnings-as-errors library code must compile there with the flags that option adds (a flag that
# only gcc knows is an error to clang). The flags are global, so one compile of a small source with
# the first library's own compile command shows them; the library's own sources would take minutes
# of processor time under the sanitizer.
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
          -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  # The compile command of the first library's first source, with a probe source in its place.
  file(READ "${SCRATCH}/compile_commands.json" commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(command "")
  foreach(index RANGE ${last})
    string(JSON source GET "${commands}" ${index} file)
    if(source MATCHES "/src/plugin/src/json/[^/]+\\.cpp$")
      string(JSON command GET "${commands}" ${index} command)
      string(JSON directory GET "${commands}" ${index} directory)
      break()
    endif()
  endforeach()
  if(NOT command)
    message(FATAL_ERROR "no compile command of the json library in ${SCRATCH}/compile_commands.json")
  endif()
  file(WRITE "${SCRATCH}/probe.cpp" "#include <string>\nint Probe (const std::string& text) { return static_cast<int> (text.size ()); }\n")
  separate_arguments(arguments UNIX_COMMAND "${command}")
  set(probe)
  set(next "")
  foreach(argument IN LISTS arguments)
    if(next STREQUAL "-o")
      set(argument "${SCRATCH}/probe.o")
    elseif(next STREQUAL "-c")
      set(argument "${SCRATCH}/probe.cpp")
    endif()
    list(APPEND probe "${argument}")
    set(next "${argument}")
  endforeach()
  execute_process(COMMAND ${probe} WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0 AND NOT EXISTS "${SCRATCH}/probe.o")
    set(result "no object file")
  endif()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the ThreadSanitizer tree does not build with ${CLANG} (${result}):\n${output}")
endif()
