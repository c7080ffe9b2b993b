// The image text a create page sends with "setIssueImage": base64 as the page may write it (a data
// address, white space) is read to its exact bytes; anything else is refused, never half-read.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/IssueImageText.hpp"
#include "ext_Base64Routines.hpp"

namespace {

using velmora::bridge::ReadIssueImageText;

TEST (IssueImageTextTest, ReadsBase64AsPagesWriteIt)
{
    const std::string zeros ("\0\0", 2);
    const std::string endsInZero ("\0\1\2\0", 4);
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"aGVsbG8=", "hello"},
        {"data:image/png;base64,aGVsbG8=", "hello"},
        // The form the add-on hands to a page, with its blank after the comma, and broken lines.
        {"data:image/png;base64, aGVs\r\nbG8=", "hello"},
        {" DATA:image/jpeg;BASE64,aGVsbG8=\n", "hello"},
        {"aGVs bG8h", "hello!"},
        {"AAA=", zeros},
        {"AAECAA==", endsInZero},  // trailing zero bytes are bytes of the image
    };
    for (const auto& c : cases) {
        const std::optional<std::string> bytes = ReadIssueImageText (c.text);
        ASSERT_TRUE (bytes.has_value ()) << c.text;
        EXPECT_EQ (*bytes, c.bytes) << c.text;
    }
}

TEST (IssueImageTextTest, RefusesWhatIsNotOneImageInBase64)
{
    const char* const refused[] = {
        "",
        " \n ",
        "data:image/png;base64,",  // no bytes
        "aGVsbG8",                 // fill missing: a text cut short
        "aGVsbG8==",               // fill too long
        "aGVsbG9=",                // bits the fill leaves over are set: a second text for "hello"
        "aGVsbA==x",               // something after the fill
        "aGV=sbG8",                // fill inside
        "====",
        "aGVs*G8=",                 // outside the alphabet
        "aGVsbG8=\xc3\xa9",         // non-ASCII
        "data:image/png,aGVsbG8=",  // a data address that is not base64
        "data:;base64,aGVsbG8=",    // without its type
        "data:image/png;charset=x;base64,aGVsbG8=",
        "data:image/png;base64,data:image/png;base64,aGVsbG8=",
    };
    for (const char* text : refused)
        EXPECT_FALSE (ReadIssueImageText (text).has_value ()) << text;
}

TEST (IssueImageTextTest, EveryByteValueSurvivesTheAddOnsOwnSnapshotText)
{
    std::string bytes;
    for (int i = 0; i < 256 * 3 + 1; ++i)
        bytes.push_back (static_cast<char> (i * 7));
    for (std::size_t size : {1u, 2u, 3u, 255u, 769u}) {
        const std::string part = bytes.substr (0, size);
        const std::optional<std::string> read =
            ReadIssueImageText ("data:image/png;base64, " + Base64Routines::Encode64 (part));
        ASSERT_TRUE (read.has_value ()) << size;
        EXPECT_EQ (*read, part) << size;
    }
}

}  // namespace
