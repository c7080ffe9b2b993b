#include "HTTPClientTls.hpp"

#include <cstdlib>

#include <boost/asio/ip/address.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "GSDebug.hpp"
#include "GSException.hpp"
#include "HTTPClientSettings.hpp"

namespace HTTP {
namespace Client {
namespace Tls {

namespace {

std::string OpenSslError (const char* what)
{
    const unsigned long error = ERR_get_error ();
    ERR_clear_error ();
    std::string text = what;
    if (error != 0) {
        char buffer[256];
        ERR_error_string_n (error, buffer, sizeof (buffer));
        text += ": ";
        text += buffer;
    }
    return text;
}

}  // namespace

std::unique_ptr<boost::asio::ssl::context> MakeVerifyingContext ()
{
    auto context = std::make_unique<boost::asio::ssl::context> (boost::asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version (context->native_handle (), TLS1_2_VERSION);
    context->set_verify_mode (boost::asio::ssl::verify_peer);

    boost::system::error_code ec;
    context->set_default_verify_paths (ec);
    if (ec)
        DBPrintf ("HTTP client: system trust store not loaded: %s\n", ec.message ().c_str ());
    if (const char* caFile = std::getenv ("CORVANTA_CA_FILE")) {
        if (*caFile != '\0') {
            context->load_verify_file (caFile, ec);
            if (ec)
                DBPrintf ("HTTP client: CORVANTA_CA_FILE not loaded (%s): %s\n", caFile, ec.message ().c_str ());
        }
    }
    for (const std::string& pem : GetTrustedCertificates ()) {
        context->add_certificate_authority (boost::asio::buffer (pem), ec);
        if (ec)
            DBPrintf ("HTTP client: trusted certificate not loaded: %s\n", ec.message ().c_str ());
    }
    return context;
}

void ExpectPeer (SSL* ssl, const std::string& host)
{
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address (host, notAnAddress);
    X509_VERIFY_PARAM* param = SSL_get0_param (ssl);
    if (!notAnAddress) {
        if (X509_VERIFY_PARAM_set1_ip_asc (param, host.c_str ()) != 1)
            throw GS::GeneralException (OpenSslError ("TLS: cannot expect the peer address"));
        return;
    }
    if (SSL_set_tlsext_host_name (ssl, host.c_str ()) != 1)
        throw GS::GeneralException (OpenSslError ("TLS: server name refused"));
    X509_VERIFY_PARAM_set_hostflags (param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host (param, host.c_str (), host.size ()) != 1)
        throw GS::GeneralException (OpenSslError ("TLS: cannot expect the peer name"));
}

std::string VerifyFailure (const SSL* ssl)
{
    const long result = SSL_get_verify_result (ssl);
    if (result == X509_V_OK)
        return std::string ();
    return X509_verify_cert_error_string (result);
}

}  // namespace Tls
}  // namespace Client
}  // namespace HTTP
