/*
 * Builds a throw-away certificate authority and server certificates with OpenSSL and writes them
 * as PEM files. The constructor makes the root key and self-signed CA certificate, keeps both in
 * the private Authority and writes ca-key.pem and ca.pem. Issue, SelfSigned and Expired each hand
 * those to MakeLeaf, which checks the name, makes a fresh key, builds the certificate through
 * NewCertificate, AddExtension and AddSubjectAltNames, signs it and writes key, certificate and
 * chain files. The unique_ptr deleters release the owned OpenSSL objects when any step throws.
 */
#include "TestPki.hpp"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace testsupport {
namespace {

// Deleters that let std::unique_ptr release each OpenSSL object with its matching free function,
// including when a later step throws.
struct X509Free {
    void operator() (X509* p) const { X509_free (p); }
};
struct PkeyFree {
    void operator() (EVP_PKEY* p) const { EVP_PKEY_free (p); }
};
struct BioFree {
    void operator() (BIO* p) const { BIO_free (p); }
};
struct BnFree {
    void operator() (BIGNUM* p) const { BN_free (p); }
};
struct NamesFree {
    void operator() (GENERAL_NAMES* p) const { GENERAL_NAMES_free (p); }
};
struct NameFree {
    void operator() (GENERAL_NAME* p) const { GENERAL_NAME_free (p); }
};
struct ExtFree {
    void operator() (X509_EXTENSION* p) const { X509_EXTENSION_free (p); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Validity offsets in seconds, the unit X509_gmtime_adj adds to the current time.
constexpr long kHour = 60L * 60L;
constexpr long kDay = 24L * kHour;

// Each ERR_get_error call removes one entry, so the loop both appends every queued OpenSSL error
// to the message and leaves the queue empty for the next failure.
[[noreturn]] void ThrowOpenSsl (const std::string& what)
{
    std::string message = "TestPki: " + what;
    char buffer[256];
    unsigned long code = 0;
    while ((code = ERR_get_error ()) != 0) {
        ERR_error_string_n (code, buffer, sizeof buffer);
        message += "; ";
        message += buffer;
    }
    throw std::runtime_error (message);
}

// For OpenSSL calls that signal success with exactly 1; 0, negative values and any other result
// all throw.
void Check (int ok, const char* what)
{
    if (ok != 1)
        ThrowOpenSsl (what);
}

PkeyPtr NewKey ()
{
    // A new key on the P-256 curve; a null result throws.
    PkeyPtr key (EVP_EC_gen ("P-256"));
    if (!key)
        ThrowOpenSsl ("EC key generation");
    return key;
}

// The context names the issuer so extensions derived from it, such as authorityKeyIdentifier, read
// the issuer certificate; callers pass the certificate itself as issuer when it signs itself.
// value is OpenSSL's config text, e.g. "critical,CA:FALSE".
void AddExtension (X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx (&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtFree> ext (X509V3_EXT_conf_nid (nullptr, &ctx, nid, value));
    if (!ext)
        ThrowOpenSsl (std::string ("extension ") + OBJ_nid2sn (nid));
    Check (X509_add_ext (cert, ext.get (), -1), "X509_add_ext");
}

void AddSubjectAltNames (X509* cert, const std::vector<std::string>& dnsNames,
                         const std::vector<std::string>& ipAddresses)
{
    // With no names at all the certificate gets no subjectAltName extension rather than an empty
    // one.
    if (dnsNames.empty () && ipAddresses.empty ())
        return;
    std::unique_ptr<GENERAL_NAMES, NamesFree> names (sk_GENERAL_NAME_new_null ());
    if (!names)
        ThrowOpenSsl ("GENERAL_NAMES");
    // Built one by one rather than through a "DNS:a,IP:b" text, so no name can smuggle in others.
    for (const std::string& dns : dnsNames) {
        // Empty names and names with an embedded NUL throw std::invalid_argument before any
        // OpenSSL object is made for them.
        if (dns.empty () || dns.find ('\0') != std::string::npos) {
            throw std::invalid_argument ("TestPki: bad DNS name '" + dns + "'");
        }
        std::unique_ptr<GENERAL_NAME, NameFree> name (GENERAL_NAME_new ());
        ASN1_IA5STRING* text = ASN1_IA5STRING_new ();
        // Until GENERAL_NAME_set0_value runs, text has no owner, so it is freed here by hand
        // before throwing.
        if (!name || text == nullptr || ASN1_STRING_set (text, dns.data (), static_cast<int> (dns.size ())) != 1) {
            ASN1_IA5STRING_free (text);
            ThrowOpenSsl ("DNS name");
        }
        // set0 moves ownership of text into name, and release after a successful push moves name
        // into the stack, so each object has one owner at every throw point.
        GENERAL_NAME_set0_value (name.get (), GEN_DNS, text);
        if (sk_GENERAL_NAME_push (names.get (), name.get ()) == 0)
            ThrowOpenSsl ("push DNS name");
        name.release ();
    }
    for (const std::string& ip : ipAddresses) {
        ASN1_OCTET_STRING* octets = a2i_IPADDRESS (ip.c_str ());
        if (octets == nullptr) {
            ERR_clear_error ();
            throw std::invalid_argument ("TestPki: bad IP address '" + ip + "'");
        }
        std::unique_ptr<GENERAL_NAME, NameFree> name (GENERAL_NAME_new ());
        if (!name) {
            ASN1_OCTET_STRING_free (octets);
            ThrowOpenSsl ("IP name");
        }
        GENERAL_NAME_set0_value (name.get (), GEN_IPADD, octets);
        if (sk_GENERAL_NAME_push (names.get (), name.get ()) == 0)
            ThrowOpenSsl ("push IP name");
        name.release ();
    }
    // Encodes the whole stack as one non-critical extension; the stack stays owned by names and is
    // freed on return.
    Check (X509_add1_ext_i2d (cert, NID_subject_alt_name, names.get (), 0, X509V3_ADD_DEFAULT), "subjectAltName");
}

// A certificate with everything but extensions and signature. The issuer name is the subject's
// own when issuerCert is null.
X509Ptr NewCertificate (const std::string& commonName, EVP_PKEY* subjectKey, X509* issuerCert, long notBeforeOffset,
                        long notAfterOffset)
{
    X509Ptr cert (X509_new ());
    if (!cert)
        ThrowOpenSsl ("X509_new");
    // Version 3 is the certificate version that can carry extensions.
    Check (X509_set_version (cert.get (), X509_VERSION_3), "X509_set_version");

    std::unique_ptr<BIGNUM, BnFree> serial (BN_new ());
    if (!serial)
        ThrowOpenSsl ("BN_new");
    // 64 random bits with the top bit forced on, so every serial is positive and exactly 64 bits
    // long, and two certificates from one authority are unlikely to share one.
    Check (BN_rand (serial.get (), 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY), "BN_rand");
    if (BN_to_ASN1_INTEGER (serial.get (), X509_get_serialNumber (cert.get ())) == nullptr) {
        ThrowOpenSsl ("serial number");
    }

    // Both bounds are relative to now: Expired passes -30 days and -1 day, giving a window that
    // closed a day before the test runs.
    if (X509_gmtime_adj (X509_getm_notBefore (cert.get ()), notBeforeOffset) == nullptr ||
        X509_gmtime_adj (X509_getm_notAfter (cert.get ()), notAfterOffset) == nullptr) {
        ThrowOpenSsl ("validity");
    }

    X509_NAME* subject = X509_get_subject_name (cert.get ());
    // The common name is the only subject entry; -1 for length reads up to the NUL and -1 for
    // location appends.
    Check (X509_NAME_add_entry_by_txt (subject, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*> (commonName.c_str ()), -1, -1, 0),
           "subject name");
    // A null issuerCert makes the issuer name equal the subject, the form of a self-signed
    // certificate.
    Check (X509_set_issuer_name (cert.get (), issuerCert != nullptr ? X509_get_subject_name (issuerCert) : subject),
           "issuer name");
    Check (X509_set_pubkey (cert.get (), subjectKey), "X509_set_pubkey");
    return cert;
}

void Sign (X509* cert, EVP_PKEY* signerKey)
{
    // X509_sign returns the signature length on success, so anything above zero passes instead of
    // going through Check.
    if (X509_sign (cert, signerKey, EVP_sha256 ()) <= 0)
        ThrowOpenSsl ("X509_sign");
}

// Writes into a memory BIO and copies the bytes out; BIO_get_mem_data points into the BIO's own
// buffer, so the copy has to be made before the BIO is freed at return.
template <typename WriteFn>
std::string ToPem (WriteFn write)
{
    std::unique_ptr<BIO, BioFree> bio (BIO_new (BIO_s_mem ()));
    if (!bio)
        ThrowOpenSsl ("BIO_new");
    if (write (bio.get ()) != 1)
        ThrowOpenSsl ("PEM write");
    char* data = nullptr;
    const long size = BIO_get_mem_data (bio.get (), &data);
    return std::string (data, static_cast<size_t> (size));
}

std::string CertPem (X509* cert)
{
    return ToPem ([cert] (BIO* bio) { return PEM_write_bio_X509 (bio, cert); });
}

std::string KeyPem (EVP_PKEY* key)
{
    // The null cipher and passphrase arguments write the private key unencrypted.
    return ToPem (
        [key] (BIO* bio) { return PEM_write_bio_PrivateKey (bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

void WriteFile (const std::string& path, const std::string& content, mode_t mode)
{
    // O_NOFOLLOW makes open fail when the final component is a symbolic link instead of writing
    // through it; mode applies only when the file is created, hence the fchmod below.
    const int fd = ::open (path.c_str (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        throw std::system_error (errno, std::generic_category (), "TestPki: open " + path);
    // An existing file keeps its old mode through O_TRUNC; a key must not stay readable by others.
    if (::fchmod (fd, mode) != 0) {
        const int error = errno;
        ::close (fd);
        throw std::system_error (error, std::generic_category (), "TestPki: fchmod " + path);
    }
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop continues from the last offset and
    // retries calls interrupted by a signal.
    while (done < content.size ()) {
        const ssize_t n = ::write (fd, content.data () + done, content.size () - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close (fd);
            throw std::system_error (error, std::generic_category (), "TestPki: write " + path);
        }
        done += static_cast<size_t> (n);
    }
    // A failing close is reported too, since a write error can surface only then.
    if (::close (fd) != 0)
        throw std::system_error (errno, std::generic_category (), "TestPki: close " + path);
}

// The two-character set, built with an explicit length so the NUL is part of it, rejects slashes
// and NULs; each derived file therefore sits directly in dir.
void CheckName (const std::string& name)
{
    // "ca" and "ca-key" would overwrite the authority's own files.
    if (name.empty () || name == "ca" || name == "ca-key" || name == "." || name == ".." ||
        name.find_first_of (std::string ("/\0", 2)) != std::string::npos) {
        throw std::invalid_argument ("TestPki: '" + name + "' cannot name a certificate's files");
    }
}

}  // namespace

// Holds the CA key for signing leaves, the CA certificate for issuer names and key identifiers,
// and its PEM text that every CA-signed chain file appends.
struct TestPki::Authority {
    PkeyPtr key;
    X509Ptr cert;
    std::string pem;
};

namespace {

enum class Signer { Authority, Self };

// Makes, signs and writes one server certificate.
ServerCertificate MakeLeaf (const std::string& dir, const std::string& name, X509* caCert, EVP_PKEY* caKey,
                            const std::string& caPem, Signer signer, const std::vector<std::string>& dnsNames,
                            const std::vector<std::string>& ipAddresses, long notBefore, long notAfter)
{
    CheckName (name);
    PkeyPtr key = NewKey ();
    // Self-signed leaves get a null issuer, so NewCertificate copies the subject into the issuer
    // name.
    X509* issuer = signer == Signer::Authority ? caCert : nullptr;
    X509Ptr cert = NewCertificate (name, key.get (), issuer, notBefore, notAfter);
    // For a self-signed leaf the extension context's issuer is the leaf itself.
    X509* extensionIssuer = issuer != nullptr ? issuer : cert.get ();
    AddExtension (cert.get (), extensionIssuer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension (cert.get (), extensionIssuer, NID_key_usage, "critical,digitalSignature");
    AddExtension (cert.get (), extensionIssuer, NID_ext_key_usage, "serverAuth");
    AddExtension (cert.get (), extensionIssuer, NID_subject_key_identifier, "hash");
    // Only CA-signed leaves get an authorityKeyIdentifier; keyid:always needs the issuer's
    // subjectKeyIdentifier, which the constructor gives the CA.
    if (issuer != nullptr) {
        AddExtension (cert.get (), issuer, NID_authority_key_identifier, "keyid:always");
    }
    AddSubjectAltNames (cert.get (), dnsNames, ipAddresses);
    Sign (cert.get (), signer == Signer::Authority ? caKey : key.get ());

    // E.g. dir "/tmp/x" and name "dns" give /tmp/x/dns.pem, /tmp/x/dns-key.pem and
    // /tmp/x/dns-chain.pem.
    ServerCertificate out {dir + "/" + name + ".pem", dir + "/" + name + "-key.pem", dir + "/" + name + "-chain.pem"};
    const std::string leafPem = CertPem (cert.get ());
    WriteFile (out.keyPath, KeyPem (key.get ()), 0600);
    WriteFile (out.certPath, leafPem, 0644);
    // The chain is the leaf followed by the CA PEM; for a self-signed leaf it equals the
    // certificate file.
    WriteFile (out.chainPath, signer == Signer::Authority ? leafPem + caPem : leafPem, 0644);
    return out;
}

}  // namespace

// Members are initialised in declaration order, so caPath_ and the empty Authority exist before
// the body fills them.
TestPki::TestPki (const std::string& dir) : dir_ (dir), caPath_ (dir + "/ca.pem"), ca_ (new Authority)
{
    ca_->key = NewKey ();
    // The CA is valid from an hour ago for 30 days, spanning every leaf's one-week window.
    ca_->cert = NewCertificate ("Corvanta Test Root CA", ca_->key.get (), nullptr, -kHour, 30 * kDay);
    AddExtension (ca_->cert.get (), ca_->cert.get (), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension (ca_->cert.get (), ca_->cert.get (), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension (ca_->cert.get (), ca_->cert.get (), NID_subject_key_identifier, "hash");
    Sign (ca_->cert.get (), ca_->key.get ());
    ca_->pem = CertPem (ca_->cert.get ());
    // Existing files of these names are overwritten, and WriteFile resets their mode.
    WriteFile (dir_ + "/ca-key.pem", KeyPem (ca_->key.get ()), 0600);
    WriteFile (caPath_, ca_->pem, 0644);
}

// Defined here, where Authority is complete, because destroying the unique_ptr needs its full
// type.
TestPki::~TestPki () = default;

const std::string& TestPki::CaPath () const
{
    return caPath_;
}

ServerCertificate TestPki::Issue (const std::string& name, const std::vector<std::string>& dnsNames,
                                  const std::vector<std::string>& ipAddresses) const
{
    return MakeLeaf (dir_, name, ca_->cert.get (), ca_->key.get (), ca_->pem, Signer::Authority, dnsNames, ipAddresses,
                     -kHour, 7 * kDay);
}

ServerCertificate TestPki::SelfSigned (const std::string& name, const std::vector<std::string>& dnsNames) const
{
    // The CA objects are passed but unused for Signer::Self; the leaf gets no IP names.
    return MakeLeaf (dir_, name, ca_->cert.get (), ca_->key.get (), ca_->pem, Signer::Self, dnsNames, {}, -kHour,
                     7 * kDay);
}

ServerCertificate TestPki::Expired (const std::string& name, const std::vector<std::string>& dnsNames) const
{
    return MakeLeaf (dir_, name, ca_->cert.get (), ca_->key.get (), ca_->pem, Signer::Authority, dnsNames, {},
                     -30 * kDay, -kDay);
}

}  // namespace testsupport
