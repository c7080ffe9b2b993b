// The fetch relay against tls-fixture on 127.0.0.1: what it sends for a page's request, what it
// answers, and the requests it refuses without sending anything. The add-on's API host is
// "localhost" here, so "127.0.0.1" is another host served by the same fixture: a request that
// wrongly went there would show up in the fixture's log.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PluginVersionService.hpp"
#include "TransportPeers.hpp"
#include "bridge/WebIncommingFetchPolicy.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "json/Json.hpp"
#include "srv_ConfigDeployment.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using transporttest::SeenRequest;
using velmora::services::WebIncommingInteractions;
using Answer = velmora::webmodels::response::FetchRequest;

// A peer that answers every request with repeated and empty header fields.
const char kHeaderPeer[] = R"JS(
const fs = require('fs');
const https = require('https');
const [cert, key] = process.argv.slice(1);
https.createServer({ cert: fs.readFileSync(cert), key: fs.readFileSync(key) }, (req, res) => {
  req.resume();
  req.on('end', () => {
    res.writeHead(201, ['Set-Cookie', 'a=1', 'X-Empty', '', 'Set-Cookie', 'b=2',
                        'Content-Type', 'text/plain', 'Content-Length', '7']);
    res.end('created');
  });
}).listen(443, '127.0.0.1', () => console.log('READY 443'));
)JS";

class FetchRelayTest : public transporttest::PeerTest {
protected:
    void SetUp () override
    {
        PeerTest::SetUp ();
        namespace cfg = velmora::services::configuration;
        ::setenv (cfg::ApiHostVariable, "localhost", 1);
        ::setenv (cfg::AuthHostVariable, "identity.example", 1);
        ::setenv (cfg::WebHostVariable, "pages.example", 1);
    }

    // Hands the page's JSON text to the relay as a C string. The answer's Code, Body and Headers
    // are optional fields, so cases check HasValue before reading Headers.
    static Answer Fetch (const std::string& json) { return WebIncommingInteractions::Fetch (json.c_str ()); }

    static std::string AnswerJson (const Answer& answer)
    {
        // Serializes the answer as the page receives it. A refusal is expected to be exactly
        // {"Code":0,"Body":""}, so a refused answer carries no Headers field at all.
        return Velmora::Json::Converter<Answer>::ToString (answer).ToUtf8 ();
    }

    // What the fixture saw before one allowed request that marks the end of the case (its log
    // line arrives after the answer, so the marker is waited for).
    std::vector<SeenRequest> SeenUpToMarker ()
    {
        // Each marker gets a fresh path ("/echo/marker-1", then "/echo/marker-2"), so a log line
        // left by an earlier marker cannot satisfy this wait.
        const std::string path = "/echo/marker-" + std::to_string (++markers);
        const Answer marker = Fetch (R"({"url":"https://localhost)" + path + R"(","method":"GET"})");
        EXPECT_EQ (marker.Code.Get (), 200);
        // The closing quote is part of what is awaited, so the line for "/echo/marker-10" cannot
        // be taken for "/echo/marker-1".
        EXPECT_TRUE (peer->WaitForLine (path + "\"", 60s));
        std::vector<SeenRequest> seen = transporttest::SeenRequests (*peer);
        EXPECT_FALSE (seen.empty ());
        // If the marker arrived, it is the last request seen and is dropped. The list returned
        // then holds only what was sent before it.
        if (!seen.empty ()) {
            EXPECT_EQ (seen.back ().path, path);
            seen.pop_back ();
        }
        return seen;
    }

    // Fetches request and expects the refusal, with nothing sent but sentPaths (the first hop of
    // a redirection to a refused address).
    void ExpectRefused (const std::string& request, const std::vector<std::string>& sentPaths)
    {
        // The first list leaves out its own marker, so adding one skips that marker. For example,
        // with 3 earlier requests before is 4, and in the second list index 3 is marker-1 and
        // index 4 onwards is what the refused request sent.
        const std::size_t before = SeenUpToMarker ().size () + 1;
        const Answer answer = Fetch (request);
        // The request text is streamed on failure, which tells the looped cases apart.
        EXPECT_EQ (AnswerJson (answer), R"({"Code":0,"Body":""})") << request;
        std::vector<SeenRequest> seen = SeenUpToMarker ();
        std::vector<std::string> paths;
        for (std::size_t i = before; i < seen.size (); ++i) {
            paths.push_back (seen[i].path);
        }
        // The paths are compared as an exact ordered list. An extra hop, or a missing first hop of
        // a redirection, fails the case.
        EXPECT_EQ (paths, sentPaths) << request;
    }

    // Counts markers over the whole case, since ExpectRefused calls SeenUpToMarker twice for each
    // refused request.
    int markers = 0;
};

TEST_F (FetchRelayTest, SendsThePageRequestWithItsHeadersAndBody)
{
    ServeTls (GoodCertificate ());
    // The method is given in lower case and the page sets Host, Connection, Cookie and a header
    // whose value holds CRLF. Only some of these reach the peer.
    const Answer answer = Fetch (R"({"url":"https://localhost/echo/x?y=1","method":"post",
        "headers":{"Content-Type":"application/json","Authorization":"Bearer page-own","Cookie":"sid=1",
                   "Host":"evil.example","Connection":"close","X-Bad":"a\r\nInjected: 1"},
        "body":"{\"a\":1}"})");

