# Compiles one-line probes with a library's own compile command (from compile_commands.json,
# syntax only): a header of the library or of one it links compiles, a header of a library above
# it does not. Every probe lies in a scratch folder, as a library's own folder holds none of the
# other libraries' headers.
set(cases
  "json|builds|json/Converter.hpp"
  "json|fails|models/IssueModels.hpp"
  "models|builds|models/IssueModels.hpp|json/Json.hpp"
  "models|fails|connection/srv_CorvantaClient.hpp"
  "connection|builds|connection/srv_CorvantaClient.hpp|srv_Config.hpp"
  "connection|fails|bridge/WebIncommingInteractions.hpp"
  "modelviews|fails|srv_AppState.hpp"
  "bridge|builds|bridge/WebIncommingInteractions.hpp|srv_AppState.hpp|ctrl_PaletteController.hpp"
  "bridge|fails|BrowserPalette.hpp")

file(READ "${COMPILE_COMMANDS}" commands)
get_filename_component(build_dir "${COMPILE_COMMANDS}" DIRECTORY)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

set(failures)
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields library expected)
  # The command of the library's first source: its object lands in CMakeFiles/<library>.dir/.
  if(NOT commands MATCHES "\"command\": \"([^\n]* -o [^ \n]*CMakeFiles/${library}\\.dir/[^\n]*)\",\n")
    list(APPEND failures "${library}: no compile command in ${COMPILE_COMMANDS}")
    continue()
  endif()
  set(command "${CMAKE_MATCH_1}")
  string(REPLACE "\\\"" "\"" command "${command}")
  string(REPLACE "\\\\" "\\" command "${command}")
  string(REGEX REPLACE " -o [^ ]+| -c [^ ]+| -MD| -MT [^ ]+| -MF [^ ]+" "" command "${command}")
  separate_arguments(command UNIX_COMMAND "${command}")

  set(probe "${SCRATCH}/probe${index}.cpp")
  set(text "")
  foreach(header IN LISTS fields)
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  file(WRITE "${probe}" "${text}")
  execute_process(COMMAND ${command} -fsyntax-only -c "${probe}" WORKING_DIRECTORY "${build_dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "builds" AND NOT result EQUAL 0)
    list(APPEND failures "${library} including ${fields}: expected to compile, got:\n${output}")
  elseif(expected STREQUAL "fails")
    list(GET fields 0 header)
    string(REPLACE "." "\\." header_pattern "${header}")
    if(result EQUAL 0)
      list(APPEND failures "${library} including ${header}: compiled, but the library does not link it")
    elseif(NOT output MATCHES "${header_pattern}'?:? (No such file or directory|file not found)")
      list(APPEND failures "${library} including ${header}: failed for another reason:\n${output}")
    endif()
  endif()
endforeach()

if(failures)
  string(JOIN "\n" report ${failures})
  message(FATAL_ERROR "${report}")
endif()
