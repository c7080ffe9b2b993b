// The request client over the host HTTP client, against tls-fixture on 127.0.0.1: the requests it
// sends for each operation, the bearer token it keeps, the answers and fields it hands back, and
// the host client's exceptions when a peer is refused or silent.

#include "connection/SimpleClient.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HTTPClient.hpp"
#include "HTTPClientSettings.hpp"
#include "PluginVersionService.hpp"
#include "TransportPeers.hpp"
#include "connection/TlsTrust.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using transporttest::SeenRequest;
using velmora::httpclient::SimpleClient;
namespace Method = HTTP::MessageHeader::Method;

using Pairs = SimpleClient::Pairs;
using StringPair = GS::Pair<GS::UniString, GS::UniString>;

// Fixture over transporttest::PeerTest, whose peer, pki and dir members every test here uses. It
// adds two helpers: one reads the single request a test expects the peer to record, the other
// turns a failing GET into its exception message.
class SimpleClientTest : public transporttest::PeerTest {
protected:
    // The User-Agent value the client is expected to send: the plugin version service's client
    // name, converted to UTF-8 so it can be compared with the peer's recorded text.
    std::string ClientName () const { return velmora::services::PluginVersion::getClientName ().ToUtf8 (); }

    // The message of the host client's exception that a GET of address ends in; a failure when it
    // returns instead.
    static std::string FailureOfGet (SimpleClient& client, const char* address)
    {
        try {
            // The Result is dropped on purpose: only the ClientConnectionException matters here.
            // Any other exception type passes through to the test.
            client.GetStringRespone (address, Method::Get);
        } catch (const HTTP::Client::ClientConnectionException& e) {
            return e.what ();
        }
        // This is a non-fatal failure. Returning an empty message also makes the caller's
        // HasSubstr checks fail, so a request that unexpectedly succeeds is reported twice instead
        // of passing silently.
        ADD_FAILURE () << "the request to " << address << " returned";
        return {};
    }

    SeenRequest OnlyRequest () const
    {
        // This waits for one request, but the result can hold more or fewer. If there are not
        // exactly one, the count is reported and an empty SeenRequest is returned, so the caller's
        // field checks fail instead of reading past the end.
        const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
        if (seen.size () != 1) {
            ADD_FAILURE () << "expected one request, the peer saw " << seen.size ();
            return {};
        }
        return seen[0];
    }
};

TEST_F (SimpleClientTest, SendsUserAgentThenTheTokenWithTheQueryAppendedEncoded)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    client.setToken ("tok-1");
    const Pairs query {StringPair ("q", "a b"), StringPair (u8"r\u00fc", "x&y=z")};

    const SimpleClient::Result result =
        client.GetStringRespone ("https://localhost/echo/issues?page=1", query, Method::Get);

    EXPECT_EQ (result.first, 200);
    EXPECT_THAT (result.second.ToUtf8 (), HasSubstr ("\"method\":\"GET\""));
    const SeenRequest seen = OnlyRequest ();
    EXPECT_EQ (seen.method, "GET");
    EXPECT_EQ (seen.path, "/echo/issues?page=1&q=a%20b&r%C3%BC=x%26y%3Dz");
    EXPECT_EQ (seen.httpVersion, "1.1");
    // A GET with no body sends only these three headers, in this order. The stored token is sent
    // last.
    EXPECT_EQ (seen.HeaderNames (), (std::vector<std::string> {"Host", "User-Agent", "Authorization"}));
    EXPECT_THAT (seen.Values ("Host"), ElementsAre ("localhost"));
    EXPECT_THAT (seen.Values ("User-Agent"), ElementsAre (ClientName ()));
    EXPECT_THAT (seen.Values ("Authorization"), ElementsAre ("Bearer tok-1"));
    EXPECT_EQ (seen.body, "");
}

