/*
 * Tests for ArrayProperty, a list held under a JSON key. They cover direct access, assignment,
 * Find, loading from a parsed rapidjson document, and writing back to text. Each test builds a
 * property, changes it or loads it with ParseDocument, and then compares the result as plain
 * values. The Elements and MakePerson helpers keep those comparisons short. Loading is tested
 * against a non-empty list so that leaving the list alone shows up differently from replacing it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"

using namespace JsonTest;

namespace {

// Copies the list into a std::vector so that whole lists can be compared with a single EXPECT_EQ.
std::vector<long> Elements (const ArrayProperty<long>& list)
{
    return std::vector<long> (list.Get ().begin (), list.Get ().end ());
}

// Sets both members; tests that need an unset member build their Person by hand instead.
Person MakePerson (long id, const char* name)
{
    Person person;
    person.Id.Set (id);
    person.Name.Set (name);
    return person;
}

}  // namespace

TEST (ArrayPropertyAccess, SetAddGetByRefAndTag)
{
    ArrayProperty<long> ids {"LabelIds"};
    EXPECT_EQ (ids.Tag (), "LabelIds");
    EXPECT_TRUE (ids.Get ().IsEmpty ());

    // The second Set replaces the whole list, so none of 1 to 5 remains.
    ids.Set (GS::Array<long> {1, 2, 3, 4, 5});
    const GS::Array<long> three {7, 8, 9};
    ids.Set (three);
    EXPECT_EQ (Elements (ids), (std::vector<long> {7, 8, 9}));

    ids.Add (10);
    EXPECT_EQ (Elements (ids), (std::vector<long> {7, 8, 9, 10}));

    // GetByRef gives write access to the stored list itself, so the change shows through Get.
    ids.GetByRef ()[0] = 6;
    EXPECT_EQ (ids.Get ()[0], 6);

    GS::Array<long> temporary {1, 2};
    ids.Set (std::move (temporary));
    EXPECT_EQ (Elements (ids), (std::vector<long> {1, 2}));
    EXPECT_EQ (temporary.GetSize (), 2u);  // the given list is copied, not taken
}

TEST (ArrayPropertyAccess, AssignmentCopiesListAndKey)
{
    ArrayProperty<long> a {"A"};
    a.Set (GS::Array<long> {1, 2});
    ArrayProperty<long> b {"B"};
    b.Set (GS::Array<long> {3});
    // Assignment copies the tag as well as the elements, so b answers to "A" afterwards.
    b = a;
    EXPECT_EQ (b.Tag (), "A");
    EXPECT_EQ (Elements (b), (std::vector<long> {1, 2}));

    // Pushing onto b leaves a at two elements, so the assignment made an independent list.
    b.GetByRef ().Push (3);
    EXPECT_EQ (a.Get ().GetSize (), 2u);

    // Assigning b to itself through a reference must keep all three elements.
    ArrayProperty<long>& self = b;
    b = self;
    EXPECT_EQ (Elements (b), (std::vector<long> {1, 2, 3}));
}

TEST (ArrayPropertyFind, ReturnsAnOwnedCopyOfTheFirstMatch)
{
    ArrayProperty<Person> viewpoints {"Viewpoints"};
    viewpoints.Add (MakePerson (1, "one"));
    viewpoints.Add (MakePerson (2, "first two"));
    viewpoints.Add (MakePerson (2, "second two"));

    std::vector<long> visited;
    // The predicate sees the elements in order. Ids 1 and 2 are visited, and the first element
    // with id 2 ("first two", at index 1) is returned.
    std::unique_ptr<Person> found = viewpoints.Find ([&visited] (const Person* p) {
        visited.push_back (p->Id.Get ());
        return p->Id.Get () == 2;
    });
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->Name.Get (), "first two");
    EXPECT_EQ (visited, (std::vector<long> {1, 2}));  // later elements are not visited

    // Changing the returned copy must not touch the stored element.
    found->Name.Set ("changed");
    EXPECT_EQ (viewpoints.Get ()[1].Name.Get (), "first two");

    EXPECT_EQ (viewpoints.Find ([] (const Person* p) { return p->Id.Get () == 9; }), nullptr);
}

TEST (ArrayPropertyFind, EmptyListNeverCallsThePredicate)
{
    ArrayProperty<Person> empty {"Viewpoints"};
    bool called = false;
    // The assignment yields true, so any call would count as a match; getting nullptr with called
    // still false shows that no call was made.
    EXPECT_EQ (empty.Find ([&called] (const Person*) { return called = true; }), nullptr);
    EXPECT_FALSE (called);
}

TEST (ArrayPropertyLoad, ListMembersAndElementRules)
{
    struct ListCase {
        const char* json;
        std::vector<long> expected;
    };
    const std::vector<long> before {40, 41};
    // Only integer elements are kept, and 2^63 is dropped because it is out of range. If the exact
    // key is missing or not an array, the list keeps {40, 41}. If it is present, members whose
    // names differ only in case are read too, in member order. For example, "labelids": [0] then
    // "LabelIds": [1] gives {0, 1}, and a non-array such member adds nothing.
    const ListCase cases[] = {
        {R"({"LabelIds": [1, null, "2", 3, 2.5, true, {}, [4]]})", {1, 3}},
        {R"({"LabelIds": [-9223372036854775808, 9223372036854775808]})", {-9223372036854775807L - 1}},
        {R"({"LabelIds": []})", {}},
        {R"({"LabelIds": null})", before},
        {R"({"LabelIds": 7})", before},
        {R"({"LabelIds": {"a": 1}})", before},
        {R"({})", before},
        {R"({"labelIds": [5]})", before},  // the exact key must be present
        {R"({"LabelIds": [1], "labelids": [2, 3]})", {1, 2, 3}},
        {R"({"labelids": [0], "LabelIds": [1]})", {0, 1}},  // member order, not exact first
        {R"({"LabelIds": [1], "LABELIDS": "x"})", {1}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE (c.json);
        ArrayProperty<long> ids {"LabelIds"};
        // Starting with {40, 41} tells untouched lists apart from emptied ones.
        ids.Set (GS::Array<long> {40, 41});
        const rapidjson::Document document = ParseDocument (c.json);
        ids.LoadFromJsonObject (&document);
        EXPECT_EQ (Elements (ids), c.expected);
    }
}

TEST (ArrayPropertyLoad, TextListsKeepOnlyStrings)
{
    ArrayProperty<GS::UniString> names {"Names"};
    const rapidjson::Document document = ParseDocument (R"({"Names": ["a", 1, null, "", "\u00e9"]})");
    names.LoadFromJsonObject (&document);
    ASSERT_EQ (names.Get ().GetSize (), 3u);
    EXPECT_EQ (names.Get ()[0], "a");
    EXPECT_EQ (names.Get ()[1], "");
    EXPECT_EQ (names.Get ()[2], "\xC3\xA9");
}

TEST (ArrayPropertyLoad, RecordListsTurnEveryObjectIntoANewRecord)
{
    ArrayProperty<Person> people {"Viewpoints"};
    people.Add (MakePerson (9, "old"));
    // The old record 9 is gone. Each object becomes a fresh Person, non-objects are skipped, and
    // members an object lacks stay without a value.
    const rapidjson::Document document =
        ParseDocument (R"({"Viewpoints": [null, {"Id": 1}, 5, "x", [], {"Name": "b"}]})");
    people.LoadFromJsonObject (&document);
    ASSERT_EQ (people.Get ().GetSize (), 2u);
    EXPECT_EQ (people.Get ()[0].Id.Get (), 1);
    EXPECT_FALSE (people.Get ()[0].Name.HasValue ());
    EXPECT_FALSE (people.Get ()[1].Id.HasValue ());
    EXPECT_EQ (people.Get ()[1].Name.Get (), "b");
}

TEST (ArrayPropertyLoad, ReaderSeesEveryNonNullElementOfTheSelectedMembers)
{
    struct ReaderCase {
        const char* json;
        std::vector<long> expected;
    };
    const std::vector<long> before {99};
    // Nulls are skipped before the reader runs; every other element goes through it. For example,
    // 1, 2 and 3 from Ids and ids become 10, 20 and 30, and "x" becomes -1.
    const ReaderCase cases[] = {
        {R"({"Ids": [1, null, 2], "ids": [3]})", {10, 20, 30}},
        {R"({"Ids": [1, "x"]})", {10, -1}},  // the reader decides what any element becomes
        {R"({"ids": [3]})", before},
        {R"({"Ids": null})", before},
        {R"({"Ids": 4})", before},
        {R"({"Ids": []})", {}},
    };
    const auto timesTen = [] (const rapidjson::Value* element) -> long {
        return element->IsInt64 () ? element->GetInt64 () * 10 : -1;
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE (c.json);
        ArrayProperty<long> ids {"Ids"};
        ids.Add (99);
        const rapidjson::Document document = ParseDocument (c.json);
        ids.LoadFromJsonObject (&document, timesTen);
        EXPECT_EQ (Elements (ids), c.expected);
    }

    ArrayProperty<long> ids {"Ids"};
    ids.Add (99);
    const rapidjson::Document document = ParseDocument (R"({"Ids": [1]})");
    // An empty Reader leaves {99} in place even though the key holds an array.
    ids.LoadFromJsonObject (&document, ArrayProperty<long>::Reader ());
    EXPECT_EQ (Elements (ids), before);
}

TEST (ArrayPropertyLoad, BareArrayReplacesTheListWithItsElementsOfTheRightForm)
{
    const rapidjson::Document values = ParseDocument (R"([[1, "x", null, 2], 5, null])");
    ArrayProperty<long> ids {"Ids"};
    ids.Add (99);
    // A non-array value (5, then null) leaves the list as it was. An array replaces it with only
    // its integer elements.
    ids.LoadFromJsonValue (&values[1]);
    ids.LoadFromJsonValue (&values[2]);
    EXPECT_EQ (Elements (ids), (std::vector<long> {99}));
    ids.LoadFromJsonValue (&values[0]);
    EXPECT_EQ (Elements (ids), (std::vector<long> {1, 2}));

    const rapidjson::Document records = ParseDocument (R"([{"Id": 1}, 2, {"Id": 3}])");
    ArrayProperty<Person> people {"People"};
    // The element 2 is not an object and is dropped, so the second record is the one with Id 3.
    people.LoadFromJsonValue (&records);
    ASSERT_EQ (people.Get ().GetSize (), 2u);
    EXPECT_EQ (people.Get ()[1].Id.Get (), 3);
}

TEST (ArrayPropertyStore, EmptyListsAreLeftOutOrWrittenAsEmptyArrays)
{
    // The second argument decides whether an empty list is left out or written as [].
    EXPECT_EQ (StoreText (ArrayProperty<long> {"LabelIds"}, false), "{}");
    EXPECT_EQ (StoreText (ArrayProperty<long> {"LabelIds"}, true), R"({"LabelIds":[]})");
    EXPECT_EQ (StoreText (ArrayProperty<Person> {"People"}, true), R"({"People":[]})");
}

TEST (ArrayPropertyStore, ElementsAreWrittenInOrderAndRecordsInheritWriteNulls)
{
    ArrayProperty<long> ids {"LabelIds"};
    // 2^53 + 1 cannot be held exactly by a double; the expected text shows it written as an exact
    // integer.
    ids.Set (GS::Array<long> {3, -1, 9007199254740993L});
    EXPECT_EQ (StoreText (ids, false), R"({"LabelIds":[3,-1,9007199254740993]})");

    ArrayProperty<GS::UniString> names {"Names"};
    names.Add ("a\"b");
    names.Add ("\xC3\xA9");
    EXPECT_EQ (StoreText (names, false), "{\"Names\":[\"a\\\"b\",\"\xC3\xA9\"]}");

    ArrayProperty<Person> people {"People"};
    people.Add (MakePerson (1, "a"));
    Person noName;
    noName.Id.Set (2);
    people.Add (noName);
    people.Add (MakePerson (3, "c"));
    // A record's unset Name is left out when the flag is false and written as null when it is
    // true, so the flag reaches every record.
    EXPECT_EQ (StoreText (people, false), R"({"People":[{"Name":"a","Id":1},{"Id":2},{"Name":"c","Id":3}]})");
    EXPECT_EQ (StoreText (people, true),
               R"({"People":[{"Name":"a","Id":1},{"Name":null,"Id":2},{"Name":"c","Id":3}]})");
}
