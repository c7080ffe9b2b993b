#ifndef TESTS_SUPPORT_LOOPBACKCLIENT_HPP
#define TESTS_SUPPORT_LOOPBACKCLIENT_HPP

// Minimal HTTP/1.1 clients (plain and OpenSSL) used by the support self-tests to talk to
// tls-fixture on 127.0.0.1. Requests should ask for "Connection: close": the response is read to
// the end of the connection.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct HttpResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // as received
    std::string body;                                          // de-chunked when chunked
    size_t chunks = 0;                                         // chunks seen when chunked

    // Value of the first header with this name (case-insensitive).
    std::optional<std::string> Header (const std::string& name) const;
};

// Splits a full HTTP/1.1 response; throws std::runtime_error on malformed input.
HttpResponse ParseHttpResponse (const std::string& raw);

// Sends request over plain TCP to 127.0.0.1:port and returns everything read until close.
std::string PlainExchange (uint16_t port, const std::string& request);

struct TlsOutcome {
    bool handshakeOk = false;
    long verifyResult = -1;  // X509_V_OK or the X509_V_ERR_* that failed the handshake
    std::string error;       // why the handshake or the exchange failed
    std::string response;    // everything read until close
};

// TLS to 127.0.0.1:port, trusting only caPath and checking the server for expectedName (a DNS
// name, or an IP address when it parses as one). With a time-out, each read waits at most that
// long. Sends request after a successful handshake.
TlsOutcome TlsExchange (uint16_t port, const std::string& caPath, const std::string& expectedName,
                        const std::string& request,
                        std::optional<std::chrono::milliseconds> readTimeout = std::nullopt);

// Connects over TCP, for tests that need the raw socket; the caller closes it.
int ConnectLoopback (uint16_t port);

}  // namespace testsupport

#endif