TEST_F (SimpleClientTest, KeepsExactlyOneAuthorizationForTheLastDifferentToken)
{
    ServeTls (GoodCertificate ());
    struct Case {
        const char* name;
        std::vector<const char*> tokens;
        std::vector<std::string> expected;
    };
    // Each case uses a new client, so only its own setToken calls count. An empty token on a fresh
    // client sends no Authorization header at all. An empty token after "a" still sends one, with
    // an empty credential.
    const Case cases[] = {
        {"never set", {}, {}},
        {"empty first", {""}, {}},
        {"one", {"a"}, {"Bearer a"}},
        {"same again", {"a", "a"}, {"Bearer a"}},
        {"replaced", {"a", "b"}, {"Bearer b"}},
        {"back to empty", {"a", ""}, {"Bearer"}},  // "Bearer " on the wire; the peer trims the blank
    };
    // The peer keeps requests from earlier cases, so sent counts them all. Each case waits for the
    // running total, and seen.back() is that case's DELETE.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        SimpleClient client;
        for (const char* token : c.tokens) {
            client.setToken (token);
        }
        EXPECT_EQ (client.GetStringRespone ("https://localhost/echo", Method::Delete).first, 200);
        const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, ++sent);
        ASSERT_EQ (seen.size (), sent);
        EXPECT_EQ (seen.back ().method, "DELETE");
        EXPECT_EQ (seen.back ().Values ("Authorization"), c.expected);
    }
}

TEST_F (SimpleClientTest, SendsFurtherHeadersAfterTheStoredOnesAndReturnsTheResponseFields)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    client.setToken ("t");
    Pairs headers {StringPair ("X-Request", "1"), StringPair ("Accept", "application/json")};

    // headers works both ways. Its pairs go out after the stored headers, and on return it holds
    // the response's fields instead. That is why X-Request is missing from names afterwards.
    const SimpleClient::Result result =
        client.GetStringResponeWithResultHeaders ("https://localhost/headers", Pairs (), headers, Method::Get);

    EXPECT_EQ (result.first, 200);
    EXPECT_EQ (result.second, "ok");
    const SeenRequest seen = OnlyRequest ();
    EXPECT_EQ (seen.HeaderNames (),
               (std::vector<std::string> {"Host", "User-Agent", "Authorization", "X-Request", "Accept"}));
    std::vector<std::string> names;
    for (const StringPair& pair : headers) {
        names.push_back (pair.first.ToUtf8 ());
    }
    // The fixture's /headers route answers with these fields. x-pagination carries a JSON value,
    // which is checked exactly below.
    EXPECT_THAT (names, ::testing::IsSupersetOf ({"x-pagination", "X-Custom", "Cache-Control"}));
    EXPECT_THAT (names, ::testing::Not (::testing::Contains ("X-Request")));
    for (const StringPair& pair : headers) {
        if (pair.first == "x-pagination") {
            EXPECT_EQ (pair.second, "{\"TotalCount\":3}");
        }
    }
}

TEST_F (SimpleClientTest, JoinsTheValuesOfARepeatedFieldIntoEachOfItsPairs)
{
    // The fixture repeats Set-Cookie and Link in its answer. Each field of a repeated name becomes
    // its own pair, and every one of those pairs carries all the values joined by commas. For
    // example, fields a=1 and b=2 give two pairs, both "a=1,b=2".
    ServeRepeatedHeaders (GoodCertificate ());
    SimpleClient client;
    Pairs headers;
    client.GetStringResponeWithResultHeaders ("https://localhost/", Pairs (), headers, Method::Get);
    std::vector<std::pair<std::string, std::string>> repeated;
    for (const StringPair& pair : headers) {
        if (pair.first == "Set-Cookie" || pair.first == "Link") {
            repeated.emplace_back (pair.first.ToUtf8 (), pair.second.ToUtf8 ());
        }
    }
    const std::pair<std::string, std::string> cookies {"Set-Cookie", "a=1,b=2"};
    const std::pair<std::string, std::string> links {"Link", "<a>; rel=\"x\",<b>; rel=\"y\""};
    // The host client keeps a repeated name's fields together, at the place of its first field.
    EXPECT_THAT (repeated, ElementsAre (cookies, cookies, links, links));
}

