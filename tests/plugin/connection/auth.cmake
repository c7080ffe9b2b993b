# The sign-in: PKCE helpers and records (unit), the sign-in engine and its facade against the real
# OpenID provider of tests/peers/cloud-peer.js, each case in its own network namespace.

# Signs the add-on in through its listener and the browser driver; shared with the service-client
# tests.
add_library(signin_testsupport STATIC ${CMAKE_CURRENT_LIST_DIR}/SignedInSession.cpp)
target_include_directories(signin_testsupport PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(signin_testsupport PUBLIC connection testsupport)
corvanta_warnings(signin_testsupport)

corvanta_add_gtest(auth_tests NETNS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AuthChallengeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AuthConfigTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AuthPeerSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignInDeployment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AuthAuthenticatorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CorvantaAuthenticatorTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/LoopbackClient.cpp
  LIBS connection testsupport signin_testsupport)

# The sign-in with a listener that binds late on purpose: a program of its own, as its bind ()
# replaces the C library's for the whole program.
corvanta_add_gtest(late_listener_tests NETNS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LateListenerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignInDeployment.cpp
  LIBS connection testsupport signin_testsupport late_bind)
