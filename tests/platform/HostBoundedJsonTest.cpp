// The bounded JSON reader of project and resource files: every number as the nearest double to
// its text (sign of zero kept) or as a whole number, numbers no double holds refused as before,
// and every other text judged exactly as the JSON parser judges it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Host/BoundedJson.hpp"

namespace {

std::uint64_t Bits (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

const std::string LongMantissa = "1" + std::string (400, '0') + "e-400";
const std::string LongFraction = "0." + std::string (399, '0') + "1e400";

TEST (HostBoundedJsonTest, EveryNumberIsTheNearestDoubleToItsText)
{
    struct Case {
        std::string text;
        double value;
    };
    const std::vector<Case> cases = {
        {"-0", -0.0},
        {"-0.0", -0.0},
        {"-0e5", -0.0},
        {"0e309", 0.0},
        {"-0e309", -0.0},
        {"0E99999999999999999999", 0.0},
        {"0.000e-400", 0.0},
        {LongMantissa, 1.0},
        {LongFraction, 1.0},
        {"1" + std::string (300, '0'), 1e300},
        {"18446744073709551616", 18446744073709551616.0},  // one past the largest whole number
        {"-9223372036854775809", -9223372036854775809.0},
        {"1.7976931348623158e308", 1.7976931348623157e308},  // rounds down to the largest double
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"0.1", 0.1},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text.substr (0, 40));
        // Alone, in a list, as a member, and after a byte-order mark.
        for (const std::string& text :
             {c.text, "[" + c.text + "]", "{\"n\" :\n\t" + c.text + " }", "\xEF\xBB\xBF" + c.text}) {
            rapidjson::Document doc;
            std::string error;
            ASSERT_TRUE (Host::ParseBoundedJson (text, 4, &doc, &error)) << error;
            const rapidjson::Value& number = doc.IsArray () ? doc[0] : doc.IsObject () ? doc["n"] : doc;
            ASSERT_TRUE (number.IsDouble ());
            EXPECT_EQ (Bits (c.value), Bits (number.GetDouble ()));
        }
    }
}

TEST (HostBoundedJsonTest, WholeNumbersThatFit64BitsStayWhole)
{
    rapidjson::Document doc;
    std::string error;
    ASSERT_TRUE (Host::ParseBoundedJson ("[0, 7, -7, 18446744073709551615, -9223372036854775808]", 2, &doc, &error))
        << error;
    EXPECT_TRUE (doc[0].IsUint64 () && doc[0].GetUint64 () == 0u);
    EXPECT_FALSE (std::signbit (doc[0].GetDouble ()));
    EXPECT_TRUE (doc[1].IsUint64 () && doc[1].GetUint64 () == 7u);
    EXPECT_TRUE (doc[2].IsInt64 () && doc[2].GetInt64 () == -7);
    EXPECT_TRUE (doc[3].IsUint64 () && doc[3].GetUint64 () == 18446744073709551615u);
    EXPECT_TRUE (doc[4].IsInt64 () && doc[4].GetInt64 () == INT64_MIN);
}

// Strings that look like numbers, and numbers beside strings, keys and escapes, stay what they are.
TEST (HostBoundedJsonTest, NumbersBesideStringsAndKeysAreReadInTheirPlace)
{
    rapidjson::Document doc;
    std::string error;
    const std::string text =
        R"({"-0": "1e999", "a\"[, 0e309": [0e309, -0 ,1E+2,"\\", )" + LongMantissa + R"(], "z": -0})";
    ASSERT_TRUE (Host::ParseBoundedJson (text, 4, &doc, &error)) << error;
    ASSERT_TRUE (doc.IsObject ());
    EXPECT_STREQ ("1e999", doc["-0"].GetString ());
    const rapidjson::Value& list = doc["a\"[, 0e309"];
    ASSERT_TRUE (list.IsArray ());
    ASSERT_EQ (5u, list.Size ());
    EXPECT_EQ (Bits (0.0), Bits (list[0].GetDouble ()));
    EXPECT_EQ (Bits (-0.0), Bits (list[1].GetDouble ()));
    EXPECT_EQ (Bits (100.0), Bits (list[2].GetDouble ()));
    EXPECT_STREQ ("\\", list[3].GetString ());
    EXPECT_EQ (Bits (1.0), Bits (list[4].GetDouble ()));
    EXPECT_EQ (Bits (-0.0), Bits (doc["z"].GetDouble ()));
}

// Numbers no double holds are refused as they always were: one too large for the parser's own
// scan as no JSON, one that rounds past the largest double or to zero by the reader.
TEST (HostBoundedJsonTest, NumbersNoDoubleHoldsAreRefused)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"[1e309]", "is no JSON (byte 1): Number too big to be stored in double."},
        {"[1e400]", "is no JSON (byte 1): Number too big to be stored in double."},
        {"[-1" + std::string (400, '0') + "]", "is no JSON (byte 1): Number too big to be stored in double."},
        {"[1.8e308]", "holds a number no double holds (byte 1)"},
        {"[1e-400]", "holds a number no double holds (byte 1)"},
        {"[-2e-400]", "holds a number no double holds (byte 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text.substr (0, 40));
        rapidjson::Document doc;
        std::string error;
        EXPECT_FALSE (Host::ParseBoundedJson (c.text, 4, &doc, &error));
        EXPECT_EQ (c.error, error);
        EXPECT_TRUE (doc.IsNull ());
    }
}

