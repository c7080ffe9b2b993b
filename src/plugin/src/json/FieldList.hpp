// The field list of a record. Each record names its properties once, in output order, in a small
// visitor function of its own; its load and its store both walk that one list, so the two cannot
// drift apart:
//
//   template <typename Record, typename Visit>
//   void IssueFields (Record& r, Visit&& visit) { visit (r.Id, r.Title, AsDateTime (r.DueDate)); }
//
//   void Issue::LoadFromJsonValue (const rapidjson::Value* value) { IssueFields (*this, Load {value}); }
//   void Issue::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
//   { IssueFields (*this, Store {object, allocator, writeNulls}); }
//   void Issue::WriteMembers (JsonWriter& writer, bool writeNulls) const
//   { IssueFields (*this, Write {writer, writeNulls}); }
//
// The list is compiled into each record's two operations: nothing is built or kept per instance,
// and the keys are the properties' prepared literal keys.
#ifndef VELMORA_JSON_FIELDLIST_HPP
#define VELMORA_JSON_FIELDLIST_HPP

#include <rapidjson/document.h>

#include "JsonWriter.hpp"

namespace Velmora {
namespace Json {
namespace fields {

using Allocator = rapidjson::MemoryPoolAllocator<>;

// A 32-bit property that travels as ISO 8601 date-time text instead of as a number.
template <typename Property>
struct DateTime {
    Property& property;

    void LoadFromJsonObject (const rapidjson::Value* object) const { property.LoadTimeFromJsonObject (object); }
    void StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
    {
        property.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    }
    void WriteMember (JsonWriter& writer, bool writeNulls) const { property.WriteTimeMember (writer, writeNulls); }
};

template <typename Property>
DateTime<Property> AsDateTime (Property& property)
{
    return DateTime<Property> {property};
}

// Hands the enclosing object to every field; each field finds its own member.
struct Load {
    const rapidjson::Value* object;

    template <typename... Fields>
    void operator() (Fields&&... fields) const
    {
        (fields.LoadFromJsonObject (object), ...);
    }
};

// Appends the fields' members to the object in the order given.
struct Store {
    rapidjson::Value* object;
    Allocator* allocator;
    bool writeNulls;

    template <typename... Fields>
    void operator() (const Fields&... fields) const
    {
        (fields.StoreWithinJsonObject (object, allocator, writeNulls), ...);
    }
};

// Writes the fields' members through the writer in the order given, with no value built first.
struct Write {
    JsonWriter& writer;
    bool writeNulls;

    template <typename... Fields>
    void operator() (const Fields&... fields) const
    {
        (fields.WriteMember (writer, writeNulls), ...);
    }
};

}  // namespace fields
}  // namespace Json
}  // namespace Velmora

#endif