TEST_F (SimpleClientTest, SendDataPostsTheBytesWithTheirTypeAndLength)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    client.setToken ("t");
    // The explicit length of 60 keeps the bytes after the embedded \0. The char* constructor alone
    // would stop at that NUL.
    const std::string body ("--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n\0\x01\xff\r\n--b--\r\n", 60);

    const SimpleClient::Result result = client.GetStringResponeSendData (
        "https://localhost/echo/upload", body.data (), static_cast<GS::Int64> (body.size ()),
        "multipart/form-data; boundary=b", Method::Post);

    EXPECT_EQ (result.first, 200);
    const SeenRequest seen = OnlyRequest ();
    EXPECT_EQ (seen.method, "POST");
    EXPECT_EQ (seen.HeaderNames (),
               (std::vector<std::string> {"Host", "User-Agent", "Authorization", "Content-Type", "Content-Length"}));
    EXPECT_THAT (seen.Values ("Content-Type"), ElementsAre ("multipart/form-data; boundary=b"));
    // Content-Length is the decimal byte count of the body, NULs included.
    EXPECT_THAT (seen.Values ("Content-Length"), ElementsAre (std::to_string (body.size ())));
    EXPECT_EQ (seen.body, body);
}

TEST_F (SimpleClientTest, SendDataRefusesALengthTheHostCannotCarry)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    const char byte = 'x';
    // Both 2^32 = 4294967296 and -1 are refused with IllegalArgumentException. This happens before
    // any connection, because the peer records nothing.
    EXPECT_THROW (
        client.GetStringResponeSendData ("https://localhost/echo", &byte, GS::Int64 (1) << 32, "a/b", Method::Put),
        GS::IllegalArgumentException);
    EXPECT_THROW (client.GetStringResponeSendData ("https://localhost/echo", &byte, -1, "a/b", Method::Put),
                  GS::IllegalArgumentException);
    // SeenRequests reads the peer's record at once, without waiting, which is enough to show that
    // no request arrived.
    EXPECT_THAT (transporttest::SeenRequests (*peer), IsEmpty ());
}

TEST_F (SimpleClientTest, RelaySendsNoStoredHeadersAndTheBodyOnlyWhenThereIsOne)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    client.setToken ("service-token");
    Pairs headers {StringPair ("Content-Type", "application/json"), StringPair ("X-Page", "p")};
    // The relay omits the stored token even though setToken was called. The query pair k=v still
    // becomes the path's query, and the given headers are sent with Content-Length added after
    // them.
    const SimpleClient::Result withBody = client.GetStringResponeSendDataWithResultHeadersNoAuth (
        "https://localhost/echo/relay", Pairs {StringPair ("k", "v")}, headers, u8"{\"n\":\"\u00e9\"}", Method::Put);
    // This uses a separate, empty Pairs because headers is overwritten with the first answer's
    // fields and must not be sent again.
    Pairs none;
    const SimpleClient::Result withoutBody = client.GetStringResponeSendDataWithResultHeadersNoAuth (
        "https://localhost/echo/relay", Pairs (), none, "", Method::Post);

    EXPECT_EQ (withBody.first, 200);
    EXPECT_EQ (withoutBody.first, 200);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 2);
    ASSERT_EQ (seen.size (), 2u);
    EXPECT_EQ (seen[0].method, "PUT");
    EXPECT_EQ (seen[0].path, "/echo/relay?k=v");
    EXPECT_EQ (seen[0].HeaderNames (),
               (std::vector<std::string> {"Host", "User-Agent", "Content-Type", "X-Page", "Content-Length"}));
    EXPECT_EQ (seen[0].body, u8"{\"n\":\"\u00e9\"}");
    // The request without a body has no Authorization header and an empty body. HeaderNames is
    // checked only on the first request.
    EXPECT_THAT (seen[1].Values ("Authorization"), IsEmpty ());
    EXPECT_EQ (seen[1].body, "");
    // The relay hands back the answer's fields in place of the request's.
    std::vector<std::string> names;
    for (const StringPair& pair : headers) {
        names.push_back (pair.first.ToUtf8 ());
    }
    EXPECT_THAT (names, ::testing::Contains ("Content-Type"));
    EXPECT_THAT (names, ::testing::Not (::testing::Contains ("X-Page")));
}

