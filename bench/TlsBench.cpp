// Cost of one service GET over the add-on's HTTPS layer against a plain Boost.Beast client and a
// libcurl client doing the same: each call a new connection and a full, verified TLS handshake with
// a local peer on 127.0.0.1 (a free port), which answers a small JSON body. Like the layer, the
// Beast client keeps one verifying context for the process, trusting what the layer trusts; both
// are measured in steady state, their contexts built and a first GET made before any benchmark.
// libcurl makes one easy handle per call.
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <openssl/x509v3.h>

#include "TempDir.hpp"
#include "TestPki.hpp"
#include "connection/SSLWebRequest.hpp"
#include "connection/TlsTrust.hpp"

namespace {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

const char kTarget[] = "/api/v1/projects/42/issues/7";

// A TLS server on its own thread, one connection at a time, answering every request with 200 and
// a service-like JSON body.
class LocalPeer {
public:
    LocalPeer ()
    {
        const testsupport::ServerCertificate cert = pki.Issue ("localhost", {"localhost"}, {"127.0.0.1"});
        serverContext.use_certificate_chain_file (cert.chainPath);
        serverContext.use_private_key_file (cert.keyPath, ssl::context::pem);
        acceptor.open (tcp::v4 ());
        acceptor.bind (tcp::endpoint (asio::ip::make_address ("127.0.0.1"), 0));
        acceptor.listen ();
        body = R"({"Id":7,"Title":"Door clashes with the beam on level 3","Status":{"Id":2,"Name":"Open"},)"
               R"("Priority":{"Id":1,"Name":"High"},"AssignedTo":{"Id":12,"UserName":"user12"},)"
               R"("CreatedAt":"2026-03-01T10:15:00Z","Description":")" +
               std::string (1500, 'x') + R"("})";
        server = std::thread ([this] { Serve (); });
    }

    ~LocalPeer ()
    {
        stopping = true;
        boost::system::error_code ignored;
        tcp::socket wake (ioc);
        wake.connect (acceptor.local_endpoint (), ignored);
        server.join ();
    }

    std::string Port () const { return std::to_string (acceptor.local_endpoint ().port ()); }
    const std::string& CaPath () const { return pki.CaPath (); }

private:
    void Serve ()
    {
        while (!stopping) {
            boost::system::error_code ec;
            tcp::socket socket (ioc);
            acceptor.accept (socket, ec);
            if (ec || stopping)
                continue;
            ssl::stream<tcp::socket> stream (std::move (socket), serverContext);
            stream.handshake (ssl::stream_base::server, ec);
            if (ec)
                continue;
            boost::beast::flat_buffer buffer;
            http::request<http::string_body> request;
            http::read (stream, buffer, request, ec);
            if (ec)
                continue;
            http::response<http::string_body> response {http::status::ok, request.version ()};
            response.set (http::field::content_type, "application/json; charset=utf-8");
            response.body () = body;
            response.prepare_payload ();
            http::write (stream, response, ec);
            stream.next_layer ().shutdown (tcp::socket::shutdown_both, ec);
        }
    }

    testsupport::TempDir dir;
    testsupport::TestPki pki {dir.Path ()};
    asio::io_context ioc;
    ssl::context serverContext {ssl::context::tls_server};
    tcp::acceptor acceptor {ioc};
    std::string body;
    std::atomic<bool> stopping {false};
    std::thread server;
};

LocalPeer& Peer ()
{
    static LocalPeer peer;
    return peer;
}

// The plain client's verifying context, built once as the layer builds its own, trusting what
// the layer's trusts here: the system store and the peer's authority.
ssl::context& BeastContext ()
{
    static ssl::context context = [] {
        ssl::context made {ssl::context::tls_client};
        made.set_verify_mode (ssl::verify_peer);
        made.set_default_verify_paths ();
        made.load_verify_file (Peer ().CaPath ());
        return made;
    }();
    return context;
}

