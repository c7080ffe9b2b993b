# Precompiled headers of the libraries. Most of a library file's compile went into parsing the same
# standard headers (30,000 to 50,000 lines a file) and RapidJSON's; each library parses them once
# into its own precompiled header, which its files use. Each library has its own (not one shared by
# all) because a precompiled header must be built with its users' exact flags and definitions, and
# each shared library defines its own <name>_EXPORTS. Only third-party headers go in: a file of the
# project that leaves out an include it needs still fails to compile where that header is not in
# the precompiled set, and the layering of the project's own headers stays checked.
include_guard(GLOBAL)

set(CORVANTA_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <limits> <map> <memory> <mutex> <optional> <stdexcept> <string> <thread> <utility> <vector>)

# Boost.Asio's and Beast's headers that the network code includes (some 100,000 lines a file).
set(CORVANTA_NETWORK_HEADERS
  <boost/asio/io_context.hpp> <boost/asio/ip/tcp.hpp> <boost/asio/ssl/stream.hpp>
  <boost/beast/core/tcp_stream.hpp> <boost/beast/http/string_body.hpp> <boost/beast/http/read.hpp>
  <boost/beast/http/write.hpp>)

# corvanta_precompile(<target> [<more headers>...]): the common set and the target's own extras.
function(corvanta_precompile target)
  target_precompile_headers(${target} PRIVATE ${CORVANTA_PRECOMPILED_HEADERS} ${ARGN})
  # Without clang's time stamp in the header, ccache can cache the files that use it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()
