// The host HTTP client stand-in on its own, against tls-fixture on 127.0.0.1: framing it owns,
// HEAD answers, redirections, body limits, trust anchors and misuse. (Run in a private network
// namespace per case by transport_tests; the request client's own tests cover the rest.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HTTPClient.hpp"
#include "StandIn/HTTPClientResolve.hpp"
#include "TransportPeers.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using transporttest::SeenRequest;
namespace Method = HTTP::MessageHeader::Method;

struct Exchange {
    int status = 0;
    std::string body;
    std::string effectiveUri;
    HTTP::MessageHeader::HeaderFieldCollection fields;
};

// One exchange as a caller of the host client makes it.
Exchange Exchanged (const char* address, Method::Id method, const std::string* body = nullptr,
                    GS::UInt32 redirections = 0, GS::UInt64 bodyLimit = 0,
                    const std::vector<std::pair<const char*, const char*>>& fields = {})
{
    const IO::URI::URI uri (address);
    HTTP::Client::ClientConnection connection (uri);
    HTTP::Client::Request request (method, uri);
    HTTP::Client::Response response;
    connection.SetMaximumRedirection (redirections);
    if (bodyLimit > 0) {
        connection.SetMaximumBodySize (bodyLimit);
    }
    connection.Connect ();
    for (const auto& field : fields) {
        request.GetRequestHeaderFieldCollection ().Add (field.first, field.second);
    }
    if (body != nullptr) {
        connection.Send (request, body->data (), static_cast<GS::UInt32> (body->size ()));
    } else {
        connection.Send (request);
    }
    GS::IBinaryChannel& channel = connection.BeginReceive (response);
    GS::IChannelX reader (channel, GS::GetNetworkByteOrderIProtocolX ());
    Exchange exchange;
    exchange.body = GS::IBinaryChannelUtilities::ReadUniStringAsUTF8 (
                        reader, GS::IBinaryChannelUtilities::ToEndOfChannel, false, false)
                        .ToUtf8 ();
    exchange.status = response.GetStatusCode ();
    exchange.effectiveUri = response.GetEffectiveURI ().ToString ().ToUtf8 ();
    exchange.fields = response.GetResponseHeaderFieldCollection ();
    connection.FinishReceive ();
    connection.Close (true);
    return exchange;
}

// The fixture's SSL_CERT_FILE names its CA, which the host client trusts as part of the system store.
class ClientConnectionTest : public transporttest::PeerTest {};

TEST_F (ClientConnectionTest, OwnsTheFramingWhateverFieldsTheCallerAdds)
{
    ServeTls (GoodCertificate ());
    const std::string body = "0\r\n\r\nGET /smuggled HTTP/1.1\r\n\r\n";
    const Exchange exchange = Exchanged (
        "https://localhost/echo/frame", Method::Post, &body, 0, 0,
        {{"Host", "evil.example"}, {"Content-Length", "999"}, {"Transfer-Encoding", "chunked"}, {"X-Kept", "1"}});
    EXPECT_EQ (exchange.status, 200);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].HeaderNames (), (std::vector<std::string> {"Host", "X-Kept", "Content-Length"}));
    EXPECT_THAT (seen[0].Values ("Host"), ElementsAre ("localhost"));
    EXPECT_THAT (seen[0].Values ("Content-Length"), ElementsAre (std::to_string (body.size ())));
    EXPECT_EQ (seen[0].body, body);
    // The body did not turn into a second request.
    EXPECT_EQ (transporttest::WaitForRequests (*peer, 2, 300ms).size (), 1u);
}

TEST_F (ClientConnectionTest, AHeadAnswerHasFieldsButNoBody)
{
    ServeTls (GoodCertificate ());
    const Exchange exchange = Exchanged ("https://localhost/bytes/5000", Method::Head);
    EXPECT_EQ (exchange.status, 200);
    EXPECT_EQ (exchange.body, "");
    EXPECT_EQ (exchange.fields.GetHeaderValue ("Content-Length", ",").ToUtf8 (), "5000");
}

