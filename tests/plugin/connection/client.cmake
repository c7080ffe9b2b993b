# The service client against the cloud peer (tests/peers/cloud-peer.js), one peer per case in a
# private network namespace. The real sign-in case uses the sign-in tests' session helper.
set(client_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/ClientPeerFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorvantaClientHubsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorvantaClientIssuesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorvantaClientResourcesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorvantaClientUploadsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorvantaClientConcurrencyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorvantaClientSignInTest.cpp)
corvanta_add_gtest(client_tests NETNS SOURCES ${client_test_sources} LIBS connection standin testsupport signin_testsupport)
