# The two transports (the HTTPS request layer and the request client over the host HTTP client),
# the host HTTP client stand-in itself, and the sign-in listener, each against real peers in a
# private network namespace per case.
corvanta_add_gtest(transport_tests NETNS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TransportPeers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoundedResolveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoundedResolveServersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoundedResolveGiveUpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemResolverTimesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SSLWebRequestTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimpleClientTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TlsTrustTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InheritedConnectionTest.cpp
    # Named apart from *Test.cpp: platform_tests globs that folder and runs without namespaces.
    ${PROJECT_SOURCE_DIR}/tests/platform/HTTP/ClientConnectionAgainstPeers.cpp
  LIBS connection testsupport)
target_include_directories(transport_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
