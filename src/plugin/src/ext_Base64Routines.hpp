// Base64 (RFC 4648 alphabet, "=" fill, one line) of byte strings that may hold any byte value.
#ifndef BASE64ROUTINES_HPP
#define BASE64ROUTINES_HPP

#include <string>

class Base64Routines {
public:
    static std::string Encode64 (const std::string& bytes);

    // The bytes of a base64 text, exactly: the "=" fill gives no bytes, so data that ends in zero
    // bytes keeps them. A text without its fill is taken too. A character outside the alphabet, a
    // fill anywhere but at the end or a length no encoding gives raises GS::IllegalArgumentException.
    static std::string Decode64 (const std::string& text);
};

#endif