// Whatever is malformed, with a number in it or not, is refused at the byte and for the reason
// that the JSON parser itself gives. For a text with a zero whose exponent is past the parser's own
// scan, that is what the parser says of the text with a smaller exponent in its place.
TEST (HostBoundedJsonTest, MalformedTextsAreRefusedWhereAndWhyTheParserRefusesThem)
{
    for (const std::string text :
         {"[-]",         "[01]",       "[1.]",          "[1.e5]",        "[1e]",
          "[1e+]",       "[.5]",       "[+1]",          "[- 1]",         "[-Infinity]",
          "[0x10]",      "[1 2]",      "[\"\\q\", 1]",  "[0e309 x]",     "[0e309.5]",
          "[0e309e309]", "{0e309: 1}", "{\"a\" 0e309}", "[\"a\" 0e309]", "[0e309,]",
          "0e309 0e309", "[-0e309",    "[1] 0e309",     "\xEF]",         "\xEF\xBB\xBF\xBF[0e309]"}) {
        SCOPED_TRACE (text);
        std::string inScan = text;
        for (std::size_t at = inScan.find ("e309"); at != std::string::npos; at = inScan.find ("e309"))
            inScan.replace (at, 4, "e300");
        rapidjson::Document parsed;
        parsed.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag> (inScan.data (),
                                                                                              inScan.size ());
        ASSERT_TRUE (parsed.HasParseError ());
        rapidjson::Document doc;
        std::string error;
        EXPECT_FALSE (Host::ParseBoundedJson (text, 4, &doc, &error));
        EXPECT_EQ ("is no JSON (byte " + std::to_string (parsed.GetErrorOffset ()) +
                       "): " + rapidjson::GetParseError_En (parsed.GetParseError ()),
                   error);
    }
}

// An escaped surrogate is read only as the half of a pair: a lone second half (which the parser
// itself would write as three bytes that are no UTF-8, so that no writer takes the text back) is
// refused at its escape, as the parser refuses a lone first half. Pairs, and text that only looks
// like an escape, are read as the characters they are.
TEST (HostBoundedJsonTest, ALoneSurrogateIsRefusedAndAPairIsOneCharacter)
{
    struct Case {
        std::string text;
        const char* error;  // null: read, as the one string expected
        std::string expected;
    };
    const char* lone = "holds a lone surrogate, which is no character (byte ";
    const std::vector<Case> cases = {
        {R"(["\udedf"])", lone, "2)"},
        {R"(["\uDC00"])", lone, "2)"},
        {R"({"\udfff": 1})", lone, "2)"},
        {R"(["x", "ab\u00e9\udc00"])", lone, "15)"},
        {R"(["\"\\u\udc00"])", lone, "7)"},
        {R"(["\\\udc00"])", lone, "4)"},
        {R"(["\ud83d\ude00\ude00"])", lone, "14)"},
        {R"(["\ud83d\ude00", "\ude00"])", lone, "18)"},
        // More than one lone surrogate: the refusal names the first.
        {R"(["\udc00\udc01"])", lone, "2)"},
        {R"(["\udc00\\\udc01"])", lone, "2)"},
        {R"(["\udc00\ud83d\ude00\udc01"])", lone, "2)"},
        {R"(["\ud83d\ude00\udc00\udc01"])", lone, "14)"},
        {R"({"\udc00\udc01": "\udc02"})", lone, "2)"},
        {R"(["ok", "\udc00x\udfff"])", lone, "8)"},
        {R"(["\ud800"])", "is no JSON (byte 2): The surrogate pair in string is invalid.", ""},
        {R"(["\ud800\u0041"])", "is no JSON (byte 2): The surrogate pair in string is invalid.", ""},
        {R"(["\ud800\ud800"])", "is no JSON (byte 2): The surrogate pair in string is invalid.", ""},
        {R"(["\ud83d\ude00"])", nullptr, "\xF0\x9F\x98\x80"},
        {R"(["\uDBFF\uDFFF"])", nullptr, "\xF4\x8F\xBF\xBF"},
        {R"(["\\udc00"])", nullptr, "\\udc00"},
        {R"(["\ud7ff\ue000"])", nullptr, "\xED\x9F\xBF\xEE\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text);
        rapidjson::Document doc;
        std::string error;
        const bool read = Host::ParseBoundedJson (c.text, 4, &doc, &error);
        if (c.error != nullptr) {
            EXPECT_FALSE (read);
            EXPECT_EQ (std::string (c.error) + c.expected, error);
            EXPECT_TRUE (doc.IsNull ());
            continue;
        }
        ASSERT_TRUE (read) << error;
        ASSERT_TRUE (doc.IsArray () && doc.Size () == 1 && doc[0].IsString ());
        EXPECT_EQ (c.expected, std::string (doc[0].GetString (), doc[0].GetStringLength ()));
    }
}

}  // namespace