// Only the relay follows redirections. /redirect/N costs N+1 requests when followed: 3 gives 4
// requests and ends at 200. /redirect/21 stops after 21 requests and returns the last 302 with its
// "found" body. GetStringRespone hands back the first 302 after a single request.
TEST_F (SimpleClientTest, OnlyTheRelayFollowsRedirectionsAndAtMostTwenty)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    struct Case {
        const char* target;
        bool relay;
        int status;
        const char* body;
        std::size_t requests;
    };
    const Case cases[] = {
        {"/redirect/1", false, 302, "found", 1},
        {"/redirect/3", true, 200, "redirected", 4},
        {"/redirect/20", true, 200, "redirected", 21},
        {"/redirect/21", true, 302, "found", 21},
    };
    // total is the running count of requests the peer should have recorded across all cases, since
    // its record is never cleared.
    std::size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.target);
        const std::string address = std::string ("https://localhost") + c.target;
        Pairs headers;
        const SimpleClient::Result result = c.relay ? client.GetStringResponeSendDataWithResultHeadersNoAuth (
                                                          address.c_str (), Pairs (), headers, "", Method::Get)
                                                    : client.GetStringRespone (address.c_str (), Method::Get);
        EXPECT_EQ (result.first, c.status);
        EXPECT_EQ (result.second, c.body);
        total += c.requests;
        EXPECT_EQ (transporttest::WaitForRequests (*peer, total).size (), total);
    }
}

TEST_F (SimpleClientTest, ARedirectionToAnotherOriginDropsCredentialsAndAPostBecomesAGet)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    struct Case {
        const char* to;
        bool sameOrigin;
    };
    const Case cases[] = {{"/echo/same", true}, {"https://127.0.0.1/echo/other", false}};
    std::size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.to);
        Pairs headers {StringPair ("Authorization", "Bearer page"), StringPair ("Cookie", "s=1"),
                       StringPair ("Content-Type", "text/plain"), StringPair ("X-Keep", "1")};
        Pairs query {StringPair ("to", c.to)};
        const SimpleClient::Result result = client.GetStringResponeSendDataWithResultHeadersNoAuth (
            "https://localhost/redirect-abs", query, headers, "form=1", Method::Post);
        EXPECT_EQ (result.first, 200);
        // Each case costs one POST and the one redirected request. The last two entries of the
        // record belong to this case.
        total += 2;
        const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, total);
        ASSERT_EQ (seen.size (), total);
        const SeenRequest& first = seen[total - 2];
        const SeenRequest& second = seen[total - 1];
        EXPECT_EQ (first.method, "POST");
        EXPECT_EQ (first.body, "form=1");
        EXPECT_EQ (second.method, "GET");
        EXPECT_EQ (second.body, "");
        EXPECT_THAT (second.Values ("Content-Type"), IsEmpty ());
        EXPECT_THAT (second.Values ("X-Keep"), ElementsAre ("1"));
        // Authorization and Cookie survive only when the redirect stays on the same origin. X-Keep
        // survives in both cases. Content-Type and the body are dropped together with the change
        // from POST to GET.
        EXPECT_EQ (second.Values ("Authorization").size (), c.sameOrigin ? 1u : 0u);
        EXPECT_EQ (second.Values ("Cookie").size (), c.sameOrigin ? 1u : 0u);
    }
}

TEST_F (SimpleClientTest, HandsBackErrorStatusesWithTheirBodies)
{
    ServeTls (GoodCertificate ());
    SimpleClient client;
    // Error statuses are returned as Results with their bodies, not thrown. A chunked answer comes
    // back as one reassembled body.
    const SimpleClient::Result notFound = client.GetStringRespone ("https://localhost/status/404", Method::Get);
    const SimpleClient::Result failed = client.GetStringRespone ("https://localhost/status/503", Method::Delete);
    const SimpleClient::Result chunked = client.GetStringRespone ("https://localhost/chunked", Method::Get);
    EXPECT_EQ (notFound.first, 404);
    EXPECT_EQ (notFound.second, "status 404");
    EXPECT_EQ (failed.first, 503);
    EXPECT_EQ (failed.second, "status 503");
    EXPECT_EQ (chunked.first, 200);
    EXPECT_EQ (chunked.second, "{\"chunked\":true,\"parts\":[1,2,3]}");
}

