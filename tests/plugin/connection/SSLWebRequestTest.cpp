// The HTTPS request layer against tls-fixture on 127.0.0.1:443: the exact requests it writes, the
// answers it hands back, and every way an exchange can fail (refused certificates, silent peers).

#include "connection/SSLWebRequest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "GSDebug.hpp"
#include "TransportPeers.hpp"
#include "connection/BoundedResolve.hpp"
#include "connection/NetworkAbort.hpp"
#include "connection/TlsTrust.hpp"
#include "StandIn/Host.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using transporttest::SeenRequest;

// The fixture's echo of a request, read through the JSON mapping as the typed requests do.
class EchoRecord : public Velmora::Json::BaseObject {
public:
    // Each property is bound to the JSON key of the fixture's echo object. A key that is absent
    // leaves its property without a value.
    Velmora::Json::SimpleProperty<GS::UniString> method {GS::UniString ("method")};
    Velmora::Json::SimpleProperty<GS::UniString> path {GS::UniString ("path")};
    Velmora::Json::SimpleProperty<GS::UniString> bodyBase64 {GS::UniString ("bodyBase64")};

    // Reads only these three keys; any other keys in the echo are ignored.
    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        method.LoadFromJsonObject (value);
        path.LoadFromJsonObject (value);
        bodyBase64.LoadFromJsonObject (value);
    }
    // Written only to satisfy the base interface; these tests only load records.
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        method.StoreWithinJsonObject (object, allocator, writeNulls);
        path.StoreWithinJsonObject (object, allocator, writeNulls);
        bodyBase64.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

class SSLWebRequestTest : public transporttest::PeerTest {
protected:
    std::vector<std::string> DebugLines () const { return StandIn::DebugOutput (); }
    // Joins the lines so a reason can be searched for even when it is split across lines.
    std::string DebugText () const
    {
        std::string all;
        for (const std::string& line : StandIn::DebugOutput ()) {
            all += line;
        }
        return all;
    }
};

// --- What goes on the wire ---------------------------------------------------------------------

struct MethodCase {
    const char* name;
    // Runs one verb on the request and returns only its status code, which is the second element
    // of the tuple.
    std::function<int (const SSLWebRequest&)> call;
    const char* method;
    std::string body;
    // POST, PUT and PATCH send Content-Length even with an empty body; GET and DELETE send none.
    bool hasContentLength;
};

TEST_F (SSLWebRequestTest, WritesRequestLineFieldsInOrderAndTheExactBody)
{
    ServeTls (GoodCertificate ());
    // The length is given explicitly so the NUL and everything after it are kept, eight bytes in
    // all.
    const std::string binary ("a=1&\0b\r\n", 8);
    const std::vector<MethodCase> cases = {
        {"GET", [] (const SSLWebRequest& r) { return std::get<1> (r.Get ()); }, "GET", "", false},
        {"DELETE", [] (const SSLWebRequest& r) { return std::get<1> (r.Delete ()); }, "DELETE", "", false},
        {"POST", [&] (const SSLWebRequest& r) { return std::get<1> (r.Post (binary)); }, "POST", binary, true},
        {"POST empty", [] (const SSLWebRequest& r) { return std::get<1> (r.Post ("")); }, "POST", "", true},
        {"PUT", [] (const SSLWebRequest& r) { return std::get<1> (r.Put ("{\"a\":1}")); }, "PUT", "{\"a\":1}", true},
        {"PATCH", [] (const SSLWebRequest& r) { return std::get<1> (r.Patch ("[]")); }, "PATCH", "[]", true},
    };

    // The peer's list of seen requests grows across cases, so case i waits for i + 1 requests and
    // checks only the last one.
    for (std::size_t i = 0; i < cases.size (); ++i) {
        SCOPED_TRACE (cases[i].name);
        // The target keeps its percent-encoding; the peer must see it exactly as given.
        SSLWebRequest request ("localhost", "/echo/items?q=a%20b", "443", 11);
        request.SetHeader ("Authorization", "Bearer abc");
        request.SetHeader ("X-Dup", "1");
        // Two names that differ only in case are both sent, in the order they were set.
        request.SetHeader ("x-dup", "2");
        request.SetHeader ("User-Agent", "caller");  // added next to the layer's own, never replacing it
        EXPECT_EQ (cases[i].call (request), 200);

        const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, i + 1);
        ASSERT_EQ (seen.size (), i + 1);
        const SeenRequest& got = seen.back ();
        EXPECT_EQ (got.method, cases[i].method);
        EXPECT_EQ (got.path, "/echo/items?q=a%20b");
        EXPECT_EQ (got.httpVersion, "1.1");
        // Host and the layer's own User-Agent come first, then the caller's fields in SetHeader
        // order, with Content-Length last when it is sent.
        std::vector<std::string> names {"Host", "User-Agent", "User-Agent", "Authorization", "X-Dup", "x-dup"};
        if (cases[i].hasContentLength) {
            names.push_back ("Content-Length");
        }
        EXPECT_EQ (got.HeaderNames (), names);
        EXPECT_THAT (got.Values ("Host"), ElementsAre ("localhost"));
        EXPECT_THAT (got.Values ("User-Agent"), ElementsAre ("Archicad Beta", "caller"));
        // Looking up "x-dup" returns both values, so the peer's Values() ignores case in names.
        EXPECT_THAT (got.Values ("x-dup"), ElementsAre ("1", "2"));
        if (cases[i].hasContentLength) {
            EXPECT_THAT (got.Values ("Content-Length"), ElementsAre (std::to_string (cases[i].body.size ())));
        }
        EXPECT_EQ (got.body, cases[i].body);
    }
}

