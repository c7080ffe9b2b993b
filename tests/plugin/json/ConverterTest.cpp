/*
 * Checks the JSON converter's read and write of records from end to end. ToString must give
 * compact text in field order, and reading that text back must restore each value. FromString and
 * ArrayFromString must turn malformed, misshapen, failing or too deeply nested text into the
 * default record or an empty list, never a partial result. RawDouble and Exploding reach paths the
 * shared records cannot: a raw non-finite double placed straight into the object, and a host
 * exception thrown midway through a load. Repeat, NestedTree and ChainLength build deep texts and
 * measure what was read, while IsDefault and FullSample give the empty and full Sample that most
 * tests compare against.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "GSDebug.hpp"
#include "JsonTestSupport.hpp"
#include "StandIn/Host.hpp"

using namespace JsonTest;
using Velmora::Json::Converter;

namespace {

// A record whose own store writes a raw double, bypassing the properties.
struct RawDouble : BaseObject {
    double number = 0.0;
    void LoadFromJsonValue (const rapidjson::Value*) override {}
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool) const override
    {
        // The members on either side of "v" show that writing null for a non-finite value keeps
        // the neighbouring members and their separating commas intact.
        object->AddMember ("before", 1, *allocator);
        object->AddMember ("v", rapidjson::Value (number), *allocator);
        object->AddMember ("after", 2, *allocator);
    }
};

// A record whose load fails with a host exception when a member "boom" is present.
struct Exploding : BaseObject {
    SimpleProperty<long> Id {"Id"};
    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        Id.LoadFromJsonObject (value);
        // Id is loaded first, so the exception is thrown after the record has already been partly
        // changed; the tests expect the converter to drop that partial record.
        if (value->HasMember ("boom"))
            GS::Array<long> ().Get (3);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Id.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

std::string Repeat (const std::string& part, int count)
{
    std::string text;
    // The reserve only sizes the buffer up front; the loop gives the same text without it.
    text.reserve (part.size () * static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// A chain of `levels` tree nodes, each the only child of the one before.
std::string NestedTree (int levels)
{
    // Each of the levels - 1 outer nodes opens a "Children" array holding the next node, and the
    // innermost node has no children. For levels 3 this gives
    // {"Id":1,"Children":[{"Id":1,"Children":[{"Id":1}]}]}. It expects levels of at least 1.
    return Repeat (R"({"Id":1,"Children":[)", levels - 1) + R"({"Id":1})" + Repeat ("]}", levels - 1);
}

int ChainLength (const TreeNode& root)
{
    // Counts nodes by following the first child at each level, so it measures the depth of a chain
    // that NestedTree built; siblings are not counted.
    int length = 1;
    const TreeNode* node = &root;
    while (!node->Children.Get ().IsEmpty ()) {
        node = &node->Children.Get ()[0];
        ++length;
    }
    return length;
}

bool IsDefault (const Sample& s)
{
    // A Sample counts as default only when each scalar member is absent and each list is empty.
    // That is the state a failed read must leave.
    return !s.Title.HasValue () && !s.Id.HasValue () && !s.Count.HasValue () && !s.Created.HasValue () &&
           !s.Port.HasValue () && !s.Flag.HasValue () && !s.X.HasValue () && !s.Sphere.HasValue () &&
           !s.Author.HasValue () && s.LabelIds.Get ().IsEmpty () && s.Names.Get ().IsEmpty () &&
           s.People.Get ().IsEmpty ();
}

Sample FullSample ()
{
    Sample s;
    s.Title.Set ("T\xC3\xAEtle\nline");
    // The Id is larger than 2^53, so a write that went through double would change its last digit.
    s.Id.Set (9007199254740993L);
    s.Count.Set (-3);
    s.Created.Set (1709647629);
    s.Port.Set (2346u);
    s.Flag.Set (true);
    s.X.Set (2.0);
    s.Sphere.Set (APIGuidFromString ("6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B"));
    Person author;
    author.Name.Set ("Ann");
    s.Author.Set (author);
    s.LabelIds.Set (GS::Array<long> {1, 2});
    s.Names.Add ("a");
    s.People.Add (author);
    return s;
}

}  // namespace

TEST (ConverterWrite, EmptyRecordWithAndWithoutNulls)
{
    // With true, absent members are left out entirely. With false, each absent scalar or record is
    // written as null and each list as [], in declaration order, using each property's tag as its
    // key (so Sphere appears as "sphere").
    EXPECT_EQ (Converter<Sample>::ToString (Sample (), true), "{}");
    EXPECT_EQ (Converter<Sample>::ToString (Sample (), false),
               R"({"Title":null,"Id":null,"Count":null,"Created":null,"Port":null,"Flag":null,"X":null,)"
               R"("sphere":null,"Author":null,"LabelIds":[],"Names":[],"People":[]})");
}

TEST (ConverterWrite, FullRecordIsCompactInOutputOrder)
{
    const GS::UniString text = Converter<Sample>::ToString (FullSample (), true);
    // The output has no whitespace. The newline is escaped, while the non-ASCII UTF-8 bytes pass
    // through unescaped. The int Created is written as a date-time text, and Id keeps all of its
    // digits.
    EXPECT_EQ (Utf8 (text), "{\"Title\":\"T\xC3\xAEtle\\nline\",\"Id\":9007199254740993,\"Count\":-3,"
                            "\"Created\":\"2024-03-05T14:07:09Z\",\"Port\":2346,\"Flag\":true,\"X\":2.0,"
                            "\"sphere\":\"6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B\",\"Author\":{\"Name\":\"Ann\"},"
                            "\"LabelIds\":[1,2],\"Names\":[\"a\"],\"People\":[{\"Name\":\"Ann\"}]}");
}

TEST (ConverterWrite, FullRecordRoundTrips)
{
    const Sample original = FullSample ();
    const Sample read = Converter<Sample>::FromString (Converter<Sample>::ToString (original, true));
    EXPECT_EQ (read.Title.Get (), original.Title.Get ());
    EXPECT_EQ (read.Id.Get (), original.Id.Get ());
    EXPECT_EQ (read.Count.Get (), -3);
    EXPECT_EQ (read.Created.Get (), 1709647629);
    EXPECT_EQ (read.Port.Get (), 2346u);
    EXPECT_TRUE (read.Flag.Get ());
    EXPECT_EQ (read.X.Get (), 2.0);
    EXPECT_EQ (read.Sphere.Get (), original.Sphere.Get ());
    EXPECT_EQ (read.Author.Get ().Name.Get (), "Ann");
    EXPECT_EQ (read.LabelIds.Get (), original.LabelIds.Get ());
    EXPECT_EQ (read.Names.Get (), original.Names.Get ());
    ASSERT_EQ (read.People.Get ().GetSize (), 1u);
    // Comparing the full with-nulls texts covers any member the field checks above miss, such as
    // the contents of People.
    EXPECT_EQ (Converter<Sample>::ToString (read, false), Converter<Sample>::ToString (original, false));
}

TEST (ConverterWrite, ExtendedRecordWritesItsBaseFirst)
{
    TaggedPerson person;
    person.Tags.Add ("x");
    person.Id.Set (1);
    EXPECT_EQ (Converter<TaggedPerson>::ToString (person, true), R"({"Id":1,"Tags":["x"]})");
    EXPECT_EQ (Converter<TaggedPerson>::ToString (person, false), R"({"Name":null,"Id":1,"Tags":["x"]})");
    // Reading does not depend on member order: Tags comes before a base member here and both are
    // still read.
    const TaggedPerson read = Converter<TaggedPerson>::FromString (GS::UniString (R"({"Tags":["y"],"Name":"n"})"));
    EXPECT_EQ (read.Name.Get (), "n");
    EXPECT_EQ (read.Tags.Get ()[0], "y");
}

TEST (ConverterWrite, Lists)
{
    EXPECT_EQ (Converter<Person>::ToString (GS::Array<Person> (), true), "[]");
    EXPECT_EQ (Converter<Person>::ToString (GS::Array<Person> {Person (), Person ()}, true), "[{},{}]");
    // In a list each element is written as a whole record, so with false an empty Person writes
    // both its members as null.
    EXPECT_EQ (Converter<Person>::ToString (GS::Array<Person> {Person ()}, false), R"([{"Name":null,"Id":null}])");
}

TEST (ConverterWrite, NonFiniteDoublesNeverBreakTheText)
{
    Sample sample;
    sample.X.Set (std::numeric_limits<double>::quiet_NaN ());
    sample.Id.Set (1);
    // A NaN that has been set is still written as "X":null even though absent members are left
    // out, so the text stays valid JSON rather than holding a bare NaN.
    EXPECT_EQ (Converter<Sample>::ToString (sample, true), R"({"Id":1,"X":null})");

    RawDouble raw;  // a record that puts the raw value into the document itself
    raw.number = std::numeric_limits<double>::infinity ();
    // Infinity written straight into the object by the record's own store is also turned into
    // null, so the guard lies in the writer itself and not only in the double property.
    EXPECT_EQ (Converter<RawDouble>::ToString (raw, true), R"({"before":1,"v":null,"after":2})");
    raw.number = 0.5;
    EXPECT_EQ (Converter<RawDouble>::ToString (raw, true), R"({"before":1,"v":0.5,"after":2})");
}

TEST (ConverterWrite, EveryFiniteDoubleReadsBackExactly)
{
    // The values cover rounding-sensitive fractions, a value just above 2^53, the largest and
    // smallest normal doubles, the smallest subnormal, and values near the boundaries of the
    // double range. Each must come back as exactly the same double.
    const double values[] = {
        0.1,
        1.0 / 3.0,
        0.30000000000000004,
        2.0 / 3.0 * 1e-300,
        123456.78901234568,
        9007199254740993.0,
        std::numeric_limits<double>::max (),
        std::numeric_limits<double>::min (),
        std::numeric_limits<double>::denorm_min (),
        -std::numeric_limits<double>::epsilon (),
        5.4e-79,
        1.7976931348623155e308,
        2.2250738585072011e-308,
    };
    for (const double value : values) {
        Sample sample;
        sample.X.Set (value);
        const GS::UniString text = Converter<Sample>::ToString (sample, true);
        SCOPED_TRACE (Utf8 (text));
        // The value is read three ways: from host text, from its UTF-8 bytes, and as the single
        // element of a list. All three must give the identical double.
        EXPECT_EQ (Converter<Sample>::FromString (text).X.Get (), value);
        EXPECT_EQ (Converter<Sample>::FromString (Utf8 (text).c_str ()).X.Get (), value);
        EXPECT_EQ (Converter<Sample>::ArrayFromString ("[" + text + "]")[0].X.Get (), value);
    }
}

// Number texts as a peer may send them read to the nearest double, so writing and reading again
// keeps them; texts whose reading is easy to get wrong are among them.
TEST (ConverterRead, NumberTextsReadToTheNearestDoubleAndStayOnTheWayBack)
{
    // Each expected value is a C++ literal, so the compiler's nearest-double rounding is the
    // reference for the reader. The cases include a very long mantissa, 0e118, an underflow
    // (1e-400 reads as 0), one past the largest unsigned 64-bit integer, and one below the
    // smallest signed 64-bit integer. Because -0.0 == 0.0, EXPECT_EQ does not check the sign of
    // zero.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"36666666666666666666666666666666666666666666666666666666666666666666666666666666666666.494",
         36666666666666666666666666666666666666666666666666666666666666666666666666666666666666.494},
        {"888888444444944444444444", 888888444444944444444444.0},
        {"0e118", 0.0},
        {"-0.0", -0.0},
        {"1e-400", 0.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"2.2250738585072012e-308", 2.2250738585072012e-308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.text);
        const Sample first = Converter<Sample>::FromString ((std::string (R"({"X":)") + c.text + "}").c_str ());
        ASSERT_TRUE (first.X.HasValue ());
        EXPECT_EQ (first.X.Get (), c.expected);
        // The number is written back out and read again, so every digit string the writer produces
        // must reproduce the same double.
        const Sample second = Converter<Sample>::FromString (Converter<Sample>::ToString (first, true));
        EXPECT_EQ (second.X.Get (), first.X.Get ());
    }
}

TEST (ConverterWrite, TextCharactersSurviveTheRoundTrip)
{
    Person person;
    person.Name.Set (GS::UniString ("\xC3\xA9\xF0\x9F\x98\x80\t\"\\/\x01"));
    const GS::UniString text = Converter<Person>::ToString (person, true);
    EXPECT_EQ (Utf8 (text), "{\"Name\":\"\xC3\xA9\xF0\x9F\x98\x80\\t\\\"\\\\/\\u0001\"}");
    EXPECT_EQ (Converter<Person>::FromString (text).Name.Get (), person.Name.Get ());
}

TEST (ConverterRead, MalformedOrMisshapenTextGivesTheDefaultRecord)
{
    // Every text must give the default record. This covers empty or blank text, top-level values
    // that are not objects, truncation, trailing text or a second value, trailing commas,
    // comments, NaN and Infinity literals, single-quoted or bare keys, and bad strings. The last
    // entry, "{}", is valid but sets nothing.
    const char* const texts[] = {
        "",
        "   ",
        "null",
        "[1,2]",
        "[{\"Id\":5}]",
        "42",
        "\"text\"",
        "true",
        "{",
        "{\"Id\":5",
        "{\"Id\":5} x",
        "{\"Id\":5}{}",
        "{\"Id\":5,}",
        "{\"Id\":[1,],\"Title\":\"t\"}",
        "{/* comment */\"Id\":5}",
        "// comment\n{\"Id\":5}",
        "{\"Id\":5} // comment",
        "{\"X\":NaN}",
        "{\"X\":Infinity}",
        "{'Id':5}",
        "{Id:5}",
        "{\"Title\":\"unterminated}",
        "{\"Title\":\"bad \\q escape\"}",
        "{}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE (text);
        EXPECT_TRUE (IsDefault (Converter<Sample>::FromString (GS::UniString (text))));
        EXPECT_TRUE (IsDefault (Converter<Sample>::FromString (text)));
    }
    // A null pointer is taken as no text and gives the default record.
    EXPECT_TRUE (IsDefault (Converter<Sample>::FromString (static_cast<const char*> (nullptr))));
}

