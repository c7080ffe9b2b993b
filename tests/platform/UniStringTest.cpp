/*
 * Tests GS::UniString's UTF-8 handling and its case operations. Valid text round-trips through
 * UTF-8, UTF-16 and C strings, with its length counted in UTF-16 units. Invalid, truncated,
 * overlong and surrogate-spelling bytes become U+FFFD without eating their neighbours, also across
 * a long input. Lone UTF-16 surrogates are written as U+FFFD. Case-insensitive comparison folds
 * single letters of several scripts but leaves ß and İ alone, and orders by folded units, then by
 * length. A local checker confirms that what is written back as UTF-8 is well-formed.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "UniString.hpp"

namespace GS {
// gtest finds this through argument-dependent lookup in GS, so a failing check on two UniStrings
// prints them as quoted UTF-8 text.
inline void PrintTo (const UniString& text, std::ostream* os)
{
    *os << '"' << text.ToUtf8 () << '"';
}
}  // namespace GS

namespace {

// Whether bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsWellFormedUtf8 (const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size ()) {
        const unsigned char lead = static_cast<unsigned char> (bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        // C0 and C1 are refused as leads because they can only start overlong two-byte forms; F5
        // and above would spell values past U+10FFFF.
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the text: for
        // "\xE2\x82", i = 0 and extra = 2, and 2 >= 2 refuses it.
        if (i + extra >= bytes.size ())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char> (bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds its low six bits below the bits gathered so far.
            cp = (cp << 6) | (next & 0x3F);
        }
        // A value below its length's minimum is overlong: E0 80 AF gathers 0x2F, which is under
        // 0x800, so it is refused.
        const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

TEST (UniStringUtf8, ValidTextRoundTripsWithItsUtf16Length)
{
    struct Case {
        const char* utf8;
        GS::USize units;
    };
    // Lengths count UTF-16 units, so a four-byte character counts 2: the last case is a (1),
    // U+10000 (2), b (1) and U+FFFD (1), which makes 5.
    const Case cases[] = {
        {"", 0},
        {"plain ASCII ~", 13},
        {"\xC3\xA9\xC3\x9F", 2},          // two-byte characters
        {"\xE2\x82\xAC\xE4\xB8\xAD", 2},  // three-byte characters
        {"\xF0\x9F\x98\x80", 2},          // U+1F600: a surrogate pair
        {"\xF4\x8F\xBF\xBF", 2},          // U+10FFFF, the last code point
        {"a\xF0\x90\x80\x80"
         "b\xEF\xBF\xBD",
         5},  // U+10000 and a literal U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.utf8);
        const GS::UniString text (c.utf8);
        EXPECT_EQ (text.GetLength (), c.units);
        EXPECT_EQ (text.ToUtf8 (), c.utf8);
        EXPECT_EQ (std::string (text.ToCStr ().Get ()), c.utf8);
        // Building from a std::string must give the same text as building from the C string.
        EXPECT_EQ (GS::UniString (std::string (c.utf8)), text);
    }
    EXPECT_EQ (GS::UniString ("\xF0\x9F\x98\x80").ToUtf16 (), std::u16string (u"\U0001F600"));
}

TEST (UniStringUtf8, ByteCountFormKeepsEmbeddedNul)
{
    // The byte count, not a NUL, ends the input, so the embedded NUL is kept and the length is 3.
    const GS::UniString text ("a\0b", 3, CC_UTF8);
    EXPECT_EQ (text.GetLength (), 3u);
    EXPECT_EQ (text.ToUtf8 (), std::string ("a\0b", 3));
}

TEST (UniStringUtf8, InvalidBytesBecomeReplacementCharactersAndKeepTheirNeighbours)
{
    struct Case {
        const char* utf8;
        std::u16string expected;
    };
    // Each bad byte or broken sequence gives U+FFFD, and the byte after it still decodes. In
    // "\xC3a", 'a' is no continuation byte, so C3 alone is replaced and 'a' is kept.
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xFE"
         "b",
         u"a\uFFFDb"},
        {"a\xC3", u"a\uFFFD"},  // truncated at the end
        {"\xC3"
         "a",
         u"\uFFFDa"},  // continuation missing
        {"\x80"
         "a",
         u"\uFFFDa"},  // stray continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.utf8);
        EXPECT_EQ (GS::UniString (c.utf8).ToUtf16 (), c.expected);
    }
}

// A long text is decoded a piece at a time: sequences, broken ones and runs of stray continuation
// bytes read the same at every offset, across the pieces' ends too.
TEST (UniStringUtf8, LongTextDecodesAsItsPartsDo)
{
    const std::string part = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\x80\x80\x80\x80\xF0\x9F"
                             "b";
    // The part is 18 bytes. The five stray 0x80 bytes after the emoji and the broken F0 9F before
    // b together account for the seven U+FFFD.
    const std::u16string partUnits = u"a\u00E9\u20AC\U0001F600\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDb";
    ASSERT_EQ (GS::UniString (part).ToUtf16 (), partUnits);
    std::string text;
    std::u16string expected;
    // 1000 copies make 18000 bytes.
    for (int i = 0; i < 1000; ++i) {
        text += part;
        expected += partUnits;
    }
    EXPECT_EQ (GS::UniString (text).ToUtf16 (), expected);
    // The byte-count form must decode the long text exactly as the string form does.
    EXPECT_EQ (GS::UniString (text.data (), static_cast<GS::USize> (text.size ()), CC_UTF8).ToUtf16 (), expected);
}

TEST (UniStringUtf8, MalformedSequencesNeverDecodeToACharacter)
{
    // Overlong forms, encoded surrogates and values past U+10FFFF must not slip through as the
    // characters they would spell: each gives replacement characters only.
    const char* const malformed[] = {
        "\xC0\xAF",              // overlong "/"
        "\xE0\x80\xAF",          // overlong "/"
        "\xF0\x80\x80\xAF",      // overlong "/"
        "\xED\xA0\x80",          // U+D800 encoded
        "\xED\xBF\xBF",          // U+DFFF encoded
        "\xF4\x90\x80\x80",      // U+110000
        "\xF8\x88\x80\x80\x80",  // five-byte form
        "\xF0\x9F\x98",          // truncated four-byte character
        "\xE2\x82",              // truncated three-byte character
    };
    for (const char* bytes : malformed) {
        SCOPED_TRACE (::testing::PrintToString (std::string (bytes)));
        // Framing the bytes with x and y shows that a bad sequence neither swallows nor joins its
        // neighbours, and ASSERT_GE asks for at least one replacement between them.
        const GS::UniString text (std::string ("x") + bytes + "y");
        const std::u16string units = text.ToUtf16 ();
        ASSERT_GE (units.size (), 3u);
        EXPECT_EQ (units.front (), u'x');
        EXPECT_EQ (units.back (), u'y');
        for (std::size_t i = 1; i + 1 < units.size (); ++i)
            EXPECT_EQ (units[i], u'\uFFFD');
        // Writing back must also give well-formed UTF-8, with no overlong form or encoded
        // surrogate.
        EXPECT_TRUE (IsWellFormedUtf8 (text.ToUtf8 ()));
    }
}

TEST (UniStringUtf8, LoneSurrogatesAreWrittenAsReplacementCharacters)
{
    // 0xD800 before 'b' is a high surrogate with no low one, and 0xDC00 is a low surrogate with no
    // high one; each is written as EF BF BD, which is U+FFFD.
    const char16_t units[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    const GS::UniString text (units);
    EXPECT_EQ (text.ToUtf8 (), "a\xEF\xBF\xBD"
                               "b\xEF\xBF\xBD");
    // A high surrogate that ends the text has nothing to pair with either.
    const char16_t trailing[] = {u'a', 0xD83D, 0};
    EXPECT_EQ (GS::UniString (trailing).ToUtf8 (), "a\xEF\xBF\xBD");
}

TEST (UniStringCompare, CaseInsensitiveLetters)
{
    struct Case {
        const char* a;
        const char* b;
    };
    const Case equal[] = {
        {"Title", "TITLE"},
        {"labelIds", "LabelIds"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"},                // Été / éTÉ
        {"\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE"},                  // À Þ / à þ
        {"\xC5\xB8", "\xC3\xBF"},                                  // Ÿ / ÿ
        {"\xC4\x80\xC5\x81\xC5\xBD", "\xC4\x81\xC5\x82\xC5\xBE"},  // Ā Ł Ž / ā ł ž
        {"\xC5\x8A\xC5\xB6", "\xC5\x8B\xC5\xB7"},                  // Ŋ Ŷ / ŋ ŷ
        {"\xCE\x91\xCE\xA9", "\xCE\xB1\xCF\x89"},                  // Α Ω / α ω
        {"\xD0\x96\xD0\x81", "\xD0\xB6\xD1\x91"},                  // Ж Ё / ж ё
    };
    for (const Case& c : equal) {
        SCOPED_TRACE (std::string (c.a) + " / " + c.b);
        EXPECT_EQ (GS::UniString (c.a).Compare (GS::UniString (c.b), GS::CaseInsensitive), GS::UniString::Equal);
        EXPECT_TRUE (GS::UniString (c.a).IsEqual (GS::UniString (c.b), GS::CaseInsensitive));
        // The case-sensitive check proves that each pair really differs.
        EXPECT_NE (GS::UniString (c.a).Compare (GS::UniString (c.b), GS::CaseSensitive), GS::UniString::Equal);
    }
    // Each of these pairs is 0x20 apart, just like a letter and its other case: @ is 0x40 and ` is
    // 0x60, [ is 0x5B and { is 0x7B, × is U+00D7 and ÷ is U+00F7. Folding must not join them.
    const Case different[] = {
        {"@", "`"},                                     // ASCII neighbours of the letters are no letters
        {"[", "{"},          {"\xC3\x97", "\xC3\xB7"},  // × / ÷
        {"\xC3\x9F", "ss"},                             // ß is not expanded
        {"\xC4\xB0", "i"},                              // İ has no one-unit fold
        {"Title", "Titles"},
    };
    for (const Case& c : different) {
        SCOPED_TRACE (std::string (c.a) + " / " + c.b);
        EXPECT_NE (GS::UniString (c.a).Compare (GS::UniString (c.b), GS::CaseInsensitive), GS::UniString::Equal);
    }
}

TEST (UniStringCompare, OrderFollowsFoldedUnitsThenLength)
{
    EXPECT_EQ (GS::UniString ("a").Compare (GS::UniString ("B"), GS::CaseInsensitive), GS::UniString::Less);
    // Case-sensitive, 'a' (0x61) is above 'B' (0x42); folded, it is 'a' against 'b', so it comes
    // first.
    EXPECT_EQ (GS::UniString ("a").Compare (GS::UniString ("B"), GS::CaseSensitive), GS::UniString::Greater);
    // When one text is the other's folded prefix, the shorter one is Less.
    EXPECT_EQ (GS::UniString ("abc").Compare (GS::UniString ("ABCD"), GS::CaseInsensitive), GS::UniString::Less);
    EXPECT_EQ (GS::UniString ("ABCD").Compare (GS::UniString ("abc"), GS::CaseInsensitive), GS::UniString::Greater);
    EXPECT_EQ (GS::UniString ("").Compare (GS::UniString (""), GS::CaseInsensitive), GS::UniString::Equal);
}

TEST (UniStringCase, UpperAndLowerCaseRoundTripLetters)
{
    const GS::UniString lower ("abc\xC3\xA9\xC3\xBF\xC4\x81\xC5\x82\xC5\xBE\xCE\xB1\xD0\xB6\xD1\x91");
    const GS::UniString upper ("ABC\xC3\x89\xC5\xB8\xC4\x80\xC5\x81\xC5\xBD\xCE\x91\xD0\x96\xD0\x81");
    EXPECT_EQ (lower.ToUpperCase (), upper);
    EXPECT_EQ (upper.ToLowerCase (), lower);
    // Digits, punctuation, × and ß have no one-unit other case here, so both conversions leave
    // them as they are.
    const GS::UniString neutral ("1-2_\xC3\x97\xC3\x9F");
    EXPECT_EQ (neutral.ToUpperCase (), neutral);
    EXPECT_EQ (neutral.ToLowerCase (), neutral);
}