// A single request object is used for two exchanges.
TEST_F (SSLWebRequestTest, RepeatingAnExchangeSendsTheSameRequestOnANewConnection)
{
    ServeTls (GoodCertificate ());
    SSLWebRequest request ("localhost", "/echo/again", "443", 11);
    request.SetHeader ("X-Trace", "1");
    const auto first = request.Get ();
    const auto second = request.Get ();
    EXPECT_EQ (std::get<1> (first), 200);
    EXPECT_EQ (std::get<1> (second), 200);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 2);
    ASSERT_EQ (seen.size (), 2u);
    EXPECT_EQ (seen[0].path, seen[1].path);
    // The second request carries the same fields as the first, so an exchange does not add to or
    // use up the object's headers.
    EXPECT_EQ (seen[0].headers, seen[1].headers);
}

// --- What comes back ---------------------------------------------------------------------------

TEST_F (SSLWebRequestTest, HandsBackEveryStatusWithItsBody)
{
    ServeTls (GoodCertificate ());
    struct Case {
        const char* target;
        int status;
        std::string body;
    };
    // Non-2xx statuses come back with their bodies rather than as failures. A 204 yields an empty
    // body, and a chunked answer comes back joined into one body.
    const Case cases[] = {
        {"/status/201", 201, "status 201"},
        {"/status/404", 404, "status 404"},
        {"/status/500", 500, "status 500"},
        {"/status/204", 204, ""},
        {"/chunked", 200, "{\"chunked\":true,\"parts\":[1,2,3]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.target);
        // A POST of one byte is used so that every status route is reached with the same verb.
        const auto answer = SSLWebRequest ("localhost", c.target, "443", 11).Post ("x");
        EXPECT_EQ (std::get<1> (answer), c.status);
        EXPECT_EQ (std::get<0> (answer), c.body);
    }
}

TEST_F (SSLWebRequestTest, GetHandsBackTheResponseFieldsInOrder)
{
    ServeTls (GoodCertificate ());
    const auto answer = SSLWebRequest ("localhost", "/headers", "443", 11).Get ();
    ASSERT_EQ (std::get<1> (answer), 200);
    EXPECT_EQ (std::get<0> (answer), "ok");
    std::vector<std::string> names;
    // The third element holds the fields as (name, value) pairs; names keep the case the peer
    // sent.
    for (const auto& field : std::get<2> (answer)) {
        names.push_back (std::get<0> (field));
    }
    EXPECT_THAT (names, ::testing::IsSupersetOf ({"Content-Type", "x-pagination", "X-Custom", "Cache-Control"}));
    const auto pagination = std::find_if (std::get<2> (answer).begin (), std::get<2> (answer).end (),
                                          [] (const auto& field) { return std::get<0> (field) == "x-pagination"; });
    ASSERT_NE (pagination, std::get<2> (answer).end ());
    EXPECT_EQ (std::get<1> (*pagination), "{\"TotalCount\":3}");
}

TEST_F (SSLWebRequestTest, GetKeepsRepeatedResponseFieldsAsSeparatePairs)
{
    // A fixture variant that sends Set-Cookie twice.
    ServeRepeatedHeaders (GoodCertificate ());
    const auto answer = SSLWebRequest ("localhost", "/", "443", 11).Get ();
    ASSERT_EQ (std::get<1> (answer), 200);
    std::vector<std::string> cookies;
    for (const auto& field : std::get<2> (answer)) {
        if (std::get<0> (field) == "Set-Cookie") {
            cookies.push_back (std::get<1> (field));
        }
    }
    // Repeated fields stay separate and in order instead of being joined into one value.
    EXPECT_THAT (cookies, ElementsAre ("a=1", "b=2"));
}

TEST_F (SSLWebRequestTest, ReachesAnIpLiteralWhoseCertificateNamesTheAddress)
{
    ServeTls (GoodCertificate ());
    // When the host is an IP literal, it is checked against the certificate's address entries.
    const auto answer = SSLWebRequest ("127.0.0.1", "/status/200", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (answer), 200);
}

// Nothing of an answer may reach a log: bodies and fields carry tokens.
TEST_F (SSLWebRequestTest, WritesOnlyAStatusLineToTheDebugOutputAndNothingToStandardOutput)
{
    ServeTls (GoodCertificate ());
    SSLWebRequest request ("localhost", "/echo/token", "443", 11);
    request.SetHeader ("Authorization", "Bearer SECRET-ACCESS-TOKEN");
    ::testing::internal::CaptureStdout ();
    // The secrets appear in both a field and the body; the captured output shows that neither
    // reaches stdout.
    const auto answer = request.Post ("refresh_token=SECRET-REFRESH-TOKEN");
    const std::string printed = ::testing::internal::GetCapturedStdout ();

    ASSERT_EQ (std::get<1> (answer), 200);
    ASSERT_THAT (std::get<0> (answer), HasSubstr ("bodyBase64"));  // the echo did carry the secrets back
    EXPECT_EQ (printed, "");
    // The debug output gets one line naming verb, host and status, and nothing from the answer's
    // body or fields.
    EXPECT_THAT (DebugLines (), ElementsAre ("HTTPS POST localhost: 200\n"));
}

// --- Failures ----------------------------------------------------------------------------------

struct RefusedPeer {
    const char* name;
    // Built from the fixture's test PKI, so each case gets a certificate issued by the same test
    // CA or none.
    std::function<testsupport::ServerCertificate (const testsupport::TestPki&)> certificate;
    // Whether the test CA is trusted, through both the layer's CA variable and SSL_CERT_FILE.
    bool trustTestCa;
    const char* host;
    // A substring that must appear in the debug output.
    const char* reason;  // what the debug output names
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const RefusedPeer& refused, std::ostream* out)
{
    *out << refused.name;
}

class SSLWebRequestRefusal : public SSLWebRequestTest, public ::testing::WithParamInterface<RefusedPeer> {};

TEST_P (SSLWebRequestRefusal, RefusesTheHandshakeAndSendsNothing)
{
    const RefusedPeer& refused = GetParam ();
    ServeTls (refused.certificate (pki));
    // The CA path is set only for cases that trust the test CA.
    transporttest::ScopedEnv ca (velmora::httpClient::tls::kCaFileVariable,
                                 refused.trustTestCa ? pki.CaPath ().c_str () : nullptr);
    // The system store (which SSL_CERT_FILE names) trusts the test CA only when the case does.
    transporttest::ScopedEnv systemStore ("SSL_CERT_FILE", refused.trustTestCa ? pki.CaPath ().c_str () : nullptr);

    SSLWebRequest request (refused.host, "/echo/secret", "443", 11);
    request.SetHeader ("Authorization", "Bearer SECRET");
    const auto answer = request.Post ("password=SECRET");

    // Status -1 marks an exchange that produced no HTTP answer; its body then carries the failure
    // text.
    EXPECT_EQ (std::get<1> (answer), -1);
    EXPECT_THAT (std::get<0> (answer), StartsWith ("failed on ssl handshake: "));
    EXPECT_THAT (std::get<0> (answer), HasSubstr ("certificate verify failed"));
    EXPECT_THAT (DebugText (), HasSubstr (refused.reason));
    // The peer logs a TLS error, and with no request seen the token and password were never sent.
    EXPECT_TRUE (peer->WaitForLine ("TLSERROR ", 60s));
    EXPECT_THAT (transporttest::SeenRequests (*peer), IsEmpty ());
}

// Only the last case uses a properly issued certificate; it fails because neither variable names
// the test CA.
INSTANTIATE_TEST_SUITE_P (
    Certificates, SSLWebRequestRefusal,
    ::testing::Values (
        RefusedPeer {"WrongName", [] (const testsupport::TestPki& p) { return p.Issue ("other", {"other.test"}, {}); },
                     true, "localhost", "hostname mismatch"},
        RefusedPeer {"AddressNotInCertificate",
                     [] (const testsupport::TestPki& p) { return p.Issue ("named", {"localhost"}, {}); }, true,
                     "127.0.0.1", "IP address mismatch"},
        RefusedPeer {"SelfSigned", [] (const testsupport::TestPki& p) { return p.SelfSigned ("self", {"localhost"}); },
                     true, "localhost", "self-signed certificate"},
        RefusedPeer {"Expired", [] (const testsupport::TestPki& p) { return p.Expired ("old", {"localhost"}); }, true,
                     "localhost", "certificate has expired"},
        RefusedPeer {"UntrustedAuthority",
                     [] (const testsupport::TestPki& p) { return p.Issue ("server", {"localhost"}, {"127.0.0.1"}); },
                     false, "localhost", "self-signed certificate in certificate chain"}),
    [] (const ::testing::TestParamInfo<RefusedPeer>& param) { return std::string (param.param.name); });

TEST_F (SSLWebRequestTest, APeerThatNeverAnswersEndsInAReadFailure)
{
    ServeTls (GoodCertificate ());
    // Ends the wait for the answer after 300 ms instead of the default bound.
    velmora::httpClient::tls::SetNetworkTimeout (300ms);
    const auto answer = SSLWebRequest ("localhost", "/hang", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (answer), -1);
    EXPECT_THAT (std::get<0> (answer), AllOf (StartsWith ("failed to read response: "), HasSubstr ("timeout")));
    // A timed-out read hands back no fields.
    EXPECT_THAT (std::get<2> (answer), IsEmpty ());
    // The peer did get the request; only the answer is missing.
    EXPECT_EQ (transporttest::SeenRequests (*peer).size (), 1u);
}

TEST_F (SSLWebRequestTest, APeerThatStallsTheHandshakeEndsInAHandshakeFailure)
{
    ServeStalledHandshake ();
    // Here the bound comes from the environment variable rather than from SetNetworkTimeout.
    transporttest::ScopedEnv timeout (velmora::httpClient::tls::kTimeoutVariable, "300");
    const auto answer = SSLWebRequest ("localhost", "/", "443", 11).Post ("x");
    EXPECT_EQ (std::get<1> (answer), -1);
    EXPECT_THAT (std::get<0> (answer), AllOf (StartsWith ("failed on ssl handshake: "), HasSubstr ("timeout")));
    // The peer accepted the TCP connection, so the timeout struck during the handshake and not
    // during the connect.
    EXPECT_TRUE (peer->WaitForLine ("CONNECTION ", 60s));
}

// Stopped work: an exchange that waits for its peer ends at once with the abort's failure, whether
// it waits for the handshake or for the answer; an exchange the work begins afterwards fails before
// it connects.
TEST_F (SSLWebRequestTest, AnAbortEndsTheWaitsOfItsWorkAtOnce)
{
    using velmora::httpClient::AbortScope;
    using velmora::httpClient::NetworkAbort;
    // The failure text is the same whichever wait the abort ends.
    const std::string stopped = "network wait ended: the work was stopped";
    struct Case {
        const char* name;
        bool stallHandshake;
        const char* waiting;  // what the peer prints once the exchange waits
    };
    const Case cases[] = {
        {"in the handshake", true, "CONNECTION "},
        {"for the answer", false, "REQUEST "},
    };
    // Far beyond the bound below: only the abort ends the wait in time.
    velmora::httpClient::tls::SetNetworkTimeout (40s);
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // Each case needs its own fixture server, so the previous one is dropped first.
        peer.reset ();
        if (c.stallHandshake)
            ServeStalledHandshake ();
        else
            ServeTls (GoodCertificate ());
        // Shared with the worker thread. The AbortScope there ties that thread's exchanges to this
        // abort for as long as the scope lives.
        const auto abort = std::make_shared<NetworkAbort> ();
        auto exchange = std::async (std::launch::async, [abort] {
            const AbortScope scope (abort);
            return SSLWebRequest ("localhost", "/hang", "443", 11).Get ();
        });
        // Aborting only after the peer prints its line makes sure the exchange is already waiting
        // and not still starting.
        ASSERT_TRUE (peer->WaitForLine (c.waiting, 60s));
        abort->Abort ();
        ASSERT_EQ (exchange.wait_for (20s), std::future_status::ready) << "the wait went on";
        const auto answer = exchange.get ();
        EXPECT_EQ (std::get<1> (answer), -1);
        EXPECT_EQ (std::get<0> (answer), stopped);

        // Runs only in the answer case, whose peer records requests. The seen count staying at 1
        // shows the later exchange never connected.
        if (!c.stallHandshake) {
            const AbortScope scope (abort);
            const auto later = SSLWebRequest ("localhost", "/echo", "443", 11).Get ();
            EXPECT_EQ (std::get<1> (later), -1);
            EXPECT_EQ (std::get<0> (later), stopped);
            EXPECT_EQ (transporttest::SeenRequests (*peer).size (), 1u);
        }
    }
    // Outside the work's scope the same thread's exchanges go on.
    const auto outside = SSLWebRequest ("localhost", "/echo", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (outside), 200);
}