TEST (ConverterRead, ValidObjectIsRead)
{
    EXPECT_EQ (Converter<Sample>::FromString (GS::UniString (R"({"Id": 5})")).Id.Get (), 5);
    // Whitespace before and after the object, including CR and LF, is accepted.
    EXPECT_EQ (Converter<Sample>::FromString (" \n\t{\"Id\":5}\r\n ").Id.Get (), 5);
}

TEST (ConverterRead, MistypedMemberStaysAbsentWhileOthersAreRead)
{
    // A member whose JSON type does not match stays absent: the string "1.5" is not turned into a
    // number. The other members of the same object are still read.
    const Sample s = Converter<Sample>::FromString (R"({"Title": {"a": 1}, "Id": 3, "X": "1.5", "Flag": true})");
    EXPECT_FALSE (s.Title.HasValue ());
    EXPECT_FALSE (s.X.HasValue ());
    EXPECT_EQ (s.Id.Get (), 3);
    EXPECT_TRUE (s.Flag.Get ());
}

TEST (ConverterRead, BytesAreReadUpToTheFirstNul)
{
    // The array literal holds an explicit NUL after the object, so only {"Id":1} is parsed; the
    // garbage after it would otherwise make the text malformed.
    const char bytes[] = "{\"Id\":1}\0 garbage {";
    EXPECT_EQ (Converter<Sample>::FromString (bytes).Id.Get (), 1);
    // Here the NUL comes first, so the text read is empty and the result is the default record.
    const char empty[] = "\0{\"Id\":1}";
    EXPECT_TRUE (IsDefault (Converter<Sample>::FromString (empty)));
}

