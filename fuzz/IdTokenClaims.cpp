// The ID token's claims: the input as a whole token, and as the claims part of a token (so that
// every input reaches the JSON reading). Whatever the text, the subject is a non-negative number
// or none, without a crash and without deep recursion.
#include <string>

#include "FuzzInput.hpp"
#include "srv_SignedInUser.hpp"

namespace {

std::string Base64Url (const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size (); i += 3) {
        const unsigned v = (static_cast<unsigned char> (bytes[i]) << 16) |
                           (static_cast<unsigned char> (bytes[i + 1]) << 8) | static_cast<unsigned char> (bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i + 1 == bytes.size ()) {
        const unsigned v = static_cast<unsigned char> (bytes[i]) << 16;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
    } else if (i + 2 == bytes.size ()) {
        const unsigned v =
            (static_cast<unsigned char> (bytes[i]) << 16) | (static_cast<unsigned char> (bytes[i + 1]) << 8);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
    }
    return out;
}

void Check (const std::string& token)
{
    const GS::Optional<GS::Int64> subject = velmora::services::NumericSubjectOfIdToken (GS::UniString (token));
    fuzz::Require (!subject.HasValue () || subject.Get () >= 0, "a subject is a non-negative number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::Bytes (data, size);
    Check (bytes);
    Check ("eyJhbGciOiJSUzI1NiJ9." + Base64Url (bytes) + ".c2ln");
    return 0;
}
