// The sign-in facade against the real OpenID provider: queries over the engine's token and
// sign-out at the provider's end-session endpoint.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <strings.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AuthPeerSupport.hpp"
#include "CloudPeer.hpp"
#include "SignedInSession.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"

using namespace authtest;
using testsupport::CloudPeer;
using velmora::authentication::Authenticator;
using velmora::services::authentication::CorvantaAuthenticator;

namespace {

// Tests match recorded GETs against this path and compare whole targets with "?id_token_hint="
// appended, so an empty hint shows as exactly that suffix.
const std::string kEndSession = "/connect/endsession";

// The payload of a JWT (the middle part), base64url-decoded.
std::string JwtPayload (const std::string& jwt)
{
    // The header, payload and signature are split by the first two dots; without both, the
    // function gives an empty string rather than a partial decode.
    const size_t a = jwt.find ('.');
    const size_t b = jwt.find ('.', a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return std::string ();
    std::string part = jwt.substr (a + 1, b - a - 1);
    // JWTs use the base64url alphabet, and EVP_DecodeBlock knows only the standard one, so '-' and
    // '_' are mapped back to '+' and '/'.
    for (char& c : part) {
        if (c == '-')
            c = '+';
        if (c == '_')
            c = '/';
    }
    // JWTs drop base64 padding, but EVP_DecodeBlock needs a length that is a multiple of 4: a
    // 22-character payload gets two '='.
    while (part.size () % 4 != 0)
        part += '=';
    std::string out (part.size (), '\0');
    const int n =
        EVP_DecodeBlock (reinterpret_cast<unsigned char*> (&out[0]),
                         reinterpret_cast<const unsigned char*> (part.data ()), static_cast<int> (part.size ()));
    // EVP_DecodeBlock counts whole 3-byte groups, so padded input can leave NUL bytes at the end;
    // callers only search the text, which those bytes do not disturb. A negative count (bad input)
    // gives an empty string.
    out.resize (n > 0 ? static_cast<size_t> (n) : 0);
    return out;
}

// Header names are compared without regard to case, as HTTP treats them.
bool HasHeader (const RecordedRequest& r, const std::string& name)
{
    for (const auto& h : r.headers) {
        if (strcasecmp (h.first.c_str (), name.c_str ()) == 0)
            return true;
    }
    return false;
}

// Each case starts its own peer and browser session. The engine is a process-wide singleton, so
// its clock is replaced in every SetUp; token lifetimes then move only when a test sets the clock.
class FacadePeerTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        peer = std::make_unique<CloudPeer> ();
        session = std::make_unique<SignedInSession> (*peer);
        Authenticator::getInstance ()->SetClock (clock.Function ());
    }

    // A failed sign-in prints the browser's output. Because this is a helper, the assertion ends
    // only the helper and not the calling test.
    void SignIn () { ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output; }

    static std::shared_ptr<CorvantaAuthenticator> Facade () { return CorvantaAuthenticator::getInstance (); }

    // The signed-out state as the four facade queries see it: not authenticated, both tokens empty
    // and no expiration.
    void ExpectSignedOut ()
    {
        EXPECT_FALSE (Facade ()->IsAuthenticated ());
        EXPECT_TRUE (Facade ()->getToken ().IsEmpty ());
        EXPECT_TRUE (Facade ()->getRefreshToken ().IsEmpty ());
        EXPECT_FALSE (Facade ()->getTokenExpiration ().HasValue ());
    }

    ManualClock clock;
    std::unique_ptr<CloudPeer> peer;
    std::unique_ptr<SignedInSession> session;
};

// Even without a session, Logout makes exactly one end-session call with an empty hint and never
// touches the token endpoint.
TEST_F (FacadePeerTest, WithoutSignInQueriesAreEmptyAndSignOutSendsAnEmptyHint)
{
    ExpectSignedOut ();
    EXPECT_TRUE (Facade ()->Logout ()) << "the provider answers 200 to an end session without a hint";
    const auto calls = Recorded (*peer, "GET", kEndSession);
    ASSERT_EQ (calls.size (), 1u);
    EXPECT_EQ (calls[0].target, kEndSession + "?id_token_hint=");
    EXPECT_TRUE (TokenRequests (*peer).empty ());
}

TEST_F (FacadePeerTest, QueriesGiveTheEnginesToken)
{
    SignIn ();
    const auto token = Authenticator::getInstance ()->RetrieveToken ();
    ASSERT_TRUE (token.HasValue ());
    EXPECT_TRUE (Facade ()->IsAuthenticated ());
    EXPECT_EQ (Facade ()->getToken (), token->bearerToken.Get ());
    EXPECT_EQ (Facade ()->getRefreshToken (), token->refreshToken.Get ());
    ASSERT_TRUE (Facade ()->getTokenExpiration ().HasValue ());
    // The provider's 60 s less the quarter the token is renewed early.
    EXPECT_EQ (Facade ()->getTokenExpiration ().Get (), clock.Now () + 45);
    // The token the facade hands out is one the peer's API accepts.
    EXPECT_EQ (
        peer->Request ("GET", "/v3/hubs", {{"Authorization", "Bearer " + Facade ()->getToken ().ToUtf8 ()}}).status,
        200);
}