TEST (ConverterRead, InvalidUtf8IsReadWithReplacementCharacters)
{
    const Sample s = Converter<Sample>::FromString ("{\"Title\":\"a\xFF"
                                                    "b\xC3\",\"Id\":2,\"\xFE\":1}");
    // Each invalid byte, and the truncated two-byte lead before the quote, becomes one U+FFFD. The
    // bad key "\xFE" does not stop Id from being read.
    EXPECT_EQ (s.Title.Get (), GS::UniString (u"a\uFFFDb\uFFFD"));
    EXPECT_EQ (s.Id.Get (), 2);
}

TEST (ConverterRead, DeeplyNestedTextIsRefusedWithoutExhaustingTheStack)
{
    // There are 100000 levels, far above the nesting bound, given to both the single-record and
    // the list entry points.
    const std::string arrays = Repeat ("[", 100000) + Repeat ("]", 100000);
    EXPECT_TRUE (IsDefault (Converter<Sample>::FromString (arrays.c_str ())));
    EXPECT_TRUE (Converter<Sample>::ArrayFromString (GS::UniString (arrays)).IsEmpty ());

    const std::string objects = Repeat (R"({"Author":)", 100000) + "{}" + Repeat ("}", 100000);
    EXPECT_TRUE (IsDefault (Converter<Sample>::FromString (objects.c_str ())));

    // Nesting that is never closed must also be refused by depth, since no closing bracket is ever
    // reached.
    const std::string unclosed = Repeat ("[{\"a\":", 100000);
    EXPECT_TRUE (Converter<Sample>::ArrayFromString (GS::UniString (unclosed)).IsEmpty ());

    // A record type that contains itself follows the text as deep as it goes.
    const std::string tree = NestedTree (100000);
    // The Id of the 100000-node tree stays absent, so the depth bound applies before any record is
    // loaded.
    EXPECT_FALSE (Converter<TreeNode>::FromString (tree.c_str ()).Id.HasValue ());
}

