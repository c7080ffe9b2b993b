/*
 * Runs the peer processes that the transport tests talk to, and reads back what they received. A
 * PeerTest case points both CA variables at its throw-away CA in SetUp. It starts one peer through
 * Start, giving the line the peer must print when ready. In TearDown it stops the peer and clears
 * the variables and network timeouts. The fixture reports each request as a "REQUEST {json}"
 * output line: SeenRequests parses all such lines again on every call, and WaitForRequests polls
 * it. TwoAddressName, StalledNameServer and ScopedEnv each change name look-up or the environment
 * for their own lifetime and undo it in their destructors.
 */
#include "TransportPeers.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <strings.h>
#include <thread>

#include <openssl/evp.h>
#include <rapidjson/document.h>

#include "GSDebug.hpp"
#include "HTTPClientSettings.hpp"
#include "connection/TlsTrust.hpp"
#include "StandIn/Host.hpp"

namespace transporttest {

namespace {

using namespace std::chrono_literals;

std::string DecodeBase64 (const std::string& text)
{
    // Decoded base64 is never longer than its text (4 characters give at most 3 bytes), so the
    // text's size is always enough room.
    std::string out (text.size (), '\0');
    const int length =
        EVP_DecodeBlock (reinterpret_cast<unsigned char*> (&out[0]),
                         reinterpret_cast<const unsigned char*> (text.data ()), static_cast<int> (text.size ()));
    if (length < 0) {
        throw std::runtime_error ("bad base64 in a REQUEST record");
    }
    out.resize (static_cast<std::size_t> (length));
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    // Counts the trailing '=' characters. For "Zg==", EVP_DecodeBlock gives 3 bytes and padding is
    // 2, so 1 byte is kept. An empty text gives 0 and 0.
    for (std::size_t i = text.size (); i > 0 && text[i - 1] == '='; --i) {
        ++padding;
    }
    out.resize (out.size () - padding);
    return out;
}

// Answers every request with the same header fields, repeated names kept in order.
const char kRepeatedHeadersPeer[] = R"JS(
const fs = require('fs');
const https = require('https');
const [cert, key] = process.argv.slice(1);
https.createServer({ cert: fs.readFileSync(cert), key: fs.readFileSync(key) }, (req, res) => {
  req.resume();
  req.on('end', () => {
    res.writeHead(200, ['Set-Cookie', 'a=1', 'Link', '<a>; rel="x"', 'Set-Cookie', 'b=2',
                        'Link', '<b>; rel="y"', 'Content-Type', 'text/plain', 'Content-Length', '2']);
    res.end('ok');
  });
}).listen(443, '127.0.0.1', () => console.log('READY 443'));
)JS";

}  // namespace

std::vector<std::string> SeenRequest::HeaderNames () const
{
    std::vector<std::string> names;
    for (const auto& header : headers) {
        // Duplicates and the peer's own spelling are kept, so a test can check the order and the
        // repetition of fields.
        names.push_back (header.first);
    }
    return names;
}

std::vector<std::string> SeenRequest::Values (const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& header : headers) {
        // Name matching ignores case, so "set-cookie" also finds "Set-Cookie". A name that is
        // absent gives an empty vector, not an error.
        if (strcasecmp (header.first.c_str (), name.c_str ()) == 0) {
            values.push_back (header.second);
        }
    }
    return values;
}

SeenRequest ParseRequestRecord (const std::string& json)
{
    rapidjson::Document record;
    record.Parse (json.c_str ());
    if (record.HasParseError () || !record.IsObject ()) {
        throw std::runtime_error ("malformed REQUEST record: " + json);
    }
    SeenRequest seen;
    // The record must be an object with string members method, path and httpVersion, an array of
    // [name, value] string pairs under headers, and the body as base64 under bodyBase64.
    seen.method = record["method"].GetString ();
    seen.path = record["path"].GetString ();
    seen.httpVersion = record["httpVersion"].GetString ();
    for (const auto& pair : record["headers"].GetArray ()) {
        seen.headers.emplace_back (pair[0].GetString (), pair[1].GetString ());
    }
    seen.body = DecodeBase64 (record["bodyBase64"].GetString ());
    return seen;
}

std::vector<SeenRequest> SeenRequests (const testsupport::PeerProcess& peer)
{
    std::vector<SeenRequest> requests;
    for (const std::string& line : peer.Lines ()) {
        // Only lines starting with "REQUEST " count; the 8 characters of that prefix are cut off
        // before parsing. Any other peer output, such as the READY line, is skipped.
        if (line.rfind ("REQUEST ", 0) == 0) {
            requests.push_back (ParseRequestRecord (line.substr (8)));
        }
    }
    return requests;
}

std::vector<SeenRequest> WaitForRequests (const testsupport::PeerProcess& peer, std::size_t count,
                                          std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now () + timeout;
    std::vector<SeenRequest> requests = SeenRequests (peer);
    // Polls every 20 ms and parses every line again each time. At the deadline it returns what it
    // has, which may be fewer than count, so callers must check the size.
    while (requests.size () < count && std::chrono::steady_clock::now () < deadline) {
        std::this_thread::sleep_for (20ms);
        requests = SeenRequests (peer);
    }
    return requests;
}

TwoAddressName::TwoAddressName () : names ("::1 dual.test\n127.0.0.1 dual.test\n", "") {}