// What a plain Beast client does for the same GET: a new connection, a verified handshake (chain
// and host name or address), the request and the answer.
int PlainBeastGet (const std::string& host, const std::string& port)
{
    asio::io_context ioc;
    ssl::stream<tcp::socket> stream (ioc, BeastContext ());
    boost::system::error_code notAnAddress;
    asio::ip::make_address (host, notAnAddress);
    if (notAnAddress) {
        SSL_set_tlsext_host_name (stream.native_handle (), host.c_str ());
        X509_VERIFY_PARAM_set1_host (SSL_get0_param (stream.native_handle ()), host.c_str (), 0);
    } else {
        X509_VERIFY_PARAM_set1_ip_asc (SSL_get0_param (stream.native_handle ()), host.c_str ());
    }

    tcp::resolver resolver (ioc);
    asio::connect (stream.next_layer (), resolver.resolve (host, port));
    stream.handshake (ssl::stream_base::client);
    http::request<http::string_body> request {http::verb::get, kTarget, 11};
    request.set (http::field::host, host);
    request.set (http::field::user_agent, "bench");
    http::write (stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read (stream, buffer, response);
    boost::system::error_code ignored;
    stream.next_layer ().shutdown (tcp::socket::shutdown_both, ignored);
    return response.result_int ();
}

std::size_t KeepBody (char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*> (body)->append (data, size * count);
    return size * count;
}

// The same GET through libcurl: one easy handle per call, verifying chain and host name (or
// address) against the peer's authority.
long CurlGet (const std::string& host, const std::string& port)
{
    CURL* handle = curl_easy_init ();
    if (handle == nullptr)
        return 0;
    const std::string url = "https://" + host + ":" + port + kTarget;
    std::string body;
    curl_easy_setopt (handle, CURLOPT_URL, url.c_str ());
    curl_easy_setopt (handle, CURLOPT_CAINFO, Peer ().CaPath ().c_str ());
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform (handle) == CURLE_OK)
        curl_easy_getinfo (handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup (handle);
    return status;
}

void TrustThePeer ()
{
    ::setenv (velmora::httpClient::tls::kCaFileVariable, Peer ().CaPath ().c_str (), 1);
}

// The peer starts, and the HTTPS layer and the Beast client each make a first GET by name and by
// address, before any benchmark runs: a first call builds the client's verifying context (the
// system's trust anchors included) and the name look-up's state, which the figures below leave
// out for both alike (steady state); the README gives the first call's cost apart.
const bool warmedUp = [] {
    TrustThePeer ();
    curl_global_init (CURL_GLOBAL_DEFAULT);
    bool answered = true;
    for (const char* host : {"localhost", "127.0.0.1"}) {
        answered = answered && std::get<1> (SSLWebRequest (host, kTarget, Peer ().Port (), 11).Get ()) == 200;
        answered = answered && PlainBeastGet (host, Peer ().Port ()) == 200;
    }
    return answered;
}();

// The calls measured, each a function of its own that only the benchmark loops call (the warm-up
// above calls the clients directly), so that a profiler's count per call holds no first call:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredLayerGet*' corvanta_tls_bench ...
// and the count divided by the calls of the function.
#define BENCH_OUT_OF_LINE __attribute__ ((noinline))

BENCH_OUT_OF_LINE std::tuple<std::string, int, SSLWebRequest::Headers> MeasuredLayerGet (const SSLWebRequest& request)
{
    return request.Get ();
}

BENCH_OUT_OF_LINE int MeasuredBeastGet (const char* host, const std::string& port)
{
    return PlainBeastGet (host, port);
}

BENCH_OUT_OF_LINE long MeasuredCurlGet (const char* host, const std::string& port)
{
    return CurlGet (host, port);
}

// Each GET by the peer's name and by its address: a name is resolved on the layer's resolver
// thread (bounded by the time-out), an address is the endpoint itself. Wall time: a lookup's work
// is on another thread than the caller's, in the layer and in libcurl alike.
void BM_ServiceGet_HttpsLayer (benchmark::State& state, const char* host)
{
    if (!warmedUp)
        state.SkipWithError ("a first GET failed");
    const std::string port = Peer ().Port ();
    const SSLWebRequest request (host, kTarget, port, 11);
    for (auto _ : state) {
        const auto answer = MeasuredLayerGet (request);
        if (std::get<1> (answer) != 200) {
            state.SkipWithError (("the HTTPS layer's GET failed: " + std::get<0> (answer)).c_str ());
            break;
        }
        benchmark::DoNotOptimize (answer);
    }
}
BENCHMARK_CAPTURE (BM_ServiceGet_HttpsLayer, name, "localhost")->Unit (benchmark::kMicrosecond)->UseRealTime ();
BENCHMARK_CAPTURE (BM_ServiceGet_HttpsLayer, address, "127.0.0.1")->Unit (benchmark::kMicrosecond)->UseRealTime ();

void BM_ServiceGet_PlainBeast (benchmark::State& state, const char* host)
{
    if (!warmedUp)
        state.SkipWithError ("a first GET failed");
    const std::string port = Peer ().Port ();
    for (auto _ : state) {
        const int status = MeasuredBeastGet (host, port);
        if (status != 200) {
            state.SkipWithError ("the plain GET failed");
            break;
        }
        benchmark::DoNotOptimize (status);
    }
}
BENCHMARK_CAPTURE (BM_ServiceGet_PlainBeast, name, "localhost")->Unit (benchmark::kMicrosecond)->UseRealTime ();
BENCHMARK_CAPTURE (BM_ServiceGet_PlainBeast, address, "127.0.0.1")->Unit (benchmark::kMicrosecond)->UseRealTime ();

void BM_ServiceGet_Curl (benchmark::State& state, const char* host)
{
    const std::string port = Peer ().Port ();
    for (auto _ : state) {
        const long status = MeasuredCurlGet (host, port);
        if (status != 200) {
            state.SkipWithError ("the libcurl GET failed");
            break;
        }
        benchmark::DoNotOptimize (status);
    }
}
BENCHMARK_CAPTURE (BM_ServiceGet_Curl, name, "localhost")->Unit (benchmark::kMicrosecond)->UseRealTime ();
BENCHMARK_CAPTURE (BM_ServiceGet_Curl, address, "127.0.0.1")->Unit (benchmark::kMicrosecond)->UseRealTime ();

}  // namespace