TEST (ConverterRead, NestingUpToTheBoundIsRead)
{
    // Texts nest at most 256 levels. A chain of n nodes nests 2n - 1 levels (each node an object,
    // each child list an array); a list around it adds one.
    struct Case {
        int levels;
        bool asList;
        int nodes;
        bool read;
    };
    // Worked numbers: 128 nodes nest 2·128 − 1 = 255 levels, and 256 once wrapped in a list. Both
    // are within the bound and read fully. 129 nodes nest 257 levels, or 258 in a list, and both
    // are refused.
    for (const Case& c : {Case {255, false, 128, true}, Case {256, true, 128, true}, Case {257, false, 129, false},
                          Case {258, true, 129, false}}) {
        SCOPED_TRACE (c.levels);
        const std::string tree = NestedTree (c.nodes);
        if (c.asList) {
            const GS::Array<TreeNode> list = Converter<TreeNode>::ArrayFromString (GS::UniString ("[" + tree + "]"));
            ASSERT_EQ (list.GetSize (), c.read ? 1u : 0u);
            if (c.read) {
                EXPECT_EQ (ChainLength (list[0]), c.nodes);
            }
        } else {
            const TreeNode root = Converter<TreeNode>::FromString (tree.c_str ());
            EXPECT_EQ (root.Id.HasValue (), c.read);
            if (c.read) {
                EXPECT_EQ (ChainLength (root), c.nodes);
            }
        }
        // The same depth of bare arrays, and of bare objects.
        rapidjson::Document document;
        // For levels 256 there are 256 '[' then 256 ']', giving the same depth as the tree case,
        // so ParseJson itself is shown to apply the bound.
        const std::string arrays = Repeat ("[", c.levels) + Repeat ("]", c.levels);
        EXPECT_EQ (Velmora::Json::Detail::ParseJson (arrays.c_str (), document), c.read);
        // There are levels - 1 wrapping objects around an inner {}, so the object text also nests
        // exactly levels deep.
        const std::string objects = Repeat (R"({"a":)", c.levels - 1) + "{}" + Repeat ("}", c.levels - 1);
        EXPECT_EQ (Velmora::Json::Detail::ParseJson (objects.c_str (), document), c.read);
    }
}

