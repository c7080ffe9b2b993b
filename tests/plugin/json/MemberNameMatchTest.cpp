// Member lookup ignoring case, which compares names in their UTF-8 bytes without building host text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"

namespace {

// Whether the name matched before lookups compared bytes directly: byte-equal to the key's UTF-8,
// or equal to it ignoring case once decoded.
bool ReferenceMatch (const std::string& name, const GS::UniString& key)
{
    return name == key.ToUtf8 () || GS::UniString (name.data (), static_cast<GS::USize> (name.size ()), CC_UTF8)
                                            .Compare (key, GS::CaseInsensitive) == GS::UniString::Equal;
}

}  // namespace

TEST (MemberNameMatch, IgnoringCaseAgreesWithTheHostComparison)
{
    const std::vector<std::string> names = {
        "Author",
        "AUTHOR",
        "author",
        "Auth0r",
        "Authors",
        "",
        "Zo\xC3\xAB",
        "ZO\xC3\x8B",
        "\xC5\xB8",
        "\xC3\xBF",  // Latin-1 and Ÿ/ÿ
        "\xCE\xA3\xCE\x91",
        "\xCF\x83\xCE\xB1",
        "\xCF\x82\xCE\xB1",  // ΣΑ, σα, ςα
        "\xD0\x94\xD0\x9E\xD0\x9C",
        "\xD0\xB4\xD0\xBE\xD0\xBC",  // ДОМ, дом
        "\xEF\xBF\xBD",
        "\xFF",
        "\xC3",
        "\xED\xA0\x80",  // U+FFFD and malformed bytes
    };
    std::vector<GS::UniString> keys = {GS::UniString (std::u16string (1, char16_t (0xD800)))};  // no exact UTF-8 form
    for (const std::string& name : names)
        keys.push_back (GS::UniString (name).ToUpperCase ());

    for (const std::string& name : names) {
        rapidjson::Document document;
        document.SetObject ();
        rapidjson::Value memberName (name.data (), static_cast<rapidjson::SizeType> (name.size ()),
                                     document.GetAllocator ());
        rapidjson::Value memberValue (1);
        document.AddMember (memberName, memberValue, document.GetAllocator ());
        const rapidjson::Value& member = document.MemberBegin ()->name;
        for (const GS::UniString& key : keys) {
            SCOPED_TRACE ("name \"" + name + "\", key \"" + key.ToUtf8 () + "\"");
            const bool expected = ReferenceMatch (name, key);
            EXPECT_EQ (Velmora::Json::Detail::NameMatchesIgnoringCase (member, Velmora::Json::Detail::KeyBytes (key)),
                       expected);
            EXPECT_EQ (Velmora::Json::Detail::NameMatchesIgnoringCase (member, key.ToUtf8 (), key), expected);
            EXPECT_EQ (Velmora::Json::Detail::FindMemberIgnoringCase (&document, key) != nullptr, expected);
            // The prepared keys of record properties: from host text, and from UTF-8 bytes in place.
            EXPECT_EQ (Velmora::Json::Detail::PropertyKey (key).MatchesIgnoringCase (member), expected);
            const std::string utf8 = key.ToUtf8 ();
            if (GS::UniString (utf8) == key) {
                EXPECT_EQ (Velmora::Json::Detail::PropertyKey (utf8.c_str ()).MatchesIgnoringCase (member), expected);
            }
        }
    }
    // A lone surrogate's UTF-8 stand-in matches by its bytes even though it decodes to U+FFFD.
    const GS::UniString lone (std::u16string (1, char16_t (0xD800)));
    EXPECT_TRUE (ReferenceMatch ("\xEF\xBF\xBD", lone));
}