TEST_F (SimpleClientTest, SpeaksPlainHttpToAnHttpAddress)
{
    ServePlain (8080);
    SimpleClient client;
    const SimpleClient::Result result = client.GetStringRespone ("http://127.0.0.1:8080/echo/plain", Method::Get);
    EXPECT_EQ (result.first, 200);
    // The Host header includes the port because 8080 is not the scheme's default, unlike
    // "localhost" for 443.
    EXPECT_THAT (OnlyRequest ().Values ("Host"), ElementsAre ("127.0.0.1:8080"));
}

// One refused certificate: a name for the test, a factory that issues the certificate from the
// fixture's PKI, whether SSL_CERT_FILE names the test CA, and a substring the exception message
// must contain.
struct Refusal {
    const char* name;
    std::function<testsupport::ServerCertificate (const testsupport::TestPki&)> certificate;
    bool trustTestCa;
    const char* reason;
};

// This lets gtest print a Refusal by its name instead of as raw bytes.
void PrintTo (const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class SimpleClientRefusal : public SimpleClientTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P (SimpleClientRefusal, ThrowsTheHostExceptionAndSendsNothing)
{
    ServeTls (GetParam ().certificate (pki));
    // Only UntrustedAuthority runs without the test CA in SSL_CERT_FILE. Its chain therefore ends
    // at an authority the client does not trust, which is why its reason mentions a self-signed
    // certificate in the chain.
    transporttest::ScopedEnv ca ("SSL_CERT_FILE", GetParam ().trustTestCa ? pki.CaPath ().c_str () : nullptr);
    SimpleClient client;
    // A token is set so that the empty request record also shows that no bearer credential left
    // the client.
    client.setToken ("SECRET");
    try {
        client.GetStringRespone ("https://localhost/echo", Method::Get);
        ADD_FAILURE () << "the request went through";
    } catch (const HTTP::Client::ClientConnectionException& e) {
        EXPECT_THAT (e.what (), HasSubstr ("TLS handshake with localhost:443 failed"));
        EXPECT_THAT (e.what (), HasSubstr (GetParam ().reason));
    }
    // The peer logs a line starting with "TLSERROR " when it sees the failed handshake. Waiting
    // for that line shows the connection really reached it.
    EXPECT_TRUE (peer->WaitForLine ("TLSERROR ", 60s));
    EXPECT_THAT (transporttest::SeenRequests (*peer), IsEmpty ());
}

// The fourth argument names each instance after Refusal::name, for example
// Certificates/SimpleClientRefusal.ThrowsTheHostExceptionAndSendsNothing/Expired.
INSTANTIATE_TEST_SUITE_P (
    Certificates, SimpleClientRefusal,
    ::testing::Values (
        Refusal {"WrongName", [] (const testsupport::TestPki& p) { return p.Issue ("other", {"other.test"}, {}); },
                 true, "hostname mismatch"},
        Refusal {"SelfSigned", [] (const testsupport::TestPki& p) { return p.SelfSigned ("self", {"localhost"}); },
                 true, "self-signed certificate"},
        Refusal {"Expired", [] (const testsupport::TestPki& p) { return p.Expired ("old", {"localhost"}); }, true,
                 "certificate has expired"},
        Refusal {"UntrustedAuthority",
                 [] (const testsupport::TestPki& p) { return p.Issue ("server", {"localhost"}, {"127.0.0.1"}); }, false,
                 "self-signed certificate in certificate chain"}),
    [] (const ::testing::TestParamInfo<Refusal>& param) { return std::string (param.param.name); });

TEST_F (SimpleClientTest, ASilentPeerEndsInAnExceptionNotAHang)
{
    ServeTls (GoodCertificate ());
    // SetNetworkTimeout is process-wide for the host client. With 300 ms, /hang ends in a read
    // time-out instead of blocking the test.
    HTTP::Client::SetNetworkTimeout (300ms);
    SimpleClient client;
    EXPECT_THAT (FailureOfGet (client, "https://localhost/hang"),
                 AllOf (HasSubstr ("failed to read the response from localhost:443"), HasSubstr ("timeout")));
}

// Interim answers every 50 ms for 5 s: one deadline bounds the request and its answer's header.
TEST_F (SimpleClientTest, EndlessInterimAnswersEndInATimeOutNotAWaitPerAnswer)
{
    ServeTls (GoodCertificate ());
    // Long enough for a handshake on a loaded machine, far short of the answers' 5 s.
    HTTP::Client::SetNetworkTimeout (1000ms);
    SimpleClient client;
    EXPECT_THAT (FailureOfGet (client, "https://localhost/continue-forever"),
                 AllOf (HasSubstr ("failed to read the response from localhost:443"), HasSubstr ("timeout")));
    // After a time-out, the same client can still complete a normal request. The failed exchange
    // does not poison later ones.
    const SimpleClient::Result after = client.GetStringRespone ("https://localhost/continue-then-ok", Method::Get);
    EXPECT_EQ (after.first, 200);
    EXPECT_EQ (after.second.ToUtf8 (), "ok");
}

TEST_F (SimpleClientTest, AStalledNameServerEndsInAResolveTimeOut)
{
    // The stalled name server is set up under the fixture's dir. An empty Error() means it
    // started, so a later failure comes from the time-out and not from set-up.
    transporttest::StalledNameServer stalled (dir.Path ());
    ASSERT_EQ (stalled.Error (), "");
    HTTP::Client::SetNetworkTimeout (300ms);
    SimpleClient client;
    EXPECT_THAT (FailureOfGet (client, "https://stalled.example/"),
                 AllOf (HasSubstr ("failed to resolve stalled.example"), HasSubstr ("timeout")));
    // It gave up before the resolver's first retry, not after the resolver's whole cycle.
    const int seen = stalled.QueriesSeen ();
    // One or two queries show that the resolver gave up within the 300 ms bound. More would mean
    // that several resolver retries ran first.
    EXPECT_GE (seen, 1);
    EXPECT_LE (seen, 2);
}

TEST_F (SimpleClientTest, AStalledHandshakeEndsInAnException)
{
    ServeStalledHandshake ();
    HTTP::Client::SetNetworkTimeout (300ms);
    SimpleClient client;
    EXPECT_THROW (client.GetStringRespone ("https://localhost/", Method::Get), HTTP::Client::ClientConnectionException);
    // The peer logs "CONNECTION " when the client connects. This shows the exception came after a
    // connection was made, during the stalled handshake, and not from a refused connect.
    EXPECT_TRUE (peer->WaitForLine ("CONNECTION ", 60s));
}

// The add-on hands the host client none of its own settings: its trust file and wait bound stay with
// its own HTTPS layer, and the host client trusts only what the host's settings name.
TEST_F (SimpleClientTest, TheAddOnsOwnTrustAndTimeOutDoNotReachTheHostClient)
{
    ServeTls (GoodCertificate ());
    // With SSL_CERT_FILE unset, the add-on's own CA variable is still set, as the assert checks.
    // Yet the handshake fails, because the host client ignores that variable.
    transporttest::ScopedEnv hostTrust ("SSL_CERT_FILE", nullptr);
    ASSERT_NE (std::getenv (velmora::httpClient::tls::kCaFileVariable), nullptr);
    SimpleClient client;
    EXPECT_THAT (FailureOfGet (client, "https://localhost/status/200"),
                 HasSubstr ("TLS handshake with localhost:443 failed"));

    transporttest::ScopedEnv trusted ("SSL_CERT_FILE", pki.CaPath ().c_str ());
    // The add-on's time-out variable is read as milliseconds ("300" gives 300 ms in TlsTrustTest),
    // so "1" is 1 ms. The request still succeeds because the host client keeps its own bound.
    transporttest::ScopedEnv addOnTimeout (velmora::httpClient::tls::kTimeoutVariable, "1");
    const SimpleClient::Result answer = client.GetStringRespone ("https://localhost/status/200", Method::Get);
    EXPECT_EQ (answer.first, 200);
}

}  // namespace
