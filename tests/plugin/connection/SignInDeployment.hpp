#ifndef TESTS_PLUGIN_CONNECTION_SIGNINDEPLOYMENT_HPP
#define TESTS_PLUGIN_CONNECTION_SIGNINDEPLOYMENT_HPP

// The deployment the sign-in tests run under, one per process: the configuration service reads its
// hosts and client once, at its first getInstance, so every case of the program must agree on them.

namespace authtest {

constexpr const char* kDeployedHost = "127.0.0.1";   // identity provider and service (the cloud peer)
constexpr const char* kDeployedSecret = "Secret42";  // sessions give their own secret to the engine

}  // namespace authtest

#endif
