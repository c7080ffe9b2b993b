// Records that walk a field list write themselves straight through the writer, with no document
// built first. Their texts must be those of the document path: compact, members in field order,
// absent values left out or written as null, non-finite numbers refused, every text escaped.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"
#include "json/FieldList.hpp"

using namespace JsonTest;
using Velmora::Json::Converter;
using Velmora::Json::JsonWriter;
using Velmora::Json::fields::AsDateTime;
using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace {

// Each record names its fields once; load, store and write walk that one list.
struct Member : BaseObject {
    SimpleProperty<GS::UniString> Name {"Name"};
    SimpleProperty<long> Id {"Id"};

    // Record is deduced as const or non-const, so one field list serves the mutating load and the
    // const store and write. The order of the arguments is the order of the members in the output.
    template <typename Record, typename Visit>
    static void Fields (Record& r, Visit&& visit)
    {
        visit (r.Name, r.Id);
    }
    // Load, Store and Write each receive the whole field list in one call; the three paths differ
    // only in the visitor.
    void LoadFromJsonValue (const rapidjson::Value* value) override { Fields (*this, Load {value}); }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Fields (*this, Store {object, allocator, writeNulls});
    }
    void WriteMembers (JsonWriter& writer, bool writeNulls) const override
    {
        // This is the direct writer path: members are sent to the writer with no rapidjson
        // document built first.
        Fields (*this, Write {writer, writeNulls});
    }
};

struct TaggedMember : Member {
    ArrayProperty<GS::UniString> Tags {"Tags"};

    // Each of the three overrides calls the base first and then adds Tags, so the base members
    // come first on every path.
    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        Member::LoadFromJsonValue (value);
        Tags.LoadFromJsonObject (value);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Member::StoreWithinJsonObject (object, allocator, writeNulls);
        Tags.StoreWithinJsonObject (object, allocator, writeNulls);
    }
    void WriteMembers (JsonWriter& writer, bool writeNulls) const override
    {
        Member::WriteMembers (writer, writeNulls);
        Tags.WriteMember (writer, writeNulls);
    }
};

// One field of every element type and list kind.
struct Every : BaseObject {
    SimpleProperty<GS::UniString> Title {"Title"};
    SimpleProperty<long> Id {"Id"};
    SimpleProperty<int> Count {"Count"};
    SimpleProperty<int> Created {"Created"};
    SimpleProperty<unsigned int> Port {"Port"};
    SimpleProperty<bool> Flag {"Flag"};
    SimpleProperty<double> X {"X"};
    SimpleProperty<API_Guid> Sphere {"sphere"};
    SimpleProperty<Member> Author {"Author"};
    ArrayProperty<long> LabelIds {"LabelIds"};
    ArrayProperty<GS::UniString> Names {"Names"};
    ArrayProperty<double> Weights {"Weights"};
    ArrayProperty<Member> People {"People"};

    template <typename Record, typename Visit>
    static void Fields (Record& r, Visit&& visit)
    {
        // AsDateTime wraps the int Created so that it is read and written as a date-time text
        // rather than as a number.
        visit (r.Title, r.Id, r.Count, AsDateTime (r.Created), r.Port, r.Flag, r.X, r.Sphere, r.Author, r.LabelIds,
               r.Names, r.Weights, r.People);
    }
    void LoadFromJsonValue (const rapidjson::Value* value) override { Fields (*this, Load {value}); }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Fields (*this, Store {object, allocator, writeNulls});
    }
    void WriteMembers (JsonWriter& writer, bool writeNulls) const override
    {
        Fields (*this, Write {writer, writeNulls});
    }
};

Member Named (const char* name)
{
    Member member;
    member.Name.Set (name);
    return member;
}

// Every field is set. Weights holds -1e300 to check exponent output, and People ends with an empty
// Member, so a list element written as {} is covered.
Every FullRecord ()
{
    Every e;
    e.Title.Set ("T\xC3\xAEtle\nline");
    e.Id.Set (9007199254740993L);
    e.Count.Set (-3);
    e.Created.Set (1709647629);
    e.Port.Set (2346u);
    e.Flag.Set (true);
    e.X.Set (2.0);
    e.Sphere.Set (APIGuidFromString ("6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B"));
    e.Author.Set (Named ("Ann"));
    e.LabelIds.Set (GS::Array<long> {1, -2});
    e.Names.Add ("a");
    e.Weights.Set (GS::Array<double> {0.5, -1e300});
    e.People.Add (Named ("Ann"));
    e.People.Add (Member ());
    return e;
}

