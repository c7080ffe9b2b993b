#include "LoopbackClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <system_error>

namespace testsupport {
namespace {

// Empties OpenSSL's error queue for this thread, joining the messages with "; ". It gives "" when
// the queue is empty, and since the queue is drained, old errors do not reach the next call.
std::string OpenSslErrors ()
{
    std::string text;
    char buffer[256];
    unsigned long code = 0;
    while ((code = ERR_get_error ()) != 0) {
        ERR_error_string_n (code, buffer, sizeof buffer);
        if (!text.empty ())
            text += "; ";
        text += buffer;
    }
    return text;
}

// send may take only part of the data, so it loops until every byte is out. MSG_NOSIGNAL makes a
// closed peer show up as an EPIPE error that is thrown, not as a SIGPIPE that would end the test.
void SendAll (int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size ()) {
        const ssize_t n = ::send (fd, data.data () + done, data.size () - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::system_error (errno, std::generic_category (), "send");
        done += static_cast<size_t> (n);
    }
}

// Deleters, so the context and the connection are freed on every return and throw.
struct SslCtxFree {
    void operator() (SSL_CTX* p) const { SSL_CTX_free (p); }
};
struct SslFree {
    void operator() (SSL* p) const { SSL_free (p); }
};

// Closes the descriptor when the exchange leaves its scope, including when it throws.
struct Socket {
    int fd;
    ~Socket () { ::close (fd); }
};

}  // namespace

// Only the first header that matches counts, so a repeated header's later values are never
// returned.
std::optional<std::string> HttpResponse::Header (const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp (key.c_str (), name.c_str ()) == 0)
            return value;
    }
    return std::nullopt;
}

// A reply must start with "HTTP/1." and contain the blank line that ends its head; anything else
// throws.
HttpResponse ParseHttpResponse (const std::string& raw)
{
    const size_t headEnd = raw.find ("\r\n\r\n");
    if (raw.rfind ("HTTP/1.", 0) != 0 || headEnd == std::string::npos) {
        throw std::runtime_error ("not an HTTP response: " + raw.substr (0, 80));
    }
    HttpResponse response;
    // The status is read from the three characters after "HTTP/1.x ", so "HTTP/1.1 404 Not Found"
    // gives 404.
    response.status = std::stoi (raw.substr (9, 3));
    // Header lines start after the status line. Each is split at its first colon, and leading
    // spaces are dropped from the value while trailing ones are kept.
    size_t lineStart = raw.find ("\r\n") + 2;
    while (lineStart < headEnd) {
        const size_t lineEnd = raw.find ("\r\n", lineStart);
        const std::string line = raw.substr (lineStart, lineEnd - lineStart);
        const size_t colon = line.find (':');
        if (colon == std::string::npos)
            throw std::runtime_error ("bad header line: " + line);
        const size_t valueStart = line.find_first_not_of (' ', colon + 1);
        response.headers.emplace_back (line.substr (0, colon),
                                       valueStart == std::string::npos ? "" : line.substr (valueStart));
        lineStart = lineEnd + 2;
    }

    std::string body = raw.substr (headEnd + 4);
    const auto encoding = response.Header ("Transfer-Encoding");
    // Only the exact value "chunked" switches to de-chunking; any other value leaves the body as
    // received.
    if (!encoding || *encoding != "chunked") {
        response.body = body;
        return response;
    }
    size_t pos = 0;
    for (;;) {
        const size_t sizeEnd = body.find ("\r\n", pos);
        if (sizeEnd == std::string::npos)
            throw std::runtime_error ("truncated chunk size");
        // The size is hex, so "1a" gives 26; stoul stops at the first non-hex character, so a
        // ";ext" after the size is ignored.
        const size_t size = std::stoul (body.substr (pos, sizeEnd - pos), nullptr, 16);
        pos = sizeEnd + 2;
        // A zero-size chunk ends the body; anything after it, such as trailers, is dropped.
        if (size == 0)
            break;
        // Each chunk's data must be complete and followed by CRLF, or the reply counts as cut
        // short.
        if (pos + size + 2 > body.size () || body.compare (pos + size, 2, "\r\n") != 0) {
            throw std::runtime_error ("truncated chunk");
        }
        response.body.append (body, pos, size);
        ++response.chunks;
        pos += size + 2;
    }
    return response;
}

