# corvanta_add_gtest(<name> SOURCES <files...> LIBS <targets...> [NETNS | WITHOUT_LAUNCHER])
# One GoogleTest executable whose cases CTest discovers one by one. Every case runs with a
# temporary folder of its own (TMPDIR and XDG_RUNTIME_DIR), removed when it ends
# (tests/support/private-tmp-run), so the suite leaves nothing in the machine's temporary folder.
# With NETNS every case runs in a private network namespace too (tests/support/netns-run), so
# peers can listen on fixed loopback ports such as 443 while cases run in parallel. WITHOUT_LAUNCHER
# runs the cases directly: only for the launcher's own checks, which must not read the outcome they
# check through the launcher they check. No sources, or
# a library that is not a target yet, stops the configure.
include(SourceLists)
include(PrecompiledHeaders)

# The test programs' own files are compiled without optimisation in every build type, as the
# sanitizer tree that CI runs them in compiles them: they are checked, not timed (speed goals are
# the benchmarks'), and gcc's -O2 took two to three times as long on them (20 to 31 CPU seconds a
# file against 13, its precompiled header unused; a third of an optimised build's files). The
# code they test keeps its build type's optimisation.
set(CORVANTA_TEST_OPTIMIZATION -O0)

# LeakSanitizer's suppressions of leaks that are not ours (tests/lsan-suppressions.txt), for every
# test: a case that a developer runs alone with a plain ctest gets CI's answer. The file is added to
# the LSAN_OPTIONS the caller set, whose other options stay; it comes last, and so counts where the
# caller named a suppressions file too. Into out_var, as an ENVIRONMENT_MODIFICATION entry.
# The sanitizers' own watch of dynamic thread-local blocks (intercept_tls_get_addr) is off: with
# clang 14's runtime on glibc 2.36 it takes some blocks, by their address alone, for an older
# glibc's and records a range that is not memory, and the leak check at the process's end then
# crashes in its tracer ("Tracer caught signal 11") and fails a case that did nothing wrong. Which
# process it hits depends on where the heap put the block: a stand-in host given longer paths hit
# it every time. Off, the check no longer reads the thread-local blocks of modules loaded with
# dlopen (the add-on's); the add-on keeps only its running request's abort handle there, empty
# outside that request, so no block of its own is found only through them.
function(corvanta_test_environment_entry out_var)
  set(${out_var}
      "LSAN_OPTIONS=path_list_append:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt:intercept_tls_get_addr=0"
      PARENT_SCOPE)
endfunction()

# corvanta_test_environment(): gives that environment to every test that add_test registered in
# the calling folder so far (corvanta_add_gtest's tests have it already); called at the end of each
# folder that registers tests with add_test.
function(corvanta_test_environment)
  corvanta_test_environment_entry(entry)
  get_directory_property(tests TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${entry}")
  endif()
endfunction()

function(corvanta_add_gtest name)
  cmake_parse_arguments(T "NETNS;WITHOUT_LAUNCHER" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    message(FATAL_ERROR "corvanta_add_gtest(${name}): no SOURCES")
  endif()
  corvanta_require_targets(${name} ${T_LIBS})
  # Every test program reaches the host through the stand-in's test-facing API and hands the
  # add-on code it links the host's function table (LinkedHost.cpp, compiled once for all).
  if(NOT TARGET linked_host)
    add_library(linked_host OBJECT "${PROJECT_SOURCE_DIR}/tests/support/LinkedHost.cpp")
    target_link_libraries(linked_host PRIVATE acapi standin)
    corvanta_warnings(linked_host)
  endif()
  # GoogleTest's and GoogleMock's headers took most of a test file's compile: they are parsed once,
  # into one precompiled header that every test program uses, with the third-party headers that the
  # add-on's headers bring in (the standard ones, RapidJSON, and Boost.Asio's and Beast's, which
  # the connection's headers carry into a third of the test files).
  if(NOT TARGET test_headers)
    add_library(test_headers OBJECT "${PROJECT_SOURCE_DIR}/tests/support/TestHeaders.cpp")
    target_link_libraries(test_headers PRIVATE GTest::gtest GTest::gmock RapidJSON Boost::headers)
    # Compiled as the test programs' own files are (position-independent for an executable), which
    # a precompiled header must match.
    set_property(TARGET test_headers PROPERTY POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(test_headers PRIVATE -fPIE ${CORVANTA_TEST_OPTIMIZATION})
    # Without a time stamp in clang's header ccache can cache the files that use it.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(test_headers PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    target_precompile_headers(test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h> <filesystem>
      ${CORVANTA_PRECOMPILED_HEADERS} <rapidjson/document.h> ${CORVANTA_NETWORK_HEADERS})
    corvanta_warnings(test_headers)
  endif()
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:linked_host>)
  target_compile_options(${name} PRIVATE ${CORVANTA_TEST_OPTIMIZATION})
  target_precompile_headers(${name} REUSE_FROM test_headers)
  target_link_libraries(${name} PRIVATE ${T_LIBS} acapi standin GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
  corvanta_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CORVANTA_PEERS_DIR="${PROJECT_SOURCE_DIR}/tests/peers")
  if(T_WITHOUT_LAUNCHER AND T_NETNS)
    message(FATAL_ERROR "corvanta_add_gtest(${name}): NETNS runs through the launcher")
  endif()
  if(NOT T_WITHOUT_LAUNCHER)
    set(launcher "${PROJECT_SOURCE_DIR}/tests/support/private-tmp-run")
    if(T_NETNS)
      list(APPEND launcher "${PROJECT_SOURCE_DIR}/tests/support/netns-run")
    endif()
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${launcher}")
  endif()
  corvanta_test_environment_entry(environment)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT_MODIFICATION "${environment}")
endfunction()