// Converter::ToString must match StoreText, which builds the document, in both modes. StoreText
// takes the opposite flag: ToString true, which leaves absent members out, corresponds to
// StoreText false.
template <typename Record>
void ExpectBothPathsWrite (const Record& record, const std::string& withoutNulls, const std::string& withNulls)
{
    EXPECT_EQ (Utf8 (Converter<Record>::ToString (record, true)), withoutNulls);
    EXPECT_EQ (StoreText (record, false), withoutNulls);
    EXPECT_EQ (Utf8 (Converter<Record>::ToString (record, false)), withNulls);
    EXPECT_EQ (StoreText (record, true), withNulls);
}

}  // namespace

TEST (ConverterWritePath, WritesWhatTheDocumentPathWrites)
{
    // For an empty record the with-nulls text writes each absent scalar as null and each list as
    // [], as the document path does.
    ExpectBothPathsWrite (Every (), "{}",
                          R"({"Title":null,"Id":null,"Count":null,"Created":null,"Port":null,"Flag":null,"X":null,)"
                          R"("sphere":null,"Author":null,"LabelIds":[],"Names":[],"Weights":[],"People":[]})");
    // With nulls, nested records write their own absent members as null too, both in Author and
    // inside each People element.
    ExpectBothPathsWrite (
        FullRecord (),
        "{\"Title\":\"T\xC3\xAEtle\\nline\",\"Id\":9007199254740993,\"Count\":-3,\"Created\":\"2024-03-05T14:07:09Z\","
        "\"Port\":2346,\"Flag\":true,\"X\":2.0,\"sphere\":\"6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B\","
        "\"Author\":{\"Name\":\"Ann\"},\"LabelIds\":[1,-2],\"Names\":[\"a\"],\"Weights\":[0.5,-1e300],"
        "\"People\":[{\"Name\":\"Ann\"},{}]}",
        "{\"Title\":\"T\xC3\xAEtle\\nline\",\"Id\":9007199254740993,\"Count\":-3,\"Created\":\"2024-03-05T14:07:09Z\","
        "\"Port\":2346,\"Flag\":true,\"X\":2.0,\"sphere\":\"6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B\","
        "\"Author\":{\"Name\":\"Ann\",\"Id\":null},\"LabelIds\":[1,-2],\"Names\":[\"a\"],\"Weights\":[0.5,-1e300],"
        "\"People\":[{\"Name\":\"Ann\",\"Id\":null},{\"Name\":null,\"Id\":null}]}");
}

TEST (ConverterWritePath, ExtendedRecordWritesItsBaseFirst)
{
    TaggedMember member;
    member.Tags.Add ("x");
    member.Id.Set (1);
    ExpectBothPathsWrite (member, R"({"Id":1,"Tags":["x"]})", R"({"Name":null,"Id":1,"Tags":["x"]})");
}

TEST (ConverterWritePath, ListsOfRecords)
{
    EXPECT_EQ (Converter<Member>::ToString (GS::Array<Member> (), true), "[]");
    // A default element is written as {} between its neighbours without disturbing the commas.
    EXPECT_EQ (Converter<Member>::ToString (GS::Array<Member> {Member (), Named ("b")}, true), R"([{},{"Name":"b"}])");
    EXPECT_EQ (Converter<Member>::ToString (GS::Array<Member> {Member ()}, false), R"([{"Name":null,"Id":null}])");
}

