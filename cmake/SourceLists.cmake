# Source lists and the add-on's libraries. A list that matches nothing, or a library that a target
# names but nobody has defined, stops the configure: a guard that silently skips a library drops its
# tests with it.
include_guard(GLOBAL)
include(PrecompiledHeaders)

# corvanta_sources(<var> <globs...>): the files matching the globs (relative to the current source
# folder, re-globbed at each build); none is an error.
function(corvanta_sources var)
  file(GLOB found CONFIGURE_DEPENDS ${ARGN})
  if(NOT found)
    message(FATAL_ERROR "No source file matches ${ARGN} in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# corvanta_require_targets(<for> <names...>): each name is a target defined before <for> uses it.
function(corvanta_require_targets for)
  foreach(name ${ARGN})
    if(NOT TARGET ${name})
      message(FATAL_ERROR "${for} links ${name}, which is no target (not defined, or defined later)")
    endif()
  endforeach()
endfunction()

# corvanta_subsystem(<target> [STATIC] [FOLDER <folder>] [FILES <name patterns...>]
#                    [EXCLUDE <name patterns...>] DEPS <targets...> [PRECOMPILE <headers...>])
# One library of the add-on, from the .cpp files of a folder (FOLDER json: json/*.cpp) or of name
# patterns in the current folder (FILES ext_*: ext_*.cpp). Shared unless STATIC: the module, the
# host program and the tests each see one instance of every process-wide service.
#
# The library exposes only its own headers, under the names the code includes them by: its include
# root is a folder of the build tree that holds a link to its folder (json/) or to each of its
# headers (ext_*.hpp), nothing else. Whoever links it sees those; a library that includes a header
# of one it does not link (json including models/, connection including bridge/) does not build.
#
# Its files share a precompiled header (cmake/PrecompiledHeaders.cmake): the common standard
# headers, RapidJSON's document when the library sees RapidJSON (directly or through a library that
# does), and the third-party headers PRECOMPILE names.
function(corvanta_subsystem target)
  cmake_parse_arguments(S "STATIC" "FOLDER" "FILES;DEPS;EXCLUDE;PRECOMPILE" ${ARGN})
  set(globs)
  set(headers)
  if(S_FOLDER)
    list(APPEND globs "${S_FOLDER}/*.cpp")
    list(APPEND headers "${S_FOLDER}")
  endif()
  foreach(pattern ${S_FILES})
    list(APPEND globs "${pattern}.cpp")
    file(GLOB matched CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${pattern}.cpp" "${pattern}.hpp")
    if(NOT matched)
      message(FATAL_ERROR "corvanta_subsystem(${target}): no file matches ${pattern}.cpp or ${pattern}.hpp")
    endif()
    list(FILTER matched INCLUDE REGEX "\\.hpp$")
    list(APPEND headers ${matched})
  endforeach()
  if(NOT globs)
    message(FATAL_ERROR "corvanta_subsystem(${target}): name its FOLDER or its FILES")
  endif()
  corvanta_sources(sources ${globs})
  # EXCLUDE leaves files of the folder to another library (modelviews/srv_RawExporter*).
  foreach(pattern ${S_EXCLUDE})
    file(GLOB excluded CONFIGURE_DEPENDS "${pattern}.cpp")
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endforeach()
  corvanta_require_targets(${target} ${S_DEPS})

  if(S_STATIC)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} SHARED ${sources})
    # Calls inside a library stay direct calls, as they would in a statically linked add-on.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    endif()
  endif()
  target_link_libraries(${target} PUBLIC ${S_DEPS} acapi)
  corvanta_warnings(${target})

  get_property(json_libraries GLOBAL PROPERTY CORVANTA_SEES_RAPIDJSON)
  set(json_header)
  foreach(dep ${S_DEPS})
    if(dep STREQUAL "RapidJSON" OR dep IN_LIST json_libraries)
      set(json_header <rapidjson/document.h>)
      set_property(GLOBAL APPEND PROPERTY CORVANTA_SEES_RAPIDJSON ${target})
      break()
    endif()
  endforeach()
  corvanta_precompile(${target} ${json_header} ${S_PRECOMPILE})

  set(root "${CMAKE_CURRENT_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  foreach(path ${headers})
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")  # a header named in a folder (modelviews/srv_RawExporter.hpp)
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