TEST_F (SSLWebRequestTest, AnInterimAnswerIsNotTheAnswer)
{
    ServeTls (GoodCertificate ());
    // The fixture sends an interim answer before the 200; the interim one must be skipped and not
    // handed back.
    const auto answer = SSLWebRequest ("localhost", "/continue-then-ok", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (answer), 200);
    EXPECT_EQ (std::get<0> (answer), "ok");
}

// Interim answers every 50 ms for 5 s: each one restarting the wait would outlast the 300 ms bound
// until the peer gives up and closes.
TEST_F (SSLWebRequestTest, EndlessInterimAnswersEndInATimeOut)
{
    ServeTls (GoodCertificate ());
    velmora::httpClient::tls::SetNetworkTimeout (300ms);
    // The 300 ms bound covers the whole wait, so interim answers arriving every 50 ms do not reset
    // it.
    const auto answer = SSLWebRequest ("localhost", "/continue-forever", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (answer), -1);
    EXPECT_THAT (std::get<0> (answer), AllOf (StartsWith ("failed to read response: "), HasSubstr ("timeout")));
}

TEST_F (SSLWebRequestTest, AStalledNameServerEndsInAResolveTimeOut)
{
    // Makes names under this test's directory resolve through a name server that never answers;
    // Error() is empty when it started.
    transporttest::StalledNameServer stalled (dir.Path ());
    ASSERT_EQ (stalled.Error (), "");
    velmora::httpClient::tls::SetNetworkTimeout (300ms);
    const auto answer = SSLWebRequest ("stalled.example", "/", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (answer), -1);
    EXPECT_THAT (std::get<0> (answer), AllOf (StartsWith ("failed to resolve url: "), HasSubstr ("timeout")));
    // It gave up before the resolver's first retry, not after the resolver's whole cycle.
    const int seen = stalled.QueriesSeen ();
    // One query, or two if the resolver retried, fits a give-up at 300 ms; more would mean the
    // layer waited out the resolver's retries.
    EXPECT_GE (seen, 1);
    EXPECT_LE (seen, 2);
}

