// Peer verification and network wait bounds of the add-on's HTTPS connections.
#pragma once

#include <chrono>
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

// The compiled-in trust anchors: two public root certificates as PEM text.
const std::string& RootBundle ();

// Makes the context verify every peer (TLS 1.2 or later) against the system trust store and the
// bundle named by CORVANTA_CA_FILE, read at each call; a missing or unreadable file is reported to
// the debug output and leaves the other anchors. The compiled-in bundle is added separately
// (load_root_certificates), so that its failure raises as it always has.
void ConfigureVerification (boost::asio::ssl::context& context);

// Sends the server name (not for an IP literal) and makes the handshake fail unless the
// certificate names host (a DNS name, or the address for an IP literal). A refusal of the TLS
// library comes back as its error.
boost::system::error_code ExpectPeer (SSL* ssl, const std::string& host);

// Why the peer's certificate was refused ("certificate has expired", "hostname mismatch", ...),
// empty when it was not.
std::string VerifyFailure (const SSL* ssl);

// The bound of each network wait (resolve, connect, handshake, each read and write): the value
// given to SetNetworkTimeout, else CORVANTA_NET_TIMEOUT_MS, else 30 s. Zero returns to the last two.
std::chrono::milliseconds NetworkTimeout ();
void SetNetworkTimeout (std::chrono::milliseconds timeout);

// Makes the host HTTP client trust the compiled-in bundle too; once per process.
void ShareBundleWithHostClient ();

}  // namespace tls
}  // namespace httpClient
}  // namespace velmora
