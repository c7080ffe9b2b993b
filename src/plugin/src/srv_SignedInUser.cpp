#include "srv_SignedInUser.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <openssl/evp.h>
#include <rapidjson/document.h>

#include "connection/Auth_Authenticator.hpp"
#include "json/Converter.hpp"

namespace velmora {
namespace services {

namespace {

// base64url without padding to bytes; empty on malformed input.
std::string DecodeBase64Url (std::string text)
{
    for (char& c : text) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        }
    }
    const std::size_t padding = (4 - text.size () % 4) % 4;
    if (padding == 3) {
        return std::string ();
    }
    text.append (padding, '=');
    std::string out (text.size () / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock (reinterpret_cast<unsigned char*> (&out[0]),
                         reinterpret_cast<const unsigned char*> (text.data ()), static_cast<int> (text.size ()));
    if (written < 0) {
        return std::string ();
    }
    // EVP_DecodeBlock counts the fill characters as zero bytes.
    out.resize (static_cast<std::size_t> (written) - padding);
    return out;
}

GS::Optional<GS::Int64> DecimalNumber (const std::string& text)
{
    if (text.empty () || text.size () > 19 || text.find_first_not_of ("0123456789") != std::string::npos) {
        return GS::NoValue;
    }
    errno = 0;
    const long long value = std::strtoll (text.c_str (), nullptr, 10);
    if (errno != 0) {
        return GS::NoValue;
    }
    return static_cast<GS::Int64> (value);
}

}  // namespace

GS::Optional<GS::Int64> NumericSubjectOfIdToken (const GS::UniString& idToken)
{
    const std::string token = idToken.ToUtf8 ();
    const std::size_t firstDot = token.find ('.');
    const std::size_t secondDot = firstDot == std::string::npos ? std::string::npos : token.find ('.', firstDot + 1);
    if (secondDot == std::string::npos) {
        return GS::NoValue;
    }
    const std::string payload = DecodeBase64Url (token.substr (firstDot + 1, secondDot - firstDot - 1));
    // Read as every outside text is: iteratively and no deeper than the JSON layer's bound (a
    // recursive parse of a deeply nested claim would end the host). A NUL would cut the text short.
    rapidjson::Document claims;
    if (payload.find ('\0') != std::string::npos || !Velmora::Json::Detail::ParseJson (payload.c_str (), claims) ||
        !claims.IsObject ()) {
        return GS::NoValue;
    }
    const auto subject = claims.FindMember ("sub");
    if (subject == claims.MemberEnd ()) {
        return GS::NoValue;
    }
    if (subject->value.IsString ()) {
        return DecimalNumber (std::string (subject->value.GetString (), subject->value.GetStringLength ()));
    }
    if (subject->value.IsInt64 () && subject->value.GetInt64 () >= 0) {
        return static_cast<GS::Int64> (subject->value.GetInt64 ());
    }
    return GS::NoValue;
}

GS::Optional<GS::Int64> SignedInUserId ()
{
    return NumericSubjectOfIdToken (velmora::authentication::Authenticator::getInstance ()->RetrieveIdToken ());
}

}  // namespace services
}  // namespace velmora