    EXPECT_EQ (answer.Code.Get (), 200);
    EXPECT_THAT (answer.Body.Get ().ToUtf8 (), HasSubstr ("\"method\":\"POST\""));
    ASSERT_TRUE (answer.Headers.HasValue ());
    // Either spelling of the content type name is accepted, so the check does not depend on how
    // the answer's header names are cased.
    EXPECT_TRUE (answer.Headers.Get ().Get ().ContainsKey ("content-type") ||
                 answer.Headers.Get ().Get ().ContainsKey ("Content-Type"));

    // Exactly one request is expected: the relay neither retries nor sends a second request for
    // the page.
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].method, "POST");
    EXPECT_EQ (seen[0].path, "/echo/x?y=1");
    EXPECT_EQ (seen[0].body, "{\"a\":1}");
    // The page's Host header is ignored: the peer sees only the URL's host.
    EXPECT_THAT (seen[0].Values ("Host"), ElementsAre ("localhost"));
    EXPECT_THAT (seen[0].Values ("User-Agent"),
                 ElementsAre (velmora::services::PluginVersion::getClientName ().ToUtf8 ()));
    // The page's own Authorization is its business; the add-on adds none and drops what is not
    // the page's to choose.
    EXPECT_THAT (seen[0].Values ("Authorization"), ElementsAre ("Bearer page-own"));
    EXPECT_TRUE (seen[0].Values ("Cookie").empty ());
    // A value holding CRLF neither injects a header of its own nor is kept: the whole X-Bad header
    // is dropped.
    EXPECT_TRUE (seen[0].Values ("Injected").empty ());
    EXPECT_TRUE (seen[0].Values ("X-Bad").empty ());
}

