// OpenID Connect sign-in (authorization code with PKCE S256), token renewal and release.
#ifndef SRC_PLUGIN_SRC_CONNECTION_AUTH_AUTHENTICATOR_HPP
#define SRC_PLUGIN_SRC_CONNECTION_AUTH_AUTHENTICATOR_HPP

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Array.hpp"
#include "GSTime.hpp"
#include "HashTable.hpp"
#include "Optional.hpp"
#include "Pair.hpp"
#include "UniString.hpp"
#include "connection/Auth_Config.hpp"
#include "connection/Auth_Token.hpp"

namespace velmora {
namespace authentication {

// PKCE helpers (RFC 7636). Random material comes from OpenSSL's CSPRNG.
class Challenge {
public:
    // (code verifier, S256 code challenge) from byteCount random bytes; both empty when the random
    // source or the digest fails.
    static GS::Pair<GS::UniString, GS::UniString> Generate (int byteCount);
    // byteCount random bytes as unpadded base64url; empty when the random source fails.
    static std::string GenerateRandomCode (int byteCount);
    static std::string EncodeB64_NoPadding (const GS::Array<unsigned char>& bytes);
    // SHA-256 of the text's bytes; empty on failure.
    static GS::Array<unsigned char> Sha256 (const std::string& text);
};

// The sign-in engine. Every field below is guarded by one mutex, because the listener thread
// (redirect and code exchange) and the main thread (queries, renewal, sign-in, sign-out) both use
// them; a renewal runs under that mutex so two threads never renew the same token.
class Authenticator {
public:
    using Clock = std::function<GSTime ()>;

    Authenticator ();

    static std::shared_ptr<Authenticator> getInstance ();

    // Keeps the configuration and fetches the discovery document; throws GS::GSException when the
    // document cannot be fetched.
    void Initialise (const oauthConfig& configuration);

    // The authorization address with a fresh state and PKCE pair; empty text when no discovery
    // document with an authorization endpoint is held or no random material could be drawn.
    GS::UniString GetLoginUrl ();

    // The redirect's raw target (path and query). Exchanges the code when the state is the pending
    // one; a state is accepted once. True when a new token was obtained.
    bool HandleLoginResponse (const GS::UniString& rawUrl);

    GS::Optional<Token> ExchangeToken (const GS::UniString& code, const GS::UniString& codeVerifier,
                                       const GS::UniString& sessionState);

    // The current token, renewed first when it is due (its validity, a margin before the provider's
    // end); empty when signed out. A renewal that fails before the provider's end keeps the token
    // (with its validity, now past) and is tried again at the first query 5 s later; one that the
    // provider refuses (400, 401), or that fails at or past the end, signs out.
    GS::Optional<Token> RetrieveToken ();

    // The ID token of the current sign-in (for the end-session request), renewing an expired token
    // first like RetrieveToken; empty text when signed out or the provider sent none.
    GS::UniString RetrieveIdToken ();

    GS::Optional<Token> TryRefresh (const Token& token);

    // Forgets the token and the ID token.
    void ReleaseToken ();

    // The time source for validity (host seconds); the host clock unless replaced.
    void SetClock (Clock clock);

private:
    // A token with the ID token that came with it and its end (host time) as the provider counts it.
    struct Grant {
        Token token;
        GS::UniString idToken;
        GSTime end = 0;
    };

    // What a token request brought: a grant, or none, and then whether the provider refused the
    // request (an error answer of the token endpoint) rather than failing to answer it.
    struct TokenAnswer {
        GS::Optional<Grant> grant;
        bool refused = false;
    };

    // What a token request needs, copied under the lock so the exchange can run without it.
    struct Endpoint {
        GS::UniString tokenEndpoint;
        oauthConfig config;
        Clock clock;
    };

    Endpoint EndpointLocked () const;
    static TokenAnswer RequestGrant (const Endpoint& endpoint,
                                     const GS::HashTable<GS::UniString, GS::Array<GS::UniString>>& form,
                                     const GS::UniString& previousRefreshToken);
    static TokenAnswer Exchange (const Endpoint& endpoint, const GS::UniString& code,
                                 const GS::UniString& codeVerifier);
    static TokenAnswer Refresh (const Endpoint& endpoint, const Token& token);
    // RetrieveToken's work with the mutex held.
    void RenewIfExpiredLocked ();
    // With the mutex held: keeps a new grant's token, end and ID token (when it brought one).
    void HoldLocked (const Grant& grant);
    // With the mutex held: forgets the token and the ID token.
    void ReleaseLocked ();
    static GS::UniString RedirectAddress (const oauthConfig& config);

    GS::Optional<models::requests::wellKnow> discovery;
    GS::Optional<Token> heldToken;
    oauthConfig config;
    GS::Optional<GS::UniString> codeVerifier;
    GS::Optional<GS::UniString> pendingState;
    GS::UniString heldIdToken;
    // The held token's end as the provider counts it, and after a failed renewal the time before
    // which no new one is tried while the token lives; both set with every token held.
    GSTime heldEnd = 0;
    GSTime retryFrom = 0;
    Clock clock;
    mutable std::mutex guard;

    static std::shared_ptr<Authenticator> instance;
    static std::mutex instancelock;
};

}  // namespace authentication
}  // namespace velmora

#endif
