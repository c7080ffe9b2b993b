// Peer verification and network wait bounds of the add-on's own HTTPS layer (SSLWebRequest): the
// one place that reads its trust and time-out settings. The host's HTTP client, which SimpleClient
// uses, has settings of its own (the system store, the host's time-out) that the add-on leaves be.
#ifndef SRC_PLUGIN_SRC_CONNECTION_TLSTRUST_HPP
#define SRC_PLUGIN_SRC_CONNECTION_TLSTRUST_HPP

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

namespace velmora {
namespace httpClient {
namespace tls {

// Deployment setting: a PEM bundle of further trust anchors (e.g. a company's inspection proxy).
constexpr const char* kCaFileVariable = "CORVANTA_CA_FILE";
// Deployment setting: the bound of every network wait in milliseconds.
constexpr const char* kTimeoutVariable = "CORVANTA_NET_TIMEOUT_MS";
constexpr std::chrono::milliseconds kDefaultNetworkTimeout {30000};
// Larger bounds are taken as this one: ten minutes for a single wait is already no bound a user
// notices, and far larger values overflow the clock and fail every wait at once.
constexpr std::chrono::milliseconds kLongestNetworkTimeout {600000};

// The compiled-in trust anchors: two public root certificates as PEM text.
const std::string& RootBundle ();

// The file named by CORVANTA_CA_FILE (the variable is looked up at each call); empty when unset.
std::string ExtraTrustFile ();

// The client context of every HTTPS exchange: TLS 1.2 or later, peers verified against the
// compiled-in bundle (whose failure to load raises), the system trust store and ExtraTrustFile (a
// missing or unreadable file is reported to the debug output and leaves the other anchors). Built
// once and shared; built again, which reads the extra file, only when its name or presence changes
// or the file itself does by what stat tells: device and inode (a replacement), mode, size and
// modification time to the nanosecond. Each call costs one stat, not a read. A context is complete
// when built: the system store read whole (its bundle file and the files of its hashed folders)
// and each certificate's cached data filled, so that concurrent handshakes only read it.
std::shared_ptr<boost::asio::ssl::context> VerifyingContext ();

// Sends the server name (not for an IP literal) and makes the handshake fail unless the
// certificate names host (a DNS name, or the address for an IP literal). A refusal of the TLS
// library comes back as its error.
boost::system::error_code ExpectPeer (SSL* ssl, const std::string& host);

// Why the peer's certificate was refused ("certificate has expired", "hostname mismatch", ...),
// empty when it was not.
std::string VerifyFailure (const SSL* ssl);

// The bound of each network wait (resolve, connect, handshake, each read and write): the value
// given to SetNetworkTimeout, else CORVANTA_NET_TIMEOUT_MS, else 30 s, never more than
// kLongestNetworkTimeout. Zero returns to the last two.
std::chrono::milliseconds NetworkTimeout ();
// The same without the default: no value when neither a SetNetworkTimeout value nor the variable
// holds a usable bound.
std::optional<std::chrono::milliseconds> ConfiguredNetworkTimeout ();
void SetNetworkTimeout (std::chrono::milliseconds timeout);

}  // namespace tls
}  // namespace httpClient
}  // namespace velmora

#endif
