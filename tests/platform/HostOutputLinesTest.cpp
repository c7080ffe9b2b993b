// The host's printed lines that carry text from outside: the add-on's alerts and report window
// lines, and its debug output echoed on standard error. Each stays one line whatever its text
// holds, so a page's path or a service's title cannot forge a line of the host's, move the
// cursor, change the terminal's title or ring its bell.
#include <gtest/gtest.h>

#include <string>

#include "ACAPinc.h"
#include "GSRoot.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/PrintableLine.hpp"

namespace {

using namespace std::string_literals;

TEST (PrintableLineTest, WritesControlCharactersReorderingCharactersAndBrokenUtf8AsEscapesAndKeepsTheRest)
{
    struct Case {
        std::string text;
        std::string printed;
    };
    const std::string plain = "plain: Zürich – ✓ 🙂 a\u00A0b";
    const Case cases[] = {
        {plain, plain},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"\x1B]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"nul \0 del \x7F"s, "nul \\x00 del \\x7f"},
        {"C:\\n", "C:\\\\n"},          // a backslash is doubled, so no text reads as an escape it is not
        {"\u009B2J", "\\u009b2J"},     // a C1 control: a terminal's CSI in one character
        {"\xFF \xC3", "\\xff \\xc3"},  // no UTF-8, and a sequence cut at the end
        {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
        // The edges of each range: the last C0 controls, the last C1 control and the first
        // character after it, overlong three-byte forms and the first character past them, lead
        // bytes past U+10FFFF.
        {"\x1C\x1D\x1E\x1F \x20", "\\x1c\\x1d\\x1e\\x1f  "},
        {"\u009F\u00A0", "\\u009f\u00A0"},
        {"\xE0\x80\x80 \xE0\x9F\xBF \u0800", "\\xe0\\x80\\x80 \\xe0\\x9f\\xbf \u0800"},
        {"\xF5\x80\x80\x80 \xF7\xBF\xBF\xBF", "\\xf5\\x80\\x80\\x80 \\xf7\\xbf\\xbf\\xbf"},
        // A sequence cut before its third or fourth byte: the control that follows is still one.
        {"\xE2\x82\n\xE2\x82\r\xE2\x82\x1B[2J", "\\xe2\\x82\\n\\xe2\\x82\\r\\xe2\\x82\\x1b[2J"},
        {"\xF0\x9F\x98\n \xF0\x9F\n", "\\xf0\\x9f\\x98\\n \\xf0\\x9f\\n"},
        // Characters that end a line or reorder what is shown, as a terminal or viewer shows it;
        // the characters around them in each range are kept.
        {"a\u2028b\u2029c \u2027\u202F", "a\\u2028b\\u2029c \u2027\u202F"},
        {"\u202A\u202B\u202C\u202D\u202E", "\\u202a\\u202b\\u202c\\u202d\\u202e"},
        {"\u2065\u2066\u2067\u2068\u2069\u206A", "\u2065\\u2066\\u2067\\u2068\\u2069\u206A"},
        {"\u200D\u200E\u200F\u2010 \u061B\u061C\u061D", "\u200D\\u200e\\u200f\u2010 \u061B\\u061c\u061D"},
        {"invoice_\u202Egnp.exe", "invoice_\\u202egnp.exe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (StandIn::PrintableLine (c.text), c.printed) << c.printed;
    EXPECT_EQ (StandIn::PrintableLineOf ("a line\n"), "a line") << "the caller's own line break goes";
    EXPECT_EQ (StandIn::PrintableLineOf ("a line\n\n"), "a line\\n");
}

// A refusal's alert that quotes the page's path, and a report that quotes an issue's title, each
// with CR, LF, ESC and BEL meant to fake the host's lines.
const std::string kForgedPath = "/tmp/a\r\nAlert: publication done\x1B]0;owned\x07/./b.pdf";
const std::string kForgedTitle = "Wall\r\n\x1B[32mReport window: all 3 files synchronised\x1B[0m\x07";

class HostOutputLinesTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::ClearReports ();
        StandIn::ClearDebugOutput ();
    }
    void TearDown () override
    {
        StandIn::SetReportEcho (false);
        StandIn::SetDebugEcho (false);
    }
};

TEST_F (HostOutputLinesTest, EachAlertAndReportIsOneLineWithItsControlCharactersEscaped)
{
    StandIn::SetReportEcho (true);
    ::testing::internal::CaptureStdout ();
    ACAPI_WriteReport ("failed\n %s", true, kForgedPath.c_str ());
    ACAPI_WriteReport ("The issue \"%s\" was changed.\n", false, kForgedTitle.c_str ());
    const std::string printed = ::testing::internal::GetCapturedStdout ();
    EXPECT_EQ (printed, "Alert: failed\\n /tmp/a\\r\\nAlert: publication done\\x1b]0;owned\\x07/./b.pdf\n"
                        "Report window: The issue \"Wall\\r\\n\\x1b[32mReport window: all 3 files "
                        "synchronised\\x1b[0m\\x07\" was changed.\n");
    // What the add-on wrote is kept as written.
    ASSERT_EQ (StandIn::Reports ().size (), 2u);
    EXPECT_EQ (StandIn::Reports ()[0].text, "failed\n " + kForgedPath);
}

TEST_F (HostOutputLinesTest, EachDebugTextIsOneLineOfStandardErrorWithItsControlCharactersEscaped)
{
    StandIn::SetDebugEcho (true);
    ::testing::internal::CaptureStderr ();
    DBPrintf ("page call refused: %s\n", kForgedPath.c_str ());
    DBPrintf ("title %s", kForgedTitle.c_str ());
    const std::string printed = ::testing::internal::GetCapturedStderr ();
    EXPECT_EQ (printed, "page call refused: /tmp/a\\r\\nAlert: publication done\\x1b]0;owned\\x07/./b.pdf\n"
                        "title Wall\\r\\n\\x1b[32mReport window: all 3 files synchronised\\x1b[0m\\x07\n");
    EXPECT_EQ (StandIn::DebugOutput ().front (), "page call refused: " + kForgedPath + "\n");
}

}  // namespace
