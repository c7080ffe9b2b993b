// The trust and time-out settings of both transports against tls-fixture on 127.0.0.1:443: the
// shared verifying context follows the trust file, reading it again only when the file changed,
// and no time-out setting disables the network.

#include "connection/TlsTrust.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "HTTPClient.hpp"
#include "HTTPClientSettings.hpp"
#include "StandIn/HTTPClientTls.hpp"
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

using Certificates = std::vector<std::shared_ptr<X509>>;

// Every certificate of a PEM text.
Certificates ReadCertificates (const std::string& pem)
{
    Certificates certificates;
    std::unique_ptr<BIO, decltype (&BIO_free)> in (BIO_new_mem_buf (pem.data (), static_cast<int> (pem.size ())),
                                                   BIO_free);
    while (X509* certificate = PEM_read_bio_X509 (in.get (), nullptr, nullptr, nullptr))
        certificates.emplace_back (certificate, X509_free);
    ERR_clear_error ();
    return certificates;
}

// Whether the context's store holds the certificate now, without a look-up in any file or folder.
bool StoreHolds (boost::asio::ssl::context& context, X509* certificate)
{
    STACK_OF (X509)* all = X509_STORE_get1_all_certs (SSL_CTX_get_cert_store (context.native_handle ()));
    bool held = false;
    for (int i = 0; i < sk_X509_num (all) && !held; ++i)
        held = X509_cmp (sk_X509_value (all, i), certificate) == 0;
    sk_X509_pop_free (all, X509_free);
    return held;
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

// A built context already holds every anchor a handshake may need, also those of the system store's
// hashed folders (SSL_CERT_DIR, separated by colons): OpenSSL's default paths would search a folder
// during a handshake and add what it finds to the store that concurrent handshakes share. The
// peer's authority only in such a folder is still trusted.
TEST_F (TlsTrustTest, BuiltContextsHoldTheAnchorsOfTheHashedFolders)
{
    ServeTls (GoodCertificate ());
    testsupport::TempDir bundleDir;
    testsupport::TestPki bundlePki (bundleDir.Path ());
    testsupport::TempDir extraDir;
    testsupport::TestPki extraPki (extraDir.Path ());
    const std::string folder = dir.File ("hashed");
    ASSERT_EQ (::mkdir (folder.c_str (), 0700), 0);
    const std::shared_ptr<X509> peerAuthority = ReadCertificates (ReadAll (pki.CaPath ())).at (0);
    char hashedName[16];
    std::snprintf (hashedName, sizeof (hashedName), "%08lx.0", X509_subject_name_hash (peerAuthority.get ()));
    WriteInPlace (folder + "/" + hashedName, ReadAll (pki.CaPath ()));
    transporttest::ScopedEnv bundle ("SSL_CERT_FILE", bundlePki.CaPath ().c_str ());
    transporttest::ScopedEnv folders ("SSL_CERT_DIR", (dir.File ("no-such-folder") + ":" + folder).c_str ());
    transporttest::ScopedEnv extra (tls::kCaFileVariable, extraPki.CaPath ().c_str ());

    const std::shared_ptr<X509> bundleAuthority = ReadCertificates (ReadAll (bundlePki.CaPath ())).at (0);
    const std::shared_ptr<X509> extraAuthority = ReadCertificates (ReadAll (extraPki.CaPath ())).at (0);
    Certificates addOnAnchors = ReadCertificates (tls::RootBundle ());
    ASSERT_EQ (addOnAnchors.size (), 2u);
    addOnAnchors.insert (addOnAnchors.end (), {peerAuthority, bundleAuthority, extraAuthority});
    struct Case {
        const char* context;
        std::shared_ptr<boost::asio::ssl::context> (*build) ();
        Certificates held;
        Certificates notHeld;
    };
    const Case cases[] = {
        {"the add-on's HTTPS layer", tls::VerifyingContext, addOnAnchors, {}},
        {"the host's HTTP client",
         HTTP::Client::Tls::VerifyingContext,
         {peerAuthority, bundleAuthority},
         {extraAuthority}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.context);
        const auto context = c.build ();
        for (const auto& certificate : c.held) {
            char subject[256];
            X509_NAME_oneline (X509_get_subject_name (certificate.get ()), subject, sizeof (subject));
            EXPECT_TRUE (StoreHolds (*context, certificate.get ())) << subject;
        }
        for (const auto& certificate : c.notHeld)
            EXPECT_FALSE (StoreHolds (*context, certificate.get ()));
    }

    // Only the folder trusts the peer's authority.
    transporttest::ScopedEnv noExtra (tls::kCaFileVariable, nullptr);
    transporttest::ScopedEnv noBundle ("SSL_CERT_FILE", dir.File ("no-bundle.pem").c_str ());
    EXPECT_EQ (HttpsStatus (), 200);
    EXPECT_EQ (HostClientStatus (), 200);
}

// The first handshakes on each newly built context, from several threads at once: all succeed and,
// under ThreadSanitizer, none writes what another reads. OpenSSL fills a certificate's cached data
// (extensions, key identifiers, digest) at its first use, and readers that find it filled skip the
// lock its writer holds, so each context fills that of every anchor while it is built. Without
// ThreadSanitizer this checks the answers only.
//
// Each half catches a missing fill of its own transport, and only because the context it reaches
// holds the peer's authority read once, from the system store (SSL_CERT_FILE) alone, and built just
// before the threads start:
// - the add-on's HTTPS layer (TlsTrust) runs with CORVANTA_CA_FILE unset. Were the authority named
//   there as well, adding its second copy would compare it with the first and so fill the cached
//   data while the context is built, fill or no fill; the compiled-in roots have other subjects and
//   are never compared with it. The layer builds its context again only when that variable
//   changes: naming a file for a moment and then none again makes the next call build anew.
// - the host's HTTP client (HTTPClientTls) trusts the system store only; the file SSL_CERT_FILE
//   names is replaced each round, which makes it build anew.
// Under ThreadSanitizer, with the layer's fill removed, 13 of 25 runs reported the race (in
// ASN1_STRING_cmp against ASN1_STRING_set), and none of 25 when the authority was named in
// CORVANTA_CA_FILE as well; with the host client's fill removed, 7 of 25; with both fills, none of
// 25.
TEST_F (TlsTrustTest, ConcurrentFirstHandshakesOnANewContextShareItSafely)
{
    constexpr int kRounds = 6;
    constexpr int kThreads = 6;
    const std::string trustFile = dir.File ("trust.pem");
    transporttest::ScopedEnv systemStore ("SSL_CERT_FILE", trustFile.c_str ());
    transporttest::ScopedEnv noExtraFile (tls::kCaFileVariable, nullptr);
    struct Half {
        const char* name;
        int (*status) ();
        std::shared_ptr<boost::asio::ssl::context> (*context) ();
    };
    const Half halves[] = {{"the add-on's HTTPS layer", HttpsStatus, tls::VerifyingContext},
                           {"the host's HTTP client", HostClientStatus, HTTP::Client::Tls::VerifyingContext}};
    ServeTls (GoodCertificate ());
    WriteInPlace (trustFile, ReadAll (pki.CaPath ()));
    std::shared_ptr<boost::asio::ssl::context> used[2] = {tls::VerifyingContext (),
                                                          HTTP::Client::Tls::VerifyingContext ()};
    for (int round = 0; round < kRounds; ++round) {
        Replace (trustFile, ReadAll (pki.CaPath ()));
        // A trust file named for a moment, then none again: the layer's next context is built anew
        // from the compiled-in roots and the system store.
        {
            transporttest::ScopedEnv named (tls::kCaFileVariable, trustFile.c_str ());
            tls::VerifyingContext ();
        }
        for (const Half& half : halves) {
            SCOPED_TRACE (half.name);
            SCOPED_TRACE ("round " + std::to_string (round));
            // Built here, before the threads start: a context no handshake has used yet.
            std::shared_ptr<boost::asio::ssl::context>& previous = used[&half - halves];
            const std::shared_ptr<boost::asio::ssl::context> fresh = half.context ();
            EXPECT_NE (fresh.get (), previous.get ())
                << "the threads would meet a context that earlier handshakes used";
            previous = fresh;

            std::atomic<int> waiting {kThreads};
            std::vector<int> statuses (kThreads, 0);
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back ([&, t] {
                    waiting.fetch_sub (1);
                    while (waiting.load () > 0)
                        std::this_thread::yield ();
                    statuses[t] = half.status ();
                });
            }
            for (std::thread& thread : threads)
                thread.join ();
            EXPECT_EQ (statuses, std::vector<int> (kThreads, 200));
        }
    }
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
