// The trust and time-out settings of both transports against tls-fixture on 127.0.0.1:443: the
// shared verifying context follows the trust file, and no time-out setting disables the network.

#include "connection/TlsTrust.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HTTPClient.hpp"
#include "HTTPClientSettings.hpp"
#include "TransportPeers.hpp"
#include "connection/SSLWebRequest.hpp"
#include "connection/SimpleClient.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace tls = velmora::httpClient::tls;

class TlsTrustTest : public transporttest::PeerTest {};

std::string ReadAll (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf ();
    return text.str ();
}

void WriteInPlace (const std::string& path, const std::string& content)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file << content;
}

int HttpsStatus ()
{
    return std::get<1> (SSLWebRequest ("localhost", "/status/200", "443", 11).Get ());
}

int HostClientStatus ()
{
    velmora::httpclient::SimpleClient client;
    try {
        return client.GetStringRespone ("https://localhost/status/200", HTTP::MessageHeader::Method::Get).first;
    } catch (const HTTP::Client::ClientConnectionException&) {
        return -1;
    }
}

// Each transport follows its own trust settings, read again as they change: the add-on's HTTPS
// layer its CORVANTA_CA_FILE beside the system store, the host's HTTP client the system store (which
// SSL_CERT_FILE names) only.
TEST_F (TlsTrustTest, EachTransportFollowsItsOwnTrustFile)
{
    ServeTls (GoodCertificate ());
    testsupport::TempDir otherDir;
    testsupport::TestPki otherPki (otherDir.Path ());
    const std::string trustFile = dir.File ("trust.pem");
    WriteInPlace (trustFile, ReadAll (pki.CaPath ()));
    transporttest::ScopedEnv ca (tls::kCaFileVariable, trustFile.c_str ());
    transporttest::ScopedEnv hostCa ("SSL_CERT_FILE", trustFile.c_str ());

    const auto first = tls::VerifyingContext ();
    EXPECT_EQ (tls::VerifyingContext (), first) << "the same setting builds the context again";
    EXPECT_EQ (HttpsStatus (), 200);
    EXPECT_EQ (HostClientStatus (), 200);

    // Same name, other content: the anchors of another authority only.
    WriteInPlace (trustFile, ReadAll (otherPki.CaPath ()));
    EXPECT_NE (tls::VerifyingContext (), first);
    EXPECT_EQ (HttpsStatus (), -1);
    EXPECT_EQ (HostClientStatus (), -1);

    WriteInPlace (trustFile, ReadAll (pki.CaPath ()));
    EXPECT_EQ (HttpsStatus (), 200);
    EXPECT_EQ (HostClientStatus (), 200);

    {
        transporttest::ScopedEnv none (tls::kCaFileVariable, nullptr);
        EXPECT_EQ (HttpsStatus (), 200) << "the system store trusts it";
        EXPECT_EQ (HostClientStatus (), 200);
    }
    {
        transporttest::ScopedEnv none ("SSL_CERT_FILE", nullptr);
        EXPECT_EQ (HttpsStatus (), 200);
        EXPECT_EQ (HostClientStatus (), -1);
        transporttest::ScopedEnv noAddOnFile (tls::kCaFileVariable, nullptr);
        EXPECT_EQ (HttpsStatus (), -1);
        EXPECT_EQ (HostClientStatus (), -1);
    }
    EXPECT_EQ (HttpsStatus (), 200);
    EXPECT_EQ (HostClientStatus (), 200);
}

TEST_F (TlsTrustTest, NoTimeOutSettingMakesEveryRequestFailAtOnce)
{
    struct Case {
        const char* text;
        std::chrono::milliseconds expected;
    };
    const Case cases[] = {
        {"300", 300ms},
        {"600000", tls::kLongestNetworkTimeout},
        {"600001", tls::kLongestNetworkTimeout},
        {"9223372036854775807", tls::kLongestNetworkTimeout},
        {"99999999999999999999999", tls::kLongestNetworkTimeout},  // beyond a 64-bit number
        {"0", tls::kDefaultNetworkTimeout},
        {"-5", tls::kDefaultNetworkTimeout},
        {"12abc", tls::kDefaultNetworkTimeout},
    };
    ServeTls (GoodCertificate ());
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text);
        transporttest::ScopedEnv timeout (tls::kTimeoutVariable, c.text);
        EXPECT_EQ (tls::NetworkTimeout (), c.expected);
        EXPECT_EQ (HttpsStatus (), 200);
        EXPECT_EQ (HostClientStatus (), 200);
    }
    tls::SetNetworkTimeout (std::chrono::milliseconds::max ());
    EXPECT_EQ (tls::NetworkTimeout (), tls::kLongestNetworkTimeout);
    EXPECT_EQ (HttpsStatus (), 200);
    EXPECT_EQ (HostClientStatus (), 200);

    // The host client keeps its own process-wide bound, clamped too.
    tls::SetNetworkTimeout (0ms);
    HTTP::Client::SetNetworkTimeout (std::chrono::milliseconds::max ());
    EXPECT_EQ (HTTP::Client::GetNetworkTimeout (), HTTP::Client::LongestNetworkTimeout);
    EXPECT_EQ (HostClientStatus (), 200);
    HTTP::Client::SetNetworkTimeout (0ms);
}

}  // namespace
