#ifndef TESTS_PLUGIN_CONNECTION_TRANSPORTPEERS_HPP
#define TESTS_PLUGIN_CONNECTION_TRANSPORTPEERS_HPP

// Peers for the transport tests: tls-fixture (HTTPS or plain HTTP on 127.0.0.1) with certificates
// from a throw-away CA, the requests it reports, and a small peer that answers with repeated
// header fields.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "PeerProcess.hpp"
#include "ScopedNames.hpp"
#include "TempDir.hpp"
#include "TestPki.hpp"

namespace transporttest {

// One request as the fixture received it.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string httpVersion;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, as spelled
    std::string body;

    // Names of the header fields in order.
    std::vector<std::string> HeaderNames () const;
    // Values of every field of that name (case-insensitive), in order.
    std::vector<std::string> Values (const std::string& name) const;
};

// Parses one "REQUEST {json}" record; throws std::runtime_error on malformed input.
SeenRequest ParseRequestRecord (const std::string& json);
// Every REQUEST line the peer has printed so far.
std::vector<SeenRequest> SeenRequests (const testsupport::PeerProcess& peer);
// Waits until the peer has printed count REQUEST lines (or the time-out) and answers them.
std::vector<SeenRequest> WaitForRequests (const testsupport::PeerProcess& peer, std::size_t count,
                                          std::chrono::milliseconds timeout = std::chrono::seconds (10));

// A test with a private CA and one peer at a time on 127.0.0.1. CORVANTA_CA_FILE (the add-on's
// HTTPS layer) and SSL_CERT_FILE (the host's HTTP client) name the CA unless a test removes them; every process-wide setting is restored at the end.
class PeerTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // tls-fixture over TLS on port 443 presenting the chain of cert; asserts READY.
    void ServeTls (const testsupport::ServerCertificate& cert);
    // tls-fixture over plain HTTP on port.
    void ServePlain (int port);
    // tls-fixture accepting TCP on 443 and never starting TLS.
    void ServeStalledHandshake ();
    // A peer on 443 that answers every request with 200, body "ok" and the header fields
    // Set-Cookie a=1, Link <a>, Set-Cookie b=2, Link <b>, in this order.
    void ServeRepeatedHeaders (const testsupport::ServerCertificate& cert);

    // A certificate for "localhost" and 127.0.0.1, signed by the test CA.
    testsupport::ServerCertificate GoodCertificate () const;

    testsupport::TempDir dir;
    testsupport::TestPki pki {dir.Path ()};
    std::unique_ptr<testsupport::PeerProcess> peer;

private:
    void Start (std::vector<std::string> argv, const std::string& readyLine);
};

// A name with two addresses of which only the second serves, for the life of the object: the hosts
// file (ScopedNames, so only under netns-run) gives kHost as ::1 and then 127.0.0.1, and resolvers
// hand them out in that order (RFC 6724 ranks ::1 first), while every peer here listens on
// 127.0.0.1 only, so that ::1 refuses: a service name as a user may have it, whose first address
// refuses or has no route.
class TwoAddressName {
public:
    static constexpr const char* kHost = "dual.test";

    TwoAddressName ();

    // A client's own name look-up (the add-on's ResolveWithin, the host client's ResolveBounded).
    using Resolve = boost::system::error_code (*) (const std::string& host, const std::string& port,
                                                   std::chrono::milliseconds timeout,
                                                   boost::asio::ip::tcp::resolver::results_type& endpoints);
    // Whether resolve gives kHost as the case needs it: ::1 first, then 127.0.0.1.
    ::testing::AssertionResult RefusingAddressFirst (Resolve resolve) const;

private:
    testsupport::ScopedNames names;
};

// Sends this process's name look-ups to a name server on 127.0.0.1:53 that takes every query and
// never answers, as a stalled resolver would: a private mount namespace puts a resolv.conf of its
// own (long waits, several attempts) over /etc/resolv.conf for the life of the object.
class StalledNameServer {
public:
    explicit StalledNameServer (const std::string& scratchDir);
    ~StalledNameServer ();
    StalledNameServer (const StalledNameServer&) = delete;
    StalledNameServer& operator= (const StalledNameServer&) = delete;

    // Empty when look-ups now stall; otherwise the step that failed.
    const std::string& Error () const { return error_; }
    // How many queries have arrived so far. The system resolver sends its first attempt at once
    // and the next after 10 s: a look-up abandoned within its time-out leaves the first only.
    int QueriesSeen ();

private:
    int socket_ = -1;
    int seen_ = 0;
    bool mounted_ = false;
    std::string error_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv (const char* name, const char* value);  // null value: unset
    ~ScopedEnv ();
    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace transporttest

#endif