TEST (ConverterRead, ArrayFromString)
{
    struct Case {
        const char* text;
        std::vector<long> ids;
    };
    // Non-object elements in a list are skipped while the objects are read. An element {} reads
    // with Id.Get () giving 0. Text that is not an array, or is malformed anywhere, yields an
    // empty list rather than the elements read before the error.
    const Case cases[] = {
        {R"([{"Id":1}, null, 7, {"Id":2}, [], "x"])", {1, 2}},
        {R"([{}])", {0}},
        {"[]", {}},
        {"{}", {}},
        {R"({"Id":1})", {}},
        {"null", {}},
        {"", {}},
        {"[{\"Id\":1},", {}},
        {"[{\"Id\":1}] x", {}},
        {"[{\"Id\":1},]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text);
        const GS::Array<Person> people = Converter<Person>::ArrayFromString (GS::UniString (c.text));
        std::vector<long> ids;
        for (const Person& p : people)
            ids.push_back (p.Id.Get ());
        EXPECT_EQ (ids, c.ids);
    }
}

TEST (ConverterRead, HostExceptionInARecordLoadGivesTheDefaultRecord)
{
    // The debug output is cleared first so the count below covers only this test's two failed
    // reads.
    StandIn::ClearDebugOutput ();
    EXPECT_FALSE (Converter<Exploding>::FromString (R"({"Id": 1, "boom": true})").Id.HasValue ());
    // One failing element makes the whole list read give an empty list, even though the first
    // element loads without error.
    EXPECT_TRUE (Converter<Exploding>::ArrayFromString (GS::UniString (R"([{"Id": 1}, {"boom": 1}])")).IsEmpty ());
    // One debug message is expected for each conversion that caught the exception.
    EXPECT_EQ (StandIn::DebugOutput ().size (), 2u);
    // A record without "boom" still reads normally, so the failure does not last beyond the call
    // that caught it.
    EXPECT_EQ (Converter<Exploding>::FromString (R"({"Id": 1})").Id.Get (), 1);
}

TEST (ConverterRecords, GuidRoundTripsItsSixteenBytes)
{
    Sample tag;
    API_Guid guid {};
    // The bytes are 3, 0x14, 0x25 and so on up to 0x102 truncated to a byte, all distinct, so any
    // reordering of the sixteen bytes during the round trip would be caught.
    for (int i = 0; i < 16; ++i)
        reinterpret_cast<unsigned char*> (&guid)[i] = static_cast<unsigned char> (0x11 * i + 3);
    tag.Sphere.Set (guid);
    const Sample read = Converter<Sample>::FromString (Converter<Sample>::ToString (tag, true).ToUtf8 ().c_str ());
    EXPECT_EQ (read.Sphere.Get (), guid);
}

TEST (ConverterRecords, DictionaryOfMixedMemberTypesLoadsWithoutFault)
{
    const Relay relay = Converter<Relay>::FromString (
        R"({"url":"u","Headers":{"a":"1","b":5,"c":null,"d":{"x":[1,{"y":null}]},"e":true,"f":[]}})");
    EXPECT_EQ (relay.Url.Get (), "u");
    ASSERT_TRUE (relay.Headers.HasValue ());
    const TextDictionary headers = relay.Headers.Get ();
    ASSERT_EQ (headers.entries.GetSize (), 1u);
    EXPECT_EQ (headers.entries[0].first, "a");
    // The headers are written back under "headers" with only the one kept entry.
    EXPECT_EQ (Converter<Relay>::ToString (relay, true), R"({"url":"u","headers":{"a":"1"}})");

    Relay kept;
    TextDictionary old;
    old.entries.Push ({"k", "v"});
    kept.Headers.Set (old);
    // A null, a string or an array where the dictionary belongs leaves the dictionary already held
    // unchanged.
    for (const char* text : {R"({"headers":null})", R"({"headers":"x"})", R"({"headers":[{"a":"b"}]})"}) {
        SCOPED_TRACE (text);
        Relay r = kept;
        const rapidjson::Document document = ParseDocument (text);
        r.LoadFromJsonValue (&document);
        ASSERT_EQ (r.Headers.Get ().entries.GetSize (), 1u);
        EXPECT_EQ (r.Headers.Get ().entries[0].first, "k");
    }
    Relay replaced = kept;
    const rapidjson::Document empty = ParseDocument (R"({"headers":{}})");
    // An empty object, unlike the texts above, replaces the held entries with an empty dictionary,
    // and that dictionary is still written as {}.
    replaced.LoadFromJsonValue (&empty);
    EXPECT_TRUE (replaced.Headers.HasValue ());
    EXPECT_TRUE (replaced.Headers.Get ().entries.IsEmpty ());
    EXPECT_EQ (Converter<Relay>::ToString (replaced, true), R"({"headers":{}})");
}

TEST (ConverterRecords, EmptyObjectLeavesAFreshRecordUntouched)
{
    const Sample s = Converter<Sample>::FromString (GS::UniString ("{}"));
    EXPECT_TRUE (IsDefault (s));
    // Reading leaves each property's tag as it was.
    EXPECT_EQ (s.Title.Tag (), "Title");
}

// A caller holding the page as bytes (a response body) hands them over as they came: every bytes
// form reads the records the host-text form reads, whatever the text holds.
TEST (ConverterRead, BytesReadAsTheirHostTextReads)
{
    const std::string texts[] = {
        R"([{"Id":1,"Title":"caf\u00e9 \u20ac","X":0.1},null,7,{"Title":"second"}])",
        "[{\"Title\":\"\xC3\xA9\xF0\x9F\x98\x80\",\"Id\":-3}]",
        "[{\"Title\":\"a\xFF"
        "b\",\"Id\":2}]",
        R"({"Id":5,"Title":"one"})",
        "[]",
        "[{\"Id\":1}] x",
        "not JSON",
        "",
    };
    // Results are compared as written text, so two reads count as equal when every member of every
    // record matches.
    const auto written = [] (const GS::Array<Sample>& records) { return Utf8 (Converter<Sample>::ToString (records)); };
    for (const std::string& text : texts) {
        SCOPED_TRACE (text);
        const GS::UniString hostText (text);
        // The host-text read is the reference; the std::string and const char* byte forms must
        // give the same records, and the same single record, for valid, invalid UTF-8 and
        // malformed text alike.
        const std::string expected = written (Converter<Sample>::ArrayFromString (hostText));
        EXPECT_EQ (written (Converter<Sample>::ArrayFromString (text)), expected);
        EXPECT_EQ (written (Converter<Sample>::ArrayFromString (text.c_str ())), expected);
        const std::string expectedOne = Utf8 (Converter<Sample>::ToString (Converter<Sample>::FromString (hostText)));
        EXPECT_EQ (Utf8 (Converter<Sample>::ToString (Converter<Sample>::FromString (text))), expectedOne);
    }
    EXPECT_EQ (Converter<Sample>::ArrayFromString (std::string (texts[0])).GetSize (), 2u);
    EXPECT_EQ (Converter<Sample>::ArrayFromString (std::string (texts[0]))[0].Title.Get (),
               GS::UniString (u"caf\u00e9 \u20ac"));
    EXPECT_TRUE (Converter<Sample>::ArrayFromString (static_cast<const char*> (nullptr)).IsEmpty ());
    // Bytes after a NUL are not read, as in any NUL-terminated text.
    EXPECT_EQ (Converter<Sample>::ArrayFromString (std::string ("[{\"Id\":1}]\0[", 12)).GetSize (), 1u);
}
