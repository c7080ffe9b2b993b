// Process-wide settings of the host HTTP client: how long a network step may wait, and which
// certificate authorities it trusts beyond the system's.
#ifndef HTTP_CLIENTSETTINGS_HPP
#define HTTP_CLIENTSETTINGS_HPP

#include <chrono>
#include <string>
#include <vector>

namespace HTTP {
namespace Client {

constexpr std::chrono::milliseconds DefaultNetworkTimeout {30000};

// The bound on every single wait of an exchange (name resolution, connect, TLS handshake, each
// read and write): the value given to SetNetworkTimeout, else the environment variable
// CORVANTA_NET_TIMEOUT_MS (a positive number of milliseconds), else DefaultNetworkTimeout.
std::chrono::milliseconds GetNetworkTimeout ();
// A positive value overrides the environment and the default; zero returns to them.
void SetNetworkTimeout (std::chrono::milliseconds timeout);

// Trust anchors of every TLS connection: the system trust store, the PEM bundle named by the
// environment variable CORVANTA_CA_FILE (read at each connection), and the certificates added
// here. Throws GS::IllegalArgumentException when pem holds no certificate or an unreadable one.
void AddTrustedCertificates (const std::string& pem);
std::vector<std::string> GetTrustedCertificates ();

}  // namespace Client
}  // namespace HTTP

#endif
