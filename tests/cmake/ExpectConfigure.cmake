# Configures tests/cmake/subsystem-probe once per case, each in a scratch build folder of its own.
# A case either configures and builds, or fails to configure with its message.
set(cases
  # The control: a folder with a source, whose header its include root exposes.
  "builds|FOLDER|one-source"
  "No source file matches headers-only/\\*\\.cpp|FOLDER|headers-only"
  "no file matches Nothing\\*\\.cpp or Nothing\\*\\.hpp|FILES|Nothing*"
  "probe links no_such_library, which is no target|FOLDER|one-source|DEPS|no_such_library"
  "name its FOLDER or its FILES|DEPS|acapi")

set(failures)
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} expected)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 args)
  set(build "${SCRATCH}/${index}")
  file(REMOVE_RECURSE "${build}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${PROBE_PROJECT}" -B "${build}" -G "${GENERATOR}"
            -DCMAKE_CXX_COMPILER=${CXX} -DCORVANTA_CMAKE_DIR=${CORVANTA_CMAKE_DIR} "-DPROBE_ARGS=${args}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "builds")
    if(result EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" RESULT_VARIABLE result
                      OUTPUT_VARIABLE output ERROR_VARIABLE output)
    endif()
    if(NOT result EQUAL 0)
      list(APPEND failures "${args}: expected to build, got:\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${args}: configured, expected the error \"${expected}\"")
  elseif(NOT output MATCHES "${expected}")
    list(APPEND failures "${args}: failed without the error \"${expected}\":\n${output}")
  endif()
endforeach()

if(failures)
  string(JOIN "\n" report ${failures})
  message(FATAL_ERROR "${report}")
endif()
