#include "HTTPClientTls.hpp"

#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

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

// What a trust file held when a context was built from it: a change of name, presence or content
// (read again at each call, a few kilobytes) makes a new context.
struct FileStamp {
    std::string path;
    bool present = false;
    std::string content;

    static FileStamp Of (const std::string& path)
    {
        FileStamp stamp;
        stamp.path = path;
        if (!path.empty ()) {
            std::ifstream file (path, std::ios::binary);
            if (file) {
                stamp.present = true;
                stamp.content.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char> ());
            }
        }
        return stamp;
    }

    bool operator== (const FileStamp& other) const
    {
        return path == other.path && present == other.present && content == other.content;
    }
};

std::shared_ptr<boost::asio::ssl::context> BuildVerifyingContext (const std::vector<std::string>& trusted,
                                                                  const std::string& extraFile)
{
    auto context = std::make_shared<boost::asio::ssl::context> (boost::asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version (context->native_handle (), TLS1_2_VERSION);
    context->set_verify_mode (boost::asio::ssl::verify_peer);

    boost::system::error_code ec;
    context->set_default_verify_paths (ec);
    if (ec)
        DBPrintf ("HTTP client: system trust store not loaded: %s\n", ec.message ().c_str ());
    if (!extraFile.empty ()) {
        context->load_verify_file (extraFile, ec);
        if (ec)
            DBPrintf ("HTTP client: trusted certificate file not loaded (%s): %s\n", extraFile.c_str (),
                      ec.message ().c_str ());
    }
    for (const std::string& pem : trusted) {
        context->add_certificate_authority (boost::asio::buffer (pem), ec);
        if (ec)
            DBPrintf ("HTTP client: trusted certificate not loaded: %s\n", ec.message ().c_str ());
    }
    return context;
}

}  // namespace

std::shared_ptr<boost::asio::ssl::context> VerifyingContext (const std::string& extraFile)
{
    struct Built {
        std::vector<std::string> trusted;
        FileStamp file;
        std::shared_ptr<boost::asio::ssl::context> context;
    };
    static std::mutex mutex;
    static Built built;

    std::vector<std::string> trusted = GetTrustedCertificates ();
    FileStamp file = FileStamp::Of (extraFile);
    std::lock_guard<std::mutex> lock (mutex);
    if (built.context == nullptr || built.trusted != trusted || !(built.file == file)) {
        built.context = BuildVerifyingContext (trusted, file.path);
        built.trusted = std::move (trusted);
        built.file = std::move (file);
    }
    return built.context;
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