TEST_F (ClientConnectionTest, FollowsRedirectionsOnlyAsFarAsAllowed)
{
    ServeTls (GoodCertificate ());
    const Exchange notFollowed = Exchanged ("https://localhost/redirect/2", Method::Get);
    EXPECT_EQ (notFollowed.status, 302);
    EXPECT_EQ (notFollowed.fields.GetHeaderValue ("Location", ",").ToUtf8 (), "/redirect/1");
    EXPECT_EQ (notFollowed.effectiveUri, "https://localhost/redirect/2");

    const Exchange followed = Exchanged ("https://localhost/redirect/2", Method::Get, nullptr, 2);
    EXPECT_EQ (followed.status, 200);
    EXPECT_EQ (followed.body, "redirected");
    EXPECT_EQ (followed.effectiveUri, "https://localhost/redirect/0");

    const Exchange cutShort = Exchanged ("https://localhost/redirect/2", Method::Get, nullptr, 1);
    EXPECT_EQ (cutShort.status, 302);
    EXPECT_EQ (cutShort.effectiveUri, "https://localhost/redirect/1");
    EXPECT_EQ (transporttest::WaitForRequests (*peer, 6).size (), 6u);
}

TEST_F (ClientConnectionTest, DoesNotFollowARedirectionToAnotherScheme)
{
    ServeTls (GoodCertificate ());
    const Exchange exchange =
        Exchanged ("https://localhost/redirect-abs?to=file%3A%2F%2F%2Fetc%2Fpasswd", Method::Get, nullptr, 5);
    EXPECT_EQ (exchange.status, 302);
    EXPECT_EQ (transporttest::WaitForRequests (*peer, 1).size (), 1u);
}

TEST_F (ClientConnectionTest, ABodyOverTheLimitFailsTheRead)
{
    ServeTls (GoodCertificate ());
    EXPECT_EQ (Exchanged ("https://localhost/bytes/100", Method::Get, nullptr, 0, 100).body.size (), 100u);
    for (const char* address : {"https://localhost/bytes/101", "https://localhost/chunked"}) {
        SCOPED_TRACE (address);
        try {
            Exchanged (address, Method::Get, nullptr, 0, 20);
            ADD_FAILURE () << "the body was read";
        } catch (const HTTP::Client::ClientConnectionException& e) {
            EXPECT_THAT (e.what (), HasSubstr ("localhost:443: body limit exceeded"));
        }
    }
}

// The host's trust is the system store as OpenSSL finds it: the file SSL_CERT_FILE names, read
// again when the variable names another file or the file changes.
TEST_F (ClientConnectionTest, TrustsTheStoreThatSslCertFileNamesAsItChanges)
{
    ServeTls (GoodCertificate ());
    EXPECT_EQ (Exchanged ("https://localhost/status/200", Method::Get).status, 200);

    testsupport::TempDir otherDir;
    testsupport::TestPki other (otherDir.Path ());
    ::setenv ("SSL_CERT_FILE", other.CaPath ().c_str (), 1);
    EXPECT_THROW (Exchanged ("https://localhost/status/200", Method::Get), HTTP::Client::ClientConnectionException);

    // The same file name, now holding the peer's CA.
    std::ifstream ca (pki.CaPath (), std::ios::binary);
    std::ofstream (other.CaPath (), std::ios::binary | std::ios::trunc) << ca.rdbuf () << "\n";
    EXPECT_EQ (Exchanged ("https://localhost/status/200", Method::Get).status, 200);
}

