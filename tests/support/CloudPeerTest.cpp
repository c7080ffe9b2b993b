// Checks the cloud peers the add-on's tests run against: the OpenID provider completes a real
// authorization code + PKCE sign-in through browser-driver.js into a loopback listener, its
// tokens open the REST service, and the control routes record, force and reset.

#include "CloudPeer.hpp"
#include "LoopbackClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <iterator>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// Stand-in for the add-on's sign-in listener: answers every request on 127.0.0.1:port with 200
// and a page titled "Auth loop", and keeps the request targets.
class LoopbackListener {
public:
    explicit LoopbackListener (uint16_t port = 2346)
    {
        fd_ = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt (fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons (port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind (fd_, reinterpret_cast<const sockaddr*> (&address), sizeof address) != 0 ||
            ::listen (fd_, 8) != 0) {
            throw std::runtime_error ("LoopbackListener: cannot listen on port " + std::to_string (port));
        }
        // The thread starts only after listen succeeds, so Run never polls an unready socket. The
        // lambda captures this, so the object must outlive the thread, and the destructor's join
        // makes sure it does.
        thread_ = std::thread ([this] { Run (); });
    }

    // Setting stop_ and then joining waits for Run to see the flag at its next 50 ms poll tick. If
    // a request is being read, the wait can last up to the 10 s receive timeout. The listening
    // socket is closed only after the join, so Run never polls a closed descriptor.
    ~LoopbackListener ()
    {
        stop_ = true;
        thread_.join ();
        ::close (fd_);
    }

    // Returns a copy taken under the mutex, so a test can read the targets while Run may still be
    // appending to them.
    std::vector<std::string> Targets () const
    {
        std::lock_guard<std::mutex> lock (mutex_);
        return targets_;
    }

private:
    // Serves one connection at a time and handles one request per connection. The 50 ms poll
    // timeout bounds how long a stop request goes unnoticed. A poll that times out, or an accept
    // that fails, just starts the next round of the loop.
    void Run ()
    {
        while (!stop_) {
            pollfd p {fd_, POLLIN, 0};
            if (::poll (&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4 (fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // Caps each recv at 10 s, so a client that connects and sends nothing cannot hold up
            // the loop, or the destructor's join, for ever.
            timeval timeout {10, 0};
            ::setsockopt (client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            std::string head;
            char buffer[4096];
            // Reads only up to the blank line that ends the headers; any body is ignored. On
            // close, error or timeout, it goes on with whatever arrived, possibly nothing.
            while (head.find ("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv (client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                head.append (buffer, static_cast<size_t> (n));
            }
            // The request target is the text between the first two spaces. For example, "GET
            // /?code=k&state=s HTTP/1.1" yields "/?code=k&state=s". If fewer than two spaces
            // arrived, nothing is recorded, but the client still gets the page.
            const size_t first = head.find (' ');
            const size_t second = head.find (' ', first + 1);
            if (first != std::string::npos && second != std::string::npos) {
                std::lock_guard<std::mutex> lock (mutex_);
                targets_.push_back (head.substr (first + 1, second - first - 1));
            }
            // Tests look for this title in the body that the browser driver reports back, to prove
            // the redirect reached this listener.
            const std::string page = "<html><head><title>Auth loop</title></head><body></body></html>";
            const std::string response =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string (page.size ()) +
                "\r\nConnection: close\r\n\r\n" + page;
            // MSG_NOSIGNAL makes a write to a peer that has already gone return an error instead
            // of raising SIGPIPE in the test process. The result is not needed because the
            // connection is closed either way.
            ssize_t sent = ::send (client, response.data (), response.size (), MSG_NOSIGNAL);
            (void)sent;
            ::close (client);
        }
    }

    // fd_ is the listening socket. stop_ is atomic because the destructor's thread writes it while
    // Run reads it. mutex_ is mutable so the const Targets can lock it, and it guards targets_,
    // which holds one entry per recorded request in arrival order.
    int fd_ = -1;
    std::atomic<bool> stop_ {false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
};

// Encodes in base64url without padding: each full 3-byte group gives 4 characters, a trailing 2
// bytes give 3, and a trailing single byte gives 2. For example, 32 bytes make 10 full groups (40
// characters) plus a 2-byte tail (3 characters), 43 in all. Empty input gives an empty string.
std::string Base64Url (const unsigned char* data, size_t size)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        // Packs up to three bytes into a 24-bit number, with missing bytes as zero. The shifts by
        // 18, 12, 6 and 0 then take out 6 bits at a time.
        const uint32_t n = (uint32_t {data[i]} << 16) | (i + 1 < size ? uint32_t {data[i + 1]} << 8 : 0) |
                           (i + 2 < size ? uint32_t {data[i + 2]} : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        if (i + 1 < size)
            out += alphabet[(n >> 6) & 63];
        if (i + 2 < size)
            out += alphabet[n & 63];
    }
    return out;
}

// verifier is the secret presented when the code is redeemed; challenge is what goes into the
// authorization address.
struct Pkce {
    std::string verifier;
    std::string challenge;
};

// Makes 32 random bytes into a 43-character verifier. The challenge is the base64url form of the
// SHA-256 of that verifier text, as the S256 method defines it, and its 32-byte digest also gives
// 43 characters. It throws if OpenSSL cannot supply random bytes.
Pkce MakePkce ()
{
    unsigned char random[32];
    if (RAND_bytes (random, sizeof random) != 1)
        throw std::runtime_error ("RAND_bytes");
    Pkce pkce;
    pkce.verifier = Base64Url (random, sizeof random);
    unsigned char digest[32];
    unsigned int length = 0;
    // Hashes the verifier's characters, not the raw random bytes, because S256 is defined over the
    // verifier string. For SHA-256, length comes back as 32.
    EVP_Digest (pkce.verifier.data (), pkce.verifier.size (), digest, &length, EVP_sha256 (), nullptr);
    pkce.challenge = Base64Url (digest, length);
    return pkce;
}

// Keeps letters, digits and the four unreserved marks, and writes every other byte as %XX in
// upper-case hex. For example, "a b/c" becomes "a%20b%2Fc". The 4-byte buffer holds the percent
// sign, two digits and the terminator.
std::string PercentEncode (const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char> (ch);
        if (std::isalnum (c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            char escaped[4];
            std::snprintf (escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Builds a form body with the pairs joined by '&' in the order given; an empty list gives an empty
// body. Spaces come out as %20, not '+'.
std::string Form (const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty ())
            out += '&';
        out += PercentEncode (name) + "=" + PercentEncode (value);
    }
    return out;
}

// The first value of key in the query of a request target, percent-decoded.
std::string QueryValue (const std::string& target, const std::string& key)
{
    // Without a '?' there is no query, and the result is empty. That is the same answer as a key
    // whose value is empty, so callers cannot tell the two apart.
    const size_t question = target.find ('?');
    if (question == std::string::npos)
        return {};
    std::string query = target.substr (question + 1);
    size_t start = 0;
    // The loop runs while start is at most the size, so an empty last pair after a trailing '&' is
    // still examined. After the last pair, start becomes size + 1 and the loop ends.
    while (start <= query.size ()) {
        size_t end = query.find ('&', start);
        if (end == std::string::npos)
            end = query.size ();
        const std::string pair = query.substr (start, end - start);
        const size_t eq = pair.find ('=');
        // When a pair has no '=', eq is npos and substr takes the whole pair, so a bare "key"
        // matches and yields an empty value.
        if (pair.substr (0, eq) == key) {
            std::string raw = eq == std::string::npos ? "" : pair.substr (eq + 1);
            std::string decoded;
            for (size_t i = 0; i < raw.size (); ++i) {
                // An escape is decoded only when two characters follow the '%'; a shorter tail is
                // kept as typed. A '+' becomes a space, as in form encoding.
                if (raw[i] == '%' && i + 2 < raw.size ()) {
                    decoded += static_cast<char> (std::stoi (raw.substr (i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    decoded += raw[i] == '+' ? ' ' : raw[i];
                }
            }
            return decoded;
        }
        start = end + 1;
    }
    return {};
}

// Parses the whole text. On failure it throws with the first 300 characters, so the failing test
// shows what the peer actually sent.
rapidjson::Document Json (const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse (text.c_str (), text.size ());
    if (doc.HasParseError ())
        throw std::runtime_error ("not JSON: " + text.substr (0, 300));
    return doc;
}

// Returns an empty string when the value is not an object, the member is absent, or the member is
// not a string. That is why tests assert non-empty for values they need.
std::string Text (const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject ())
        return {};
    const auto member = object.FindMember (name);
    return member != object.MemberEnd () && member->value.IsString () ? member->value.GetString () : std::string ();
}

// The authorization address as the add-on builds it: seven query pairs in this order.
std::string LoginUrl (const std::string& clientId, const std::string& state, const Pkce& pkce)
{
    // The client id and the challenge go in as given; the challenge's base64url alphabet needs no
    // escaping. The scope's spaces become %20, and the redirect address and state are
    // percent-encoded.
    return std::string (CloudPeer::kIssuer) +
           "/connect/authorize?response_type=code&scope=" + PercentEncode ("offline_access Corvanta_Api openid") +
           "&redirect_uri=" + PercentEncode (CloudPeer::kRedirectUri) + "&client_id=" + clientId +
           "&state=" + PercentEncode (state) + "&code_challenge=" + pkce.challenge + "&code_challenge_method=S256";
}

// Google Test builds a new fixture for each test, so every test gets its own peer_, made with
// default options.
class CloudPeerTest : public ::testing::Test {
protected:
    CloudResponse PostForm (const std::string& target, const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        // Always sends the form content type, with the body built by Form from the pairs in order.
        return peer_.Request ("POST", target, {{"Content-Type", "application/x-www-form-urlencoded"}}, Form (pairs));
    }

    CloudResponse Redeem (const std::string& code, const std::string& verifier)
    {
        // Sends the same redirect_uri that LoginUrl puts in the authorization address, plus the
        // verifier of the Pkce whose challenge was used for the sign-in.
        return PostForm ("/connect/token", {{"code", code},
                                            {"client_id", peer_.ClientId ()},
                                            {"redirect_uri", CloudPeer::kRedirectUri},
                                            {"grant_type", "authorization_code"},
                                            {"code_verifier", verifier}});
    }

    // A code obtained through the browser driver (print-only: no listener involved).
    std::string CodeFor (const Pkce& pkce)
    {
        // The code is taken from the value the driver reports under CODE. When it is missing, an
        // empty string comes back after the EXPECT has recorded the failure.
        BrowserOptions options;
        options.printOnly = true;
        const BrowserResult browser = peer_.RunBrowser (LoginUrl (peer_.ClientId (), "s-1", pkce), options);
        EXPECT_EQ (browser.exitCode, 0) << browser.output;
        return browser.Value ("CODE").value_or ("");
    }

    CloudPeer peer_;
};

TEST_F (CloudPeerTest, DiscoveryNamesTheEndpointsTheAddOnUses)
{
    const CloudResponse response = peer_.Request ("GET", "/.well-known/openid-configuration");
    ASSERT_EQ (response.status, 200) << response.body;
    const rapidjson::Document doc = Json (response.body);
    EXPECT_EQ (Text (doc, "issuer"), "https://127.0.0.1");
    EXPECT_EQ (Text (doc, "authorization_endpoint"), "https://127.0.0.1/connect/authorize");
    EXPECT_EQ (Text (doc, "token_endpoint"), "https://127.0.0.1/connect/token");
    EXPECT_EQ (Text (doc, "end_session_endpoint"), "https://127.0.0.1/connect/endsession");
    // Returns true when the named array in the discovery document holds the wanted string.
    auto contains = [&] (const char* list, const std::string& wanted) {
        for (const auto& v : doc[list].GetArray ()) {
            if (v.IsString () && wanted == v.GetString ())
                return true;
        }
        return false;
    };
    EXPECT_TRUE (contains ("code_challenge_methods_supported", "S256"));
    for (const char* scope : {"offline_access", "Corvanta_Api", "openid"}) {
        EXPECT_TRUE (contains ("scopes_supported", scope)) << scope;
    }
}

// The listener must be running before RunBrowser, because the sign-in ends with a redirect to it.
// Exactly one request should arrive, carrying the state back unchanged and a code. The code is
// then redeemed, the tokens are used, and they are renewed.
TEST_F (CloudPeerTest, SignInWithPkceGivesTokensThatOpenTheService)
{
    LoopbackListener listener;
    const Pkce pkce = MakePkce ();
    const BrowserResult browser = peer_.RunBrowser (LoginUrl (peer_.ClientId (), "7F3A-state", pkce));
    ASSERT_EQ (browser.exitCode, 0) << browser.output;
    EXPECT_EQ (browser.Value ("STATUS"), "200");
    EXPECT_NE (browser.Value ("BODY").value_or ("").find ("Auth loop"), std::string::npos);

    const std::vector<std::string> targets = listener.Targets ();
    ASSERT_EQ (targets.size (), 1u);
    // rfind with position 0 is a prefix test: the target must begin with "/?".
    EXPECT_EQ (targets[0].rfind ("/?", 0), 0u) << targets[0];
    EXPECT_EQ (QueryValue (targets[0], "state"), "7F3A-state");
    const std::string code = QueryValue (targets[0], "code");
    ASSERT_FALSE (code.empty ()) << targets[0];

    // Uses the verifier from the same Pkce whose challenge went into the login address.
    const CloudResponse tokens = Redeem (code, pkce.verifier);
    ASSERT_EQ (tokens.status, 200) << tokens.body;
    const rapidjson::Document reply = Json (tokens.body);
    const std::string access = Text (reply, "access_token");
    const std::string refresh = Text (reply, "refresh_token");
    ASSERT_FALSE (access.empty ());
    ASSERT_FALSE (refresh.empty ()) << "a refresh token is issued although the request has no prompt=consent";
    // The access token is issued for 60 seconds.
    EXPECT_EQ (reply["expires_in"].GetInt (), 60);

    const CloudResponse hubs = peer_.Request ("GET", "/v3/hubs", {{"Authorization", "Bearer " + access}});
    ASSERT_EQ (hubs.status, 200) << hubs.body;
    const rapidjson::Document list = Json (hubs.body);
    ASSERT_TRUE (list.IsArray ());
    ASSERT_EQ (list.Size (), 2u);
    EXPECT_EQ (Text (list[0], "Name"), "Nordbau Engineering");

    // Renewal as the add-on does it: refresh_token, client_id and grant_type only.
    const CloudResponse renewed =
        PostForm ("/connect/token",
                  {{"refresh_token", refresh}, {"client_id", peer_.ClientId ()}, {"grant_type", "refresh_token"}});
    ASSERT_EQ (renewed.status, 200) << renewed.body;
    const rapidjson::Document renewal = Json (renewed.body);
    // Renewal must yield a different access token as well as a rotated refresh token, and the new
    // access token must still open the service.
    EXPECT_NE (Text (renewal, "access_token"), access);
    EXPECT_NE (Text (renewal, "refresh_token"), refresh) << "refresh tokens of the public client rotate";
    const CloudResponse again =
        peer_.Request ("GET", "/v3/hubs", {{"Authorization", "Bearer " + Text (renewal, "access_token")}});
    EXPECT_EQ (again.status, 200);
}

TEST_F (CloudPeerTest, CodeRedeemsOnlyWithItsVerifierAndOnlyOnce)
{
    const Pkce first = MakePkce ();
    const std::string wrongVerifierCode = CodeFor (first);
    // A freshly made verifier does not hash to the first challenge, so the peer refuses the code
    // with 400 and invalid_grant.
    const CloudResponse wrong = Redeem (wrongVerifierCode, MakePkce ().verifier);
    EXPECT_EQ (wrong.status, 400) << wrong.body;
    EXPECT_EQ (Text (Json (wrong.body), "error"), "invalid_grant");

    const Pkce second = MakePkce ();
    const std::string code = CodeFor (second);
    EXPECT_EQ (Redeem (code, second.verifier).status, 200);
    // The same code and the right verifier, sent a second time, are refused, because a code is
    // good for one redemption.
    const CloudResponse replay = Redeem (code, second.verifier);
    EXPECT_EQ (replay.status, 400) << replay.body;
    EXPECT_EQ (Text (Json (replay.body), "error"), "invalid_grant");
}

TEST_F (CloudPeerTest, BrowserDriverReportsHowTheSignInEnded)
{
    struct Case {
        const char* name;
        BrowserOptions options;
        std::string clientId;
        bool listen;
        int exitCode;
        const char* key;
        const char* value;
    };
    BrowserOptions wrongPassword;
    wrongPassword.password = "nope";
    BrowserOptions deny;
    deny.deny = true;
    // Each case gives the driver's exit code and one key it reports with its expected value. Only
    // "denied consent" ends with exit 0. In "no listener", nothing is bound to the redirect port,
    // and the driver reports exit 3 along with the state it was given.
    const Case cases[] = {
        {"wrong password", wrongPassword, peer_.ClientId (), true, 2, "ERROR",
         "sign-in refused: Invalid login name or password."},
        {"denied consent", deny, peer_.ClientId (), true, 0, "AUTHORIZATION_ERROR", "access_denied"},
        {"unknown client", BrowserOptions {}, "0123456789abcdef0123456789abcdef", true, 2, "ERROR",
         "the identity provider answered 400: invalid_client (client is invalid)"},
        {"no listener", BrowserOptions {}, peer_.ClientId (), false, 3, "STATE", "s-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // The listener is made inside the loop and destroyed at the end of each case, which frees
        // the port for the next one.
        std::unique_ptr<LoopbackListener> listener;
        if (c.listen)
            listener = std::make_unique<LoopbackListener> ();
        const BrowserResult result = peer_.RunBrowser (LoginUrl (c.clientId, "s-9", MakePkce ()), c.options);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_EQ (result.Value (c.key), c.value) << result.output;
    }
}

TEST_F (CloudPeerTest, BrowserDriverReplaysAndTampersTheRedirect)
{
    // The three runs give four targets, because the replay run delivers its redirect twice and the
    // other runs deliver one each. Tampering adds an 'x' to the state ("AbC" becomes "AbCx"), and
    // flipping swaps its letter case ("AbC" becomes "aBc").
    LoopbackListener listener;
    BrowserOptions replay;
    replay.replay = true;
    ASSERT_EQ (peer_.RunBrowser (LoginUrl (peer_.ClientId (), "AbC", MakePkce ()), replay).exitCode, 0);
    BrowserOptions tamper;
    tamper.tamperState = true;
    ASSERT_EQ (peer_.RunBrowser (LoginUrl (peer_.ClientId (), "AbC", MakePkce ()), tamper).exitCode, 0);
    BrowserOptions flip;
    flip.flipStateCase = true;
    ASSERT_EQ (peer_.RunBrowser (LoginUrl (peer_.ClientId (), "AbC", MakePkce ()), flip).exitCode, 0);

    const std::vector<std::string> targets = listener.Targets ();
    ASSERT_EQ (targets.size (), 4u);
    EXPECT_EQ (targets[0], targets[1]);
    EXPECT_EQ (QueryValue (targets[1], "state"), "AbC");
    EXPECT_EQ (QueryValue (targets[2], "state"), "AbCx");
    EXPECT_EQ (QueryValue (targets[3], "state"), "aBc");
    // Each sign-in gets its own code, so the tampered run's code differs from the first run's.
    EXPECT_NE (QueryValue (targets[2], "code"), QueryValue (targets[0], "code"));
}

TEST_F (CloudPeerTest, IssueListIsPagedWithThePaginationHeader)
{
    const std::string token = peer_.MintToken ("alice");
    // startRecord=26 and returnCount=25 against 28 counted issues leave records 26 to 28 on this
    // page, which is 3 issues. TotalPages is 28 / 25 rounded up, which is 2.
    const CloudResponse page = peer_.Request (
        "GET",
        "/v3/hubs/4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18/projects/101/Issues?additionalIncludes=Viewpoints,ClashGroup"
        "&startRecord=26&returnCount=25",
        {{"Authorization", "Bearer " + token}});
    ASSERT_EQ (page.status, 200) << page.body;
    // Header returns an optional, which is dereferenced only after the assertion that it is set.
    const auto header = page.Header ("x-pagination");
    ASSERT_TRUE (header);
    const rapidjson::Document paging = Json (*header);
    EXPECT_EQ (paging["TotalCount"].GetInt (), 28);  // 30 issues, 2 archived
    EXPECT_EQ (paging["TotalPages"].GetInt (), 2);
    const rapidjson::Document issues = Json (page.body);
    ASSERT_TRUE (issues.IsArray ());
    EXPECT_EQ (issues.Size (), 3u);
    EXPECT_TRUE (issues[0]["Viewpoints"].IsArray ());

    const CloudResponse lowerCase =
        peer_.Request ("GET", "/v3/hubs/4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18/projects/101/issues",
                       {{"Authorization", "Bearer " + token}});
    EXPECT_EQ (lowerCase.status, 404) << "routes are case-sensitive";
}

// Runs without the fixture because it needs a peer built with a static token. Each case sends one
// form of Authorization header to /v3/hubs: only the static token and a minted token get 200.
// Reset(true) then makes the minted token fail.
TEST (CloudPeerServiceTest, RefusesRequestsWithoutAValidToken)
{
    CloudPeerOptions options;
    options.staticToken = "static-test-token";
    CloudPeer peer (options);
    const std::string minted = peer.MintToken ("bob");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    } cases[] = {
        {"no header", {}, 401},
        {"unknown token", {{"Authorization", "Bearer 4nQ0tAToken"}}, 401},
        {"basic scheme", {{"Authorization", "Basic YWxpY2U6cGFzcw=="}}, 401},
        {"empty bearer", {{"Authorization", "Bearer "}}, 401},
        {"static token", {{"Authorization", "Bearer static-test-token"}}, 200},
        {"minted token", {{"Authorization", "Bearer " + minted}}, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ (peer.Request ("GET", "/v3/hubs", c.headers).status, c.status) << c.name;
    }
    peer.Reset (true);
    EXPECT_EQ (peer.Request ("GET", "/v3/hubs", {{"Authorization", "Bearer " + minted}}).status, 401)
        << "revoked tokens are refused";
}

TEST_F (CloudPeerTest, ControlRoutesRecordForceAndReset)
{
    const std::string token = peer_.MintToken ("alice");
    const std::vector<std::pair<std::string, std::string>> headers = {{"Authorization", "Bearer " + token},
                                                                      {"X-Probe", "one"}};
    // Forces one 503 with the given body for GET requests whose path matches the pattern. The
    // request below carries "?x=1" and still matches, and its log entry shows path and rawQuery
    // separately.
    peer_.Fail ("GET", "^/v3/hubs$", 503, R"({"Message":"down"})", 1);
    const CloudResponse forced = peer_.Request ("GET", "/v3/hubs?x=1", headers);
    EXPECT_EQ (forced.status, 503);
    EXPECT_EQ (forced.body, R"({"Message":"down"})");
    // The count of 1 is used up by the first request, so the same request is then served normally.
    EXPECT_EQ (peer_.Request ("GET", "/v3/hubs", headers).status, 200) << "the forced answer was for one request";

    const rapidjson::Document requests = Json (peer_.Requests ());
    ASSERT_TRUE (requests.IsArray ());
    ASSERT_EQ (requests.Size (), 2u);
    const auto& first = requests[0];
    EXPECT_EQ (Text (first, "method"), "GET");
    EXPECT_EQ (Text (first, "path"), "/v3/hubs");
    EXPECT_EQ (Text (first, "rawQuery"), "x=1");
    EXPECT_EQ (first["status"].GetInt (), 503);
    EXPECT_TRUE (first["forced"].GetBool ());
    const auto& recordedHeaders = first["headers"].GetArray ();
    // The log keeps each request's headers as name/value pairs in the order they were sent, so
    // X-Probe is at index 2.
    ASSERT_EQ (recordedHeaders.Size (), 4u);  // Host, Authorization, X-Probe, Connection: in order
    EXPECT_STREQ (recordedHeaders[2][0].GetString (), "X-Probe");
    EXPECT_STREQ (recordedHeaders[2][1].GetString (), "one");

    // Reset() with no argument empties the request log.
    peer_.Reset ();
    EXPECT_EQ (Json (peer_.Requests ()).Size (), 0u);
}

TEST_F (CloudPeerTest, AForcedNoAnswerKeepsTheConnectionUntilTheClientGivesUp)
{
    using namespace std::chrono_literals;
    // The peer keeps the connection open and sends nothing for the first matching request.
    peer_.NoAnswer ("GET", "^/v3/hubs$");
    const std::string request = "GET /v3/hubs HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // Only the client's own time-out ends the read: nothing came, not even the connection's end.
    const TlsOutcome unanswered = TlsExchange (443, peer_.CaPath (), "127.0.0.1", request, 500ms);
    EXPECT_TRUE (unanswered.handshakeOk) << unanswered.error;
    EXPECT_EQ (unanswered.response, "");
    EXPECT_NE (unanswered.error.find ("read: "), std::string::npos) << unanswered.error;
    // The rule was for one request: the next one is answered (refused, without a token).
    EXPECT_EQ (peer_.Request ("GET", "/v3/hubs").status, 401);

    const rapidjson::Document requests = Json (peer_.Requests ());
    ASSERT_TRUE (requests.IsArray ());
    ASSERT_EQ (requests.Size (), 2u);
    EXPECT_TRUE (requests[0]["forced"].GetBool ());
    // The unanswered request is still logged as forced, with status 0 because no status was sent.
    EXPECT_EQ (requests[0]["status"].GetInt (), 0);
}

// The control route echoes each forced answer as the peer will give it: a dropped or unanswered
// connection sends no status, so none is echoed.
TEST_F (CloudPeerTest, TheForcedAnswersAreEchoedAsTheyWillBeGiven)
{
    struct Case {
        const char* rule;
        const char* kind;  // the member that names the answer
        int status;        // its status, 0 for none
    };
    // The cases are: an explicit 503; no status, which is echoed as 500; a dropped connection; and
    // a no-answer rule with times -1. For each, the control route answers 201 and echoes the rule.
    const Case cases[] = {
        {R"({"pathRegex":"^/a$","status":503})", "status", 503},
        {R"({"pathRegex":"^/b$"})", "status", 500},
        {R"({"pathRegex":"^/c$","dropConnection":true})", "dropConnection", 0},
        {R"({"pathRegex":"^/d$","noAnswer":true,"times":-1})", "noAnswer", 0},
    };
    for (const Case& c : cases) {
        const CloudResponse answer =
            peer_.Request ("POST", "/__control/fail", {{"Content-Type", "application/json"}}, c.rule);
        ASSERT_EQ (answer.status, 201) << c.rule << ": " << answer.body;
        const rapidjson::Document echoed = Json (answer.body);
        ASSERT_TRUE (echoed.IsObject ()) << c.rule;
        EXPECT_TRUE (echoed.HasMember (c.kind)) << c.rule;
        // "status" is present exactly when the forced answer will carry one, so the drop and
        // no-answer rules have none.
        EXPECT_EQ (echoed.HasMember ("status"), c.status != 0) << c.rule;
        if (c.status != 0 && echoed.HasMember ("status")) {
            EXPECT_EQ (echoed["status"].GetInt (), c.status) << c.rule;
        } else if (echoed.HasMember (c.kind)) {
            EXPECT_TRUE (echoed[c.kind].GetBool ()) << c.rule;
        }
    }
    // The listing returns the rules in the order they were added, so listed[i] is checked against
    // cases[i].
    const rapidjson::Document listed = Json (peer_.Request ("GET", "/__control/fail").body);
    ASSERT_TRUE (listed.IsArray ());
    ASSERT_EQ (listed.Size (), std::size (cases));
    for (rapidjson::SizeType i = 0; i < listed.Size (); ++i) {
        EXPECT_EQ (listed[i].HasMember ("status"), cases[i].status != 0) << cases[i].rule;
        EXPECT_TRUE (listed[i].HasMember (cases[i].kind)) << cases[i].rule;
    }
}

TEST_F (CloudPeerTest, MultipartUploadsAreParsedKeptAndServed)
{
    const std::string token = peer_.MintToken ("alice");
    const std::string boundary = "-----------------------------28947758029299";
    const std::string delimiter = "--" + boundary;
    // An 8x8 PNG is not needed: the service checks the signature and keeps the bytes as sent.
    const std::string png = std::string ("\x89PNG\r\n\x1a\n", 8) + std::string ("\0\x01\xff-data", 8);
    // Two parts are separated by "--" plus the boundary: a JSON part named viewpointInput, then
    // the image part with a file name. The body ends with the closing delimiter followed by "--".
    const std::string body =
        delimiter +
        "\r\nContent-Type: application/json\r\nContent-Disposition: form-data; name=\"viewpointInput\"\r\n\r\n" +
        R"({"ViewType":"ThreeD","ViewName":"{3D}","ManualLocation":{"X":1.5,"Y":2,"Z":0}})" + "\r\n" + delimiter +
        "\r\nContent-Disposition: form-data; name=\"viewpoint.png\"; filename=\"viewpoint.png\"\r\nContent-Type: "
        "image/png\r\n\r\n" +
        png + "\r\n" + delimiter + "--\r\n";
    const std::string path = "/v3/hubs/4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18/projects/101/Issues/5001/Viewpoints";
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"Authorization", "Bearer " + token}, {"Content-Type", "multipart/form-data; boundary=" + boundary}};

    const CloudResponse created = peer_.Request ("POST", path, headers, body);
    ASSERT_EQ (created.status, 201) << created.body;
    const rapidjson::Document viewpoint = Json (created.body);
    // ManualLocation's X of 1.5 comes back as the viewpoint's pinpoint position.
    EXPECT_EQ (viewpoint["Pinpoint"]["Position"]["X"].GetDouble (), 1.5);
    const std::string url = Text (viewpoint["Image"], "Url");
    ASSERT_EQ (url.rfind ("https://127.0.0.1/files/images/", 0), 0u) << url;
    const CloudResponse image = peer_.Request ("GET", url.substr (std::string ("https://127.0.0.1").size ()));
    EXPECT_EQ (image.status, 200);
    EXPECT_EQ (image.Header ("Content-Type"), "image/png");
    EXPECT_EQ (image.body, png);

    // The upload log keeps each part's name, file name (null when the part had none) and size.
    const rapidjson::Document uploads = Json (peer_.Uploads ());
    ASSERT_EQ (uploads.Size (), 1u);
    const auto& parts = uploads[0]["parts"];
    ASSERT_EQ (parts.Size (), 2u);
    EXPECT_STREQ (parts[0]["name"].GetString (), "viewpointInput");
    EXPECT_TRUE (parts[0]["fileName"].IsNull ());
    EXPECT_STREQ (parts[1]["fileName"].GetString (), "viewpoint.png");
    EXPECT_EQ (parts[1]["size"].GetUint (), png.size ());

    // Cutting 8 bytes removes the last four boundary characters and the closing "--\r\n", so the
    // body no longer ends with a complete closing delimiter. The peer answers 400 and the upload
    // log stays at one entry.
    const CloudResponse truncated = peer_.Request ("POST", path, headers, body.substr (0, body.size () - 8));
    EXPECT_EQ (truncated.status, 400) << truncated.body;
    EXPECT_EQ (Json (peer_.Uploads ()).Size (), 1u) << "a malformed body is not kept";
}

}  // namespace
