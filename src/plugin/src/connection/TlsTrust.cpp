#include "connection/TlsTrust.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <boost/asio/ip/address.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "GSDebug.hpp"

namespace velmora {
namespace httpClient {
namespace tls {

namespace {

// ISRG Root X1 (valid to 2035-06-04) and DigiCert Global Root G2 (valid to 2038-01-15): public
// roots behind the service's and the identity provider's certificates.
const char kRootBundle[] = "-----BEGIN CERTIFICATE-----\n"
                           "MIIFazCCA1OgAwIBAgIRAIIQz7DSQONZRGPgu2OCiwAwDQYJKoZIhvcNAQELBQAw\n"
                           "TzELMAkGA1UEBhMCVVMxKTAnBgNVBAoTIEludGVybmV0IFNlY3VyaXR5IFJlc2Vh\n"
                           "cmNoIEdyb3VwMRUwEwYDVQQDEwxJU1JHIFJvb3QgWDEwHhcNMTUwNjA0MTEwNDM4\n"
                           "WhcNMzUwNjA0MTEwNDM4WjBPMQswCQYDVQQGEwJVUzEpMCcGA1UEChMgSW50ZXJu\n"
                           "ZXQgU2VjdXJpdHkgUmVzZWFyY2ggR3JvdXAxFTATBgNVBAMTDElTUkcgUm9vdCBY\n"
                           "MTCCAiIwDQYJKoZIhvcNAQEBBQADggIPADCCAgoCggIBAK3oJHP0FDfzm54rVygc\n"
                           "h77ct984kIxuPOZXoHj3dcKi/vVqbvYATyjb3miGbESTtrFj/RQSa78f0uoxmyF+\n"
                           "0TM8ukj13Xnfs7j/EvEhmkvBioZxaUpmZmyPfjxwv60pIgbz5MDmgK7iS4+3mX6U\n"
                           "A5/TR5d8mUgjU+g4rk8Kb4Mu0UlXjIB0ttov0DiNewNwIRt18jA8+o+u3dpjq+sW\n"
                           "T8KOEUt+zwvo/7V3LvSye0rgTBIlDHCNAymg4VMk7BPZ7hm/ELNKjD+Jo2FR3qyH\n"
                           "B5T0Y3HsLuJvW5iB4YlcNHlsdu87kGJ55tukmi8mxdAQ4Q7e2RCOFvu396j3x+UC\n"
                           "B5iPNgiV5+I3lg02dZ77DnKxHZu8A/lJBdiB3QW0KtZB6awBdpUKD9jf1b0SHzUv\n"
                           "KBds0pjBqAlkd25HN7rOrFleaJ1/ctaJxQZBKT5ZPt0m9STJEadao0xAH0ahmbWn\n"
                           "OlFuhjuefXKnEgV4We0+UXgVCwOPjdAvBbI+e0ocS3MFEvzG6uBQE3xDk3SzynTn\n"
                           "jh8BCNAw1FtxNrQHusEwMFxIt4I7mKZ9YIqioymCzLq9gwQbooMDQaHWBfEbwrbw\n"
                           "qHyGO0aoSCqI3Haadr8faqU9GY/rOPNk3sgrDQoo//fb4hVC1CLQJ13hef4Y53CI\n"
                           "rU7m2Ys6xt0nUW7/vGT1M0NPAgMBAAGjQjBAMA4GA1UdDwEB/wQEAwIBBjAPBgNV\n"
                           "HRMBAf8EBTADAQH/MB0GA1UdDgQWBBR5tFnme7bl5AFzgAiIyBpY9umbbjANBgkq\n"
                           "hkiG9w0BAQsFAAOCAgEAVR9YqbyyqFDQDLHYGmkgJykIrGF1XIpu+ILlaS/V9lZL\n"
                           "ubhzEFnTIZd+50xx+7LSYK05qAvqFyFWhfFQDlnrzuBZ6brJFe+GnY+EgPbk6ZGQ\n"
                           "3BebYhtF8GaV0nxvwuo77x/Py9auJ/GpsMiu/X1+mvoiBOv/2X/qkSsisRcOj/KK\n"
                           "NFtY2PwByVS5uCbMiogziUwthDyC3+6WVwW6LLv3xLfHTjuCvjHIInNzktHCgKQ5\n"
                           "ORAzI4JMPJ+GslWYHb4phowim57iaztXOoJwTdwJx4nLCgdNbOhdjsnvzqvHu7Ur\n"
                           "TkXWStAmzOVyyghqpZXjFaH3pO3JLF+l+/+sKAIuvtd7u+Nxe5AW0wdeRlN8NwdC\n"
                           "jNPElpzVmbUq4JUagEiuTDkHzsxHpFKVK7q4+63SM1N95R1NbdWhscdCb+ZAJzVc\n"
                           "oyi3B43njTOQ5yOf+1CceWxG1bQVs5ZufpsMljq4Ui0/1lvh+wjChP4kqKOJ2qxq\n"
                           "4RgqsahDYVvTH9w7jXbyLeiNdd8XM2w9U/t7y0Ff/9yi0GE44Za4rF2LN9d11TPA\n"
                           "mRGunUHBcnWEvgJBQl9nJEiU0Zsnvgc/ubhPgXRR4Xq37Z0j4r7g1SgEEzwxA57d\n"
                           "emyPxgcYxn/eR44/KJ4EBs+lVDR3veyJm+kXQ99b21/+jh5Xos1AnX5iItreGCc=\n"
                           "-----END CERTIFICATE-----\n"
                           "-----BEGIN CERTIFICATE-----\n"
                           "MIIDjjCCAnagAwIBAgIQAzrx5qcRqaC7KGSxHQn65TANBgkqhkiG9w0BAQsFADBh\n"
                           "MQswCQYDVQQGEwJVUzEVMBMGA1UEChMMRGlnaUNlcnQgSW5jMRkwFwYDVQQLExB3\n"
                           "d3cuZGlnaWNlcnQuY29tMSAwHgYDVQQDExdEaWdpQ2VydCBHbG9iYWwgUm9vdCBH\n"
                           "MjAeFw0xMzA4MDExMjAwMDBaFw0zODAxMTUxMjAwMDBaMGExCzAJBgNVBAYTAlVT\n"
                           "MRUwEwYDVQQKEwxEaWdpQ2VydCBJbmMxGTAXBgNVBAsTEHd3dy5kaWdpY2VydC5j\n"
                           "b20xIDAeBgNVBAMTF0RpZ2lDZXJ0IEdsb2JhbCBSb290IEcyMIIBIjANBgkqhkiG\n"
                           "9w0BAQEFAAOCAQ8AMIIBCgKCAQEAuzfNNNx7a8myaJCtSnX/RrohCgiN9RlUyfuI\n"
                           "2/Ou8jqJkTx65qsGGmvPrC3oXgkkRLpimn7Wo6h+4FR1IAWsULecYxpsMNzaHxmx\n"
                           "1x7e/dfgy5SDN67sH0NO3Xss0r0upS/kqbitOtSZpLYl6ZtrAGCSYP9PIUkY92eQ\n"
                           "q2EGnI/yuum06ZIya7XzV+hdG82MHauVBJVJ8zUtluNJbd134/tJS7SsVQepj5Wz\n"
                           "tCO7TG1F8PapspUwtP1MVYwnSlcUfIKdzXOS0xZKBgyMUNGPHgm+F6HmIcr9g+UQ\n"
                           "vIOlCsRnKPZzFBQ9RnbDhxSJITRNrw9FDKZJobq7nMWxM4MphQIDAQABo0IwQDAP\n"
                           "BgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB/wQEAwIBhjAdBgNVHQ4EFgQUTiJUIBiV\n"
                           "5uNu5g/6+rkS7QYXjzkwDQYJKoZIhvcNAQELBQADggEBAGBnKJRvDkhj6zHd6mcY\n"
                           "1Yl9PMWLSn/pvtsrF9+wX3N3KjITOYFnQoQj8kVnNeyIv/iPsGEMNKSuIEyExtv4\n"
                           "NeF22d+mQrvHRAiGfzZ0JFrabA0UWTW98kndth/Jsw1HKj2ZL7tcu7XUIOGZX1NG\n"
                           "Fdtom/DzMNU+MeKNhJ7jitralj41E6Vf8PlwUHBHQRFXGU7Aj64GxJUTFy8bJZ91\n"
                           "8rGOmaFvE7FBcf6IKshPECBV1/MUReXgRPTqh5Uykw7+U0b6LJ3/iyK5S9kJRaTe\n"
                           "pLiaWN0bfVKfjllDiIGknibVb63dDcY3fe0Dkhvld1927jyNxF1WW6LZZm6zNTfl\n"
                           "MrY=\n"
                           "-----END CERTIFICATE-----\n";

std::atomic<long long>& TimeoutOverride ()
{
    static std::atomic<long long> milliseconds {0};
    return milliseconds;
}

long long ClampedMilliseconds (long long value)
{
    return std::min<long long> (std::max<long long> (value, 1), kLongestNetworkTimeout.count ());
}

// Which trust file a context was built from, as the file system describes it: its name, whether
// it was there, which file it was (device and inode: a replacement is another file), its mode,
// size and modification time to the nanosecond. Each call compares a fresh stamp, one stat; only a
// different stamp reads the file, by building a new context.
struct TrustFileStamp {
    std::string path;
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified {};

