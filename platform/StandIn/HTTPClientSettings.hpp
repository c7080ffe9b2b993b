// The host's own settings of its HTTP client: how long a network step may wait. Set by the host
// (its program, tests), never by an add-on; the trust anchors are the system store's (OpenSSL's,
// which SSL_CERT_FILE and SSL_CERT_DIR name when set).
#ifndef STANDIN_HTTPCLIENTSETTINGS_HPP
#define STANDIN_HTTPCLIENTSETTINGS_HPP

#include <chrono>

namespace HTTP {
namespace Client {

constexpr std::chrono::milliseconds DefaultNetworkTimeout {30000};
// Longer bounds are taken as this one: far longer ones overflow the clock's deadline arithmetic and
// would end every wait at once.
constexpr std::chrono::milliseconds LongestNetworkTimeout {600000};

// The bound on every single wait of an exchange (name resolution, connect, TLS handshake, each
// read and write): the value given to SetNetworkTimeout, else DefaultNetworkTimeout.
std::chrono::milliseconds GetNetworkTimeout ();
// A positive value overrides the default (at most LongestNetworkTimeout); zero returns to it.
void SetNetworkTimeout (std::chrono::milliseconds timeout);

}  // namespace Client
}  // namespace HTTP

#endif
