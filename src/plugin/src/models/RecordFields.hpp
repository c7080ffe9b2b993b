// Field lists of the service records. Each record names its properties once, in output order, in a
// small visitor function; its load and its store both walk that list, so the two cannot drift apart.
#ifndef CORVANTA_MODELS_RECORDFIELDS_HPP
#define CORVANTA_MODELS_RECORDFIELDS_HPP

#include "json/Json.hpp"

namespace corvanta::models::fields {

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

}  // namespace corvanta::models::fields

#endif
