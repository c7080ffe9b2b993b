/*
 * Answers sign-in questions by reading the shared sign-in engine's token on every call, so nothing
 * is cached here. A missing token or a missing field gives the empty text or no value. Logout
 * builds an end-session request to the configured auth host with the percent-encoded ID token as
 * hint. It sends that request over the HTTPS layer and then releases the engine's tokens whatever
 * happened. The single instance is created lazily under a mutex.
 */
#include "connection/srv_Authentication.hpp"

#include <string>

#include "connection/Auth_Authenticator.hpp"
#include "connection/SSLWebRequest.hpp"
#include "srv_Config.hpp"

namespace velmora {
namespace services {
namespace authentication {

namespace {

using velmora::authentication::Authenticator;

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string PercentEncode (const std::string& text)
{
    // Each byte outside the unreserved set becomes '%' and two upper-case hex digits, e.g. a space
    // (0x20) gives "%20" and '/' (0x2F) gives "%2F"; multi-byte UTF-8 characters are encoded byte
    // by byte.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The input length is only the least size; each encoded byte adds three characters.
    out.reserve (text.size ());
    // Taking unsigned bytes keeps c >> 4 within 0..15 for bytes of 0x80 and above, so the hex
    // index never goes negative.
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char> (c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<CorvantaAuthenticator> CorvantaAuthenticator::instance;
std::mutex CorvantaAuthenticator::instancelock;

std::shared_ptr<CorvantaAuthenticator> CorvantaAuthenticator::getInstance ()
{
    // The check and the creation happen under one lock, so concurrent first calls share a single
    // instance.
    std::lock_guard<std::mutex> lock (instancelock);
    if (!instance)
        instance = std::shared_ptr<CorvantaAuthenticator> (new CorvantaAuthenticator ());
    return instance;
}

bool CorvantaAuthenticator::IsAuthenticated () const
{
    // True whenever a token is held, even one that lacks a bearer token.
    return Authenticator::getInstance ()->RetrieveToken ().HasValue ();
}

GS::UniString CorvantaAuthenticator::getToken ()
{
    const auto token = Authenticator::getInstance ()->RetrieveToken ();
    // No token and a token without a bearer token both give the empty text, so callers cannot tell
    // the two apart.
    if (!token.HasValue () || !token->bearerToken.HasValue ())
        return GS::UniString ();
    return token->bearerToken.Get ();
}

GS::Optional<int> CorvantaAuthenticator::getTokenExpiration ()
{
    const auto token = Authenticator::getInstance ()->RetrieveToken ();
    if (!token.HasValue () || !token->validity.HasValue ())
        return GS::NoValue;
    return token->validity.Get ();
}

GS::UniString CorvantaAuthenticator::getRefreshToken ()
{
    const auto token = Authenticator::getInstance ()->RetrieveToken ();
    if (!token.HasValue () || !token->refreshToken.HasValue ())
        return GS::UniString ();
    return token->refreshToken.Get ();
}

bool CorvantaAuthenticator::Logout ()
{
    const auto engine = Authenticator::getInstance ();
    // The provider identifies the session by the ID token (renewed first when the access token has
    // expired); the access token is no valid hint.
    const std::string hint = engine->RetrieveIdToken ().ToUtf8 ();
    // Only the hint is encoded; a '+' in it, for instance, becomes "%2B".
    const std::string target = "/connect/endsession?id_token_hint=" + PercentEncode (hint);
    const std::string host = velmora::services::ConfigService::getInstance ()->getBaseAuthUrl ().ToUtf8 ();

    // -1 stays the status when the request raises, so such a logout reports false.
    int status = -1;
    try {
        SSLWebRequest request (host, target, "443", 11);
        // The request returns (body, status), so element 1 is the status.
        status = std::get<1> (request.Get ());
    } catch (...) {
        // A TLS set-up failure counts as a failed request: the tokens are forgotten all the same.
        status = -1;
    }
    // Released after the try block, so the tokens are forgotten on a non-200 answer and on an
    // exception alike.
    engine->ReleaseToken ();
    // Only exactly 200 counts; a 204 or a redirect gives false even though the tokens are gone.
    return status == 200;
}

}  // namespace authentication
}  // namespace services
}  // namespace velmora
