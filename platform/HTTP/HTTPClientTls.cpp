#include "HTTPClientTls.hpp"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>

#include <boost/asio/ip/address.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "GSDebug.hpp"
#include "GSException.hpp"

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

// The file of the system store that OpenSSL reads: the one SSL_CERT_FILE names, else its default.
std::string SystemTrustFile ()
{
    const char* named = std::getenv (X509_get_default_cert_file_env ());
    return named != nullptr ? named : X509_get_default_cert_file ();
}

// The trust file a context was built from: another name, or a file replaced or changed since
// (inode, size, time of change), makes a new context.
struct FileStamp {
    std::string path;
    bool present = false;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changedNs = 0;

    static FileStamp Of (const std::string& path)
    {
        FileStamp stamp;
        stamp.path = path;
        struct stat info;
        if (::stat (path.c_str (), &info) == 0) {
            stamp.present = true;
            stamp.inode = info.st_ino;
            stamp.size = info.st_size;
            stamp.changedNs = std::int64_t (info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        return stamp;
    }

    bool operator== (const FileStamp& o) const
    {
        return path == o.path && present == o.present && inode == o.inode && size == o.size && changedNs == o.changedNs;
    }
};

std::shared_ptr<boost::asio::ssl::context> BuildVerifyingContext ()
{
    auto context = std::make_shared<boost::asio::ssl::context> (boost::asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version (context->native_handle (), TLS1_2_VERSION);
    context->set_verify_mode (boost::asio::ssl::verify_peer);

    boost::system::error_code ec;
    context->set_default_verify_paths (ec);
    if (ec)
        DBPrintf ("HTTP client: system trust store not loaded: %s\n", ec.message ().c_str ());
    return context;
}

}  // namespace

std::shared_ptr<boost::asio::ssl::context> VerifyingContext ()
{
    static std::mutex mutex;
    static FileStamp builtFrom;
    static std::shared_ptr<boost::asio::ssl::context> context;

    FileStamp now = FileStamp::Of (SystemTrustFile ());
    std::lock_guard<std::mutex> lock (mutex);
    if (context == nullptr || !(builtFrom == now)) {
        context = BuildVerifyingContext ();
        builtFrom = std::move (now);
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
