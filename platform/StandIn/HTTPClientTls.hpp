// TLS set-up of the host HTTP client: verified peers only.
#ifndef HTTP_CLIENTTLS_HPP
#define HTTP_CLIENTTLS_HPP

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace HTTP {
namespace Client {
namespace Tls {

// A client context (TLS 1.2 or later) that refuses any peer whose chain does not lead to the
// system trust store (OpenSSL's default paths: the files SSL_CERT_FILE and SSL_CERT_DIR name when
// set). Shared by the connections of the process and built again only when the store's file
// changes (another SSL_CERT_FILE, or the file replaced or changed). Complete when built: the store's
// file and the certificate files of its hashed folders are read then, and each certificate's
// cached data is filled, so that concurrent handshakes only read the context.
std::shared_ptr<boost::asio::ssl::context> VerifyingContext ();

// Sends the server name (not for an IP literal, where the extension is not allowed) and makes the
// handshake fail unless the certificate names host: a DNS name, or the address itself for an IP
// literal. Throws GS::GeneralException when the TLS library refuses either.
void ExpectPeer (SSL* ssl, const std::string& host);

// Why the peer's certificate was refused ("certificate has expired", "hostname mismatch", ...);
// empty when it was not.
std::string VerifyFailure (const SSL* ssl);

}  // namespace Tls
}  // namespace Client
}  // namespace HTTP

#endif