    static TrustFileStamp Of (const std::string& path)
    {
        TrustFileStamp stamp;
        stamp.path = path;
        struct stat status {};
        if (!path.empty () && ::stat (path.c_str (), &status) == 0) {
            stamp.present = true;
            stamp.device = status.st_dev;
            stamp.inode = status.st_ino;
            stamp.mode = status.st_mode;
            stamp.size = status.st_size;
            stamp.modified = status.st_mtim;
        }
        return stamp;
    }

    bool operator== (const TrustFileStamp& other) const
    {
        return path == other.path && present == other.present && device == other.device && inode == other.inode &&
               mode == other.mode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A certificate file of a hashed folder: eight lower-case hexadecimal digits of its subject's hash,
// a dot and a sequence number ("5ad8a5d6.0"), as OpenSSL's folder look-up names them.
bool IsHashedCertificateName (const std::string& name)
{
    const auto digit = [] (char c) { return c >= '0' && c <= '9'; };
    const auto hexDigit = [&] (char c) { return digit (c) || (c >= 'a' && c <= 'f'); };
    return name.size () > 9 && name[8] == '.' && std::all_of (name.begin (), name.begin () + 8, hexDigit) &&
           std::all_of (name.begin () + 9, name.end (), digit);
}

// Puts the system trust store into store now, as OpenSSL's default paths name it: the bundle file
// (SSL_CERT_FILE, else the default file) and the certificate files of the hashed folders
// (SSL_CERT_DIR, a list separated by colons, else the default folder). The default paths
// themselves leave the folders to a look-up that reads them during verification, adding to a store
// that concurrent handshakes share.
void LoadSystemTrust (X509_STORE* store)
{
    X509_LOOKUP* files = X509_STORE_add_lookup (store, X509_LOOKUP_file ());
    if (files == nullptr) {
        DBPrintf ("HTTPS: system trust store not loaded\n");
        return;
    }
    if (X509_LOOKUP_load_file (files, nullptr, X509_FILETYPE_DEFAULT) != 1) {
        DBPrintf ("HTTPS: system trust file not loaded\n");
    }
    const char* folders = std::getenv (X509_get_default_cert_dir_env ());
    const std::string list = folders != nullptr ? folders : X509_get_default_cert_dir ();
    for (std::size_t begin = 0; begin <= list.size ();) {
        const std::size_t end = std::min (list.find (':', begin), list.size ());
        std::error_code ec;
        for (std::filesystem::directory_iterator entry (list.substr (begin, end - begin), ec), last;
             !ec && entry != last; entry.increment (ec)) {
            if (IsHashedCertificateName (entry->path ().filename ().string ())) {
                X509_load_cert_file (files, entry->path ().c_str (), X509_FILETYPE_PEM);
            }
        }
        begin = end + 1;
    }
    ::ERR_clear_error ();
}

// Fills every stored certificate's cached data (extensions, key identifiers, digest) now. OpenSSL
// fills it at first use, and readers that find it filled skip the lock its writer holds: a first
// use by one handshake would write what another handshake reads at the same time.
void FillCertificateCaches (X509_STORE* store)
{
    STACK_OF (X509)* certificates = X509_STORE_get1_all_certs (store);
    for (int i = 0; i < sk_X509_num (certificates); ++i) {
        X509_check_purpose (sk_X509_value (certificates, i), -1, 0);
    }
    sk_X509_pop_free (certificates, X509_free);
}

std::shared_ptr<boost::asio::ssl::context> BuildVerifyingContext (const std::string& extraFile)
{
    auto context = std::make_shared<boost::asio::ssl::context> (boost::asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version (context->native_handle (), TLS1_2_VERSION);
    context->set_verify_mode (boost::asio::ssl::verify_peer);

    // The compiled-in roots must load: a failure raises.
    const std::string& bundle = RootBundle ();
    context->add_certificate_authority (boost::asio::buffer (bundle.data (), bundle.size ()));

    X509_STORE* store = SSL_CTX_get_cert_store (context->native_handle ());
    LoadSystemTrust (store);
    if (!extraFile.empty ()) {
        boost::system::error_code ec;
        context->load_verify_file (extraFile, ec);
        if (ec) {
            DBPrintf ("HTTPS: %s not loaded (%s): %s\n", kCaFileVariable, extraFile.c_str (), ec.message ().c_str ());
        }
    }
    // Complete before any handshake uses it: handshakes only read the shared store.
    FillCertificateCaches (store);
    return context;
}

}  // namespace

const std::string& RootBundle ()
{
    static const std::string bundle (kRootBundle);
    return bundle;
}

std::string ExtraTrustFile ()
{
    const char* caFile = std::getenv (kCaFileVariable);
    return caFile != nullptr ? std::string (caFile) : std::string ();
}

std::shared_ptr<boost::asio::ssl::context> VerifyingContext ()
{
    static std::mutex mutex;
    static std::shared_ptr<boost::asio::ssl::context> context;
    static TrustFileStamp builtFrom;

    TrustFileStamp now = TrustFileStamp::Of (ExtraTrustFile ());
    std::lock_guard<std::mutex> lock (mutex);
    if (context == nullptr || !(now == builtFrom)) {
        context = BuildVerifyingContext (now.path);
        builtFrom = std::move (now);
    }
    return context;
}

boost::system::error_code ExpectPeer (SSL* ssl, const std::string& host)
{
    const auto libraryError = [] {
        const unsigned long code = ::ERR_get_error ();
        ::ERR_clear_error ();
        return boost::system::error_code (static_cast<int> (code), boost::asio::error::get_ssl_category ());
    };
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address (host, notAnAddress);
    X509_VERIFY_PARAM* param = SSL_get0_param (ssl);
    if (!notAnAddress) {
        // No server name for an address: the extension carries host names only.
        if (X509_VERIFY_PARAM_set1_ip_asc (param, host.c_str ()) != 1) {
            return libraryError ();
        }
        return {};
    }
    if (SSL_set_tlsext_host_name (ssl, host.c_str ()) != 1) {
        return libraryError ();
    }
    X509_VERIFY_PARAM_set_hostflags (param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host (param, host.c_str (), host.size ()) != 1) {
        return libraryError ();
    }
    return {};
}

std::string VerifyFailure (const SSL* ssl)
{
    const long result = SSL_get_verify_result (ssl);
    return result == X509_V_OK ? std::string () : std::string (X509_verify_cert_error_string (result));
}

std::optional<std::chrono::milliseconds> ConfiguredNetworkTimeout ()
{
    const long long overridden = TimeoutOverride ().load ();
    if (overridden > 0) {
        return std::chrono::milliseconds (overridden);
    }
    if (const char* text = std::getenv (kTimeoutVariable)) {
        char* end = nullptr;
        const long long value = std::strtoll (text, &end, 10);
        if (end != text && *end == '\0' && value > 0) {
            // Out of range for a long long (ERANGE) is the longest bound as well.
            return std::chrono::milliseconds (ClampedMilliseconds (value));
        }
    }
    return std::nullopt;
}

std::chrono::milliseconds NetworkTimeout ()
{
    return ConfiguredNetworkTimeout ().value_or (kDefaultNetworkTimeout);
}

void SetNetworkTimeout (std::chrono::milliseconds timeout)
{
    TimeoutOverride ().store (timeout.count () > 0 ? ClampedMilliseconds (static_cast<long long> (timeout.count ()))
                                                   : 0);
}

}  // namespace tls
}  // namespace httpClient
}  // namespace velmora
