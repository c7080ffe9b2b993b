// The add-on's own HTTPS layer reading an answer (status line, interim answers, header fields,
// bodies with a length, chunked or up to the end of the connection): the input is what a TLS peer
// on the loopback address sends after the request, then it closes. Whatever arrives gives a
// status and a text, or the failure status -1, never a crash.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "FuzzInput.hpp"
#include "LoopbackListener.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"
#include "connection/SSLWebRequest.hpp"
#include "connection/TlsTrust.hpp"

namespace {

// A TLS peer on 127.0.0.1 with a throw-away self-signed certificate for that address, which the
// add-on trusts through its extra trust file. That file's folder lies in TMPDIR and goes with the
// peer when the target ends (libFuzzer ends it through exit (), which destroys the static peer).
struct Peer {
    testsupport::ScratchFolder folder;
    int listener = -1;
    std::string port;
    SSL_CTX* context = nullptr;

    Peer ()
    {
        EVP_PKEY* key = EVP_EC_gen ("P-256");
        X509* cert = X509_new ();
        if (key == nullptr || cert == nullptr) {
            std::abort ();
        }
        X509_set_version (cert, 2);
        ASN1_INTEGER_set (X509_get_serialNumber (cert), 1);
        X509_gmtime_adj (X509_getm_notBefore (cert), -3600);
        X509_gmtime_adj (X509_getm_notAfter (cert), 7 * 86400);
        X509_set_pubkey (cert, key);
        X509_NAME* name = X509_get_subject_name (cert);
        X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> ("fuzz peer"), -1,
                                    -1, 0);
        X509_set_issuer_name (cert, name);
        X509V3_CTX extensions;
        X509V3_set_ctx (&extensions, cert, cert, nullptr, nullptr, 0);
        for (const auto& [nid, value] : {std::pair<int, const char*> {NID_basic_constraints, "critical,CA:TRUE"},
                                         std::pair<int, const char*> {NID_subject_alt_name, "IP:127.0.0.1"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid (nullptr, &extensions, nid, value);
            if (extension == nullptr || X509_add_ext (cert, extension, -1) != 1) {
                std::abort ();
            }
            X509_EXTENSION_free (extension);
        }
        if (X509_sign (cert, key, EVP_sha256 ()) == 0) {
            std::abort ();
        }

        fuzz::Require (!folder.Path ().empty (), "a scratch folder is made in TMPDIR");
        const std::string trustFile = (folder / "peer.pem").string ();
        FILE* out = std::fopen (trustFile.c_str (), "w");
        if (out == nullptr || PEM_write_X509 (out, cert) != 1) {
            std::abort ();
        }
        std::fclose (out);
        ::setenv (velmora::httpClient::tls::kCaFileVariable, trustFile.c_str (), 1);
        velmora::httpClient::tls::SetNetworkTimeout (std::chrono::seconds (2));

        context = SSL_CTX_new (TLS_server_method ());
        if (context == nullptr || SSL_CTX_use_certificate (context, cert) != 1 ||
            SSL_CTX_use_PrivateKey (context, key) != 1) {
            std::abort ();
        }

        std::uint16_t number = 0;
        listener = fuzz::ListenOnLoopback (number);
        port = std::to_string (number);
    }

    // Accepts one connection, reads the request's header and answers with bytes, then closes.
    void Serve (const std::string& bytes) const
    {
        const int accepted = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) {
            return;
        }
        const timeval bound {3, 0};
        ::setsockopt (accepted, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof (bound));
        ::setsockopt (accepted, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof (bound));
        SSL* ssl = SSL_new (context);
        SSL_set_fd (ssl, accepted);
        if (SSL_accept (ssl) == 1) {
            std::string request;
            char buffer[4096];
            while (request.find ("\r\n\r\n") == std::string::npos) {
                const int n = SSL_read (ssl, buffer, sizeof (buffer));
                if (n <= 0) {
                    break;
                }
                request.append (buffer, static_cast<std::size_t> (n));
            }
            if (!bytes.empty ()) {
                SSL_write (ssl, bytes.data (), static_cast<int> (bytes.size ()));
            }
            SSL_shutdown (ssl);
        }
        SSL_free (ssl);
        ERR_clear_error ();
        ::close (accepted);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const Peer peer;
    const std::string bytes = fuzz::Bytes (data, size);
    std::thread server ([&] { peer.Serve (bytes); });
    const SSLWebRequest request ("127.0.0.1", "/fuzz?q=1", peer.port, 11);
    const auto answer = request.Get ();
    server.join ();
    const int status = std::get<1> (answer);
    fuzz::Require (status >= -1 && status <= 999, "a status of three digits, or the failure status");
    fuzz::Require (status != -1 || !std::get<0> (answer).empty (), "a failure says what failed");
    // The host keeps its debug lines; a failure's line would outlive the run, and libFuzzer would
    // scan for leaks after it.
    StandIn::ClearDebugOutput ();
    return 0;
}
