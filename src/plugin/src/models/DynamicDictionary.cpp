/*
 * Turns a JSON object into a name-to-text table and back. Loading keeps each member that has a
 * scalar value, and turns numbers and booleans into their JSON text through a rapidjson writer.
 * Storing writes each entry with non-empty text as a string member, so a number that was loaded is
 * written back quoted. Names and values pass through UTF-8 std::string in both directions.
 */
#include "models/DynamicDictionary.hpp"

#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace velmora {
namespace webmodels {

namespace {

// Takes the length from rapidjson rather than scanning for a terminator.
GS::UniString FromUtf8 (const char* bytes, rapidjson::SizeType length)
{
    return GS::UniString (std::string (bytes, length));
}

// The text a scalar member stands for: a string's own text, a number or boolean as written in
// JSON. Arrays, objects and null have none.
bool ScalarText (const rapidjson::Value& value, GS::UniString& text)
{
    if (value.IsString ()) {
        text = FromUtf8 (value.GetString (), value.GetStringLength ());
        return true;
    }
    if (value.IsNumber () || value.IsBool ()) {
        rapidjson::StringBuffer buffer;
        // Writing a single value produces its JSON text: 42 gives "42", true gives "true" and 1.5
        // gives "1.5".
        rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
        // Accept fails for a number the writer rejects, such as a non-finite double. The member is
        // then skipped, just like an array.
        if (!value.Accept (writer))
            return false;
        text = FromUtf8 (buffer.GetString (), static_cast<rapidjson::SizeType> (buffer.GetSize ()));
        return true;
    }
    return false;
}

}  // namespace

void DynamicDictionary::LoadFromJsonValue (const rapidjson::Value* value)
{
    // A null pointer or a non-object value, such as an array, a string or null, leaves the table
    // unchanged and raises no error.
    if (value == nullptr || !value->IsObject ())
        return;
    for (auto member = value->MemberBegin (); member != value->MemberEnd (); ++member) {
        GS::UniString text;
        // Members whose value is an array, an object or null are skipped. For example,
        // {"a":"x","b":null,"c":3} adds a→"x" and c→"3".
        if (!ScalarText (member->value, text))
            continue;
        AddEntry (FromUtf8 (member->name.GetString (), member->name.GetStringLength ()), text);
    }
}

void DynamicDictionary::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                               bool /*writeNulls*/) const
{
    for (const auto& entry : table) {
        // writeNulls is ignored, so nothing is written for an empty value whatever that flag says.
        if (entry.value.IsEmpty ())
            continue;
        const std::string name = entry.key.ToUtf8 ();
        const std::string text = entry.value.ToUtf8 ();
        // Both strings are copied into the allocator, so the member stays valid after the local
        // std::string objects are gone.
        rapidjson::Value jsonName (name.c_str (), static_cast<rapidjson::SizeType> (name.size ()), *allocator);
        rapidjson::Value jsonValue (text.c_str (), static_cast<rapidjson::SizeType> (text.size ()), *allocator);
        object->AddMember (jsonName, jsonValue, *allocator);
    }
}

void DynamicDictionary::AddEntry (const GS::UniString& name, const GS::UniString& value)
{
    table.Add (name, value);
}

DynamicDictionary::Table DynamicDictionary::Get () const
{
    return table;
}

}  // namespace webmodels
}  // namespace velmora
