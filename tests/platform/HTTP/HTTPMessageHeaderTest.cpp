// Header fields of the host HTTP client: method names, the refusal of fields that would break the
// header section, and the look-up of values by name.

#include <string>

#include <gtest/gtest.h>

#include "GSException.hpp"
#include "HTTPMessageHeader.hpp"

namespace {

using namespace HTTP::MessageHeader;

TEST (HTTPMessageHeaderTest, NamesEveryMethodByItsCode)
{
    // Indexed by the method code: code n must name expected[n]. Code 15 is itself "UNKNOWN".
    const char* expected[] = {"DELETE", "GET",  "HEAD",  "POST", "PUT",      "CONNECT",   "OPTIONS", "TRACE",
                              "COPY",   "LOCK", "MKCOL", "MOVE", "PROPFIND", "PROPPATCH", "UNLOCK",  "UNKNOWN"};
    for (int code = 0; code < 16; ++code)
        EXPECT_STREQ (Method::GetName (static_cast<Method::Id> (code)), expected[code]) << code;
    // A code far past the table falls back to the same "UNKNOWN" name instead of reading out of
    // range.
    EXPECT_STREQ (Method::GetName (static_cast<Method::Id> (99)), "UNKNOWN");
}

TEST (HTTPMessageHeaderTest, RefusesFieldsThatWouldBreakTheHeaderSection)
{
    HeaderFieldCollection fields;
    // Each name breaks the "name: value" line: it is empty, holds a space or colon, starts a new
    // line, or holds non-ASCII UTF-8 bytes.
    const std::string badNames[] = {"", "X A", "X:A", "X\r\nY", "X\xC3\xA9"};
    for (const std::string& name : badNames)
        EXPECT_THROW (fields.Add (GS::UniString (name), "v"), GS::IllegalArgumentException) << name;
    // CR, LF or NUL in a value would end the header line early. The last value would add a forged
    // header. The NUL case needs the explicit length 3.
    const std::string badValues[] = {"a\rb", "a\nb", std::string ("a\0b", 3), "x\r\nSet-Cookie: y"};
    for (const std::string& value : badValues)
        EXPECT_THROW (fields.Add ("X-A", GS::UniString (value)), GS::IllegalArgumentException);
    // A refused Add must leave nothing behind.
    EXPECT_EQ (fields.GetSize (), 0u);

    // A tab and non-ASCII bytes inside a value are accepted.
    fields.Add ("X-Tab", "a\tb \xC3\xA9");
    fields.Add (HeaderFieldName::UserAgent, "agent");
    ASSERT_EQ (fields.GetSize (), 2u);
    // Fields keep the order they were added in, and the named constant spells the name
    // "User-Agent".
    EXPECT_EQ (fields.GetHeaderFields ()[1].GetName ().ToUtf8 (), "User-Agent");
}

TEST (HTTPMessageHeaderTest, JoinsTheValuesOfANameIgnoringCase)
{
    HeaderFieldCollection fields;
    fields.Add ("Link", "<a>");
    fields.Add ("Content-Type", "text/plain");
    fields.Add ("link", "<b>");
    fields.Add ("LINK", "<c>");
    // Values whose names match regardless of case are joined with the given separator in the order
    // they were added.
    EXPECT_EQ (fields.GetHeaderValue ("Link", ",").ToUtf8 (), "<a>,<b>,<c>");
    EXPECT_EQ (fields.GetHeaderValue (HeaderFieldName::ContentType, ", ").ToUtf8 (), "text/plain");
    // An absent name gives an empty value, not an error.
    EXPECT_EQ (fields.GetHeaderValue ("Accept", ",").ToUtf8 (), "");
    EXPECT_TRUE (fields.Contains ("content-type"));
    // Remove matches regardless of case and returns how many fields it dropped: all three
    // spellings of the name.
    EXPECT_EQ (fields.Remove ("LINK"), 3u);
    EXPECT_EQ (fields.GetSize (), 1u);
    EXPECT_FALSE (fields.Contains ("Link"));
}

}  // namespace
