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
// Longer bounds are taken as this one: far longer ones overflow the clock's deadline arithmetic and
// would end every wait at once.
constexpr std::chrono::milliseconds LongestNetworkTimeout {600000};

// The bound on every single wait of an exchange (name resolution, connect, TLS handshake, each
// read and write) of a connection that sets none: the value given to SetNetworkTimeout, else
// DefaultNetworkTimeout.
std::chrono::milliseconds GetNetworkTimeout ();
// A positive value overrides the default (at most LongestNetworkTimeout); zero returns to it.
void SetNetworkTimeout (std::chrono::milliseconds timeout);

// Trust anchors of every TLS connection: the system trust store, the certificates added here, and
// the file a connection names (ClientConnection::SetTrustedCertificateFile). Throws GS::IllegalArgumentException when pem holds no certificate or an unreadable one.
void AddTrustedCertificates (const std::string& pem);
std::vector<std::string> GetTrustedCertificates ();

}  // namespace Client
}  // namespace HTTP

#endif
