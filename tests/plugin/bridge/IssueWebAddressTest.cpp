// The issue's address on the service's web site: the hub's name becomes the first label of the
// host only when it is one DNS label; the path names the issue by its number.
#include <gtest/gtest.h>

#include <string>

#include "bridge/IssueWebAddress.hpp"

namespace {

using velmora::bridge::IssueWebAddress;

TEST (IssueWebAddressTest, AHubNameThatIsOneLabelStartsTheHostAndTheIssueIsNamedByNumber)
{
    const GS::Optional<GS::UniString> address = IssueWebAddress ("nordbau-2", ".peer.test", 12, 17);
    ASSERT_TRUE (address.HasValue ());
    EXPECT_EQ (address->ToUtf8 (), "https://nordbau-2.peer.test/Projects/12/Issues/17");
}

TEST (IssueWebAddressTest, OnlyOneDnsLabelIsTakenAsTheHubsName)
{
    struct Case {
        std::string name;
        bool taken;
    };
    const Case cases[] = {
        {"a", true},
        {"Nordbau", true},
        {"0hub9", true},
        {"in-ner--hyphens", true},
        {std::string (63, 'h'), true},
        {std::string (64, 'h'), false},
        {"", false},
        {"-lead", false},
        {"trail-", false},
        {"Nordbau Engineering", false},  // a blank
        {"evil.test", false},            // another host under the suffix, or none
        {"evil.test/", false},
        {"evil.test?", false},
        {"evil.test#", false},
        {"user@evil.test", false},  // user information: the host would be what follows
        {"evil.test:444", false},
        {"hub\\evil", false},
        {"hub%2Eevil", false},
        {"hub\tx", false},
        {"hub\nx", false},
        {"h\xC3\xBC"
         "b",
         false},  // not ASCII
        {"hub_name", false},
    };
    for (const Case& c : cases) {
        const GS::Optional<GS::UniString> address =
            IssueWebAddress (GS::UniString (c.name.c_str ()), ".peer.test", 1, 2);
        EXPECT_EQ (address.HasValue (), c.taken) << "hub name \"" << c.name << "\"";
        EXPECT_EQ (velmora::bridge::IsDnsLabel (GS::UniString (c.name.c_str ())), c.taken) << c.name;
    }
}

}  // namespace
