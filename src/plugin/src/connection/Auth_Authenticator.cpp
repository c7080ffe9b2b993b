#include "connection/Auth_Authenticator.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "GSException.hpp"
#include "Guid.hpp"
#include "URI.hpp"
#include "connection/SSLWebRequest.hpp"

namespace velmora {
namespace authentication {

namespace {

const char* const kDiscoveryFailure = "Failed to retrieve authentication information, oauth2 well known.. ";

using Form = GS::HashTable<GS::UniString, GS::Array<GS::UniString>>;

void AddPair (Form& form, const char* name, const GS::UniString& value)
{
    GS::Array<GS::UniString> values;
    values.Push (value);
    form.Put (GS::UniString (name), values);
}

// A random (version 4) GUID text drawn from OpenSSL's CSPRNG; empty when it fails.
GS::UniString RandomState ()
{
    std::array<GS::UInt8, 16> bytes {};
    if (RAND_bytes (bytes.data (), static_cast<int> (bytes.size ())) != 1)
        return GS::UniString ();
    bytes[6] = static_cast<GS::UInt8> ((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<GS::UInt8> ((bytes[8] & 0x3F) | 0x80);
    GS::Guid guid;
    guid.SetBytes (bytes);
    return guid.ToUniString ();
}

// The longest time before the provider's end of a token from which it is renewed.
constexpr std::int64_t kLongestRenewalMargin = 30;
// The longest lifetime counted: from any 32-bit host time it reaches past the last one, and a sum
// with it cannot overflow (a provider may send a lifetime of up to 2^63-1 seconds).
constexpr std::int64_t kLongestLifetime = std::int64_t {1} << 33;
// How long a token still inside its lifetime is used without a new try after a failed renewal, so
// that a provider that is down or overloaded does not cost every request a renewal of its own.
constexpr GSTime kRenewalRetryPause = 5;

GSTime ClampedHostTime (std::int64_t time)
{
    return static_cast<GSTime> (
        std::clamp<std::int64_t> (time, std::numeric_limits<GSTime>::min (), std::numeric_limits<GSTime>::max ()));
}

// The provider's end of a token and the host time from which it is renewed, clamped to the host's
// 32-bit time. The lifetime counts from when the token was asked for (sent): the provider's count
// starts when it issued the token, before its answer arrived, however late that was. And the token
// is renewed a quarter of its lifetime (at most 30 s) before that end, so that a request started
// with it has that long to reach the service: one that arrived after the end was refused, and the
// page call or upload it served failed, on a busy machine in any step of the user's session.
struct Lifetime {
    GSTime renewFrom;
    GSTime end;
};

Lifetime LifetimeFrom (GSTime sent, long lifetime)
{
    const std::int64_t span = std::min<std::int64_t> (lifetime, kLongestLifetime);
    const std::int64_t end = static_cast<std::int64_t> (sent) + span;
    return {ClampedHostTime (end - std::min<std::int64_t> (span / 4, kLongestRenewalMargin)), ClampedHostTime (end)};
}

GS::UniString FirstQueryValue (const IO::URI::URI& uri, const char* key)
{
    const GS::Array<GS::UniString> values = uri.GetQueryParameterValues (GS::UniString (key));
    return values.IsEmpty () ? GS::UniString () : values[0];
}

}  // namespace

// ---- Challenge --------------------------------------------------------------------------------

GS::Pair<GS::UniString, GS::UniString> Challenge::Generate (int byteCount)
{
    const std::string verifier = GenerateRandomCode (byteCount);
    if (verifier.empty ())
        return {};
    const GS::Array<unsigned char> digest = Sha256 (verifier);
    if (digest.IsEmpty ())
        return {};
    return {GS::UniString (verifier), GS::UniString (EncodeB64_NoPadding (digest))};
}

std::string Challenge::GenerateRandomCode (int byteCount)
{
    if (byteCount <= 0)
        return std::string ();
    GS::Array<unsigned char> bytes;
    bytes.SetSize (static_cast<GS::USize> (byteCount));
    if (RAND_bytes (&bytes[0], byteCount) != 1)
        return std::string ();
    return EncodeB64_NoPadding (bytes);
}

std::string Challenge::EncodeB64_NoPadding (const GS::Array<unsigned char>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    const GS::USize n = bytes.GetSize ();
    out.reserve ((n * 8 + 5) / 6);
    std::uint32_t bits = 0;
    int held = 0;
    for (GS::UIndex i = 0; i < n; ++i) {
        bits = (bits << 8) | bytes[i];
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += alphabet[(bits >> held) & 0x3F];
        }
    }
    if (held > 0)
        out += alphabet[(bits << (6 - held)) & 0x3F];
    return out;
}

GS::Array<unsigned char> Challenge::Sha256 (const std::string& text)
{
    GS::Array<unsigned char> digest;
    digest.SetSize (32);
    unsigned int length = 0;
    if (EVP_Digest (text.data (), text.size (), &digest[0], &length, EVP_sha256 (), nullptr) != 1 || length != 32)
        return GS::Array<unsigned char> ();
    return digest;
}

// ---- Authenticator ----------------------------------------------------------------------------

std::shared_ptr<Authenticator> Authenticator::instance;
std::mutex Authenticator::instancelock;

Authenticator::Authenticator () : clock ([] { return TIGetTime (); }) {}

std::shared_ptr<Authenticator> Authenticator::getInstance ()
{
    // Always under the lock: reading the shared pointer while another thread stores it is a race.
    std::lock_guard<std::mutex> lock (instancelock);
    if (!instance)
        instance = std::make_shared<Authenticator> ();
    return instance;
}

void Authenticator::SetClock (Clock newClock)
{
    std::lock_guard<std::mutex> lock (guard);
    clock = std::move (newClock);
}

void Authenticator::Initialise (const oauthConfig& configuration)
{
    {
        std::lock_guard<std::mutex> lock (guard);
        config = configuration;
    }
    const GS::UniString address =
        configuration.oAuthEndpoint.HasValue () ? configuration.oAuthEndpoint.Get () : GS::UniString ();
    const IO::URI::URI uri (address);
    const auto answer =
        velmora::httpClient::jsonSslSingleObjectWebRequest<models::requests::wellKnow> ().Get (uri, nullptr);
    if (answer.getStatusCode () != 200)
        throw GS::GSException (kDiscoveryFailure);
    const auto document = answer.getResult ();
    std::lock_guard<std::mutex> lock (guard);
    discovery =
        document.HasValue () ? document : GS::Optional<models::requests::wellKnow> (models::requests::wellKnow ());
}

GS::UniString Authenticator::RedirectAddress (const oauthConfig& configuration)
{
    const unsigned int port = configuration.loopbackPort.HasValue () ? configuration.loopbackPort.Get () : 0u;
    return GS::UniString ("http://127.0.0.1:") + GS::UniString (std::to_string (port));
}

GS::UniString Authenticator::GetLoginUrl ()
{
    std::lock_guard<std::mutex> lock (guard);
    if (!discovery.HasValue () || !discovery->authorization_endpoint.HasValue ())
        return GS::UniString ();

    const GS::UniString state = RandomState ();
    const auto pkce = Challenge::Generate (32);
    if (state.IsEmpty () || pkce.first.IsEmpty ())
        return GS::UniString ();
    pendingState = state;
    codeVerifier = pkce.first;

    GS::UniString scopeText;
    const GS::Array<GS::UniString>& scopeList = config.scopes.Get ();
    for (GS::UIndex i = 0; i < scopeList.GetSize (); ++i) {
        if (i > 0)
            scopeText += " ";
        scopeText += scopeList[i];
    }

    IO::URI::URI uri (discovery->authorization_endpoint.Get ());
    uri.AddQueryParameterValue ("response_type", "code");
    uri.AddQueryParameterValue ("scope", scopeText);
    uri.AddQueryParameterValue ("redirect_uri", RedirectAddress (config));
    uri.AddQueryParameterValue ("client_id", config.clientId.HasValue () ? config.clientId.Get () : GS::UniString ());
    uri.AddQueryParameterValue ("state", state);
    uri.AddQueryParameterValue ("code_challenge", pkce.second);
    uri.AddQueryParameterValue ("code_challenge_method", "S256");
    return uri.ToString ();
}

bool Authenticator::HandleLoginResponse (const GS::UniString& rawUrl)
{
    const IO::URI::URI uri (rawUrl);
    const GS::UniString code = FirstQueryValue (uri, "code");
    const GS::UniString state = FirstQueryValue (uri, "state");

    Endpoint endpoint;
    GS::UniString verifier;
    {
        std::lock_guard<std::mutex> lock (guard);
        if (!pendingState.HasValue () || !state.IsEqual (pendingState.Get (), GS::CaseSensitive))
            return false;
        // The state is spent: a reloaded page or a replayed redirect must not sign in again.
        verifier = codeVerifier.HasValue () ? codeVerifier.Get () : GS::UniString ();
        pendingState.Clear ();
        codeVerifier.Clear ();
        endpoint = EndpointLocked ();
    }

    // The exchange runs without the lock so the main thread's queries are not held up by it.
    const auto grant = Exchange (endpoint, code, verifier).grant;
    if (!grant.HasValue ())
        return false;
    std::lock_guard<std::mutex> lock (guard);
    heldIdToken = grant->idToken;  // a new sign-in names a session of its own
    HoldLocked (grant.Get ());
    return true;
}

GS::Optional<Token> Authenticator::ExchangeToken (const GS::UniString& code, const GS::UniString& verifier,
                                                  const GS::UniString& /*sessionState*/)
{
    Endpoint endpoint;
    {
        std::lock_guard<std::mutex> lock (guard);
        endpoint = EndpointLocked ();
    }
    const auto grant = Exchange (endpoint, code, verifier).grant;
    if (!grant.HasValue ())
        return GS::NoValue;
    return grant->token;
}

GS::Optional<Token> Authenticator::RetrieveToken ()
{
    std::lock_guard<std::mutex> lock (guard);
    RenewIfExpiredLocked ();
    return heldToken;
}

GS::UniString Authenticator::RetrieveIdToken ()
{
    std::lock_guard<std::mutex> lock (guard);
    RenewIfExpiredLocked ();
    return heldToken.HasValue () ? heldIdToken : GS::UniString ();
}

GS::Optional<Token> Authenticator::TryRefresh (const Token& token)
{
    Endpoint endpoint;
    {
        std::lock_guard<std::mutex> lock (guard);
        endpoint = EndpointLocked ();
    }
    const auto grant = Refresh (endpoint, token).grant;
    if (!grant.HasValue ())
        return GS::NoValue;
    return grant->token;
}

void Authenticator::ReleaseToken ()
{
    std::lock_guard<std::mutex> lock (guard);
    ReleaseLocked ();
}

void Authenticator::ReleaseLocked ()
{
    heldToken.Clear ();
    heldIdToken.Clear ();
}

void Authenticator::HoldLocked (const Grant& grant)
{
    heldToken = grant.token;
    // A renewal may come without a new ID token; the one of the sign-in still names the session.
    if (!grant.idToken.IsEmpty ())
        heldIdToken = grant.idToken;
    heldEnd = grant.end;
    retryFrom = std::numeric_limits<GSTime>::min ();
}

void Authenticator::RenewIfExpiredLocked ()
{
    if (!heldToken.HasValue ())
        return;
    const GSTime now = clock ();
    const Token& token = heldToken.Get ();
    if (token.validity.HasValue () && now < token.validity.Get ())
        return;
    // Soon after a failed renewal the token is used as it is while the provider still holds it valid.
    if (now < heldEnd && now < retryFrom)
        return;
    // Renewal stays under the lock: a second thread waits for this renewal instead of starting its own.
    const TokenAnswer answer = Refresh (EndpointLocked (), token);
    if (answer.grant.HasValue ()) {
        HoldLocked (answer.grant.Get ());
        return;
    }
    // A renewal that failed early (no answer, a dropped connection, the provider overloaded) leaves
    // the token in use until its end, which the provider still accepts, and is tried again after a
    // pause. A refused one (the grant revoked or expired) or one that ended past the token's end
    // signs out: the service would refuse the token.
    const GSTime after = clock ();
    if (answer.refused || after >= heldEnd) {
        ReleaseLocked ();
        return;
    }
    retryFrom = ClampedHostTime (static_cast<std::int64_t> (after) + kRenewalRetryPause);
}

Authenticator::Endpoint Authenticator::EndpointLocked () const
{
    Endpoint endpoint;
    if (discovery.HasValue () && discovery->token_endpoint.HasValue ())
        endpoint.tokenEndpoint = discovery->token_endpoint.Get ();
    endpoint.config = config;
    endpoint.clock = clock;
    return endpoint;
}

Authenticator::TokenAnswer Authenticator::Exchange (const Endpoint& endpoint, const GS::UniString& code,
                                                    const GS::UniString& verifier)
{
    const oauthConfig& cfg = endpoint.config;
    Form form;
    AddPair (form, "code", code);
    AddPair (form, "client_id", cfg.clientId.HasValue () ? cfg.clientId.Get () : GS::UniString ());
    // A public client (no secret) must not send client_secret at all.
    if (cfg.clientSecret.HasValue () && !cfg.clientSecret.Get ().IsEmpty ())
        AddPair (form, "client_secret", cfg.clientSecret.Get ());
    AddPair (form, "redirect_uri", RedirectAddress (cfg));
    AddPair (form, "grant_type", "authorization_code");
    AddPair (form, "code_verifier", verifier);
    return RequestGrant (endpoint, form, GS::UniString ());
}

Authenticator::TokenAnswer Authenticator::Refresh (const Endpoint& endpoint, const Token& token)
{
    const oauthConfig& cfg = endpoint.config;
    const GS::UniString refreshToken = token.refreshToken.HasValue () ? token.refreshToken.Get () : GS::UniString ();
    if (refreshToken.IsEmpty ())
        return TokenAnswer ();
    Form form;
    AddPair (form, "refresh_token", refreshToken);
    AddPair (form, "client_id", cfg.clientId.HasValue () ? cfg.clientId.Get () : GS::UniString ());
    AddPair (form, "grant_type", "refresh_token");
    // A confidential client authenticates on renewal as it does on the code exchange.
    if (cfg.clientSecret.HasValue () && !cfg.clientSecret.Get ().IsEmpty ())
        AddPair (form, "client_secret", cfg.clientSecret.Get ());
    return RequestGrant (endpoint, form, refreshToken);
}

Authenticator::TokenAnswer Authenticator::RequestGrant (const Endpoint& endpoint, const Form& form,
                                                        const GS::UniString& previousRefreshToken)
{
    TokenAnswer result;
    if (endpoint.tokenEndpoint.IsEmpty ())
        return result;
    const IO::URI::URI uri (endpoint.tokenEndpoint);
    const GSTime sent = endpoint.clock ();
    const auto answer =
        velmora::httpClient::jsonSslSingleObjectWebRequest<models::requests::tokenResponse> ().PostUrlForm (uri, form,
                                                                                                            nullptr);
    // The token endpoint's error answers (RFC 6749, 5.2): the code or refresh token is no good.
    result.refused = answer.getStatusCode () == 400 || answer.getStatusCode () == 401;
    if (answer.getStatusCode () != 200)
        return result;
    const auto reply = answer.getResult ();
    if (!reply.HasValue ())
        return result;
    const models::requests::tokenResponse& r = reply.Get ();
    // Without an access token or a positive lifetime the answer is no token at all.
    if (!r.access_token.HasValue () || r.access_token.Get ().IsEmpty () || !r.expires_in.HasValue () ||
        r.expires_in.Get () <= 0)
        return result;

    GS::UniString refreshToken = r.refresh_token.HasValue () ? r.refresh_token.Get () : GS::UniString ();
    // A renewal answer may omit the refresh token: the one just used stays valid.
    if (refreshToken.IsEmpty ())
        refreshToken = previousRefreshToken;

    const Lifetime lifetime = LifetimeFrom (sent, r.expires_in.Get ());
    Grant grant;
    grant.token.bearerToken.Set (r.access_token.Get ());
    grant.token.refreshToken.Set (refreshToken);
    grant.token.validity.Set (lifetime.renewFrom);
    grant.end = lifetime.end;
    if (r.id_token.HasValue ())
        grant.idToken = r.id_token.Get ();
    result.grant = grant;
    return result;
}

}  // namespace authentication
}  // namespace velmora
