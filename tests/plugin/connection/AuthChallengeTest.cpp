// PKCE helpers: base64url without padding, SHA-256, and the verifier/challenge pair.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "connection/Auth_Authenticator.hpp"

using velmora::authentication::Challenge;

namespace {

// Copies the values one by one, in order, so the tests can hand raw octets to Challenge, whose
// helpers take a GS::Array of unsigned char.
GS::Array<unsigned char> Bytes (const std::vector<unsigned char>& values)
{
    GS::Array<unsigned char> out;
    for (unsigned char v : values)
        out.Push (v);
    return out;
}

// Each char becomes one octet, so "foo" gives three octets and "" gives an empty array.
GS::Array<unsigned char> Bytes (const std::string& text)
{
    return Bytes (std::vector<unsigned char> (text.begin (), text.end ()));
}

// Accepts only A–Z, a–z, 0–9, '-' and '_', so any '+', '/' or '=' fails. That shows both the
// URL-safe alphabet and the dropped padding; an empty text passes.
bool IsBase64Url (const std::string& text)
{
    for (char c : text) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

// RFC 7636 Appendix B: the 32 octets, their verifier and the S256 challenge.
TEST (AuthChallenge, Rfc7636AppendixBVector)
{
    const std::vector<unsigned char> octets = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                               125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                               191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    // 32 octets are 256 bits, which need 43 six-bit characters (42.67 rounded up), with no
    // padding.
    const std::string verifier = Challenge::EncodeB64_NoPadding (Bytes (octets));
    EXPECT_EQ (verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    // The challenge hashes the verifier's text, not the 32 octets it was made from.
    EXPECT_EQ (Challenge::EncodeB64_NoPadding (Challenge::Sha256 (verifier)),
               "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// RFC 4648 test vectors (padding dropped) plus the two characters that differ from standard base64.
TEST (AuthChallenge, EncodesBase64UrlWithoutPadding)
{
    struct Case {
        GS::Array<unsigned char> input;
        std::string expected;
    };
    // The cases cover each remainder: 1 octet gives 2 characters, 2 give 3 and 3 give 4, with no
    // '=' added.
    const std::vector<Case> cases = {
        {Bytes (std::string ("")), ""},
        {Bytes (std::string ("f")), "Zg"},
        {Bytes (std::string ("fo")), "Zm8"},
        {Bytes (std::string ("foo")), "Zm9v"},
        {Bytes (std::string ("foob")), "Zm9vYg"},
        {Bytes (std::string ("fooba")), "Zm9vYmE"},
        {Bytes (std::string ("foobar")), "Zm9vYmFy"},
        {Bytes (std::vector<unsigned char> {0xFB, 0xFF}), "-_8"},  // standard form "+/8="
        {Bytes (std::vector<unsigned char> {0x00}), "AA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (Challenge::EncodeB64_NoPadding (c.input), c.expected);
}

TEST (AuthChallenge, Sha256OfEmptyTextIsTheKnownDigest)
{
    // SHA-256("") = e3b0c442 98fc1c14 ... ; its base64url form:
    EXPECT_EQ (Challenge::EncodeB64_NoPadding (Challenge::Sha256 ("")), "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU");
    // The digest is always 32 octets, whatever the input's length.
    EXPECT_EQ (Challenge::Sha256 ("abc").GetSize (), 32u);
}

TEST (AuthChallenge, GeneratedPairHasTheVerifierFormAndAMatchingChallenge)
{
    // 32 random octets give a 43-character verifier, and the 32-octet digest also encodes to 43
    // characters.
    const auto pair = Challenge::Generate (32);
    const std::string verifier = pair.first.ToUtf8 ();
    const std::string challenge = pair.second.ToUtf8 ();
    EXPECT_EQ (verifier.size (), 43u);
    EXPECT_EQ (challenge.size (), 43u);
    EXPECT_TRUE (IsBase64Url (verifier)) << verifier;
    EXPECT_TRUE (IsBase64Url (challenge)) << challenge;
    // The challenge is recomputed from the verifier's text, so the test shows that the pair
    // belongs together.
    EXPECT_EQ (challenge, Challenge::EncodeB64_NoPadding (Challenge::Sha256 (verifier)));
}

// A generator seeded with the clock repeats itself within one second; a cryptographic source
// does not repeat across many draws made back to back.
TEST (AuthChallenge, VerifiersDrawnBackToBackAreAllDifferent)
{
    std::set<std::string> seen;
    // The set drops repeats, so a final size of 64 means no two of the 64 draws were equal.
    for (int i = 0; i < 64; ++i)
        seen.insert (Challenge::GenerateRandomCode (32));
    EXPECT_EQ (seen.size (), 64u);
}

TEST (AuthChallenge, NonPositiveByteCountGivesNothing)
{
    // Zero and negative counts both give an empty string, and Generate(0) gives two empty texts.
    // It does not give the 43-character hash of an empty verifier.
    EXPECT_EQ (Challenge::GenerateRandomCode (0), "");
    EXPECT_EQ (Challenge::GenerateRandomCode (-4), "");
    const auto pair = Challenge::Generate (0);
    EXPECT_TRUE (pair.first.IsEmpty ());
    EXPECT_TRUE (pair.second.IsEmpty ());
}
