/*
 * Tests SimpleProperty over each element type: access, copying, loading from one member of a JSON
 * object, loading bare values, and storing into an object. Load cases run twice, on a property
 * holding a sentinel and on a fresh one, so a refused member must leave both the held value and
 * the absence of a value as they were. Scalar, text and GUID keys match exactly, while a nested
 * record's key matches ignoring case. Store results are written compactly and compared as exact
 * text.
 */
#include <cmath>
#include <initializer_list>
#include <limits>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"

using namespace JsonTest;

namespace {

// One member text and what a property keyed `key` makes of it: set to `expected`, or untouched.
template <typename T>
struct ScalarCase {
    const char* json;
    bool sets;
    // Only read when `sets` is true; refused cases pass a placeholder here because the sentinel is
    // what they are checked against.
    T expected;
};

// Loads every case into a property that held `sentinel` and into a fresh one: a case that does
// not set the value must leave both exactly as they were.
template <typename T>
void ExpectScalarLoads (const char* key, const T& sentinel, std::initializer_list<ScalarCase<T>> cases)
{
    for (const ScalarCase<T>& c : cases) {
        SCOPED_TRACE (c.json);
        const rapidjson::Document document = ParseDocument (c.json);

        SimpleProperty<T> held {key};
        held.Set (sentinel);
        held.LoadFromJsonObject (&document);
        // A refused load must not clear a held value, so HasValue is asserted before Get is
        // trusted.
        ASSERT_TRUE (held.HasValue ());
        // For example, key "Id", sentinel 77 and the text {"Id": "5"}: `sets` is false, so the
        // value must still read 77.
        EXPECT_EQ (held.Get (), c.sets ? c.expected : sentinel);

        SimpleProperty<T> fresh {key};
        fresh.LoadFromJsonObject (&document);
        // The fresh property proves the same from the other side: a refused case leaves it absent
        // instead of setting a default.
        EXPECT_EQ (fresh.HasValue (), c.sets);
    }
}

}  // namespace

TEST (SimplePropertyAccess, SetGetClearAndTag)
{
    SimpleProperty<long> id {"Id"};
    EXPECT_FALSE (id.HasValue ());
    // Tag returns the key exactly as it was given at construction.
    EXPECT_EQ (id.Tag (), "Id");
    id.Set (5);
    EXPECT_TRUE (id.HasValue ());
    EXPECT_EQ (id.Get (), 5);
    id.Clear ();
    EXPECT_FALSE (id.HasValue ());
}

TEST (SimplePropertyAccess, GetOfAnAbsentValueIsTheDefaultValue)
{
    // Get on an absent value returns the type's default, so callers that skip HasValue read 0,
    // false, empty text or the null GUID.
    EXPECT_EQ (SimpleProperty<long> {"Id"}.Get (), 0);
    EXPECT_EQ (SimpleProperty<double> {"X"}.Get (), 0.0);
    EXPECT_EQ (SimpleProperty<bool> {"B"}.Get (), false);
    EXPECT_TRUE (SimpleProperty<GS::UniString> {"T"}.Get ().IsEmpty ());
    EXPECT_EQ (SimpleProperty<API_Guid> {"G"}.Get (), APINULLGuid);
    const Person person = SimpleProperty<Person> {"Author"}.Get ();
    EXPECT_FALSE (person.Name.HasValue ());
    // The default Person is fully built, so its own properties already carry their keys and could
    // load or store.
    EXPECT_EQ (person.Name.Tag (), "Name");  // a real default record, keys registered
}

TEST (SimplePropertyAccess, AssignmentTakesValueStateAndKey)
{
    SimpleProperty<long> a {"A"};
    a.Set (1);
    SimpleProperty<long> b {"B"};
    b.Set (2);
    // Assignment takes the key as well as the value, so `b` now writes under "A", not "B".
    b = a;
    EXPECT_EQ (b.Tag (), "A");
    EXPECT_EQ (b.Get (), 1);

    SimpleProperty<long> absent {"C"};
    // Assigning an absent property clears the target instead of keeping its old value.
    b = absent;
    EXPECT_FALSE (b.HasValue ());
    EXPECT_EQ (b.Tag (), "C");

    SimpleProperty<long> copy (a);
    EXPECT_EQ (copy.Tag (), "A");
    EXPECT_EQ (copy.Get (), 1);
}