TEST_F (SSLWebRequestTest, NamesTheStepThatFailedWithoutAPeer)
{
    struct Case {
        const char* host;
        const char* prefix;
    };
    // No ServeTls runs in this test, so nothing listens on 443. The ".invalid" top-level domain is
    // reserved and never resolves.
    const Case cases[] = {
        {"localhost", "failed to connect url: "},  // nothing listens on 443
        {"no-such-host.invalid", "failed to resolve url: "},
    };
    velmora::httpClient::tls::SetNetworkTimeout (5s);
    for (const Case& c : cases) {
        SCOPED_TRACE (c.host);
        const auto answer = SSLWebRequest (c.host, "/", "443", 11).Get ();
        EXPECT_EQ (std::get<1> (answer), -1);
        EXPECT_THAT (std::get<0> (answer), StartsWith (c.prefix));
        // Text must follow the step prefix, so a bare prefix with no cause fails.
        EXPECT_GT (std::get<0> (answer).size (), std::string (c.prefix).size ());  // the cause follows the step
    }
}

// A name whose first address refuses (as an IPv6 address without a route would) is served by the
// next one; with no peer at all, every address refuses and the exchange ends in the connect failure
// of the last one tried.
TEST_F (SSLWebRequestTest, TriesEachAddressOfTheNameInTurn)
{
    const transporttest::TwoAddressName name;
    // Confirms that resolving through ResolveWithin yields the refusing address before the working
    // one; otherwise the test would not exercise the fallback.
    ASSERT_TRUE (name.RefusingAddressFirst (velmora::httpClient::ResolveWithin));

    // No peer is running yet, so both addresses refuse.
    const auto noPeer = SSLWebRequest (name.kHost, "/echo/none", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (noPeer), -1);
    EXPECT_THAT (std::get<0> (noPeer),
                 AllOf (StartsWith ("failed to connect url: "), HasSubstr ("Connection refused")));

    // The certificate names the host, so whichever address answers passes verification.
    ServeTls (pki.Issue ("dual", {name.kHost}, {}));
    const auto answer = SSLWebRequest (name.kHost, "/echo/second", "443", 11).Post ("x");
    ASSERT_EQ (std::get<1> (answer), 200) << std::get<0> (answer);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].path, "/echo/second");
    // Host carries the name, not the address that finally answered.
    EXPECT_THAT (seen[0].Values ("Host"), ElementsAre (name.kHost));
    EXPECT_EQ (seen[0].body, "x");
}

