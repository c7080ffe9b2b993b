// The sign-in state and the host and operating-system information given to the pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/utsname.h>

#include "ACAPinc.h"
#include "PagePayloadText.hpp"
#include "models/PageModels.hpp"
#include "StandIn/Host.hpp"

namespace velmora::tests {
namespace {

using velmora::webmodels::response::ArchicadInfo;
using velmora::webmodels::response::AuthenticationTokenInfo;

struct Member {
    std::string name;
    std::string value;
};

// The members of a JSON object text, in order; every value is expected to be a string.
std::vector<Member> Members (const std::string& json)
{
    // Parses the text and lists its members in written order. A failed parse or a non-object gives
    // an empty vector. A non-string value shows as "<not text>", so the mismatch stays visible
    // instead of being read as a string.
    rapidjson::Document document;
    document.Parse (json.c_str ());
    std::vector<Member> members;
    if (!document.IsObject ())
        return members;
    for (auto m = document.MemberBegin (); m != document.MemberEnd (); ++m)
        members.push_back ({m->name.GetString (), m->value.IsString () ? m->value.GetString () : "<not text>"});
    return members;
}

// EXPECT_EQ on vectors of Member needs this equality, and PrintTo below lets gtest show each
// Member as name=value on failure.
bool operator== (const Member& a, const Member& b)
{
    return a.name == b.name && a.value == b.value;
}

void PrintTo (const Member& m, std::ostream* out)
{
    *out << m.name << "=" << m.value;
}

TEST (ArchicadInfo, OperatingSystemFromUname)
{
    // Zero-initialised. The assertion stops the test if uname fails, because the expected values
    // are taken from its result.
    struct utsname names {};
    ASSERT_EQ (uname (&names), 0);

    ArchicadInfo info;
    info.SetOsVersion ();
    // Only these four members are expected, in this order. Os is fixed rather than taken from
    // uname, while OsBuild, OsMajor and OsText come from release, version and sysname.
    const std::vector<Member> expected = {
        {"Os", "Macintosh"}, {"OsBuild", names.release}, {"OsMajor", names.version}, {"OsText", names.sysname}};
    EXPECT_EQ (Members (ToText (info)), expected);
}

class HostCaption : public testing::Test {
protected:
    void SetUp () override { ACAPI_GetMiscAppInfo (&saved); }
    void TearDown () override { StandIn::SetMiscAppInfo (saved); }

    // Installs the host info, reads it back through ACAPI_GetMiscAppInfo as the add-on does, then
    // loads and writes it. The expected texts show that only ArchicadVersion is set this way.
    static std::string CaptionAsWritten (const API_MiscAppInfo& host)
    {
        StandIn::SetMiscAppInfo (host);
        API_MiscAppInfo read;
        ACAPI_GetMiscAppInfo (&read);
        ArchicadInfo info;
        info.LoadMiscInfo (read);
        return ToText (info);
    }

    API_MiscAppInfo saved;
};

TEST_F (HostCaption, IsTheArchicadVersion)
{
    API_MiscAppInfo host;
    // The caption holds non-ASCII characters, and the expected text keeps them as they are,
    // unescaped.
    std::strcpy (host.caption, "Archicad 27 – Ünïcode");
    EXPECT_EQ (CaptionAsWritten (host), R"({"ArchicadVersion":"Archicad 27 – Ünïcode"})");
}

TEST_F (HostCaption, WithoutTerminatorIsCutAtTheBufferEnd)
{
    API_MiscAppInfo host;
    // Filling the caption to its last byte leaves no terminator. The expected text holds exactly
    // sizeof caption letters, so reading must stop at the buffer end.
    std::memset (host.caption, 'A', sizeof host.caption);
    host.mainVersion = 0x42424242;  // the bytes after the caption must not be read as text
    EXPECT_EQ (CaptionAsWritten (host), R"({"ArchicadVersion":")" + std::string (sizeof host.caption, 'A') + R"("})");
}

struct InfoCase {
    const char* name;
    std::string (*convert) (const std::string&);
    std::string input;
    std::string expected;
};

std::ostream& operator<< (std::ostream& out, const InfoCase& c)
{
    return out << c.name;
}

// ArchicadInfo is written in its own member order whatever the input order. The token's Expiration
// is read only as text, so a numeric value is left out.
const InfoCase infoCases[] = {
    {"ArchicadInfoWrittenInItsOwnOrder", RoundTrip<ArchicadInfo>,
     R"({"Os":"Macintosh","OsText":"Darwin","OsId":3,"OsMajor":"Darwin Kernel","OsMinor":"m","OsBuild":"23.4.0","ArchicadVersion":"Archicad 27"})",
     R"({"ArchicadVersion":"Archicad 27","Os":"Macintosh","OsBuild":"23.4.0","OsId":3,"OsMajor":"Darwin Kernel","OsMinor":"m","OsText":"Darwin"})"},
    {"ArchicadInfoNothingSet", RoundTrip<ArchicadInfo>, "{}", "{}"},
    {"TokenInfoAllMembers", RoundTrip<AuthenticationTokenInfo>,
     R"({"Expiration":"2024-03-05T14:07:09Z","RefreshToken":"r","Token":"t"})",
     R"({"Token":"t","RefreshToken":"r","Expiration":"2024-03-05T14:07:09Z"})"},
    {"TokenInfoWithoutExpiration", RoundTrip<AuthenticationTokenInfo>, R"({"Token":"t"})", R"({"Token":"t"})"},
    {"TokenInfoExpirationAsNumberIsNotRead", RoundTrip<AuthenticationTokenInfo>,
     R"({"Token":"t","Expiration":1709647629})", R"({"Token":"t"})"},
};

class HostInfoText : public testing::TestWithParam<InfoCase> {};

TEST_P (HostInfoText, WritesTheExpectedText)
{
    // Exact text comparison, so the writer's member order is part of what is checked.
    EXPECT_EQ (GetParam ().convert (GetParam ().input), GetParam ().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, HostInfoText, testing::ValuesIn (infoCases), CaseName<InfoCase>);

}  // namespace
}  // namespace velmora::tests
