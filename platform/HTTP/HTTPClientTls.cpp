#include "HTTPClientTls.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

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

// The folders of the system store: SSL_CERT_DIR (separated by colons) when set, else the default.
std::vector<std::string> SystemTrustFolders ()
{
    const char* named = std::getenv (X509_get_default_cert_dir_env ());
    const std::string list = named != nullptr ? named : X509_get_default_cert_dir ();
    std::vector<std::string> folders;
    std::size_t begin = 0;
    for (std::size_t end; (end = list.find (':', begin)) != std::string::npos; begin = end + 1)
        folders.push_back (list.substr (begin, end - begin));
    folders.push_back (list.substr (begin));
    return folders;
}

// OpenSSL's name of a certificate in a hashed folder: the subject's hash in eight lower-case
// hexadecimal digits, a dot, a sequence number ("5ad8a5d6.0").
bool IsHashedName (const std::string& name)
{
    auto decimal = [] (char c) { return c >= '0' && c <= '9'; };
    auto hex = [&] (char c) { return decimal (c) || (c >= 'a' && c <= 'f'); };
    return name.size () > 9 && name[8] == '.' && std::all_of (name.begin (), name.begin () + 8, hex) &&
           std::all_of (name.begin () + 9, name.end (), decimal);
}

// The context is shared by concurrent handshakes, so it must be complete before the first: the
// system store's folders are read now rather than searched during verification (OpenSSL's default
// paths would add what a search finds to the shared store), and each certificate's cached data is
// filled now, since a first use fills it under a lock that readers who find it filled skip.
std::shared_ptr<boost::asio::ssl::context> BuildVerifyingContext ()
{
    auto context = std::make_shared<boost::asio::ssl::context> (boost::asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version (context->native_handle (), TLS1_2_VERSION);
    context->set_verify_mode (boost::asio::ssl::verify_peer);

    X509_STORE* store = SSL_CTX_get_cert_store (context->native_handle ());
    X509_LOOKUP* files = X509_STORE_add_lookup (store, X509_LOOKUP_file ());
    if (files == nullptr || X509_LOOKUP_load_file (files, nullptr, X509_FILETYPE_DEFAULT) != 1)
        DBPrintf ("HTTP client: system trust file %s not loaded\n", SystemTrustFile ().c_str ());
    for (const std::string& folder : files != nullptr ? SystemTrustFolders () : std::vector<std::string> ()) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it (folder, ec), end; !ec && it != end; it.increment (ec))
            if (IsHashedName (it->path ().filename ().string ()))
                X509_load_cert_file (files, it->path ().c_str (), X509_FILETYPE_PEM);
    }
    ERR_clear_error ();

    STACK_OF (X509)* certificates = X509_STORE_get1_all_certs (store);
    for (int i = 0; i < sk_X509_num (certificates); ++i)
        X509_check_purpose (sk_X509_value (certificates, i), -1, 0);
    sk_X509_pop_free (certificates, X509_free);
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