int ConnectLoopback (uint16_t port)
{
    // SOCK_CLOEXEC keeps programs that the test starts from inheriting the connection.
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::system_error (errno, std::generic_category (), "socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof address) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close (fd);
        throw std::system_error (error, std::generic_category (), "connect 127.0.0.1:" + std::to_string (port));
    }
    return fd;
}

std::string PlainExchange (uint16_t port, const std::string& request)
{
    Socket socket {ConnectLoopback (port)};
    SendAll (socket.fd, request);
    std::string response;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv (socket.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::system_error (errno, std::generic_category (), "recv");
        // A read of zero bytes means the server closed, which is why requests ask for "Connection:
        // close".
        if (n == 0)
            break;
        response.append (buffer, static_cast<size_t> (n));
    }
    return response;
}

TlsOutcome TlsExchange (uint16_t port, const std::string& caPath, const std::string& expectedName,
                        const std::string& request, std::optional<std::chrono::milliseconds> readTimeout)
{
    TlsOutcome outcome;
    std::unique_ptr<SSL_CTX, SslCtxFree> ctx (SSL_CTX_new (TLS_client_method ()));
    if (!ctx || SSL_CTX_load_verify_locations (ctx.get (), caPath.c_str (), nullptr) != 1) {
        throw std::runtime_error ("client context: " + OpenSslErrors ());
    }
    // With SSL_VERIFY_PEER, a chain that does not lead to the CA in caPath fails the handshake
    // itself.
    SSL_CTX_set_verify (ctx.get (), SSL_VERIFY_PEER, nullptr);

    Socket socket {ConnectLoopback (port)};
    if (readTimeout) {
        timeval tv {};
        tv.tv_sec = static_cast<time_t> (readTimeout->count () / 1000);
        // The milliseconds are split into seconds and microseconds, so 1500 gives 1 s and 500000
        // µs.
        tv.tv_usec = static_cast<suseconds_t> ((readTimeout->count () % 1000) * 1000);
        ::setsockopt (socket.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    std::unique_ptr<SSL, SslFree> ssl (SSL_new (ctx.get ()));
    if (!ssl || SSL_set_fd (ssl.get (), socket.fd) != 1)
        throw std::runtime_error ("SSL_new: " + OpenSslErrors ());

    X509_VERIFY_PARAM* param = SSL_get0_param (ssl.get ());
    if (X509_VERIFY_PARAM_set1_ip_asc (param, expectedName.c_str ()) != 1) {
        ERR_clear_error ();  // not an address: check it as a host name, and send it as SNI
        if (SSL_set1_host (ssl.get (), expectedName.c_str ()) != 1 ||
            SSL_set_tlsext_host_name (ssl.get (), expectedName.c_str ()) != 1) {
            throw std::runtime_error ("expected name: " + OpenSslErrors ());
        }
    }

    // A failed handshake is returned, not thrown, and verifyResult tells which certificate check
    // failed.
    if (SSL_connect (ssl.get ()) != 1) {
        outcome.verifyResult = SSL_get_verify_result (ssl.get ());
        outcome.error = "handshake: " + OpenSslErrors () + " (errno " + std::to_string (errno) + ")";
        return outcome;
    }
    outcome.handshakeOk = true;
    outcome.verifyResult = SSL_get_verify_result (ssl.get ());

    size_t written = 0;
    if (SSL_write_ex (ssl.get (), request.data (), request.size (), &written) != 1 || written != request.size ()) {
        outcome.error = "write: " + OpenSslErrors ();
        return outcome;
    }
    char buffer[16384];
    for (;;) {
        size_t n = 0;
        if (SSL_read_ex (ssl.get (), buffer, sizeof buffer, &n) != 1) {
            const int reason = SSL_get_error (ssl.get (), 0);
            // A close_notify from the server, or a close with errno 0 (the connection ended
            // without one), is a normal end. Any other failure, a read time-out among them, is
            // recorded.
            if (reason != SSL_ERROR_ZERO_RETURN && !(reason == SSL_ERROR_SYSCALL && errno == 0)) {
                outcome.error = "read: " + OpenSslErrors () + " (SSL error " + std::to_string (reason) + ")";
            }
            break;
        }
        outcome.response.append (buffer, n);
    }
    return outcome;
}

}  // namespace testsupport
