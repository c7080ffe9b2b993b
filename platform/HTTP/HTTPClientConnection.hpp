// Host HTTP client connection: one HTTP/1.1 exchange at a time over TCP, or over TLS for an
// https address, with verified peers, bounded waits and optional redirection following.
#ifndef HTTP_CLIENTCONNECTION_HPP
#define HTTP_CLIENTCONNECTION_HPP

#include <chrono>
#include <memory>

#include "GSException.hpp"
#include "HTTPChannel.hpp"
#include "HTTPClientMessages.hpp"
#include "URI.hpp"

namespace HTTP {
namespace Client {

// What the connection throws when a step fails: a bad address, a refused connection or TLS
// handshake (an untrusted, expired or wrongly named certificate), a time-out, a lost or malformed
// response. The message names the step and the cause.
class ClientConnectionException : public GS::GeneralException {
public:
    using GS::GeneralException::GeneralException;
    const char* GetName () const noexcept override { return "ClientConnectionException"; }
};

// Trust anchors and wait bounds are the host's own settings, not the caller's: the system trust
// store (OpenSSL's, so SSL_CERT_FILE and SSL_CERT_DIR name it when set) and the host's network
// time-out.
// Use: construct on an address, Connect, add fields to a Request, Send, BeginReceive, read the
// body from the returned channel, FinishReceive, Close. The request's own Host, Content-Length and
// Transfer-Encoding fields are replaced by the connection's: it alone frames the message. The
// response's fields keep the order received, except that the fields of a repeated name stand
// together at the place of the first. Bodies may come with a Content-Length, chunked, or up to
// the end of the connection.
class ClientConnection {
public:
    explicit ClientConnection (const IO::URI::URI& uri);
    ~ClientConnection ();

    ClientConnection (const ClientConnection&) = delete;
    ClientConnection& operator= (const ClientConnection&) = delete;

    // How many redirections (301, 302, 303, 307, 308 with a Location) BeginReceive follows; 0 by
    // default, so that a redirection is handed to the caller as the response. A 303, and a 301 or
    // 302 after a POST, continue as GET without a body; a 307 or 308 repeat the method and body.
    // Authorization, Cookie and Proxy-Authorization fields are not sent to another origin.
    void SetMaximumRedirection (GS::UInt32 count);
    // The largest response body read; larger bodies fail the read. 64 MiB unless set.
    void SetMaximumBodySize (GS::UInt64 bytes);

    // Resolves the address's host, connects to its port and, for https, completes a verified TLS
    // handshake. An address with user information, or whose host is not in host-name syntax
    // (IO::URI::URI::IsHostSyntax), fails before any look-up; a redirection to one is not
    // followed.
    void Connect ();
    // Writes the request (its method, the address's path and query, its fields) without a body,
    // or with length bytes of body.
    void Send (Request& request);
    void Send (Request& request, const void* body, GS::UInt32 length);
    // Reads the status line and header fields into response, following redirections as allowed,
    // and answers the channel that delivers the response body. The channel lives until
    // FinishReceive or Close.
    GS::IBinaryChannel& BeginReceive (Response& response);
    void FinishReceive ();
    // Closes the connection; graceful ends a TLS session with a close notification first.
    void Close (bool graceful = false);

    bool IsConnected () const;
    // The address the connection talks to now (after redirections, the last one).
    const IO::URI::URI& GetURI () const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Client
}  // namespace HTTP

#endif