::testing::AssertionResult TwoAddressName::RefusingAddressFirst (Resolve resolve) const
{
    boost::asio::ip::tcp::resolver::results_type endpoints;
    const boost::system::error_code error = resolve (kHost, "443", std::chrono::seconds (30), endpoints);
    if (error) {
        return ::testing::AssertionFailure () << kHost << " not resolved: " << error.message ();
    }
    std::string addresses;
    for (const auto& entry : endpoints) {
        // Joins the addresses with single spaces. The comparison below is exact, so an extra,
        // missing or reordered endpoint fails the check.
        addresses += (addresses.empty () ? "" : " ") + entry.endpoint ().address ().to_string ();
    }
    if (addresses != "::1 127.0.0.1") {
        return ::testing::AssertionFailure ()
               << kHost << " resolved to " << addresses << ", not to the refusing ::1 first and then 127.0.0.1";
    }
    return ::testing::AssertionSuccess ();
}

namespace {

// Made before main, while the process has one thread (a later unshare would be refused): a mount
// namespace of the process's own, in which a test may put another resolv.conf for a while.
const bool kPrivateMounts =
    ::unshare (CLONE_NEWNS) == 0 && ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;

}  // namespace

StalledNameServer::StalledNameServer (const std::string& scratchDir)
{
    // Reads errno when called, so it must be called right after the system call that failed.
    const auto failed = [this] (const char* step) { error_ = std::string (step) + ": " + std::strerror (errno); };
    if (!kPrivateMounts) {
        error_ = "no private mount namespace";
        return;
    }
    const std::string conf = scratchDir + "/resolv.conf";
    // The long timeout and two attempts keep a look-up hanging far longer than the client
    // time-outs under test.
    std::ofstream (conf) << "nameserver 127.0.0.1\noptions timeout:10 attempts:2\n";
    if (::mount (conf.c_str (), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        failed ("bind resolv.conf");
        return;
    }
    // Set before the socket is made, so the destructor removes the bind mount even when binding
    // port 53 fails below.
    mounted_ = true;
    socket_ = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (53);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (socket_ < 0 || ::bind (socket_, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0) {
        failed ("bind 127.0.0.1:53");
        return;
    }
}

int StalledNameServer::QueriesSeen ()
{
    char datagram[1500];
    // Drains every waiting datagram without blocking and counts each one. The count adds up across
    // calls, and the datagrams themselves are never answered.
    while (socket_ >= 0 && ::recv (socket_, datagram, sizeof (datagram), MSG_DONTWAIT) >= 0) {
        ++seen_;
    }
    return seen_;
}

StalledNameServer::~StalledNameServer ()
{
    // The system's resolver notices the file change and reads the real one again.
    if (mounted_) {
        ::umount2 ("/etc/resolv.conf", MNT_DETACH);
    }
    if (socket_ >= 0) {
        ::close (socket_);
    }
}

void PeerTest::SetUp ()
{
    // Overwrites any existing values (the final argument 1), so both HTTPS layers trust only this
    // case's CA.
    StandIn::ClearDebugOutput ();
    ::setenv (velmora::httpClient::tls::kCaFileVariable, pki.CaPath ().c_str (), 1);
    ::setenv ("SSL_CERT_FILE", pki.CaPath ().c_str (), 1);  // the host client's trust
}

void PeerTest::TearDown ()
{
    if (peer) {
        peer->Stop ();
    }
    ::unsetenv (velmora::httpClient::tls::kCaFileVariable);
    ::unsetenv ("SSL_CERT_FILE");
    // Both timeouts go back to zero, so a timeout set by one case does not carry over into the
    // next.
    velmora::httpClient::tls::SetNetworkTimeout (std::chrono::milliseconds (0));
    HTTP::Client::SetNetworkTimeout (std::chrono::milliseconds (0));
}

void PeerTest::Start (std::vector<std::string> argv, const std::string& readyLine)
{
    // Blocks until the peer prints readyLine or 45 s pass.
    peer = testsupport::StartPeer (argv, readyLine, 45s);  // generous: sanitizer runs load the machine
}

void PeerTest::ServeTls (const testsupport::ServerCertificate& cert)
{
    Start ({testsupport::NodeBinary (), testsupport::PeersDir () + "/tls-fixture.js", "--cert", cert.chainPath, "--key",
            cert.keyPath, "--port", "443"},
           "READY 443");
}

void PeerTest::ServePlain (int port)
{
    Start ({testsupport::NodeBinary (), testsupport::PeersDir () + "/tls-fixture.js", "--plain", "--port",
            std::to_string (port)},
           "READY " + std::to_string (port));
}

void PeerTest::ServeStalledHandshake ()
{
    Start ({testsupport::NodeBinary (), testsupport::PeersDir () + "/tls-fixture.js", "--stall-handshake", "--port",
            "443"},
           "READY 443");
}

void PeerTest::ServeRepeatedHeaders (const testsupport::ServerCertificate& cert)
{
    // The script is run inline. The chain and key paths that follow reach it as
    // process.argv.slice(1).
    Start ({testsupport::NodeBinary (), "-e", kRepeatedHeadersPeer, cert.chainPath, cert.keyPath}, "READY 443");
}

testsupport::ServerCertificate PeerTest::GoodCertificate () const
{
    return pki.Issue ("server", {"localhost"}, {"127.0.0.1"});
}

ScopedEnv::ScopedEnv (const char* name, const char* value) : name_ (name)
{
    // The old value is copied into a string, because the pointer from getenv may not survive the
    // setenv below.
    if (const char* old = std::getenv (name)) {
        had_ = true;
        old_ = old;
    }
    if (value != nullptr) {
        ::setenv (name, value, 1);
    } else {
        ::unsetenv (name);
    }
}

ScopedEnv::~ScopedEnv ()
{
    // Restores the exact earlier state: the old value if there was one, and otherwise no variable
    // at all.
    if (had_) {
        ::setenv (name_.c_str (), old_.c_str (), 1);
    } else {
        ::unsetenv (name_.c_str ());
    }
}

}  // namespace transporttest
