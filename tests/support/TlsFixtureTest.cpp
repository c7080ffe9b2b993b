// tls-fixture, served with TestPki certificates and watched through PeerProcess, checked from the
// outside by an OpenSSL client that trusts only the test CA.

#include "LoopbackClient.hpp"
#include "PeerProcess.hpp"
#include "TempDir.hpp"
#include "TestPki.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Upper bound for a fixture to print its READY line after launch.
constexpr auto kStartTimeout = 45s;  // generous: sanitizer runs load the machine

// Runs tls-fixture.js under Node with the extra arguments and waits for a line starting with
// "READY ".
std::unique_ptr<PeerProcess> StartFixture (std::vector<std::string> args)
{
    std::vector<std::string> argv {NodeBinary (), PeersDir () + "/tls-fixture.js"};
    argv.insert (argv.end (), args.begin (), args.end ());
    return StartPeer (argv, "READY ", kStartTimeout);
}

std::unique_ptr<PeerProcess> StartTls (const ServerCertificate& cert)
{
    // Serves the certificate file without the chain on port 443.
    return StartFixture ({"--cert", cert.certPath, "--key", cert.keyPath, "--port", "443"});
}

// The JSON of the first REQUEST line whose path is `path`.
std::string RequestRecord (const PeerProcess& fixture, const std::string& path)
{
    // rfind at position 0 is a prefix test, and the offset 8 skips "REQUEST "; with no matching
    // record the result is empty, which fails the echo comparison below.
    for (const std::string& line : fixture.Lines ()) {
        if (line.rfind ("REQUEST ", 0) != 0)
            continue;
        rapidjson::Document record;
        record.Parse (line.c_str () + 8);
        if (!record.HasParseError () && record.IsObject () && record.HasMember ("path") && record["path"].IsString () &&
            path == record["path"].GetString ()) {
            return line.substr (8);
        }
    }
    return {};
}

// Each test gets a fresh directory and CA; pki is declared after dir, so it is built after it and
// destroyed before it.
class TlsFixtureTest : public ::testing::Test {
protected:
    TempDir dir;
    TestPki pki {dir.Path ()};
};

TEST_F (TlsFixtureTest, TrustedServerEchoesTheExactRequestAndReportsIt)
{
    // The chain file is what a server presents in the field; a client trusting the CA accepts it.
    const ServerCertificate cert = pki.Issue ("server", {"localhost"}, {"127.0.0.1"});
    // No --port here, so the fixture picks its default; the READY line must report 443.
    auto fixture = StartFixture ({"--cert", cert.chainPath, "--key", cert.keyPath});  // default port 443
    ASSERT_TRUE (fixture);
    EXPECT_EQ (fixture->Lines ().front (), "READY 443");

    // The request is sent byte for byte, with mixed-case and repeated headers, so the report can
    // be compared with what was actually sent.
    const TlsOutcome outcome = TlsExchange (443, pki.CaPath (), "localhost",
                                            "POST /echo/items?q=a%20b HTTP/1.1\r\n"
                                            "Host: localhost\r\n"
                                            "X-Mixed-Case: Value\r\n"
                                            "x-dup: 1\r\n"
                                            "x-dup: 2\r\n"
                                            "Content-Length: 5\r\n"
                                            "Connection: close\r\n\r\n"
                                            "hello");
    ASSERT_TRUE (outcome.handshakeOk) << outcome.error;
    EXPECT_EQ (outcome.verifyResult, X509_V_OK);
    EXPECT_EQ (outcome.error, "");
    const HttpResponse response = ParseHttpResponse (outcome.response);
    EXPECT_EQ (response.status, 200);
    EXPECT_EQ (response.Header ("content-type"), "application/json");

    // Waiting for the REQUEST line ensures the record exists before RequestRecord scans the
    // output.
    ASSERT_TRUE (fixture->WaitForLine ("REQUEST ", 60s));
    // The fixture answers with the same JSON it logs for the request.
    const std::string reported = RequestRecord (*fixture, "/echo/items?q=a%20b");
    EXPECT_EQ (response.body, reported);

    rapidjson::Document record;
    record.Parse (reported.c_str ());
    ASSERT_FALSE (record.HasParseError ()) << reported;
    EXPECT_STREQ (record["method"].GetString (), "POST");
    EXPECT_STREQ (record["httpVersion"].GetString (), "1.1");
    // The five-byte body "hello" from Content-Length 5, base64-encoded.
    EXPECT_STREQ (record["bodyBase64"].GetString (), "aGVsbG8=");
    // Order, spelling and repeats of the headers survive.
    const rapidjson::Value& headers = record["headers"];
    ASSERT_TRUE (headers.IsArray ());
    std::vector<std::string> seen;
    for (const auto& pair : headers.GetArray ()) {
        seen.push_back (std::string (pair[0].GetString ()) + "=" + pair[1].GetString ());
    }
    EXPECT_EQ (seen, (std::vector<std::string> {"Host=localhost", "X-Mixed-Case=Value", "x-dup=1", "x-dup=2",
                                                "Content-Length=5", "Connection=close"}));

    fixture->Stop ();
    EXPECT_FALSE (fixture->Running ());
    // Once stopped, nothing may accept a connection on port 443.
    EXPECT_THROW (ConnectLoopback (443), std::system_error) << "the fixture still listens after Stop()";
}