TEST (SimplePropertyAccess, CopiedRecordSharesNothingWithItsSource)
{
    // Fills a nested record, a record list and a text list, so that each kind of member is checked
    // for shared state after the copy.
    Sample source;
    Person author;
    author.Name.Set ("Ann");
    source.Author.Set (author);
    source.People.Add (author);
    source.Names.Add ("n");

    Sample copy = source;
    Person changed = copy.Author.Get ();
    changed.Name.Set ("Bob");
    copy.Author.Set (changed);
    // GetByRef changes the copy's list in place; the source still reading "Ann" shows the lists
    // were duplicated, not shared.
    copy.People.GetByRef ()[0].Name.Set ("Bob");
    copy.Names.GetByRef ()[0] = "m";

    EXPECT_EQ (source.Author.Get ().Name.Get (), "Ann");
    EXPECT_EQ (source.People.Get ()[0].Name.Get (), "Ann");
    EXPECT_EQ (source.Names.Get ()[0], "n");
}

TEST (SimplePropertyLoad, SixtyFourBitIntegers)
{
    // 2147483648 is one past the 32-bit range, so it shows that a long takes 64 bits here.
    ExpectScalarLoads<long> ("Id", 77,
                             {
                                 {R"({"Id": 5})", true, 5},
                                 {R"({"Id": 2147483648})", true, 2147483648L},
                                 {R"({"Id": -9223372036854775808})", true, std::numeric_limits<long>::min ()},
                                 {R"({"Id": 9223372036854775807})", true, std::numeric_limits<long>::max ()},
                                 {R"({"Id": 9223372036854775808})", false, 0},  // beyond 64 bits signed
                                 {R"({"Id": 1.0})", false, 0},
                                 {R"({"Id": 1e2})", false, 0},
                                 {R"({"Id": "5"})", false, 0},
                                 {R"({"Id": true})", false, 0},
                                 {R"({"Id": null})", false, 0},
                                 {R"({"Id": [5]})", false, 0},
                                 {R"({})", false, 0},
                                 {R"({"id": 5})", false, 0},          // scalar keys match exactly
                                 {R"({"Id": 7, "Id": 8})", true, 7},  // the first exact member counts
                             });
}

// An int refuses any integer outside 32 bits signed instead of truncating it; for example,
// 2147483648 leaves the sentinel 77.
TEST (SimplePropertyLoad, ThirtyTwoBitIntegers)
{
    ExpectScalarLoads<int> ("Count", 77,
                            {
                                {R"({"Count": 2147483647})", true, 2147483647},
                                {R"({"Count": -2147483648})", true, std::numeric_limits<int>::min ()},
                                {R"({"Count": 2147483648})", false, 0},
                                {R"({"Count": -2147483649})", false, 0},
                                {R"({"Count": 3.5})", false, 0},
                                {R"({"Count": "3"})", false, 0},
                                {R"({"Count": null})", false, 0},
                            });
}

TEST (SimplePropertyLoad, UnsignedIntegers)
{
    // Negative numbers, values above 4294967295, decimal literals and a differently cased key all
    // leave an unsigned property untouched.
    ExpectScalarLoads<unsigned int> ("loopbackPort", 77u,
                                     {
                                         {R"({"loopbackPort": 4294967295})", true, 4294967295u},
                                         {R"({"loopbackPort": 0})", true, 0u},
                                         {R"({"loopbackPort": -1})", false, 0u},
                                         {R"({"loopbackPort": 4294967296})", false, 0u},
                                         {R"({"loopbackPort": 2346.0})", false, 0u},
                                         {R"({"LoopbackPort": 2346})", false, 0u},
                                     });
}

TEST (SimplePropertyLoad, BooleansAreOnlyTheLiterals)
{
    // The two rounds use opposite sentinels, so a refused "false" or 0 cannot pass by matching the
    // sentinel's value by chance.
    ExpectScalarLoads<bool> ("RestoreState", true,
                             {
                                 {R"({"RestoreState": false})", true, false},
                                 {R"({"RestoreState": "false"})", false, false},
                                 {R"({"RestoreState": 0})", false, false},
                                 {R"({"RestoreState": null})", false, false},
                             });
    ExpectScalarLoads<bool> ("RestoreState", false,
                             {
                                 {R"({"RestoreState": true})", true, true},
                                 {R"({"RestoreState": "true"})", false, true},
                                 {R"({"RestoreState": 1})", false, true},
                             });
}

