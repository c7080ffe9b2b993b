#ifndef TESTS_SUPPORT_CLOUDPEER_HPP
#define TESTS_SUPPORT_CLOUDPEER_HPP

// The add-on's cloud peers for a test: tests/peers/cloud-peer.js (OpenID provider + REST service
// + control routes) serving TLS on 127.0.0.1:443 with a certificate from a throw-away test CA,
// plus tests/peers/browser-driver.js to play the system browser during a sign-in. Run tests that
// use it with NETNS (port 443 in a private network namespace). See tests/peers/README.md.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PeerProcess.hpp"
#include "TempDir.hpp"
#include "TestPki.hpp"

namespace testsupport {

struct CloudPeerOptions {
    std::string clientId;             // empty: the peer's default (CloudPeer::kDefaultClientId)
    std::string clientSecret;         // not empty: a confidential client (client_secret_post)
    int accessTtlSeconds = 60;        // access token lifetime
    std::string rotateRefreshTokens;  // empty (the provider's policy), "always" or "never"
    std::string staticToken;          // not empty: also accepted as "Bearer <staticToken>"
    std::string staticTokenUser = "alice";
    std::vector<std::string> extraArgs;  // further cloud-peer.js arguments
};

struct CloudResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // as received
    std::string body;                                          // de-chunked

    // Value of the first header with this name (case-insensitive).
    std::optional<std::string> Header (const std::string& name) const;
};

struct BrowserOptions {
    std::string login = "alice";
    std::string password = "pass";
    bool deny = false;           // press "Deny" on the consent page
    bool replay = false;         // send the redirect to the listener twice
    bool tamperState = false;    // append "x" to the state
    bool flipStateCase = false;  // swap the case of the state's letters
    bool dropState = false;
    bool dropCode = false;
    bool printOnly = false;            // do not call the listener
    std::optional<std::string> state;  // replace the state
    std::vector<std::string> extraArgs;
};

struct BrowserResult {
    int exitCode = -1;               // browser-driver.js exit code; -1 when it did not finish
    std::vector<std::string> lines;  // its standard output, line by line
    std::string output;              // the same, joined with "\n"

    // The rest of the first line that starts with key and a blank ("CODE", "STATE", "STATUS",
    // "REDIRECT", "BODY", "AUTHORIZATION_ERROR", "ERROR").
    std::optional<std::string> Value (const std::string& key) const;
};

class CloudPeer {
public:
    static constexpr const char* kDefaultClientId = "3f6c0e2a9b7d4158a0c2e9f1d4b86a07";
    static constexpr const char* kIssuer = "https://127.0.0.1";
    static constexpr const char* kRedirectUri = "http://127.0.0.1:2346";

    // Makes the CA and the certificate for 127.0.0.1/localhost, starts the peer on port 443 and
    // waits for it; throws std::runtime_error when it does not come up.
    explicit CloudPeer (CloudPeerOptions options = {});
    ~CloudPeer ();

    CloudPeer (const CloudPeer&) = delete;
    CloudPeer& operator= (const CloudPeer&) = delete;

    // PEM of the CA that signed the peer's certificate: what a client must trust.
    const std::string& CaPath () const;
    const std::string& ClientId () const;
    // A folder that lives as long as the peer (for the test's own files).
    const TempDir& Dir () const;

    // One HTTPS exchange with the peer (certificate checked against CaPath() for 127.0.0.1),
    // "Connection: close". headers are sent after Host; a Content-Length is added for a body.
    // Throws std::runtime_error when the exchange fails.
    CloudResponse Request (const std::string& method, const std::string& target,
                           const std::vector<std::pair<std::string, std::string>>& headers = {},
                           const std::string& body = {}) const;

    // The recorded requests as JSON text (GET /__control/requests).
    std::string Requests () const;
    // The uploads the service kept, as JSON text (GET /__control/uploads).
    std::string Uploads () const;
    // Forgets recorded requests, forced answers and uploads and reloads the seed data; with
    // revokeTokens also every token and grant.
    void Reset (bool revokeTokens = false) const;
    // Forces the next `times` requests (-1: all) whose method and path match to get this answer.
    // bodyJson is sent as given (a JSON value, e.g. R"({"Message":"down"})" or "\"text\"").
    void Fail (const std::string& method, const std::string& pathRegex, int status,
               const std::string& bodyJson = "\"\"", int times = 1) const;
    // Forces the next `times` matching requests to get no answer: the connection closed as soon as
    // the request was read (DropConnection), or kept open and never answered, so that only the
    // client's time-out ends the wait (NoAnswer).
    void DropConnection (const std::string& method, const std::string& pathRegex, int times = 1) const;
    void NoAnswer (const std::string& method, const std::string& pathRegex, int times = 1) const;
    // An access token for a login name (or e-mail) without a browser.
    std::string MintToken (const std::string& user) const;

    // Runs browser-driver.js on an authorization address and waits for it to finish.
    BrowserResult RunBrowser (const std::string& loginUrl, const BrowserOptions& options = {}) const;

    PeerProcess& Process ();

private:
    CloudResponse Control (const std::string& method, const std::string& target, const std::string& body = {}) const;
    // A forced answer of the given kind ("dropConnection" or "noAnswer").
    void Unanswered (const char* kind, const std::string& method, const std::string& pathRegex, int times) const;

    TempDir dir_;
    std::unique_ptr<TestPki> pki_;
    ServerCertificate certificate_;
    std::string clientId_;
    std::unique_ptr<PeerProcess> process_;
};

// JSON string literal (with quotes) for text, for building control-route bodies.
std::string JsonQuote (const std::string& text);

}  // namespace testsupport

#endif