TEST_F (SSLWebRequestTest, AServerNameTheTlsLibraryRefusesGivesItsMessageAlone)
{
    // A 300-character name is refused by the TLS library before any step-named failure, so the
    // text is the library's message with no "failed" prefix.
    const auto answer = SSLWebRequest (std::string (300, 'a'), "/", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (answer), -1);
    EXPECT_THAT (std::get<0> (answer), HasSubstr ("invalid servername"));
    EXPECT_THAT (std::get<0> (answer), Not (StartsWith ("failed")));
}

TEST_F (SSLWebRequestTest, RefusesLineBreaksThatWouldSmuggleFieldsAndSendsNothing)
{
    ServeTls (GoodCertificate ());
    struct Case {
        const char* name;
        std::string target;
        std::string headerName;
        std::string headerValue;
    };
    // Line breaks in a field value, in a field name or in the target, and a NUL in a value, are
    // each rejected before any connection.
    const Case cases[] = {
        {"value", "/echo", "Authorization", "Bearer x\r\nX-Injected: 1"},
        {"name", "/echo", "X-A\r\nX-Injected", "1"},
        {"target", "/echo HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /echo", "X-A", "1"},
        {"nul", "/echo", "X-A", std::string ("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        SSLWebRequest request ("localhost", c.target, "443", 11);
        request.SetHeader (c.headerName, c.headerValue);
        const auto answer = request.Post ("body");
        EXPECT_EQ (std::get<1> (answer), -1);
        EXPECT_THAT (std::get<0> (answer), StartsWith ("failed to build request"));
    }
    // The control request is the only one the peer sees, which proves none of the rejected ones
    // was sent.
    const auto control = SSLWebRequest ("localhost", "/status/200", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (control), 200);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].path, "/status/200");
}