TEST (SimplePropertyLoad, DoublesReadEveryNumberIncludingWholeNumberLiterals)
{
    // Integers and exponent forms load as doubles, unlike the integer types, which take integer
    // literals only.
    ExpectScalarLoads<double> ("X", 77.5,
                               {
                                   {R"({"X": 2})", true, 2.0},  // whole numbers arrive without a fraction
                                   {R"({"X": -3})", true, -3.0},
                                   {R"({"X": 2.0})", true, 2.0},
                                   {R"({"X": 1e2})", true, 100.0},
                                   {R"({"X": -0.25})", true, -0.25},
                                   {R"({"X": 9223372036854775807})", true, 9223372036854775807.0},
                                   {R"({"X": 18446744073709551616})", true, 18446744073709551616.0},
                                   {R"({"X": 3.4941e308})", false, 0.0},  // beyond the double range
                                   {R"({"X": "2.0"})", false, 0.0},
                                   {R"({"X": true})", false, 0.0},
                                   {R"({"X": null})", false, 0.0},
                                   {R"({"x": 2.0})", false, 0.0},
                               });
}

TEST (SimplePropertyLoad, GuidsReadHostTextAndIgnoreEverythingElse)
{
    const API_Guid known = APIGuidFromString ("6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B");
    const API_Guid sentinel = APIGuidFromString ("{00000000-0000-0000-0000-0000000000AA}");
    // The sentinel and the known GUID must both differ from the null GUID, or the "no guid" case
    // could not be told apart from a refused one.
    ASSERT_NE (known, APINULLGuid);
    ASSERT_NE (sentinel, APINULLGuid);
    ExpectScalarLoads<API_Guid> (
        "sphere", sentinel,
        {
            {R"({"sphere": "6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B"})", true, known},
            {R"({"sphere": "{6f2b8a4c-1d3e-4f50-8a6b-7c8d9e0f1a2b}"})", true, known},
            {R"({"sphere": "no guid"})", true, APINULLGuid},  // any text sets what the host parser gives
            {R"({"sphere": null})", false, APINULLGuid},
            {R"({"sphere": 5})", false, APINULLGuid},
            {R"({})", false, APINULLGuid},
            {R"({"SPHERE": "6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B"})", false, APINULLGuid},
        });
}

