// Test-only records over every element type, and small helpers to parse and write JSON.
#ifndef JSON_TEST_SUPPORT_HPP
#define JSON_TEST_SUPPORT_HPP

#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "json/Json.hpp"

namespace GS {
// Readable test failures for host text.
inline void PrintTo (const UniString& text, std::ostream* os)
{
    *os << '"' << text.ToUtf8 () << '"';
}
}  // namespace GS

namespace JsonTest {

using Velmora::Json::ArrayProperty;
using Velmora::Json::BaseObject;
using Velmora::Json::SimpleProperty;

// A parsed JSON text; the test fails on texts that are not JSON.
inline rapidjson::Document ParseDocument (const char* text)
{
    // ADD_FAILURE does not stop the test, so on bad JSON the document is still returned in its
    // error state, and loads from it then see no usable object.
    rapidjson::Document document;
    document.Parse (text);
    if (document.HasParseError ())
        ADD_FAILURE () << "test JSON does not parse: " << text;
    return document;
}

// Uses the compact Writer, so output has no spaces and tests can compare it with texts such as
// {"Id":1}. The length comes from GetSize, not from the first NUL.
inline std::string WriteValue (const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    value.Accept (writer);
    return std::string (buffer.GetString (), buffer.GetSize ());
}

// The object that a property (or a record) writes itself into, as compact text.
template <typename Storable>
std::string StoreText (const Storable& storable, bool writeNulls)
{
    // SetObject is needed because a property stores nothing into a value that is no object, and a
    // new Document starts out as null.
    rapidjson::Document document;
    document.SetObject ();
    storable.StoreWithinJsonObject (&document, &document.GetAllocator (), writeNulls);
    return WriteValue (document);
}

// Turns host text into UTF-8 bytes, so EXPECT_EQ can compare it with UTF-8 literals.
inline std::string Utf8 (const GS::UniString& text)
{
    return text.ToUtf8 ();
}

// Loads and stores Name before Id, and the store order fixes the member order of the output, for
// example {"Name":null,"Id":null}.
struct Person : BaseObject {
    SimpleProperty<GS::UniString> Name {"Name"};
    SimpleProperty<long> Id {"Id"};

    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        Name.LoadFromJsonObject (value);
        Id.LoadFromJsonObject (value);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Name.StoreWithinJsonObject (object, allocator, writeNulls);
        Id.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

// A record that extends another by one list.
struct TaggedPerson : Person {
    ArrayProperty<GS::UniString> Tags {"Tags"};

    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        // The base part runs first, so Name and Id come before Tags in the stored object.
        Person::LoadFromJsonValue (value);
        Tags.LoadFromJsonObject (value);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Person::StoreWithinJsonObject (object, allocator, writeNulls);
        Tags.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

// One property of every single-value element type and every list kind, in this output order.
struct Sample : BaseObject {
    SimpleProperty<GS::UniString> Title {"Title"};
    SimpleProperty<long> Id {"Id"};
    SimpleProperty<int> Count {"Count"};
    // Declared as a plain int but loaded and stored through the time calls, so it reads and writes
    // ISO 8601 text.
    SimpleProperty<int> Created {"Created"};  // a date-time
    SimpleProperty<unsigned int> Port {"Port"};
    SimpleProperty<bool> Flag {"Flag"};
    SimpleProperty<double> X {"X"};
    // The key is lowercase "sphere", unlike the property's own name.
    SimpleProperty<API_Guid> Sphere {"sphere"};
    SimpleProperty<Person> Author {"Author"};
    ArrayProperty<long> LabelIds {"LabelIds"};
    ArrayProperty<GS::UniString> Names {"Names"};
    ArrayProperty<Person> People {"People"};

    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        Title.LoadFromJsonObject (value);
        Id.LoadFromJsonObject (value);
        Count.LoadFromJsonObject (value);
        // The only member read through LoadTimeFromJsonObject; the plain load would expect a
        // number instead.
        Created.LoadTimeFromJsonObject (value);
        Port.LoadFromJsonObject (value);
        Flag.LoadFromJsonObject (value);
        X.LoadFromJsonObject (value);
        Sphere.LoadFromJsonObject (value);
        Author.LoadFromJsonObject (value);
        LabelIds.LoadFromJsonObject (value);
        Names.LoadFromJsonObject (value);
        People.LoadFromJsonObject (value);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Title.StoreWithinJsonObject (object, allocator, writeNulls);
        Id.StoreWithinJsonObject (object, allocator, writeNulls);
        Count.StoreWithinJsonObject (object, allocator, writeNulls);
        // Must pair with the load above, or a stored Sample would write a number that this record
        // then refuses to read back.
        Created.StoreTimeWithinJsonObject (object, allocator, writeNulls);
        Port.StoreWithinJsonObject (object, allocator, writeNulls);
        Flag.StoreWithinJsonObject (object, allocator, writeNulls);
        X.StoreWithinJsonObject (object, allocator, writeNulls);
        Sphere.StoreWithinJsonObject (object, allocator, writeNulls);
        Author.StoreWithinJsonObject (object, allocator, writeNulls);
        LabelIds.StoreWithinJsonObject (object, allocator, writeNulls);
        Names.StoreWithinJsonObject (object, allocator, writeNulls);
        People.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

// A record that nests itself, so its load goes as deep as the text does.
struct TreeNode : BaseObject {
    SimpleProperty<long> Id {"Id"};
    // Each child loads through the same LoadFromJsonValue, so the depth of the load follows the
    // nesting of the text.
    ArrayProperty<TreeNode> Children {"Children"};

    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        Id.LoadFromJsonObject (value);
        Children.LoadFromJsonObject (value);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Id.StoreWithinJsonObject (object, allocator, writeNulls);
        Children.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

// A name/value record that walks its object itself, as a dictionary of header fields does: text
// members are kept, members of any other type skipped.
struct TextDictionary : BaseObject {
    // Entries are kept in member order, and duplicate names stay as separate entries.
    GS::Array<std::pair<GS::UniString, GS::UniString>> entries;

    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        // Walks the members in document order; TryGetText returns false for non-text members, and
        // those are skipped.
        for (auto it = value->MemberBegin (); it != value->MemberEnd (); ++it) {
            GS::UniString text;
            if (Velmora::Json::TryGetText (it->value, text))
                entries.Push ({Velmora::Json::TextOf (it->name), text});
        }
    }
    // writeNulls is not used, because a dictionary has no absent entries to write as null.
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool) const override
    {
        for (const auto& entry : entries) {
            rapidjson::Value name = Velmora::Json::MakeString (entry.first, *allocator);
            rapidjson::Value text = Velmora::Json::MakeString (entry.second, *allocator);
            // AddMember appends each entry, so duplicate names are written again as they were
            // loaded.
            object->AddMember (name, text, *allocator);
        }
    }
};

struct Relay : BaseObject {
    // The key is lowercase "url", while Headers loads its nested record under "headers".
    SimpleProperty<GS::UniString> Url {"url"};
    SimpleProperty<TextDictionary> Headers {"headers"};

    void LoadFromJsonValue (const rapidjson::Value* value) override
    {
        Url.LoadFromJsonObject (value);
        Headers.LoadFromJsonObject (value);
    }
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        Url.StoreWithinJsonObject (object, allocator, writeNulls);
        Headers.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

}  // namespace JsonTest

#endif