TEST_F (SSLWebRequestTest, ABodyOverEightMebibytesIsAReadFailure)
{
    ServeTls (GoodCertificate ());
    // 8388608 is 8 × 1024 × 1024, the largest body accepted.
    const auto fits = SSLWebRequest ("localhost", "/bytes/8388608", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (fits), 200);
    ASSERT_EQ (std::get<0> (fits).size (), 8388608u);
    // The fixture's byte at index i is i mod 251, so checking the last byte shows the body arrived
    // uncut.
    EXPECT_EQ (static_cast<unsigned char> (std::get<0> (fits)[8388607]), 8388607 % 251);

    // One byte over the limit fails as a read failure, not as a truncated body.
    const auto tooLong = SSLWebRequest ("localhost", "/bytes/8388609", "443", 11).Get ();
    EXPECT_EQ (std::get<1> (tooLong), -1);
    EXPECT_THAT (std::get<0> (tooLong), StartsWith ("failed to read response: "));
}

// --- Typed requests ----------------------------------------------------------------------------

TEST_F (SSLWebRequestTest, TypedGetGoesToPort443WithTheBearerTokenAndReadsTheAnswer)
{
    ServeTls (GoodCertificate ());
    velmora::authentication::Token token;
    token.bearerToken.Set ("tok-123");
    // The URI names port 8443, yet the request reaches the fixture on 443 with the path and query
    // intact.
    const IO::URI::URI address ("https://localhost:8443/echo/.well-known/openid-configuration?x=1");

    const auto withToken = velmora::httpClient::jsonSslSingleObjectWebRequest<EchoRecord> ().Get (address, &token);
    // A null token means no Authorization field is sent.
    const auto without = velmora::httpClient::jsonSslSingleObjectWebRequest<EchoRecord> ().Get (address, nullptr);

    ASSERT_EQ (withToken.getStatusCode (), 200);
    ASSERT_TRUE (withToken.getResult ().HasValue ());
    EXPECT_EQ (withToken.getResult ().Get ().method.Get (), "GET");
    EXPECT_EQ (withToken.getResult ().Get ().path.Get (), "/echo/.well-known/openid-configuration?x=1");

    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 2);
    ASSERT_EQ (seen.size (), 2u);
    // The typed GET sends only Host, User-Agent and, when there is a token, Authorization.
    EXPECT_EQ (seen[0].HeaderNames (), (std::vector<std::string> {"Host", "User-Agent", "Authorization"}));
    EXPECT_THAT (seen[0].Values ("Authorization"), ElementsAre ("Bearer tok-123"));
    EXPECT_EQ (seen[1].HeaderNames (), (std::vector<std::string> {"Host", "User-Agent"}));
}