TEST_F (ClientConnectionTest, RefusesMisuseWithoutTouchingThePeer)
{
    ServeTls (GoodCertificate ());
    {
        HTTP::Client::ClientConnection connection (IO::URI::URI ("https://localhost/echo"));
        HTTP::Client::Request request (Method::Get, IO::URI::URI ("https://localhost/echo"));
        EXPECT_THROW (connection.Send (request), GS::LogicErrorException);
        HTTP::Client::Response response;
        EXPECT_THROW (connection.BeginReceive (response), GS::LogicErrorException);
    }
    for (const char* address : {"ftp://localhost/x", "https:///nohost", "https://localhost:70000/"}) {
        SCOPED_TRACE (address);
        HTTP::Client::ClientConnection connection {IO::URI::URI (address)};
        EXPECT_THROW (connection.Connect (), HTTP::Client::ClientConnectionException);
    }
    {
        HTTP::Client::ClientConnection connection (IO::URI::URI ("https://localhost/echo"));
        HTTP::Client::Request request (Method::Unknown, IO::URI::URI ("https://localhost/echo"));
        connection.Connect ();
        EXPECT_THROW (connection.Send (request), GS::IllegalArgumentException);
    }
    EXPECT_THAT (transporttest::WaitForRequests (*peer, 1, 300ms), IsEmpty ());
}

// The fixture serves 127.0.0.1 with a certificate for that address: a host cut at its NUL (or
// another stray byte) by the resolver and the certificate check would reach it and be accepted.
TEST_F (ClientConnectionTest, HostsOutsideHostNameSyntaxAreRefusedBeforeResolving)
{
    ServeTls (GoodCertificate ());
    const char* const addresses[] = {
        "https://127.0.0.1%00.localhost/echo/direct",    "https://127.0.0.1%01.localhost/echo/direct",
        "https://127.0.0.1%0D%0A.localhost/echo/direct", "https://127.0.0.1%20.localhost/echo/direct",
        "https://127.0.0.1%40x.localhost/echo/direct",   "https://user:secret@127.0.0.1/echo/direct",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE (address);
        HTTP::Client::ClientConnection connection {IO::URI::URI (address)};
        EXPECT_THROW (connection.Connect (), HTTP::Client::ClientConnectionException);
        EXPECT_FALSE (connection.IsConnected ());
    }
    // Through a redirection: the fixture decodes its parameter once, so its Location holds %00.
    const Exchange hop =
        Exchanged ("https://localhost/redirect-abs?to=https%3A%2F%2F127.0.0.1%2500.localhost%2Fecho%2Fhop", Method::Get,
                   nullptr, 5);
    EXPECT_EQ (hop.status, 302);
    EXPECT_EQ (hop.effectiveUri,
               "https://localhost/redirect-abs?to=https%3A%2F%2F127.0.0.1%2500.localhost%2Fecho%2Fhop");
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 2, 500ms);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_THAT (seen[0].path, HasSubstr ("/redirect-abs"));
}

TEST_F (ClientConnectionTest, NoPeerMeansAConnectFailure)
{
    try {
        Exchanged ("https://localhost/", Method::Get);
        ADD_FAILURE () << "connected";
    } catch (const HTTP::Client::ClientConnectionException& e) {
        EXPECT_THAT (e.what (), HasSubstr ("failed to connect to localhost:443"));
    }
}

// A name whose first address refuses (as an IPv6 address without a route would) is served by the
// next one; with no peer at all, every address refuses and the connect fails.
TEST_F (ClientConnectionTest, TriesEachAddressOfTheNameInTurn)
{
    const transporttest::TwoAddressName name;
    ASSERT_TRUE (name.RefusingAddressFirst (HTTP::Client::ResolveBounded));

    try {
        Exchanged ("https://dual.test/echo/none", Method::Get);
        ADD_FAILURE () << "connected";
    } catch (const HTTP::Client::ClientConnectionException& e) {
        EXPECT_THAT (e.what (), HasSubstr ("failed to connect to dual.test:443: Connection refused"));
    }

    ServeTls (pki.Issue ("dual", {name.kHost}, {}));
    const std::string body = "x";
    const Exchange exchange = Exchanged ("https://dual.test/echo/second", Method::Post, &body);
    EXPECT_EQ (exchange.status, 200);
    const std::vector<SeenRequest> seen = transporttest::WaitForRequests (*peer, 1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].path, "/echo/second");
    EXPECT_THAT (seen[0].Values ("Host"), ElementsAre (name.kHost));
    EXPECT_EQ (seen[0].body, body);
}

}  // namespace
