// The user id read from the sign-in's ID token.
#include <string>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "srv_SignedInUser.hpp"

namespace {

// Produces unpadded base64url: OpenSSL writes standard base64, then '=' is stripped and '+' and
// '/' become '-' and '_'.
std::string Base64Url (const std::string& bytes)
{
    // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a NUL; for example, 5
    // bytes need 4 × ((5 + 2) / 3) + 1 = 9.
    std::string out (4 * ((bytes.size () + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock (reinterpret_cast<unsigned char*> (&out[0]),
                         reinterpret_cast<const unsigned char*> (bytes.data ()), static_cast<int> (bytes.size ()));
    // Trims to the count written, which drops the NUL.
    out.resize (static_cast<std::size_t> (written));
    while (!out.empty () && out.back () == '=') {
        out.pop_back ();
    }
    for (char& c : out) {
        c = c == '+' ? '-' : (c == '/' ? '_' : c);
    }
    return out;
}

std::string TokenWithClaims (const std::string& claims)
{
    // A JWT-shaped text made of the encoded header, the encoded claims and a fixed signature part,
    // the same in every case.
    return Base64Url (R"({"alg":"RS256","typ":"JWT"})") + "." + Base64Url (claims) + ".c2lnbmF0dXJl";
}

TEST (SignedInUserTest, NumericSubjectOfIdToken)
{
    struct Case {
        std::string token;
        GS::Optional<GS::Int64> expected;
    };
    // A digit-only subject, given as a string or a JSON number, that fits Int64 is read.
    // Non-numeric, negative, too-large or missing subjects, a non-object payload, malformed
    // tokens, a trailing NUL and too-deep nesting all answer no value.
    const Case cases[] = {
        {TokenWithClaims (R"({"sub":"1","iss":"https://127.0.0.1"})"), GS::Int64 (1)},
        {TokenWithClaims (R"({"sub":"9000000000"})"), GS::Int64 (9000000000)},
        {TokenWithClaims (R"({"sub":42})"), GS::Int64 (42)},
        // Payload lengths that need one and two fill characters when decoded.
        {TokenWithClaims (R"({"sub":"12"})"), GS::Int64 (12)},
        {TokenWithClaims (R"({"sub":"123"})"), GS::Int64 (123)},
        {TokenWithClaims (R"({"sub":"alice"})"), GS::NoValue},
        {TokenWithClaims (R"({"sub":"-3"})"), GS::NoValue},
        {TokenWithClaims (R"({"sub":"99999999999999999999"})"), GS::NoValue},
        {TokenWithClaims (R"({"name":"no subject"})"), GS::NoValue},
        {TokenWithClaims ("[1,2]"), GS::NoValue},
        {"", GS::NoValue},
        {"only.two", GS::NoValue},
        {"a.%%%%.c", GS::NoValue},
        {TokenWithClaims (std::string (R"({"sub":"7"})") + '\0'), GS::NoValue},
        // Nesting: within the JSON layer's bound the subject is read; a 100,000-deep claim is
        // refused without exhausting the stack.
        {TokenWithClaims (R"({"sub":"5","x":)" + std::string (200, '[') + std::string (200, ']') + "}"), GS::Int64 (5)},
        {TokenWithClaims (R"({"sub":)" + std::string (100000, '[') + std::string (100000, ']') + "}"), GS::NoValue},
        {TokenWithClaims (R"({"sub":"5","x":)" + std::string (100000, '[') + "}"), GS::NoValue},
    };
    // Presence is compared first, and the values only when both have one, so a mismatch is
    // reported once.
    for (const Case& c : cases) {
        const GS::Optional<GS::Int64> subject =
            velmora::services::NumericSubjectOfIdToken (GS::UniString (c.token.c_str ()));
        EXPECT_EQ (subject.HasValue (), c.expected.HasValue ()) << c.token;
        if (subject.HasValue () && c.expected.HasValue ()) {
            EXPECT_EQ (subject.Get (), c.expected.Get ()) << c.token;
        }
    }
}

}  // namespace