TEST_F (FacadePeerTest, QueriesRenewAnExpiredToken)
{
    SignIn ();
    const GS::UniString first = Facade ()->getToken ();
    const int validity = Facade ()->getTokenExpiration ().Get ();
    // Setting the clock to exactly the expiration makes the token count as expired, so the next
    // query renews it.
    clock.Set (validity);
    const GS::UniString renewed = Facade ()->getToken ();
    EXPECT_FALSE (renewed.IsEmpty ());
    EXPECT_NE (renewed, first);
    // The new expiration is counted from the renewal time: validity + 45.
    EXPECT_EQ (Facade ()->getTokenExpiration ().Get (), validity + 45);
    EXPECT_TRUE (Facade ()->IsAuthenticated ());
    // Two token requests: the one from sign-in and the renewal.
    EXPECT_EQ (TokenRequests (*peer).size (), 2u);

    // A failed renewal signs out.
    clock.Set (validity + 45);
    // Revoking at the peer makes the next renewal fail. The queries in ExpectSignedOut then
    // trigger that single failed renewal (the third token request), after which the tokens are
    // gone and no further renewal is tried.
    peer->Request ("POST", "/__control/revoke");
    ExpectSignedOut ();
    EXPECT_EQ (TokenRequests (*peer).size (), 3u);
}

TEST_F (FacadePeerTest, SignOutSendsTheIdTokenAsHintAndForgetsTheTokens)
{
    SignIn ();
    const std::string accessToken = Facade ()->getToken ().ToUtf8 ();
    EXPECT_TRUE (Facade ()->Logout ()) << "the provider accepted the hint";
    ExpectSignedOut ();

    const auto calls = Recorded (*peer, "GET", kEndSession);
    ASSERT_EQ (calls.size (), 1u);
    EXPECT_EQ (calls[0].status, 200);
    // The hint is the ID token, not the access token; its payload names the peer's client id as
    // audience.
    const std::string hint = Value (QueryPairs (calls[0].target), "id_token_hint");
    EXPECT_NE (hint, accessToken);
    const std::string payload = JwtPayload (hint);
    EXPECT_NE (payload.find ("\"aud\":\"" + peer->ClientId () + "\""), std::string::npos) << payload;
    // End session is a plain browser-style GET that carries no bearer token.
    EXPECT_FALSE (HasHeader (calls[0], "Authorization"));
    EXPECT_TRUE (TokenRequests (*peer).size () == 1u) << "a valid token is not renewed before sign-out";
}

TEST_F (FacadePeerTest, SignOutWithAnExpiredTokenRenewsFirst)
{
    SignIn ();
    clock.Set (Facade ()->getTokenExpiration ().Get ());
    EXPECT_TRUE (Facade ()->Logout ());
    const auto all = Recorded (*peer);
    ASSERT_GE (all.size (), 2u);
    // The last two requests show the renewal happening right before the end-session call, so the
    // hint comes from the fresh tokens.
    EXPECT_EQ (all[all.size () - 2].path, "/connect/token");
    EXPECT_EQ (all.back ().path, kEndSession);
    EXPECT_FALSE (Value (QueryPairs (all.back ().target), "id_token_hint").empty ());
    ExpectSignedOut ();
}

TEST_F (FacadePeerTest, SignOutWhoseRenewalFailsSendsAnEmptyHint)
{
    SignIn ();
    clock.Set (Facade ()->getTokenExpiration ().Get ());
    // With renewal refused, the expired ID token is not sent; the hint is left empty and Logout
    // still succeeds because the provider accepts that.
    peer->Fail ("POST", "^/connect/token$", 400, R"({"error":"invalid_grant"})");
    EXPECT_TRUE (Facade ()->Logout ());
    const auto calls = Recorded (*peer, "GET", kEndSession);
    ASSERT_EQ (calls.size (), 1u);
    EXPECT_EQ (calls[0].target, kEndSession + "?id_token_hint=");
}

TEST_F (FacadePeerTest, RefusedOrFailedSignOutStillForgetsTheTokens)
{
    struct Case {
        const char* name;
        std::function<void ()> arrange;
    };
    const std::vector<Case> cases = {
        {"500", [&] { peer->Fail ("GET", "^/connect/endsession$", 500, R"({"error":"server_error"})"); }},
        {"connection dropped", [&] { DropNext (*peer, "GET", "^/connect/endsession$"); }},
    };
    // Each case signs in again, because the previous Logout has already forgotten the tokens.
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        SignIn ();
        c.arrange ();
        // A refused or dropped end-session call makes Logout report failure, yet the local tokens
        // are cleared all the same.
        EXPECT_FALSE (Facade ()->Logout ());
        ExpectSignedOut ();
    }
    // No provider at all.
    SignIn ();
    // With the peer process stopped, the call cannot reach the provider at all; the engine's own
    // token is still dropped.
    peer->Process ().Stop ();
    EXPECT_FALSE (Facade ()->Logout ());
    EXPECT_FALSE (Authenticator::getInstance ()->RetrieveToken ().HasValue ());
}

}  // namespace