TEST_F (FetchRelayTest, MethodsAreSentByNameAndABodyOnlyWhenNotEmpty)
{
    ServeTls (GoodCertificate ());
    struct Case {
        std::string request;
        std::string method;
        std::string body;
    };
    // Method names match whatever their case ("delete", "Get"), and a request without a method is
    // sent as GET. A body that is given but empty is not sent.
    const Case cases[] = {
        {R"({"url":"https://localhost/echo","method":"delete"})", "DELETE", ""},
        {R"({"url":"https://localhost/echo","method":"Get"})", "GET", ""},
        {R"({"url":"https://localhost/echo","method":"PUT","body":"x"})", "PUT", "x"},
        {R"({"url":"https://localhost/echo","method":"POST","body":""})", "POST", ""},
        {R"({"url":"https://localhost/echo","method":"HEAD"})", "HEAD", ""},
        {R"({"url":"https://localhost/echo"})", "GET", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ (Fetch (c.request).Code.Get (), 200) << c.request;
    }
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, std::size (cases));
    ASSERT_EQ (seen.size (), std::size (cases));
    for (std::size_t i = 0; i < seen.size (); ++i) {
        EXPECT_EQ (seen[i].method, cases[i].method) << cases[i].request;
        EXPECT_EQ (seen[i].body, cases[i].body) << cases[i].request;
        // Content-Length must be missing or "0" exactly when the case expects no body. The POST
        // with "" therefore counts as bodiless.
        EXPECT_EQ (seen[i].Values ("Content-Length").empty () || seen[i].Values ("Content-Length")[0] == "0",
                   cases[i].body.empty ())
            << cases[i].request;
    }
}

TEST_F (FetchRelayTest, EveryStatusIsAnAnswer)
{
    ServeTls (GoodCertificate ());
    // A 404 is relayed with its code and body, not turned into the code-0 refusal.
    const Answer missing = Fetch (R"({"url":"https://localhost/status/404","method":"GET"})");
    EXPECT_EQ (missing.Code.Get (), 404);
    EXPECT_EQ (missing.Body.Get (), "status 404");

    const Answer headers = Fetch (R"({"url":"https://localhost/headers","method":"GET"})");
    EXPECT_EQ (headers.Code.Get (), 200);
    // The answer JSON keeps the header name as the peer wrote it ("X-Custom") next to the body.
    EXPECT_THAT (AnswerJson (headers), HasSubstr (R"("X-Custom":"a")"));
    EXPECT_THAT (AnswerJson (headers), HasSubstr (R"("Body":"ok")"));
}

TEST_F (FetchRelayTest, RedirectionsOnTheAllowedHostsAreFollowed)
{
    ServeTls (GoodCertificate ());
    // /redirect/3 makes three redirections before the final answer, so four requests reach the
    // fixture.
    const Answer answer = Fetch (R"({"url":"https://localhost/redirect/3","method":"GET"})");
    EXPECT_EQ (answer.Code.Get (), 200);
    EXPECT_EQ (answer.Body.Get (), "redirected");
    EXPECT_EQ (transporttest::WaitForRequests (*peer, 4).size (), 4u);
}

TEST_F (FetchRelayTest, RepeatedHeadersAreJoinedAndEmptyOnesLeftOut)
{
    const testsupport::ServerCertificate cert = GoodCertificate ();
    // Replaces the default peer with kHeaderPeer. With node -e, the certificate and key paths that
    // follow become process.argv[1] and [2], which the script reads with slice(1).
    peer = testsupport::StartPeer ({testsupport::NodeBinary (), "-e", kHeaderPeer, cert.chainPath, cert.keyPath},
                                   "READY 443", 15s);

    const Answer answer = Fetch (R"({"url":"https://localhost/anything","method":"GET"})");
    EXPECT_EQ (answer.Code.Get (), 201);
    const std::string json = AnswerJson (answer);
    // The two Set-Cookie fields are joined with a comma and no space. The empty X-Empty field
    // leaves no key at all.
    EXPECT_THAT (json, HasSubstr (R"("Set-Cookie":"a=1,b=2")"));
    EXPECT_THAT (json, ::testing::Not (HasSubstr ("X-Empty")));
    EXPECT_THAT (json, HasSubstr (R"("Body":"created")"));
    EXPECT_THAT (json, HasSubstr (R"("Code":201)"));
}

// Requests the relay refuses: nothing reaches the fixture (except the first hop of a redirection
// to a refused address) and the page gets {"Code":0,"Body":""}.
TEST_F (FetchRelayTest, RefusedRequestsSendNothingAndAnswerCodeZero)
{
    ServeTls (GoodCertificate ());
    struct Case {
        std::string request;
        std::vector<std::string> sentPaths;
    };
    // The first ten cases fail before any connection: a wrong scheme, another host, another port,
    // user information, a refused method, a missing url, or text that is not JSON. In the two
    // redirection cases only the first hop goes out. The /bytes case is sent, yet its answer is
    // refused because it is larger than the relay accepts.
    const Case cases[] = {
        {R"({"url":"http://localhost/echo","method":"GET"})", {}},
        {R"({"url":"https://127.0.0.1/echo","method":"GET"})", {}},
        {R"({"url":"https://localhost:8443/echo","method":"GET"})", {}},
        {R"({"url":"https://user@localhost/echo","method":"GET"})", {}},
        {R"({"url":"https://localhost/echo","method":"CONNECT"})", {}},
        {R"({"url":"https://localhost/echo","method":"TRACE"})", {}},
        {R"({"url":"https://localhost/echo","method":"PATCH"})", {}},
        {R"({"url":"https://localhost/echo","method":"BREW"})", {}},
        {R"({"method":"GET"})", {}},
        {R"(not json)", {}},
        {R"({"url":"https://localhost/redirect-abs?to=https%3A%2F%2F127.0.0.1%2Fecho","method":"GET"})",
         {"/redirect-abs?to=https%3A%2F%2F127.0.0.1%2Fecho"}},
        {R"({"url":"https://localhost/redirect-abs?to=http%3A%2F%2F127.0.0.1%3A2346%2Fcallback","method":"GET"})",
         {"/redirect-abs?to=http%3A%2F%2F127.0.0.1%3A2346%2Fcallback"}},
        {R"({"url":"https://localhost/bytes/16777217","method":"GET"})", {"/bytes/16777217"}},
    };
    // Each case takes its own pair of markers, so what one case sent never counts for the next.
    for (const Case& c : cases) {
        ExpectRefused (c.request, c.sentPaths);
    }
}

// Hosts that end in the web domain only up to a NUL or another byte outside host-name syntax:
// read as a C string the first would reach 127.0.0.1, which the fixture serves. Nothing goes out
// (but the first hop of a redirection) and the page gets the refusal.
TEST_F (FetchRelayTest, HostsOutsideHostNameSyntaxAreRefusedBeforeAnyConnection)
{
    ServeTls (GoodCertificate ());
    struct Case {
        std::string url;
        std::vector<std::string> sentPaths;
    };
    // The fixture decodes the query once, so the Location of this hop carries %00 in its host.
    const std::string hop = "/redirect-abs?to=https%3A%2F%2F127.0.0.1%2500.corvanta.com%2Fecho";
    // Besides NUL, the cases cover a control byte, a line feed, a space (escaped and raw), an
    // escaped at-sign inside the host, and user information that puts the allowed domain before
    // the real host.
    const Case cases[] = {
        {"https://127.0.0.1%00.corvanta.com/echo", {}},
        {"https://localhost" + hop, {hop}},  // the fixture's Location holds %00
        {"https://127.0.0.1%2500.corvanta.com/echo", {}},
        {"https://127.0.0.1%01.corvanta.com/echo", {}},
        {"https://127.0.0.1%0A.corvanta.com/echo", {}},
        {"https://127.0.0.1%20.corvanta.com/echo", {}},
        {"https://127.0.0.1 .corvanta.com/echo", {}},
        {"https://127.0.0.1%40x.corvanta.com/echo", {}},
        {"https://x.corvanta.com@127.0.0.1/echo", {}},
    };
    for (const Case& c : cases) {
        ExpectRefused (R"({"url":")" + c.url + R"(","method":"GET"})", c.sentPaths);
    }
}

TEST_F (FetchRelayTest, AnAnswerWithinTheBoundIsRelayedWhole)
{
    ServeTls (GoodCertificate ());
    // 100000 bytes are within the bound and come back as a non-empty body, the counterpart of the
    // refused /bytes case above.
    const Answer answer = Fetch (R"({"url":"https://localhost/bytes/100000","method":"GET"})");
    EXPECT_EQ (answer.Code.Get (), 200);
    EXPECT_GT (answer.Body.Get ().GetLength (), 0u);
}

// The address rules on their own, without a network.
TEST (FetchRelayPolicyTest, AllowedAddresses)
{
    // RelayHosts allows exact hosts plus any host ending in domainSuffix. Because the suffix
    // starts with a dot, "example.com" and "evilexample.com" do not match it.
    velmora::services::fetchrelay::RelayHosts hosts;
    hosts.hosts.Push ("api.example.com");
    hosts.hosts.Push ("Id.Example.com");
    hosts.domainSuffix = ".example.com";
    struct Case {
        const char* address;
        bool allowed;
    };
    // "Id.Example.com" is listed and "id.example.com" is allowed, so hosts compare without regard
    // to case. An explicit :443 passes and :444 does not.
    const Case cases[] = {
        {"https://api.example.com/v1/hubs", true},
        {"https://API.EXAMPLE.COM:443/x", true},
        {"https://id.example.com/", true},
        {"https://myhub.example.com/issues", true},
        {"https://example.com/", false},
        {"https://evilexample.com/", false},
        {"https://api.example.com.evil.test/", false},
        {"https://api.example.com:444/", false},
        {"http://api.example.com/", false},
        {"https://u:p@api.example.com/", false},
        {"https://127.0.0.1%00.example.com/", false},
        {"https://127.0.0.1%2500.example.com/", false},
        {"https://a%09b.example.com/", false},
        {"https://a%20b.example.com/", false},
        {"https://127.0.0.1%40b.example.com/", false},
        {"ftp://api.example.com/", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Each address is parsed as a URI before it is checked. An empty string and a relative
        // path both parse, and both are refused.
        EXPECT_EQ (velmora::services::fetchrelay::IsAllowedAddress (IO::URI::URI (c.address), hosts), c.allowed)
            << c.address;
    }
}

}  // namespace