// Unlike scalars, a text property that held "before" becomes absent when its member is missing,
// null, mistyped or cased differently.
TEST (SimplePropertyLoad, TextBecomesAbsentWhenItsMemberIsMissingNullOrMistyped)
{
    struct TextCase {
        const char* json;
        bool present;
        const char* expected;
    };
    const TextCase cases[] = {
        {R"({"Title": "abc"})", true, "abc"},
        {R"({"Title": ""})", true, ""},
        {R"({"Title": "Zo\u00eb \ud83d\ude00"})", true, "Zo\xC3\xAB \xF0\x9F\x98\x80"},
        {R"({"Title": null})", false, ""},
        {R"({"Title": 5})", false, ""},
        {R"({"Title": {"a": 1}})", false, ""},
        {R"({"Title": ["a"]})", false, ""},
        {R"({})", false, ""},
        {R"({"title": "abc"})", false, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE (c.json);
        const rapidjson::Document document = ParseDocument (c.json);
        SimpleProperty<GS::UniString> title {"Title"};
        title.Set ("before");
        title.LoadFromJsonObject (&document);
        EXPECT_EQ (title.HasValue (), c.present);
        if (c.present) {
            EXPECT_EQ (Utf8 (title.Get ()), c.expected);
        }
    }
}

TEST (SimplePropertyLoad, TextKeepsEmbeddedNulCharacters)
{
    const rapidjson::Document document = ParseDocument (R"({"Title": "a\u0000b"})");
    SimpleProperty<GS::UniString> title {"Title"};
    title.LoadFromJsonObject (&document);
    // A length of 3 shows the text length comes from the JSON string's length, not from its first
    // NUL.
    EXPECT_EQ (title.Get ().GetLength (), 3u);
}

TEST (SimplePropertyLoad, NestedRecordIsFoundIgnoringCaseAndReplacedWhole)
{
    struct RecordCase {
        const char* json;
        bool replaced;
        bool namePresent;
        long id;
    };
    // The lowercase "author" still matches, because record keys ignore case; a matched object
    // replaces the old record whole.
    const RecordCase cases[] = {
        {R"({"author": {"Name": "New", "Id": 4}})", true, true, 4},
        {R"({"AUTHOR": {"Id": 4}})", true, false, 4},  // nothing merged with the old record
        {R"({"Author": {}})", true, false, 0},
        {R"({"author": null, "Author": {"Id": 4}})", false, true, 3},  // the first match decides
        {R"({"Author": null})", false, true, 3},
        {R"({"Author": 5})", false, true, 3},
        {R"({"Author": [{"Id": 4}]})", false, true, 3},
        {R"({"Author": "x"})", false, true, 3},
        {R"({"Writer": {"Id": 4}})", false, true, 3},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE (c.json);
        Person old;
        old.Name.Set ("Old");
        old.Id.Set (3);
        SimpleProperty<Person> author {"Author"};
        author.Set (old);

        const rapidjson::Document document = ParseDocument (c.json);
        author.LoadFromJsonObject (&document);
        ASSERT_TRUE (author.HasValue ());
        const Person now = author.Get ();
        EXPECT_EQ (now.Name.HasValue (), c.namePresent);
        if (!c.replaced) {
            EXPECT_EQ (now.Name.Get (), "Old");
        }
        // An id of 0 stands for an absent Id, which the next line checks through HasValue.
        EXPECT_EQ (now.Id.Get (), c.id);
        EXPECT_EQ (now.Id.HasValue (), c.id != 0);
    }
}

TEST (SimplePropertyLoad, EnclosingValueThatIsNoObjectReadsNothing)
{
    const rapidjson::Document array = ParseDocument ("[1, 2]");
    SimpleProperty<long> id {"Id"};
    id.Set (1);
    // Loading from an array or from nullptr finds no member, so the long keeps 1.
    id.LoadFromJsonObject (&array);
    id.LoadFromJsonObject (nullptr);
    EXPECT_EQ (id.Get (), 1);

    SimpleProperty<GS::UniString> title {"Title"};
    title.Set ("x");
    title.LoadFromJsonObject (&array);
    // Text reacts to a missing member by becoming absent, so here it loses "x".
    EXPECT_FALSE (title.HasValue ());  // as for a missing member
}

TEST (SimplePropertyLoad, BareValueReadersSetOnlyFromTheirForm)
{
    const rapidjson::Document values = ParseDocument (R"([5, "5", null, 2147483648, "text"])");

    SimpleProperty<long> id {"Id"};
    // A bare value reader takes the value itself, not a member; the text "5" is not a long and
    // sets nothing.
    id.LoadFromJsonValue (&values[1]);
    EXPECT_FALSE (id.HasValue ());
    id.LoadFromJsonValue (&values[0]);
    EXPECT_EQ (id.Get (), 5);
    id.LoadFromJsonValue (&values[3]);
    EXPECT_EQ (id.Get (), 2147483648L);

    SimpleProperty<int> count {"Count"};
    count.Set (1);
    // 2147483648 lies outside an int's range, so the bare reader keeps 1.
    count.LoadFromJsonValue (&values[3]);
    EXPECT_EQ (count.Get (), 1);

    SimpleProperty<GS::UniString> text {"Title"};
    text.Set ("kept");
    // A bare null leaves text as it was, unlike a null member, which makes it absent.
    text.LoadFromJsonValue (&values[2]);  // not reset by a bare null
    EXPECT_EQ (text.Get (), "kept");
    text.LoadFromJsonValue (&values[4]);
    EXPECT_EQ (text.Get (), "text");
}

TEST (SimplePropertyStore, AbsentValuesAreLeftOutOrWrittenAsNull)
{
    // Absent values are left out unless writeNulls is set; then they are written as null under
    // their key. This holds for text, records and GUIDs alike.
    EXPECT_EQ (StoreText (SimpleProperty<GS::UniString> {"Title"}, false), "{}");
    EXPECT_EQ (StoreText (SimpleProperty<GS::UniString> {"Title"}, true), R"({"Title":null})");
    EXPECT_EQ (StoreText (SimpleProperty<Person> {"Author"}, false), "{}");
    EXPECT_EQ (StoreText (SimpleProperty<Person> {"Author"}, true), R"({"Author":null})");
    EXPECT_EQ (StoreText (SimpleProperty<API_Guid> {"sphere"}, true), R"({"sphere":null})");
}

TEST (SimplePropertyStore, PresentValuesAreWrittenInTheirJsonForm)
{
    SimpleProperty<long> big {"Id"};
    // 9007199254740993 is 2^53+1, so an exact "…993" in the output shows the long is written as an
    // integer, not routed through a double.
    big.Set (9007199254740993L);  // not representable as a double
    EXPECT_EQ (StoreText (big, false), R"({"Id":9007199254740993})");

    SimpleProperty<int> negative {"Count"};
    negative.Set (-2147483647 - 1);
    EXPECT_EQ (StoreText (negative, false), R"({"Count":-2147483648})");

    SimpleProperty<unsigned int> port {"Port"};
    port.Set (4294967295u);
    EXPECT_EQ (StoreText (port, false), R"({"Port":4294967295})");

    SimpleProperty<bool> flag {"Flag"};
    flag.Set (false);
    EXPECT_EQ (StoreText (flag, false), R"({"Flag":false})");

    SimpleProperty<double> whole {"X"};
    whole.Set (2.0);
    // A whole double keeps its ".0", so it reads back as a double.
    EXPECT_EQ (StoreText (whole, false), R"({"X":2.0})");

    SimpleProperty<GS::UniString> empty {"Title"};
    empty.Set ("");
    EXPECT_EQ (StoreText (empty, false), R"({"Title":""})");

    SimpleProperty<GS::UniString> escaped {"K\xC3\xA9y"};
    escaped.Set ("\"q\"\\\n\xC3\xA9");
    // Quotes, backslash and newline are escaped in the value; the non-ASCII é in both key and
    // value is written as raw UTF-8 bytes.
    EXPECT_EQ (StoreText (escaped, false), "{\"K\xC3\xA9y\":\"\\\"q\\\"\\\\\\n\xC3\xA9\"}");

    SimpleProperty<API_Guid> sphere {"sphere"};
    sphere.Set (APIGuidFromString ("6f2b8a4c-1d3e-4f50-8a6b-7c8d9e0f1a2b"));
    // The GUID was set from lowercase text, but it is written in uppercase without braces.
    EXPECT_EQ (StoreText (sphere, false), R"({"sphere":"6F2B8A4C-1D3E-4F50-8A6B-7C8D9E0F1A2B"})");
}

TEST (SimplePropertyStore, NonFiniteDoublesAreWrittenAsNull)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN (), std::numeric_limits<double>::infinity (),
                             -std::numeric_limits<double>::infinity ()}) {
        SimpleProperty<double> x {"X"};
        x.Set (bad);
        const std::string text = StoreText (x, false);
        // NaN and infinities are written as null even with writeNulls false, and the result still
        // parses as JSON.
        EXPECT_EQ (text, R"({"X":null})");
        EXPECT_FALSE (ParseDocument (text.c_str ()).HasParseError ());
    }
}

