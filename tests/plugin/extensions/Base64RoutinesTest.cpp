// Base64 of byte strings: the standard vectors, every byte value, zero-ending data and texts that
// are no base64.
#include <gtest/gtest.h>

#include <string>

#include "GSException.hpp"
#include "ext_Base64Routines.hpp"

namespace {

using namespace std::string_literals;

struct Vector {
    std::string bytes;
    std::string text;
};

TEST (Base64RoutinesTest, EncodesWithFillAndDecodesExactlyBack)
{
    const Vector vectors[] = {
        {""s, ""},
        {"f"s, "Zg=="},
        {"fo"s, "Zm8="},
        {"foo"s, "Zm9v"},
        {"foob"s, "Zm9vYg=="},
        {"fooba"s, "Zm9vYmE="},
        {"foobar"s, "Zm9vYmFy"},
        // Data that itself ends in zero bytes keeps them.
        {"\0"s, "AA=="},
        {"a\0"s, "YQA="},
        {"\0\0\0"s, "AAAA"},
        {"ab\0\0"s, "YWIAAA=="},
        {"\xff\xfe\x00\x00\x00"s, "//4AAAA="},
        {"\xfb\xff"s, "+/8="},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE (v.text);
        EXPECT_EQ (Base64Routines::Encode64 (v.bytes), v.text);
        EXPECT_EQ (Base64Routines::Decode64 (v.text), v.bytes);
    }
}

TEST (Base64RoutinesTest, EveryByteValueAtEveryFillLengthSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back (static_cast<char> (b));
    for (std::size_t cut = 0; cut < 3; ++cut) {
        const std::string bytes = all.substr (0, all.size () - cut) + std::string (cut, '\0');
        const std::string text = Base64Routines::Encode64 (bytes);
        EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
        EXPECT_EQ (Base64Routines::Decode64 (text), bytes) << "cut " << cut;
    }
}

TEST (Base64RoutinesTest, TakesATextWithoutItsFill)
{
    EXPECT_EQ (Base64Routines::Decode64 ("Zg"), "f");
    EXPECT_EQ (Base64Routines::Decode64 ("Zm8"), "fo");
    EXPECT_EQ (Base64Routines::Decode64 ("YQA"), "a\0"s);
}

TEST (Base64RoutinesTest, ATextThatIsNoBase64RaisesAHostError)
{
    const std::string refused[] = {
        "data:image/png;base64, iVBORw0KGgo=",  // the page's prefix left on
        "Zm9v Zg==",                            // a blank
        "Zm9v\nZg==",                           // a line break
        "Zm9v\x80g==",                          // a byte above 127
        "Zg=x",                                 // fill inside the text
        "=Zg=",
        "Zg===",  // too much fill
        "Zm9vY",  // a length no encoding gives
        "Zm8==",  // fill that leaves a broken group
        "Zm-_",   // the address-safe alphabet is another alphabet
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE (text);
        EXPECT_THROW (Base64Routines::Decode64 (text), GS::GeneralException);
    }
}

}  // namespace
