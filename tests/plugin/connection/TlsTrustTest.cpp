// The trust and time-out settings of both transports against tls-fixture on 127.0.0.1:443: the
// shared verifying context follows the trust file, reading it again only when the file changed,
// and no time-out setting disables the network.

#include "connection/TlsTrust.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// Another file under the same name, as a deployment swaps a file: written beside it, renamed over it.
void Replace (const std::string& path, const std::string& content)
{
    WriteInPlace (path + ".new", content);
    ASSERT_EQ (std::rename ((path + ".new").c_str (), path.c_str ()), 0);
}

struct stat StatOf (const std::string& path)
{
    struct stat status {};
    EXPECT_EQ (::stat (path.c_str (), &status), 0) << path;
    return status;
}

// Sets the file's modification time, to the nanosecond.
void SetModified (const std::string& path, const timespec& when)
{
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str (), times, 0), 0);
    ASSERT_EQ (StatOf (path).st_mtim.tv_nsec, when.tv_nsec) << "the file system keeps no nanoseconds";
}

// Pads the shorter PEM text with line ends, which the PEM reader skips, to the other's size.
void PadToSameSize (std::string& a, std::string& b)
{
    std::string& shorter = a.size () < b.size () ? a : b;
    shorter.append (std::max (a.size (), b.size ()) - shorter.size (), '\n');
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

    // Same name, another file: the anchors of another authority only.
    Replace (trustFile, ReadAll (otherPki.CaPath ()));
    EXPECT_NE (tls::VerifyingContext (), first);
    EXPECT_EQ (HttpsStatus (), -1);
    EXPECT_EQ (HostClientStatus (), -1);

    Replace (trustFile, ReadAll (pki.CaPath ()));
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

// The HTTPS layer reads its trust file again when stat tells another file or another change:
// even a replacement of the same size within the same second, by its inode or by its
// modification time's nanoseconds. A file that stat tells unchanged is not read again: new
// content written in place under the same size and time stays unseen.
TEST_F (TlsTrustTest, TrustFileIsReadAgainOnlyWhenStatTellsAChange)
{
    struct Case {
        const char* change;
        bool replaced;          // another file renamed over it, or rewritten in place
        long laterNanoseconds;  // its modification time then, against the trusted file's
        bool readAgain;
    };
    const Case cases[] = {
        {"rewritten in place, size and time kept", false, 0, false},
        {"rewritten in place, size kept, a nanosecond later", false, 1, true},
        {"replaced by another file, size and time kept", true, 0, true},
    };
    ServeTls (GoodCertificate ());
    testsupport::TempDir otherDir;
    testsupport::TestPki otherPki (otherDir.Path ());
    std::string trusted = ReadAll (pki.CaPath ());
    std::string untrusted = ReadAll (otherPki.CaPath ());
    PadToSameSize (trusted, untrusted);
    // Only the trust file trusts the peer's authority.
    transporttest::ScopedEnv noSystemCa ("SSL_CERT_FILE", nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE (c.change);
        const std::string trustFile = dir.File (std::string ("trust-") + std::to_string (&c - cases) + ".pem");
        WriteInPlace (trustFile, trusted);
        transporttest::ScopedEnv ca (tls::kCaFileVariable, trustFile.c_str ());
        const auto before = tls::VerifyingContext ();
        ASSERT_EQ (HttpsStatus (), 200);
        const struct stat was = StatOf (trustFile);

        if (c.replaced)
            Replace (trustFile, untrusted);
        else
            WriteInPlace (trustFile, untrusted);
        timespec modified = was.st_mtim;
        modified.tv_nsec = (modified.tv_nsec + c.laterNanoseconds) % 1000000000;
        SetModified (trustFile, modified);
        const struct stat now = StatOf (trustFile);
        ASSERT_EQ (now.st_size, was.st_size);
        ASSERT_EQ (now.st_mtim.tv_sec, was.st_mtim.tv_sec);
        ASSERT_EQ (now.st_ino != was.st_ino, c.replaced);

        EXPECT_EQ (tls::VerifyingContext () != before, c.readAgain);
        EXPECT_EQ (HttpsStatus (), c.readAgain ? -1 : 200) << "the layer trusts the file as it last read it";
    }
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
