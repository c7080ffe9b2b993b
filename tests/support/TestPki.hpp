#ifndef TESTS_SUPPORT_TESTPKI_HPP
#define TESTS_SUPPORT_TESTPKI_HPP

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// PEM files of one server certificate. chainPath holds the leaf followed by the root CA (for a
// self-signed certificate: the leaf alone); give it to a server that should present its chain.
struct ServerCertificate {
    std::string certPath;
    std::string keyPath;
    std::string chainPath;
};

// A throw-away certificate authority made with OpenSSL at test time (EC P-256, SHA-256).
// Files land in the directory given to the constructor:
//   ca.pem, ca-key.pem                      the root CA
//   <name>.pem, <name>-key.pem, <name>-chain.pem   each issued certificate
// Private keys are written with mode 0600. Errors throw std::runtime_error (OpenSSL or file
// failures) or std::invalid_argument (a bad name or IP address).
class TestPki {
public:
    explicit TestPki (const std::string& dir);
    ~TestPki ();

    TestPki (const TestPki&) = delete;
    TestPki& operator= (const TestPki&) = delete;

    // PEM of the root CA: what a client should trust.
    const std::string& CaPath () const;

    // Leaf signed by the CA, valid from an hour ago for a week, with the given DNS and IP subject
    // alternative names, serverAuth extended key usage and the common name `name`.
    ServerCertificate Issue (const std::string& name, const std::vector<std::string>& dnsNames,
                             const std::vector<std::string>& ipAddresses) const;
    // Like Issue, but signed by its own key: no client trusting the CA accepts it.
    ServerCertificate SelfSigned (const std::string& name, const std::vector<std::string>& dnsNames) const;
    // Like Issue, but its validity ended yesterday.
    ServerCertificate Expired (const std::string& name, const std::vector<std::string>& dnsNames) const;

private:
    struct Authority;

    std::string dir_;
    std::string caPath_;
    std::unique_ptr<Authority> ca_;
};

}  // namespace testsupport

#endif