TEST_F (SSLWebRequestTest, TypedFormPostSendsTheFirstValueOfEachKeyEncoded)
{
    ServeTls (GoodCertificate ());
    // Values are arrays; only the first is sent, and a key with an empty array is left out.
    GS::HashTable<GS::UniString, GS::Array<GS::UniString>> form;
    form.Add ("grant_type", {"authorization_code"});
    form.Add ("redirect_uri", {"http://127.0.0.1:2346"});
    form.Add ("scope", {"offline_access openid+x"});
    form.Add ("code", {"first", "second"});
    form.Add ("nothing", {});
    form.Add (u8"n\u00e4me", {u8"\u20ac&="});
    velmora::authentication::Token token;
    token.bearerToken.Set ("t");

    const auto answer = velmora::httpClient::jsonSslSingleObjectWebRequest<EchoRecord> ().PostUrlForm (
        IO::URI::URI ("https://localhost/echo/token"), form, &token);

    ASSERT_EQ (answer.getStatusCode (), 200);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].method, "POST");
    // Encoding: ':' becomes %3A, '/' becomes %2F, a space becomes %20 and a literal '+' becomes
    // %2B. Non-ASCII keys and values are percent-encoded UTF-8, and '&' and '=' inside a value are
    // encoded. Only "first" of the two code values appears.
    EXPECT_EQ (seen[0].body, "grant_type=authorization_code&redirect_uri=http%3A%2F%2F127.0.0.1%3A2346"
                             "&scope=offline_access%20openid%2Bx&code=first&n%C3%A4me=%E2%82%AC%26%3D");
    // The form POST also adds Content-Type, Accept and Content-Length after Authorization.
    EXPECT_EQ (seen[0].HeaderNames (), (std::vector<std::string> {"Host", "User-Agent", "Authorization", "Content-Type",
                                                                  "Accept", "Content-Length"}));
    EXPECT_THAT (seen[0].Values ("Content-Type"), ElementsAre ("application/x-www-form-urlencoded"));
    EXPECT_THAT (seen[0].Values ("Accept"), ElementsAre ("*/*"));
}

