// The sign-in engine against the real OpenID provider of the cloud peer: discovery, the login
// address, the redirect through the add-on's listener, the code exchange, renewal and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "AuthPeerSupport.hpp"
#include "CloudPeer.hpp"
#include "GSException.hpp"
#include "LoopbackClient.hpp"
#include "SignedInSession.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/TlsTrust.hpp"

using namespace authtest;
using testsupport::BrowserOptions;
using testsupport::CloudPeer;
using testsupport::CloudPeerOptions;
using velmora::authentication::Authenticator;
using velmora::authentication::oauthConfig;
using velmora::authentication::Token;

namespace {

const char* const kDiscoveryFailure = "Failed to retrieve authentication information, oauth2 well known.. ";

// Sends a redirect target to the add-on's listener as a browser would; returns once answered
// (the listener answers after its handler has run).
int SendToListener (const std::string& target)
{
    const std::string response = testsupport::PlainExchange (
        2346, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:2346\r\nConnection: close\r\n\r\n");
    return testsupport::ParseHttpResponse (response).status;
}

// The path and query of an absolute address.
std::string TargetOf (const std::string& address)
{
    const size_t scheme = address.find ("://");
    const size_t slash = address.find_first_of ("/?", scheme == std::string::npos ? 0 : scheme + 3);
    if (slash == std::string::npos)
        return "/";
    const std::string rest = address.substr (slash);
    return rest[0] == '?' ? "/" + rest : rest;
}

std::string Bearer (const GS::Optional<Token>& token)
{
    return token.HasValue () ? token->bearerToken.Get ().ToUtf8 () : std::string ();
}

class AuthenticatorPeerTest : public ::testing::Test {
protected:
    void Start (const CloudPeerOptions& options = {}, const std::string& clientSecret = "")
    {
        peer = std::make_unique<CloudPeer> (options);
        session = std::make_unique<SignedInSession> (*peer, clientSecret);
        Engine ()->SetClock (clock.Function ());
        // Cases send redirects to the listener themselves: it binds on a thread of its own.
        ASSERT_TRUE (session->Listener ().Listening ()) << session->Listener ().StartError ();
    }

    static std::shared_ptr<Authenticator> Engine () { return Authenticator::getInstance (); }

    // Signs in and returns the token; fails the test when no token came.
    Token SignedIn ()
    {
        const bool ok = session->SignIn ();
        EXPECT_TRUE (ok) << session->LastBrowser ().output;
        const auto token = Engine ()->RetrieveToken ();
        EXPECT_TRUE (token.HasValue ());
        return token.HasValue () ? token.Get () : Token ();
    }

    int RestStatus (const std::string& accessToken) const
    {
        return peer->Request ("GET", "/v3/hubs", {{"Authorization", "Bearer " + accessToken}}).status;
    }

    // A way the token endpoint fails a renewal; refused: it answers that the grant is no good.
    struct RenewalFault {
        const char* name;
        std::function<void ()> arrange;
        bool refused = false;
        bool unanswered = false;
    };

    std::vector<RenewalFault> RenewalFaults () const
    {
        const char* const token = "^/connect/token$";
        return {
            {"connection dropped", [this, token] { DropNext (*peer, "POST", token); }},
            {"token endpoint 503",
             [this, token] { peer->Fail ("POST", token, 503, R"({"error":"temporarily_unavailable"})"); }},
            {"no answer", [this, token] { peer->NoAnswer ("POST", token); }, false, true},
            {"provider revoked the grant", [this] { peer->Request ("POST", "/__control/revoke"); }, true},
            {"token endpoint 400", [this, token] { peer->Fail ("POST", token, 400, R"({"error":"invalid_grant"})"); },
             true},
        };
    }

    // RetrieveToken with the fault's renewal; one nobody answers ends at a short network bound.
    static GS::Optional<Token> FailingRenewal (const RenewalFault& fault)
    {
        if (fault.unanswered)
            velmora::httpClient::tls::SetNetworkTimeout (std::chrono::seconds (2));
        const auto token = Engine ()->RetrieveToken ();
        velmora::httpClient::tls::SetNetworkTimeout (std::chrono::milliseconds (0));
        return token;
    }

    ManualClock clock;
    std::unique_ptr<CloudPeer> peer;
    std::unique_ptr<SignedInSession> session;  // destroyed first: the listener stops before the peer
};

// ---- discovery -----------------------------------------------------------------------------

TEST_F (AuthenticatorPeerTest, InitialiseReadsTheProvidersDiscoveryDocument)
{
    Start ();
    const auto gets = Recorded (*peer, "GET", "/.well-known/openid-configuration");
    ASSERT_EQ (gets.size (), 1u);
    // The authorization address comes from the document.
    const std::string url = Engine ()->GetLoginUrl ().ToUtf8 ();
    EXPECT_EQ (url.rfind ("https://127.0.0.1/connect/authorize?", 0), 0u) << url;
}

TEST_F (AuthenticatorPeerTest, InitialiseThrowsTheStartUpTextWhenTheDocumentIsNotServed)
{
    Start ();
    const oauthConfig config = oauthConfig::GenerateDefault ();
    const std::string path = "^/\\.well-known/openid-configuration$";
    struct Case {
        const char* name;
        std::function<void ()> arrange;
    };
    const std::vector<Case> cases = {
        {"404", [&] { peer->Fail ("GET", path, 404, R"({"error":"not_found"})"); }},
        // The status decides, even when the body is a discovery document.
        {"500 with a document",
         [&] { peer->Fail ("GET", path, 500, R"({"authorization_endpoint":"https://127.0.0.1/connect/authorize"})"); }},
        {"connection dropped", [&] { DropNext (*peer, "GET", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        c.arrange ();
        Authenticator fresh;
        try {
            fresh.Initialise (config);
            ADD_FAILURE () << "no exception";
        } catch (const GS::GSException& e) {
            EXPECT_STREQ (e.what (), kDiscoveryFailure);
        }
        EXPECT_TRUE (fresh.GetLoginUrl ().IsEmpty ()) << "no document, no login address";
    }

    // A failed second fetch keeps the document that the first one read.
    peer->Fail ("GET", path, 404);
    EXPECT_THROW (Engine ()->Initialise (config), GS::GSException);
    EXPECT_FALSE (Engine ()->GetLoginUrl ().IsEmpty ());

    // No provider at all.
    peer->Process ().Stop ();
    Authenticator fresh;
    try {
        fresh.Initialise (config);
        ADD_FAILURE () << "no exception";
    } catch (const GS::GSException& e) {
        EXPECT_STREQ (e.what (), kDiscoveryFailure);
    }
}

// ---- login address ---------------------------------------------------------------------------

TEST_F (AuthenticatorPeerTest, LoginAddressCarriesTheSevenPairsInOrderAndTheProviderAcceptsIt)
{
    Start ();
    const std::string url = Engine ()->GetLoginUrl ().ToUtf8 ();
    const Pairs pairs = QueryPairs (url);
    EXPECT_EQ (Names (pairs), (std::vector<std::string> {"response_type", "scope", "redirect_uri", "client_id", "state",
                                                         "code_challenge", "code_challenge_method"}));
    EXPECT_EQ (Value (pairs, "response_type"), "code");
    EXPECT_EQ (Value (pairs, "scope"), "offline_access Corvanta_Api openid");
    EXPECT_NE (url.find ("scope=offline_access%20Corvanta_Api%20openid&"), std::string::npos) << url;
    EXPECT_EQ (Value (pairs, "redirect_uri"), "http://127.0.0.1:2346");
    EXPECT_EQ (Value (pairs, "client_id"), peer->ClientId ());
    const std::string state = Value (pairs, "state");
    EXPECT_TRUE (
        std::regex_match (state, std::regex ("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << state;
    EXPECT_TRUE (std::regex_match (Value (pairs, "code_challenge"), std::regex ("[A-Za-z0-9_-]{43}")));
    EXPECT_EQ (Value (pairs, "code_challenge_method"), "S256");

    // Each address has its own state and challenge.
    const Pairs other = QueryPairs (Engine ()->GetLoginUrl ().ToUtf8 ());
    EXPECT_NE (Value (other, "state"), state);
    EXPECT_NE (Value (other, "code_challenge"), Value (pairs, "code_challenge"));

    // The provider takes the request (PKCE S256 is required there) and redirects with a code.
    const auto browser = peer->RunBrowser (url, [] {
        BrowserOptions o;
        o.printOnly = true;
        return o;
    }());
    EXPECT_EQ (browser.exitCode, 0) << browser.output;
    EXPECT_TRUE (browser.Value ("CODE").has_value ()) << browser.output;
    EXPECT_FALSE (browser.Value ("AUTHORIZATION_ERROR").has_value ()) << browser.output;
    EXPECT_EQ (browser.Value ("STATE").value_or (""), state);
    EXPECT_EQ (browser.Value ("REDIRECT").value_or ("").rfind ("http://127.0.0.1:2346", 0), 0u) << browser.output;
}

// ---- redirect and code exchange ----------------------------------------------------------------

TEST_F (AuthenticatorPeerTest, RedirectExchangesTheCodeAsAPublicPkceClient)
{
    Start ();
    const std::string url = Engine ()->GetLoginUrl ().ToUtf8 ();
    const GSTime before = clock.Now ();
    session->Browse (url);
    ASSERT_EQ (session->Listener ().Results (), std::vector<bool> {true}) << session->LastBrowser ().output;

    const auto token = Engine ()->RetrieveToken ();
    ASSERT_TRUE (token.HasValue ());
    EXPECT_FALSE (token->bearerToken.Get ().IsEmpty ());
    EXPECT_FALSE (token->refreshToken.Get ().IsEmpty ());
    // The provider's access token lifetime (60 s) from the request, less the quarter renewed early.
    EXPECT_EQ (token->validity.Get (), before + 45);
    EXPECT_EQ (RestStatus (Bearer (token)), 200);

    const auto exchanges = TokenRequests (*peer);
    ASSERT_EQ (exchanges.size (), 1u);
    const Pairs form = DecodePairs (exchanges[0].body);
    EXPECT_EQ (Names (form),
               (std::vector<std::string> {"code", "client_id", "redirect_uri", "grant_type", "code_verifier"}));
    EXPECT_FALSE (Has (form, "client_secret")) << "a public client sends no secret";
    EXPECT_EQ (Value (form, "code"), session->LastBrowser ().Value ("CODE").value_or ("?"));
    EXPECT_EQ (Value (form, "client_id"), peer->ClientId ());
    EXPECT_EQ (Value (form, "redirect_uri"), "http://127.0.0.1:2346");
    EXPECT_EQ (Value (form, "grant_type"), "authorization_code");
    const std::string verifier = Value (form, "code_verifier");
    EXPECT_TRUE (std::regex_match (verifier, std::regex ("[A-Za-z0-9_-]{43}"))) << verifier;
    EXPECT_EQ (S256 (verifier), Value (QueryPairs (url), "code_challenge"));
}

TEST_F (AuthenticatorPeerTest, ConfidentialClientSendsItsSecretOnExchangeAndRenewal)
{
    CloudPeerOptions options;
    options.clientSecret = "Kx7pQ2mZ9vR4tW8yB3nL6cF1hJ5sD0gA";
    Start (options, options.clientSecret);
    const Token first = SignedIn ();
    clock.Set (first.validity.Get ());
    const auto renewed = Engine ()->RetrieveToken ();
    ASSERT_TRUE (renewed.HasValue ());
    EXPECT_NE (Bearer (renewed), first.bearerToken.Get ().ToUtf8 ());

    const auto requests = TokenRequests (*peer);
    ASSERT_EQ (requests.size (), 2u);
    for (const auto& r : requests) {
        const Pairs form = DecodePairs (r.body);
        EXPECT_EQ (Value (form, "client_secret"), options.clientSecret) << r.body.substr (0, 40);
        EXPECT_EQ (r.status, 200);
    }
    EXPECT_EQ (Names (DecodePairs (requests[1].body)),
               (std::vector<std::string> {"refresh_token", "client_id", "grant_type", "client_secret"}));
}

TEST_F (AuthenticatorPeerTest, RedirectIsAcceptedOnlyWithThePendingStateAndOnlyOnce)
{
    Start ();
    const std::string url = Engine ()->GetLoginUrl ().ToUtf8 ();
    const auto browser = peer->RunBrowser (url, [] {
        BrowserOptions o;
        o.printOnly = true;
        return o;
    }());
    ASSERT_EQ (browser.exitCode, 0) << browser.output;
    const std::string code = browser.Value ("CODE").value_or ("");
    const std::string state = browser.Value ("STATE").value_or ("");
    ASSERT_FALSE (code.empty ());
    std::string flipped = state;
    for (char& c : flipped)
        c = static_cast<char> (std::isupper (static_cast<unsigned char> (c)) ? std::tolower (c) : std::toupper (c));

    const std::vector<std::pair<const char*, std::string>> refused = {
        {"state with a letter more", "/?code=" + code + "&state=" + state + "x"},
        {"state in other letter case", "/?code=" + code + "&state=" + flipped},
        {"no state", "/?code=" + code},
        {"empty state", "/?code=" + code + "&state="},
        {"first state value wrong", "/?code=" + code + "&state=0&state=" + state},
        {"no query", "/favicon.ico"},
    };
    for (const auto& [name, target] : refused) {
        SCOPED_TRACE (name);
        EXPECT_EQ (SendToListener (target), 200);  // the page is served whatever the handler found
        EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
    }
    EXPECT_TRUE (TokenRequests (*peer).empty ()) << "a refused redirect makes no exchange";

    // The refusals left the pending request alone: the real redirect still signs in.
    const std::string genuine = TargetOf (browser.Value ("REDIRECT").value_or (""));
    EXPECT_EQ (SendToListener (genuine), 200);
    const auto token = Engine ()->RetrieveToken ();
    ASSERT_TRUE (token.HasValue ());

    // The same redirect again (a reload, a replay): refused, and the token stays.
    EXPECT_EQ (SendToListener (genuine), 200);
    EXPECT_EQ (session->Listener ().Results ().back (), false);
    EXPECT_EQ (Bearer (Engine ()->RetrieveToken ()), Bearer (token));
    EXPECT_EQ (TokenRequests (*peer).size (), 1u);
    EXPECT_EQ (RestStatus (Bearer (token)), 200) << "the provider did not see the code twice";
}

TEST_F (AuthenticatorPeerTest, BrowserReplayOfTheRedirectKeepsTheFirstToken)
{
    Start ();
    BrowserOptions options;
    options.replay = true;
    ASSERT_TRUE (session->SignIn (options)) << session->LastBrowser ().output;
    EXPECT_EQ (session->Listener ().Results (), (std::vector<bool> {true, false}));
    const auto token = Engine ()->RetrieveToken ();
    ASSERT_TRUE (token.HasValue ());
    EXPECT_EQ (TokenRequests (*peer).size (), 1u);
    EXPECT_EQ (RestStatus (Bearer (token)), 200);
}

TEST_F (AuthenticatorPeerTest, RedirectOfAnEarlierLoginAddressIsRefused)
{
    Start ();
    const std::string first = Engine ()->GetLoginUrl ().ToUtf8 ();
    const std::string second = Engine ()->GetLoginUrl ().ToUtf8 ();
    session->Browse (first);
    EXPECT_EQ (session->Listener ().Results (), std::vector<bool> {false});
    EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
    session->Browse (second);
    EXPECT_EQ (session->Listener ().Results (), (std::vector<bool> {false, true}));
    EXPECT_TRUE (Engine ()->RetrieveToken ().HasValue ());
}

TEST_F (AuthenticatorPeerTest, RefusedExchangeGivesNoToken)
{
    Start ();
    struct Case {
        const char* name;
        BrowserOptions options;
        std::function<void ()> arrange;
    };
    std::vector<Case> cases;
    cases.push_back ({"redirect without code",
                      [] {
                          BrowserOptions o;
                          o.dropCode = true;
                          return o;
                      }(),
                      [] {}});
    cases.push_back ({"user denied consent",
                      [] {
                          BrowserOptions o;
                          o.deny = true;
                          return o;
                      }(),
                      [] {}});
    cases.push_back ({"token endpoint 500", {}, [&] {
                          peer->Fail ("POST", "^/connect/token$", 500,
                                      R"({"access_token":"x","refresh_token":"y","expires_in":60})");
                      }});
    cases.push_back ({"connection dropped", {}, [&] { DropNext (*peer, "POST", "^/connect/token$"); }});
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        c.arrange ();
        EXPECT_FALSE (session->SignIn (c.options)) << session->LastBrowser ().output;
        EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
    }
}

// ---- token answers ------------------------------------------------------------------------------

// The exchange answered by a forced reply: what counts as a token.
TEST_F (AuthenticatorPeerTest, TokenAnswerNeedsAnAccessTokenAndALifetime)
{
    Start ();
    struct Case {
        const char* name;
        std::string body;
        bool token;
    };
    const std::vector<Case> cases = {
        {"complete", R"({"access_token":"a1","refresh_token":"r1","expires_in":120})", true},
        {"no refresh token", R"({"access_token":"a2","expires_in":120})", true},
        {"no access token", R"({"refresh_token":"r3","expires_in":120})", false},
        {"empty access token", R"({"access_token":"","refresh_token":"r4","expires_in":120})", false},
        {"no lifetime", R"({"access_token":"a5","refresh_token":"r5"})", false},
        {"lifetime as text", R"({"access_token":"a6","refresh_token":"r6","expires_in":"120"})", false},
        {"negative lifetime", R"({"access_token":"a7","refresh_token":"r7","expires_in":-5})", false},
        {"not JSON", R"("<html>ok</html>")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        Engine ()->ReleaseToken ();
        peer->Fail ("POST", "^/connect/token$", 200, c.body);
        EXPECT_EQ (session->SignIn (), c.token) << session->LastBrowser ().output;
        const auto token = Engine ()->RetrieveToken ();
        ASSERT_EQ (token.HasValue (), c.token);
        if (c.token) {
            EXPECT_EQ (token->validity.Get (), clock.Now () + 90);  // 120 s less 30 s
            EXPECT_TRUE (token->refreshToken.HasValue ());
        }
    }
}

TEST_F (AuthenticatorPeerTest, ValidityDoesNotWrapAroundTheHostTime)
{
    Start ();
    clock.Set (INT_MAX - 100);
    // 2^32 + 5 seconds: its low 32 bits added in 32-bit arithmetic would give a time in the past.
    peer->Fail ("POST", "^/connect/token$", 200, R"({"access_token":"a","refresh_token":"r","expires_in":4294967301})");
    ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
    auto token = Engine ()->RetrieveToken ();
    ASSERT_TRUE (token.HasValue ());
    EXPECT_EQ (token->validity.Get (), INT_MAX);
    EXPECT_EQ (Bearer (token), "a") << "still valid: no renewal";
    EXPECT_EQ (TokenRequests (*peer).size (), 1u);

    // A lifetime that passes the end of the host time also stops there.
    Engine ()->ReleaseToken ();
    peer->Fail ("POST", "^/connect/token$", 200, R"({"access_token":"b","refresh_token":"r","expires_in":1000})");
    ASSERT_TRUE (session->SignIn ());
    token = Engine ()->RetrieveToken ();
    ASSERT_TRUE (token.HasValue ());
    EXPECT_EQ (token->validity.Get (), INT_MAX);

    // The longest lifetime a provider can send, now: the end of the host time, and no renewal
    // before every request (its sum with the time overflowed 64 bits).
    Engine ()->ReleaseToken ();
    clock.Set (TIGetTime ());
    const size_t before = TokenRequests (*peer).size ();
    // As text: the peer would read a JSON value as a double and write 9223372036854776000.
    peer->Fail (
        "POST", "^/connect/token$", 200,
        testsupport::JsonQuote (R"({"access_token":"c","refresh_token":"r","expires_in":9223372036854775807})"));
    ASSERT_TRUE (session->SignIn ());
    for (int query = 0; query < 3; ++query) {
        token = Engine ()->RetrieveToken ();
        ASSERT_TRUE (token.HasValue ());
        EXPECT_EQ (token->validity.Get (), INT_MAX);
        EXPECT_EQ (Bearer (token), "c");
    }
    EXPECT_EQ (TokenRequests (*peer).size (), before + 1) << "the sign-in's exchange only";
}

// ---- renewal --------------------------------------------------------------------------------------

TEST_F (AuthenticatorPeerTest, ExpiredTokenIsRenewedFromTheSecondOfItsValidity)
{
    Start ();
    const Token first = SignedIn ();
    clock.Set (first.validity.Get () - 1);
    EXPECT_EQ (Bearer (Engine ()->RetrieveToken ()), first.bearerToken.Get ().ToUtf8 ());
    EXPECT_EQ (TokenRequests (*peer).size (), 1u) << "a valid token is not renewed";

    clock.Set (first.validity.Get ());
    const auto renewed = Engine ()->RetrieveToken ();
    ASSERT_TRUE (renewed.HasValue ());
    EXPECT_NE (Bearer (renewed), first.bearerToken.Get ().ToUtf8 ());
    EXPECT_NE (renewed->refreshToken.Get (), first.refreshToken.Get ()) << "the provider rotates a public client's";
    EXPECT_EQ (renewed->validity.Get (), clock.Now () + 45);  // 60 s less 15 s
    EXPECT_EQ (RestStatus (Bearer (renewed)), 200);

    const auto requests = TokenRequests (*peer);
    ASSERT_EQ (requests.size (), 2u);
    const Pairs form = DecodePairs (requests[1].body);
    EXPECT_EQ (Names (form), (std::vector<std::string> {"refresh_token", "client_id", "grant_type"}));
    EXPECT_EQ (Value (form, "refresh_token"), first.refreshToken.Get ().ToUtf8 ());
    EXPECT_EQ (Value (form, "grant_type"), "refresh_token");

    // The renewed token is kept: no further request while it is valid.
    EXPECT_EQ (Bearer (Engine ()->RetrieveToken ()), Bearer (renewed));
    EXPECT_EQ (TokenRequests (*peer).size (), 2u);
}

// The provider counts a token's lifetime from when it issued the token, so the add-on counts from
// when it asked: an answer that took long to arrive has used up part of the lifetime already.
TEST_F (AuthenticatorPeerTest, LifetimeCountsFromTheRenewalRequestNotFromItsLateAnswer)
{
    Start ();
    const Token first = SignedIn ();
    const GSTime start = first.validity.Get ();
    const std::size_t asked = TokenRequests (*peer).size ();
    // The clock reads 10 s later once the provider has the renewal request: its answer took that long.
    const CloudPeer* provider = peer.get ();
    Engine ()->SetClock (
        [provider, asked, start] { return TokenRequests (*provider).size () > asked ? start + 10 : start; });
    const auto renewed = Engine ()->RetrieveToken ();
    Engine ()->SetClock (clock.Function ());
    ASSERT_TRUE (renewed.HasValue ());
    EXPECT_NE (Bearer (renewed), first.bearerToken.Get ().ToUtf8 ());
    EXPECT_EQ (renewed->validity.Get (), start + 45) << "60 s from the request, less 15 s renewed early";
    EXPECT_EQ (TokenRequests (*peer).size (), asked + 1);
}

// With the host clock and a provider that issues one-second access tokens.
TEST_F (AuthenticatorPeerTest, ShortLivedTokenIsRenewedOnTheHostClock)
{
    CloudPeerOptions options;
    options.accessTtlSeconds = 1;
    Start (options);
    Engine ()->SetClock ([] { return TIGetTime (); });
    const Token first = SignedIn ();
    EXPECT_LE (first.validity.Get (), TIGetTime () + 1);
    // On a loaded machine the one-second token may already have been renewed while signing in, so
    // count from here: waiting out this token's validity must cost exactly one more renewal.
    const std::size_t before = TokenRequests (*peer).size ();
    while (TIGetTime () < first.validity.Get ())
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const auto renewed = Engine ()->RetrieveToken ();
    ASSERT_TRUE (renewed.HasValue ());
    EXPECT_NE (Bearer (renewed), first.bearerToken.Get ().ToUtf8 ());
    EXPECT_EQ (TokenRequests (*peer).size (), before + 1);
}

// With the host clock and a provider that issues four-second access tokens: every token handed out
// still lives at the service for a quarter of its lifetime (1 s), however late the provider's
// answer came, so a request started with it is not refused on its way. Handing one out in its
// last moments failed whatever page call's request then arrived after the end, on a busy machine.
TEST_F (AuthenticatorPeerTest, TokenHandedOutOutlivesItsRequestsJourney)
{
    CloudPeerOptions options;
    options.accessTtlSeconds = 4;
    Start (options);
    Engine ()->SetClock ([] { return TIGetTime (); });
    SignedIn ();
    const auto unixNow = [] {
        return std::chrono::duration<double> (std::chrono::system_clock::now ().time_since_epoch ()).count ();
    };
    std::string current;
    double serviceEnd = 0;  // the provider's end of the current token
    double shortest = 1e9;  // the least time a token handed out had left at the service, in seconds
    int tokens = 0;
    // Each token's whole validity is walked through in steps of 0.1 s, up to its renewal.
    const auto bound = std::chrono::steady_clock::now () + std::chrono::seconds (60);
    while (tokens < 3 && std::chrono::steady_clock::now () < bound) {
        const double asked = unixNow ();
        const std::string token = Bearer (Engine ()->RetrieveToken ());
        ASSERT_FALSE (token.empty ()) << "signed out";
        if (token != current) {
            current = token;
            ++tokens;
            serviceEnd = NewestAccessTokenEnd (*peer);
        }
        shortest = std::min (shortest, serviceEnd - asked);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    EXPECT_EQ (tokens, 3) << "two renewals within the bound";
    EXPECT_GE (shortest, 1.0) << "a token was handed out with less than a quarter of its lifetime left";
}

TEST_F (AuthenticatorPeerTest, RenewalAnswerWithoutRefreshTokenKeepsTheOldOne)
{
    CloudPeerOptions options;
    options.rotateRefreshTokens = "never";
    Start (options);
    const Token first = SignedIn ();
    peer->Fail ("POST", "^/connect/token$", 200, R"({"access_token":"forced","expires_in":60,"token_type":"Bearer"})");
    clock.Set (first.validity.Get ());
    const auto renewed = Engine ()->RetrieveToken ();
    ASSERT_TRUE (renewed.HasValue ());
    EXPECT_EQ (Bearer (renewed), "forced");
    EXPECT_EQ (renewed->refreshToken.Get (), first.refreshToken.Get ());

    // The kept refresh token still renews at the provider.
    clock.Set (renewed->validity.Get ());
    const auto again = Engine ()->RetrieveToken ();
    ASSERT_TRUE (again.HasValue ());
    EXPECT_EQ (RestStatus (Bearer (again)), 200);
    EXPECT_EQ (Value (DecodePairs (TokenRequests (*peer).back ().body), "refresh_token"),
               first.refreshToken.Get ().ToUtf8 ());
}

// A renewal that fails within the token's renewal margin keeps the token, which the provider still
// holds valid: the next request carries it and is served, and the renewal is tried again 5 s
// later. A refusal by the provider signs out at once: the grant is over.
TEST_F (AuthenticatorPeerTest, EarlyRenewalThatFailsKeepsTheTokenWhileItLives)
{
    Start ();
    for (const RenewalFault& fault : RenewalFaults ()) {
        SCOPED_TRACE (fault.name);
        clock.Set (TIGetTime ());
        const Token token = SignedIn ();
        const std::string held = token.bearerToken.Get ().ToUtf8 ();
        fault.arrange ();
        clock.Set (token.validity.Get ());  // 15 s before the provider's end
        const size_t before = TokenRequests (*peer).size ();
        const auto kept = FailingRenewal (fault);
        EXPECT_EQ (TokenRequests (*peer).size (), before + 1);
        if (fault.refused) {
            EXPECT_FALSE (kept.HasValue ());
            continue;
        }
        EXPECT_EQ (Bearer (kept), held);
        if (Bearer (kept) != held)
            continue;  // the rest needs the kept token; the next fault is tried all the same
        EXPECT_EQ (RestStatus (held), 200) << "the service still takes the token";

        // A pause before the next try, so that a provider that is down costs not every request a renewal.
        clock.Set (token.validity.Get () + 4);
        EXPECT_EQ (Bearer (Engine ()->RetrieveToken ()), held);
        EXPECT_EQ (TokenRequests (*peer).size (), before + 1);

        clock.Set (token.validity.Get () + 5);
        const auto renewed = Engine ()->RetrieveToken ();
        ASSERT_TRUE (renewed.HasValue ());
        EXPECT_NE (Bearer (renewed), held);
        EXPECT_EQ (RestStatus (Bearer (renewed)), 200);
        EXPECT_EQ (TokenRequests (*peer).size (), before + 2);
        EXPECT_EQ (Value (DecodePairs (TokenRequests (*peer).back ().body), "refresh_token"),
                   token.refreshToken.Get ().ToUtf8 ())
            << "the kept refresh token renews";
    }
}

// From the token's end on, the service refuses it: whatever failed, a failed renewal signs out.
TEST_F (AuthenticatorPeerTest, FailedRenewalAtTheTokensEndSignsOutWithoutFurtherRequests)
{
    Start ();
    std::vector<RenewalFault> faults = RenewalFaults ();
    faults.push_back ({"answer without access token", [&] {
                           peer->Fail ("POST", "^/connect/token$", 200, R"({"refresh_token":"r","expires_in":60})");
                       }});
    for (const RenewalFault& fault : faults) {
        SCOPED_TRACE (fault.name);
        clock.Set (TIGetTime ());
        const Token token = SignedIn ();
        fault.arrange ();
        clock.Set (token.validity.Get () + 15);  // the provider's end: 60 s from the request
        const size_t before = TokenRequests (*peer).size ();
        EXPECT_FALSE (FailingRenewal (fault).HasValue ());
        EXPECT_EQ (TokenRequests (*peer).size (), before + 1);
        EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
        EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
        EXPECT_EQ (TokenRequests (*peer).size (), before + 1) << "signed out: nothing left to renew";
    }

    // A token kept after a failed early renewal goes when the renewal fails again at its end.
    clock.Set (TIGetTime ());
    const Token token = SignedIn ();
    const size_t before = TokenRequests (*peer).size ();
    peer->Fail ("POST", "^/connect/token$", 503, R"({"error":"temporarily_unavailable"})", 2);
    clock.Set (token.validity.Get ());
    EXPECT_EQ (Bearer (Engine ()->RetrieveToken ()), token.bearerToken.Get ().ToUtf8 ());
    clock.Set (token.validity.Get () + 15);
    EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
    EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
    EXPECT_EQ (TokenRequests (*peer).size (), before + 2) << "two renewals, then nothing left to renew";
}

// Renewal under the lock: threads that find the token expired at the same time share one
// renewal. Two renewals with one rotating refresh token would make the provider revoke the grant.
TEST_F (AuthenticatorPeerTest, ConcurrentQueriesShareOneRenewal)
{
    Start ();
    const Token first = SignedIn ();
    clock.Set (first.validity.Get ());
    std::vector<std::string> seen (6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size (); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = Bearer (Authenticator::getInstance ()->RetrieveToken ()); });
    for (auto& t : threads)
        t.join ();
    for (const auto& bearer : seen) {
        EXPECT_FALSE (bearer.empty ());
        EXPECT_EQ (bearer, seen[0]);
    }
    EXPECT_EQ (TokenRequests (*peer).size (), 2u);
    EXPECT_EQ (RestStatus (seen[0]), 200);
}

TEST_F (AuthenticatorPeerTest, ReleaseForgetsTheTokenAndKeepsThePendingRequest)
{
    Start ();
    SignedIn ();
    const std::string url = Engine ()->GetLoginUrl ().ToUtf8 ();
    Engine ()->ReleaseToken ();
    EXPECT_FALSE (Engine ()->RetrieveToken ().HasValue ());
    EXPECT_TRUE (Engine ()->RetrieveIdToken ().IsEmpty ());
    session->Browse (url);
    EXPECT_EQ (session->Listener ().Results ().back (), true);
    EXPECT_TRUE (Engine ()->RetrieveToken ().HasValue ());
}

// ---- what the add-on writes ----------------------------------------------------------------------

TEST_F (AuthenticatorPeerTest, NoTokenCodeOrVerifierReachesTheOutput)
{
    Start ();
    const std::string url = Engine ()->GetLoginUrl ().ToUtf8 ();
    testing::internal::CaptureStdout ();
    testing::internal::CaptureStderr ();
    session->Browse (url);
    const auto token = Engine ()->RetrieveToken ();
    clock.Set (token.HasValue () ? token->validity.Get () : 0);
    const auto renewed = Engine ()->RetrieveToken ();
    const std::string idToken = Engine ()->RetrieveIdToken ().ToUtf8 ();
    const std::string out = testing::internal::GetCapturedStdout () + testing::internal::GetCapturedStderr ();
    ASSERT_TRUE (token.HasValue ());
    ASSERT_TRUE (renewed.HasValue ());

    const auto requests = TokenRequests (*peer);
    ASSERT_EQ (requests.size (), 2u);
    const std::vector<std::pair<const char*, std::string>> secrets = {
        {"code", session->LastBrowser ().Value ("CODE").value_or ("")},
        {"verifier", Value (DecodePairs (requests[0].body), "code_verifier")},
        {"access token", Bearer (token)},
        {"refresh token", token->refreshToken.Get ().ToUtf8 ()},
        {"renewed access token", Bearer (renewed)},
        {"renewed refresh token", renewed->refreshToken.Get ().ToUtf8 ()},
        {"ID token", idToken},
    };
    for (const auto& [name, value] : secrets) {
        ASSERT_GE (value.size (), 16u) << name;
        EXPECT_EQ (out.find (value), std::string::npos) << name << " appears in the output";
    }
}

}  // namespace