TEST (ConverterWritePath, EveryRecordTypeReadsBackEqual)
{
    const Every original = FullRecord ();
    const Every read = Converter<Every>::FromString (Converter<Every>::ToString (original, true));
    EXPECT_EQ (read.Title.Get (), original.Title.Get ());
    EXPECT_EQ (read.Id.Get (), original.Id.Get ());
    EXPECT_EQ (read.Count.Get (), original.Count.Get ());
    EXPECT_EQ (read.Created.Get (), original.Created.Get ());
    EXPECT_EQ (read.Port.Get (), original.Port.Get ());
    EXPECT_EQ (read.Flag.Get (), original.Flag.Get ());
    EXPECT_EQ (read.X.Get (), original.X.Get ());
    EXPECT_EQ (read.Sphere.Get (), original.Sphere.Get ());
    EXPECT_EQ (read.Author.Get ().Name.Get (), "Ann");
    // An Id that was absent when written stays absent after reading, rather than becoming 0.
    EXPECT_FALSE (read.Author.Get ().Id.HasValue ());
    EXPECT_EQ (read.LabelIds.Get (), original.LabelIds.Get ());
    EXPECT_EQ (read.Names.Get (), original.Names.Get ());
    EXPECT_EQ (read.Weights.Get (), original.Weights.Get ());
    ASSERT_EQ (read.People.Get ().GetSize (), 2u);
    EXPECT_EQ (read.People.Get ()[0].Name.Get (), "Ann");
    EXPECT_FALSE (read.People.Get ()[1].Name.HasValue ());

    // The text is read, written and read again, so the derived record's base members and Tags
    // survive both directions.
    const TaggedMember tagged = Converter<TaggedMember>::FromString (Converter<TaggedMember>::ToString (
        Converter<TaggedMember>::FromString (R"({"Name":"n","Id":4,"Tags":["y"]})")));
    EXPECT_EQ (tagged.Name.Get (), "n");
    EXPECT_EQ (tagged.Id.Get (), 4);
    EXPECT_EQ (tagged.Tags.Get (), GS::Array<GS::UniString> {"y"});
}

// JSON has no form for them: written as null, so the text stays JSON and reads back as no value.
TEST (ConverterWritePath, NonFiniteNumbersAreRefused)
{
    for (const double number : {std::numeric_limits<double>::quiet_NaN (), std::numeric_limits<double>::infinity (),
                                -std::numeric_limits<double>::infinity ()}) {
        SCOPED_TRACE (number);
        Every record;
        record.Id.Set (1);
        record.X.Set (number);
        // The non-finite value is placed both in a scalar field and as a list element.
        record.Weights.Set (GS::Array<double> {number, 1.5});
        ExpectBothPathsWrite (
            record, R"({"Id":1,"X":null,"Weights":[null,1.5]})",
            R"({"Title":null,"Id":1,"Count":null,"Created":null,"Port":null,"Flag":null,"X":null,)"
            R"("sphere":null,"Author":null,"LabelIds":[],"Names":[],"Weights":[null,1.5],"People":[]})");
        const Every read = Converter<Every>::FromString (Converter<Every>::ToString (record));
        EXPECT_FALSE (read.X.HasValue ());
        // The null list element is dropped when read back, so only 1.5 remains while X stays
        // absent.
        EXPECT_EQ (read.Weights.Get (), GS::Array<double> {1.5});
    }
}

// One text per escape class: the two that must be escaped, the control characters with a short
// form and those without, the solidus (left as it is), and UTF-8 of two, three and four bytes.
TEST (ConverterWritePath, TextsOfEveryEscapeClassReadBackEqual)
{
    const struct {
        GS::UniString text;
        const char* written;
    } cases[] = {
        {GS::UniString ("say \"hi\""), R"("say \"hi\"")"},
        {GS::UniString ("C:\\dir\\"), R"("C:\\dir\\")"},
        {GS::UniString ("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {GS::UniString ("\x01\x1F\x7F"), "\"\\u0001\\u001F\x7F\""},
        {GS::UniString (std::string ("a\0b", 3)), R"("a\u0000b")"},
        {GS::UniString ("a/b"), R"("a/b")"},
        {GS::UniString ("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {GS::UniString (""), R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.written);
        Member member;
        member.Name.Set (c.text);
        // The expected text is built around the written form so that both null modes can be
        // checked; with nulls the absent Id follows as null.
        const std::string expected = std::string ("{\"Name\":") + c.written + "}";
        ExpectBothPathsWrite (member, expected, std::string ("{\"Name\":") + c.written + ",\"Id\":null}");
        EXPECT_EQ (Converter<Member>::FromString (Converter<Member>::ToString (member)).Name.Get (), c.text);
    }
    // A long text (beyond the writer's stack encoding) is written as a short one is.
    Member member;
    std::string longText;
    // The loop gives 400 copies of a three-byte UTF-8 character and a quote: 1600 input bytes,
    // which become 2000 written bytes once each quote is escaped.
    for (int i = 0; i < 400; ++i)
        longText += "\xE2\x82\xAC\"";
    member.Name.Set (GS::UniString (longText));
    // The expected text comes from the document path rather than a literal, so both paths must
    // agree on the long form as well.
    EXPECT_EQ (Utf8 (Converter<Member>::ToString (member)), StoreText (member, false));
    EXPECT_EQ (Converter<Member>::FromString (Converter<Member>::ToString (member)).Name.Get (), member.Name.Get ());
}