TEST (SimplePropertyStore, PresentEmptyRecordPassesWriteNullsDown)
{
    SimpleProperty<Person> author {"Author"};
    author.Set (Person ());
    EXPECT_EQ (StoreText (author, false), R"({"Author":{}})");
    // A present but empty record passes writeNulls down, so its absent members appear as nulls
    // inside it.
    EXPECT_EQ (StoreText (author, true), R"({"Author":{"Name":null,"Id":null}})");
}

TEST (SimplePropertyStore, MembersAreAppendedInCallOrderWithoutDeduplication)
{
    SimpleProperty<long> first {"Id"};
    first.Set (1);
    SimpleProperty<long> second {"Id"};
    second.Set (2);
    rapidjson::Document document;
    document.SetObject ();
    first.StoreWithinJsonObject (&document, &document.GetAllocator (), false);
    second.StoreWithinJsonObject (&document, &document.GetAllocator (), false);
    // Each store appends a member, so two properties with one key give a duplicate "Id" instead of
    // overwriting it.
    EXPECT_EQ (WriteValue (document), R"({"Id":1,"Id":2})");
}

TEST (SimplePropertyStore, StoringIntoAValueThatIsNoObjectDoesNothing)
{
    SimpleProperty<long> id {"Id"};
    id.Set (1);
    rapidjson::Document document;
    document.SetArray ();
    id.StoreWithinJsonObject (&document, &document.GetAllocator (), true);
    id.StoreWithinJsonObject (nullptr, &document.GetAllocator (), true);
    // Storing into an array or into nullptr adds nothing and does not fail.
    EXPECT_EQ (WriteValue (document), "[]");
}
