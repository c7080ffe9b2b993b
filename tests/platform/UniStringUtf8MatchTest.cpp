// Comparing host text with UTF-8 bytes without decoding them into a string, and the block
// conversions of long mixed texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UniString.hpp"

namespace {

// Member names as they arrive in JSON: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, a
// surrogate pair, and malformed UTF-8 of every kind the decoder replaces.
const std::vector<std::string> Names = {
    "",
    "Id",
    "ID",
    "iD",
    "Ids",
    "id\xC3\xA9",
    "Zo\xC3\xAB",
    "ZO\xC3\x8B",
    "fa\xC3\xA7"
    "ade",
    "FA\xC3\x87"
    "ADE",
    "\xC3\x97",
    "\xC3\xB7",  // multiplication/division signs
    "\xC3\xBF",
    "\xC5\xB8",  // ÿ and Ÿ (U+0178)
    "\xC5\x81\xC3\xB3"
    "d\xC5\xBA",
    "\xC5\x82\xC3\xB3"
    "d\xC5\xBA",
    "\xC4\xB0",
    "\xC4\xB1",
    "i",
    "I",  // Łódź, İ, ı
    "\xCE\xA3\xCE\x8A\xCE\x93\xCE\x9C\xCE\x91",
    "\xCF\x83\xCE\x8A\xCE\xB3\xCE\xBC\xCE\xB1",
    "\xCF\x82",
    "\xCE\xA3",  // Greek, final sigma
    "\xD0\x94\xD0\x9E\xD0\x9C",
    "\xD0\xB4\xD0\xBE\xD0\xBC",
    "\xD0\x81",
    "\xD1\x91",  // ДОМ, дом, Ё, ё
    "\xF0\x9F\x98\x80",
    "\xEF\xBF\xBD",  // U+1F600, U+FFFD itself
    "\xFF",
    "\xC3",
    "\xC3(",
    "\xE2\x82",
    "\xC0\xAF",
    "\xED\xA0\x80",
    "\xF5\x80\x80\x80",
    "a\x80"
    "b",
};

}  // namespace

TEST (UniStringUtf8Match, AgreesWithCompareOnEveryNameAndKey)
{
    // Keys: every name decoded, in upper and lower case, and texts with no exact UTF-8 form.
    std::vector<GS::UniString> keys;
    for (const std::string& name : Names) {
        const GS::UniString text (name);
        keys.push_back (text);
        keys.push_back (text.ToUpperCase ());
        keys.push_back (text.ToLowerCase ());
    }
    keys.push_back (GS::UniString (std::u16string (1, char16_t (0xD800))));
    keys.push_back (GS::UniString (u"x\xDC00"));

    int caseOnlyMatches = 0;
    for (const std::string& name : Names) {
        const GS::UniString decoded (name.data (), static_cast<GS::USize> (name.size ()), CC_UTF8);
        for (const GS::UniString& key : keys) {
            SCOPED_TRACE ("name \"" + name + "\", key \"" + key.ToUtf8 () + "\"");
            for (const GS::CaseSensitivity cs : {GS::CaseSensitive, GS::CaseInsensitive}) {
                const bool expected = decoded.Compare (key, cs) == GS::UniString::Equal;
                EXPECT_EQ (key.IsEqualToUtf8 (name.data (), static_cast<GS::USize> (name.size ()), cs), expected);
            }
            if (decoded.IsEqual (key, GS::CaseInsensitive) && !decoded.IsEqual (key))
                ++caseOnlyMatches;
        }
    }
    EXPECT_GT (caseOnlyMatches, 20);  // the table exercises folding, not only exact equality
}

TEST (UniStringUtf8Match, NotableFoldingAndReplacementCases)
{
    struct Case {
        const char* name;
        const char16_t* key;
        bool ignoringCase;
    };
    const Case cases[] = {
        {"ZO\xC3\x8B", u"zo\u00EB", true},  // Latin-1 capital folds
        {"\xC5\xB8", u"\u00FF", true},      // Ÿ folds to ÿ across blocks
        {"\xC3\x97", u"\u00F7", false},     // × is no capital of ÷
        {"\xC4\xB0", u"i", false},          // İ does not fold
        {"\xCF\x82", u"\u03A3", false},     // final sigma is not σ
        {"\xD0\x81", u"\u0451", true},      // Ё folds to ё
        {"\xFF", u"\uFFFD", true},          // a malformed byte reads as U+FFFD
        {"\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", true},  // an encoded surrogate is three bad bytes
        {"Ids", u"ID", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        const GS::UniString key (c.key);
        EXPECT_EQ (
            key.IsEqualToUtf8 (c.name, static_cast<GS::USize> (std::string (c.name).size ()), GS::CaseInsensitive),
            c.ignoringCase);
    }
    EXPECT_TRUE (GS::UniString ().IsEqualToUtf8 (nullptr, 3));
    EXPECT_FALSE (GS::UniString ("a").IsEqualToUtf8 (nullptr, 3));
}

TEST (UniStringUtf8Match, LongMixedTextsConvertInBothDirections)
{
    // ASCII runs of every length around the block sizes, between two-, three- and four-byte
    // characters and a malformed byte; long enough to take the in-place path as well.
    for (std::size_t run = 0; run <= 40; ++run) {
        std::string utf8;
        std::u16string units;
        for (int repeat = 0; repeat < 4; ++repeat) {
            utf8 += std::string (run, 'a') + "\xC3\xA9" + std::string (run, 'B') + "\xE2\x82\xAC" + "\xF0\x9F\x98\x80";
            units += std::u16string (run, u'a') + u"\u00E9" + std::u16string (run, u'B') + u"\u20AC" + u"\U0001F600";
        }
        SCOPED_TRACE (run);
        const GS::UniString text (utf8);
        EXPECT_EQ (text.ToUtf16 (), units);
        EXPECT_EQ (text.ToUtf8 (), utf8);
        EXPECT_EQ (text.GetUtf8Length (), utf8.size ());

        const std::string withBadByte = std::string (run, 'x') + "\x80" + std::string (run, 'y');
        EXPECT_EQ (GS::UniString (withBadByte).ToUtf16 (),
                   std::u16string (run, u'x') + u"\uFFFD" + std::u16string (run, u'y'));
    }
}