// One certificate scenario: make builds it from the test's CA, expectedName is the host name or IP
// the client checks against, and expectedVerify is the X509_V_ code the client must report.
struct VerifyCase {
    const char* label;
    std::function<ServerCertificate (const TestPki&)> make;
    const char* expectedName;  // what the client checks the certificate for
    long expectedVerify;
};

// Lets gtest print the label instead of a byte dump of the struct.
void PrintTo (const VerifyCase& c, std::ostream* os)
{
    *os << c.label;
}

// Inherits dir and pki, so each parameter gets its own CA.
class CertificateVerifyTest : public TlsFixtureTest, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P (CertificateVerifyTest, ClientAcceptsOnlyValidCaCertificatesForTheRightName)
{
    const VerifyCase& c = GetParam ();
    auto fixture = StartTls (c.make (pki));
    ASSERT_TRUE (fixture);

    const TlsOutcome outcome = TlsExchange (443, pki.CaPath (), c.expectedName,
                                            "GET /status/201 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ (outcome.verifyResult, c.expectedVerify)
        << X509_verify_cert_error_string (outcome.verifyResult) << " / " << outcome.error;
    // A verified case must complete the request and get the 201 that /status/201 asks for; a
    // refused case must fail the handshake.
    if (c.expectedVerify == X509_V_OK) {
        ASSERT_TRUE (outcome.handshakeOk) << outcome.error;
        EXPECT_EQ (ParseHttpResponse (outcome.response).status, 201);
    } else {
        EXPECT_FALSE (outcome.handshakeOk);
        // The fixture reports the refused handshake, and no request got through.
        EXPECT_TRUE (fixture->WaitForLine ("TLSERROR ", 60s));
        // A zero wait only checks lines already received, so no request may have been logged.
        EXPECT_FALSE (fixture->WaitForLine ("REQUEST ", 0ms));
    }
}

INSTANTIATE_TEST_SUITE_P (
    Certificates, CertificateVerifyTest,
    ::testing::Values (VerifyCase {"IssuedForDnsName",
                                   [] (const TestPki& p) { return p.Issue ("dns", {"localhost"}, {}); }, "localhost",
                                   X509_V_OK},
                       VerifyCase {"IssuedForIpAddress",
                                   [] (const TestPki& p) { return p.Issue ("ip", {"service.test"}, {"127.0.0.1"}); },
                                   "127.0.0.1", X509_V_OK},
                       VerifyCase {"IssuedForOtherName",
                                   [] (const TestPki& p) { return p.Issue ("other", {"other.test"}, {}); }, "localhost",
                                   X509_V_ERR_HOSTNAME_MISMATCH},
                       VerifyCase {"IssuedForOtherAddress",
                                   [] (const TestPki& p) { return p.Issue ("otherip", {"localhost"}, {"127.0.0.2"}); },
                                   "127.0.0.1", X509_V_ERR_IP_ADDRESS_MISMATCH},
                       VerifyCase {"SelfSigned", [] (const TestPki& p) { return p.SelfSigned ("self", {"localhost"}); },
                                   "localhost", X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
                       VerifyCase {"Expired", [] (const TestPki& p) { return p.Expired ("old", {"localhost"}); },
                                   "localhost", X509_V_ERR_CERT_HAS_EXPIRED}),
    [] (const ::testing::TestParamInfo<VerifyCase>& param) { return param.param.label; });

TEST_F (TlsFixtureTest, StalledHandshakeAcceptsButNeverAnswers)
{
    auto fixture = StartFixture ({"--stall-handshake", "--port", "443"});
    ASSERT_TRUE (fixture);
    // Empty request and a 300 ms limit: the client gives up while the fixture holds the handshake.
    const TlsOutcome outcome = TlsExchange (443, pki.CaPath (), "localhost", "", 300ms);
    EXPECT_FALSE (outcome.handshakeOk);
    EXPECT_TRUE (fixture->WaitForLine ("CONNECTION ", 60s));
}

TEST_F (TlsFixtureTest, HangReadsTheRequestAndKeepsTheConnectionSilent)
{
    // --plain serves HTTP without TLS on port 80.
    auto fixture = StartFixture ({"--plain", "--port", "80"});
    ASSERT_TRUE (fixture);
    const int fd = ConnectLoopback (80);
    const std::string request = "GET /hang HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ (::send (fd, request.data (), request.size (), MSG_NOSIGNAL), static_cast<ssize_t> (request.size ()));
    // Seeing the path logged proves the fixture read the request before the silence check starts.
    EXPECT_TRUE (fixture->WaitForLine ("\"path\":\"/hang\"", 60s));
    // A 300 ms receive timeout; recv returning -1 with EAGAIN or EWOULDBLOCK means nothing
    // arrived, while 0 would mean the fixture closed the connection.
    timeval tv {0, 300 * 1000};
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char byte = 0;
    const ssize_t n = ::recv (fd, &byte, 1, 0);
    const int error = errno;
    ::close (fd);
    EXPECT_EQ (n, -1) << "the fixture answered or closed";
    EXPECT_TRUE (error == EAGAIN || error == EWOULDBLOCK) << error;
}

// One scripted route: the request target, expected status, headers that must be present, exact
// body, and a minimum chunk count when the body must be chunked.
struct RouteCase {
    const char* label;
    std::string target;
    int status;
    std::vector<std::pair<std::string, std::string>> headers;  // must be present, name case-insensitive
    std::string body;
    size_t minChunks;  // > 0: the body must arrive chunked in at least this many chunks
};

void PrintTo (const RouteCase& c, std::ostream* os)
{
    *os << c.label;
}

// Byte i is i modulo 251, e.g. bytes 251 and 252 are 0 and 1 again; /bytes/n must answer exactly
// this.
std::string Pattern (size_t n)
{
    std::string bytes (n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char> (i % 251);
    return bytes;
}

// Route tests use no certificates, so they skip the directory and CA of TlsFixtureTest.
class FixtureRouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P (FixtureRouteTest, AnswersAsScripted)
{
    const RouteCase& c = GetParam ();
    auto fixture = StartFixture ({"--plain", "--port", "80"});
    ASSERT_TRUE (fixture);
    const HttpResponse response =
        ParseHttpResponse (PlainExchange (80, "GET " + c.target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ (response.status, c.status);
    for (const auto& [name, value] : c.headers)
        EXPECT_EQ (response.Header (name), value) << name;
    EXPECT_EQ (response.body, c.body);
    // A minChunks of 0 skips the chunking checks.
    if (c.minChunks > 0) {
        EXPECT_EQ (response.Header ("Transfer-Encoding"), "chunked");
        EXPECT_GE (response.chunks, c.minChunks);
    }
}

// E.g. /redirect/2 must point to /redirect/1, /redirect-abs must give the percent-decoded to
// parameter as Location, and 204 and 304 must carry no body.
INSTANTIATE_TEST_SUITE_P (
    Routes, FixtureRouteTest,
    ::testing::Values (
        RouteCase {"Status418", "/status/418", 418, {}, "status 418", 0},
        RouteCase {"Status204HasNoBody", "/status/204", 204, {}, "", 0},
        RouteCase {"Status304HasNoBody", "/status/304", 304, {}, "", 0},
        RouteCase {"RedirectCountsDown", "/redirect/2", 302, {{"Location", "/redirect/1"}}, "found", 0},
        RouteCase {"RedirectEnds", "/redirect/0", 200, {}, "redirected", 0},
        RouteCase {"RedirectAbsolute",
                   "/redirect-abs?to=https%3A%2F%2Fother.test%3A8443%2Fx%3Fy%3D1",
                   302,
                   {{"Location", "https://other.test:8443/x?y=1"}},
                   "found",
                   0},
        RouteCase {"BytesPattern",
                   "/bytes/70000",
                   200,
                   {{"Content-Type", "application/octet-stream"}, {"Content-Length", "70000"}},
                   Pattern (70000),
                   0},
        RouteCase {"NoBytes", "/bytes/0", 200, {{"Content-Length", "0"}}, "", 0},
        RouteCase {"Headers", "/headers", 200, {{"x-pagination", "{\"TotalCount\":3}"}, {"X-Custom", "a"}}, "ok", 0},
        RouteCase {"Sandboxed",
                   "/sandboxed",
                   200,
                   {{"Content-Type", "text/html; charset=utf-8"}, {"Content-Security-Policy", "sandbox allow-scripts"}},
                   "<!doctype html><title>sandboxed</title><p>sandboxed</p>",
                   0},
        RouteCase {"Chunked",
                   "/chunked",
                   200,
                   {{"Content-Type", "application/json"}},
                   "{\"chunked\":true,\"parts\":[1,2,3]}",
                   3},
        RouteCase {"Unknown", "/nothing-here", 404, {}, "not found", 0}),
    [] (const ::testing::TestParamInfo<RouteCase>& param) { return param.param.label; });

}  // namespace
}  // namespace testsupport
