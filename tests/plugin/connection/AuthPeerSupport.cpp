/*
 * Helpers for the sign-in tests that read what the test peer recorded, split form and query
 * strings into decoded pairs, compute an S256 challenge with OpenSSL, ask the peer to drop a
 * connection, and give a settable clock. Recorded parses the peer's JSON array of requests with
 * rapidjson into RecordedRequest values; the filtering overload and TokenRequests narrow that
 * list, and each call fetches it from the peer again. DecodePairs and QueryPairs produce the
 * ordered Pairs that Has, Value and Names search from the front, so with duplicate names the first
 * one wins. ManualClock keeps one atomic time that it shares with every function it hands out.
 */
#include "AuthPeerSupport.hpp"

#include <openssl/evp.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <stdexcept>

namespace authtest {

namespace {

// Gives "" when the member is missing or is not a string, so a numeric value reads as empty.
std::string Text (const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember (name);
    return member != object.MemberEnd () && member->value.IsString () ? member->value.GetString () : std::string ();
}

// Returns -1 for anything that is not a hex digit, which lets the caller test both digits with >=
// 0.
int HexDigit (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Decode (const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size (); ++i) {
        // A '%' without two hex digits after it is kept as it is: "%zz" and a trailing "%4" stay
        // literal.
        if (text[i] == '%' && i + 2 < text.size () && HexDigit (text[i + 1]) >= 0 && HexDigit (text[i + 2]) >= 0) {
            // "%2B" gives 2*16+11=43, a '+', which is not turned into a blank because only raw '+'
            // characters are.
            out += static_cast<char> (HexDigit (text[i + 1]) * 16 + HexDigit (text[i + 2]));
            // Skips the two hex digits; the loop's ++i then moves past the second one.
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<RecordedRequest> Recorded (const testsupport::CloudPeer& peer)
{
    const std::string json = peer.Requests ();
    rapidjson::Document doc;
    doc.Parse (json.c_str (), json.size ());
    // Throws rather than returning an empty list, and the message carries at most the first 200
    // characters of the reply.
    if (doc.HasParseError () || !doc.IsArray ())
        throw std::runtime_error ("recorded requests are not a JSON array: " + json.substr (0, 200));
    std::vector<RecordedRequest> out;
    for (const auto& item : doc.GetArray ()) {
        // Entries that are not objects are skipped without any error.
        if (!item.IsObject ())
            continue;
        RecordedRequest r;
        r.method = Text (item, "method");
        r.target = Text (item, "target");
        r.path = Text (item, "path");
        r.body = Text (item, "bodyText");
        // status stays 0 when the member is missing or is not an integer.
        const auto status = item.FindMember ("status");
        if (status != item.MemberEnd () && status->value.IsInt ())
            r.status = status->value.GetInt ();
        const auto headers = item.FindMember ("headers");
        if (headers != item.MemberEnd () && headers->value.IsArray ()) {
            for (const auto& h : headers->value.GetArray ()) {
                // Only two-string arrays are kept as headers, in their recorded order.
                if (h.IsArray () && h.Size () == 2 && h[0].IsString () && h[1].IsString ())
                    r.headers.emplace_back (h[0].GetString (), h[1].GetString ());
            }
        }
        out.push_back (std::move (r));
    }
    return out;
}

std::vector<RecordedRequest> Recorded (const testsupport::CloudPeer& peer, const std::string& method,
                                       const std::string& path)
{
    std::vector<RecordedRequest> out;
    // Each call fetches and parses the peer's whole list again, then keeps the exact matches.
    for (auto& r : Recorded (peer)) {
        if (r.method == method && r.path == path)
            out.push_back (std::move (r));
    }
    return out;
}

std::vector<RecordedRequest> TokenRequests (const testsupport::CloudPeer& peer)
{
    return Recorded (peer, "POST", "/connect/token");
}

double NewestAccessTokenEnd (const testsupport::CloudPeer& peer)
{
    const std::string json = peer.Request ("GET", "/__control/tokens").body;
    rapidjson::Document doc;
    doc.Parse (json.c_str (), json.size ());
    if (doc.HasParseError () || !doc.IsObject () || !doc.HasMember ("accessTokens") || !doc["accessTokens"].IsArray ())
        throw std::runtime_error ("the peer's tokens are no JSON object with accessTokens: " + json.substr (0, 200));
    // Starting at 0 makes an empty list, or one without a numeric "exp", give 0. Values are
    // compared as doubles.
    double newest = 0;
    for (const auto& token : doc["accessTokens"].GetArray ()) {
        if (token.IsObject () && token.HasMember ("exp") && token["exp"].IsNumber ())
            newest = std::max (newest, token["exp"].GetDouble ());
    }
    return newest;
}

Pairs DecodePairs (const std::string& encoded)
{
    Pairs out;
    // Without this return the loop would yield a single ("","") pair for empty input.
    if (encoded.empty ())
        return out;
    size_t start = 0;
    // Runs until start passes size+1, so a trailing '&' adds a final empty pair: "a=1&" gives
    // ("a","1") and ("",""), and "a&&b" gives an empty pair in the middle.
    while (start <= encoded.size ()) {
        size_t end = encoded.find ('&', start);
        if (end == std::string::npos)
            end = encoded.size ();
        const std::string piece = encoded.substr (start, end - start);
        const size_t eq = piece.find ('=');
        // A piece without '=' is a name with an empty value. Only the first '=' splits, so "a=b=c"
        // gives ("a","b=c").
        if (eq == std::string::npos)
            out.emplace_back (Decode (piece), "");
        else
            out.emplace_back (Decode (piece.substr (0, eq)), Decode (piece.substr (eq + 1)));
        start = end + 1;
    }
    return out;
}

Pairs QueryPairs (const std::string& address)
{
    const size_t question = address.find ('?');
    if (question == std::string::npos)
        return {};
    return DecodePairs (address.substr (question + 1));
}

bool Has (const Pairs& pairs, const std::string& name)
{
    for (const auto& p : pairs) {
        // Returns at the first match. Value gives "" both when the name is absent and when its
        // value is empty, so Has is what tells the two apart.
        if (p.first == name)
            return true;
    }
    return false;
}

std::string Value (const Pairs& pairs, const std::string& name)
{
    for (const auto& p : pairs) {
        if (p.first == name)
            return p.second;
    }
    return std::string ();
}

std::vector<std::string> Names (const Pairs& pairs)
{
    std::vector<std::string> out;
    for (const auto& p : pairs)
        out.push_back (p.first);
    return out;
}

std::string S256 (const std::string& verifier)
{
    // EVP_Digest sets length, which is 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest (verifier.data (), verifier.size (), digest, &length, EVP_sha256 (), nullptr) != 1)
        throw std::runtime_error ("EVP_Digest failed");
    // Holds 4 characters for every 3 octets, rounded up, plus the NUL that EVP_EncodeBlock writes.
    // A 32-octet digest gives 44 characters ending in one '=', which leaves 43 once stripped.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock (encoded, digest, static_cast<int> (length));
    std::string text (reinterpret_cast<const char*> (encoded), static_cast<size_t> (n));
    // Strips the padding, then swaps '+' for '-' and '/' for '_' to reach the base64url form.
    while (!text.empty () && text.back () == '=')
        text.pop_back ();
    for (char& c : text) {
        if (c == '+')
            c = '-';
        if (c == '/')
            c = '_';
    }
    return text;
}

void DropNext (const testsupport::CloudPeer& peer, const std::string& method, const std::string& pathRegex)
{
    // JsonQuote escapes both texts before they go into the JSON body for the control route.
    const std::string body = "{\"method\":" + testsupport::JsonQuote (method) +
                             ",\"pathRegex\":" + testsupport::JsonQuote (pathRegex) + ",\"dropConnection\":true}";
    const auto answer = peer.Request ("POST", "/__control/fail", {{"Content-Type", "application/json"}}, body);
    // Any status other than 201 throws and carries the peer's reply body.
    if (answer.status != 201)
        throw std::runtime_error ("control route refused the forced answer: " + answer.body);
}

// Starts at the host's current time. The shared_ptr makes copies of a ManualClock share one time.
ManualClock::ManualClock () : now_ (std::make_shared<std::atomic<GSTime>> (TIGetTime ())) {}

std::function<GSTime ()> ManualClock::Function () const
{
    // The lambda keeps its own copy of the shared pointer. It stays valid after the ManualClock is
    // gone, and it sees every later Set.
    const auto now = now_;
    return [now] { return now->load (); };
}

}  // namespace authtest
