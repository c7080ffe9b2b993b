#include "HTTPClientSettings.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "GSException.hpp"

namespace HTTP {
namespace Client {

namespace {

std::atomic<long long>& TimeoutOverride ()
{
    static std::atomic<long long> milliseconds {0};
    return milliseconds;
}

struct TrustedCertificates {
    std::mutex mutex;
    std::vector<std::string> pems;
};

TrustedCertificates& Trusted ()
{
    static TrustedCertificates trusted;
    return trusted;
}

// Number of certificates in pem; -1 when part of it cannot be read.
int CountCertificates (const std::string& pem)
{
    std::unique_ptr<BIO, decltype (&BIO_free)> bio (BIO_new_mem_buf (pem.data (), static_cast<int> (pem.size ())),
                                                    &BIO_free);
    if (!bio)
        return -1;
    int count = 0;
    for (;;) {
        X509* certificate = PEM_read_bio_X509 (bio.get (), nullptr, nullptr, nullptr);
        if (certificate == nullptr)
            break;
        X509_free (certificate);
        ++count;
    }
    // The loop ends at the end of the text (PEM_R_NO_START_LINE) or at a broken certificate.
    const unsigned long error = ERR_peek_last_error ();
    const bool cleanEnd =
        error == 0 || (ERR_GET_LIB (error) == ERR_LIB_PEM && ERR_GET_REASON (error) == PEM_R_NO_START_LINE);
    ERR_clear_error ();
    return cleanEnd ? count : -1;
}

}  // namespace

std::chrono::milliseconds GetNetworkTimeout ()
{
    const long long overridden = TimeoutOverride ().load ();
    return overridden > 0 ? std::chrono::milliseconds (overridden) : DefaultNetworkTimeout;
}

void SetNetworkTimeout (std::chrono::milliseconds timeout)
{
    TimeoutOverride ().store (
        timeout.count () > 0 ? static_cast<long long> (std::min (timeout, LongestNetworkTimeout).count ()) : 0);
}

void AddTrustedCertificates (const std::string& pem)
{
    if (CountCertificates (pem) <= 0)
        throw GS::IllegalArgumentException ("no readable certificate in the trusted certificates");
    TrustedCertificates& trusted = Trusted ();
    std::lock_guard<std::mutex> lock (trusted.mutex);
    for (const std::string& known : trusted.pems)
        if (known == pem)
            return;
    trusted.pems.push_back (pem);
}

std::vector<std::string> GetTrustedCertificates ()
{
    TrustedCertificates& trusted = Trusted ();
    std::lock_guard<std::mutex> lock (trusted.mutex);
    return trusted.pems;
}

}  // namespace Client
}  // namespace HTTP