TEST_F (SSLWebRequestTest, TypedRequestGivesADefaultRecordForAnAnswerThatIsNoObjectOrNoAnswer)
{
    ServeTls (GoodCertificate ());
    // The fixture's 500 body is not an object, so the typed request still returns a record, with
    // every property unset.
    const auto page = velmora::httpClient::jsonSslSingleObjectWebRequest<EchoRecord> ().Get (
        IO::URI::URI ("https://localhost/status/500"), nullptr);
    EXPECT_EQ (page.getStatusCode (), 500);
    ASSERT_TRUE (page.getResult ().HasValue ());
    EXPECT_FALSE (page.getResult ().Get ().method.HasValue ());

    // A host name the test certificate does not cover makes the exchange fail with -1, and the
    // result is still a default record rather than none.
    const auto refused = velmora::httpClient::jsonSslSingleObjectWebRequest<EchoRecord> ().Get (
        IO::URI::URI ("https://other-name.test/echo"), nullptr);
    EXPECT_EQ (refused.getStatusCode (), -1);
    ASSERT_TRUE (refused.getResult ().HasValue ());
    EXPECT_FALSE (refused.getResult ().Get ().method.HasValue ());
}

// --- The compiled-in roots ---------------------------------------------------------------------

TEST (SSLWebRequestRoots, TheBundleAddsTwoCurrentSelfSignedAuthorities)
{
    boost::asio::ssl::context ctx {boost::asio::ssl::context::tls_client};
    // Loads the compiled-in roots into a fresh client context, so the store holds only that
    // bundle.
    load_root_certificates (ctx);
    STACK_OF (X509_OBJECT)* objects = X509_STORE_get0_objects (SSL_CTX_get_cert_store (ctx.native_handle ()));
    std::vector<X509*> roots;
    // The store may hold entries other than certificates; only certificate objects are counted.
    for (int i = 0; i < sk_X509_OBJECT_num (objects); ++i) {
        if (X509* cert = X509_OBJECT_get0_X509 (sk_X509_OBJECT_value (objects, i))) {
            roots.push_back (cert);
        }
    }
    ASSERT_EQ (roots.size (), 2u);
    for (X509* root : roots) {
        // Each root must be a CA that issued itself and be valid now: notBefore is in the past and
        // notAfter in the future.
        EXPECT_EQ (X509_check_ca (root), 1);
        EXPECT_EQ (X509_check_issued (root, root), X509_V_OK);
        EXPECT_LT (X509_cmp_current_time (X509_get0_notBefore (root)), 0);
        EXPECT_GT (X509_cmp_current_time (X509_get0_notAfter (root)), 0);
    }
}

}  // namespace
