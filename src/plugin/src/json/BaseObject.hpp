// Base of every JSON-mapped record.
#ifndef VELMORA_JSON_BASEOBJECT_HPP
#define VELMORA_JSON_BASEOBJECT_HPP

#include <rapidjson/document.h>

#include "JsonWriter.hpp"

namespace Velmora {
namespace Json {

// A record derives from BaseObject (or from another record), holds one SimpleProperty or
// ArrayProperty per JSON member, and implements the two operations below:
//  - LoadFromJsonValue: an extended record first calls its base record's load; then every own
//    property's LoadFromJsonObject with the same object (the object is always a JSON object);
//  - StoreWithinJsonObject: the base record's store first, then every own property's store in
//    the record's output order, passing object, allocator and writeNulls on unchanged.
// WriteMembers writes the same members, in the same order, straight through a writer (between the
// object's braces, which the caller writes). A record that walks a field list writes it as its
// store does (the base record's members first); any other record is written through its store.
// Records are values: copied, assigned and destroyed member by member.
class BaseObject {
public:
    virtual void LoadFromJsonValue (const rapidjson::Value* value) = 0;
    virtual void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                        bool writeNulls) const = 0;

    // Virtual (declared after the two operations, so their slot order stays first) so that a
    // record owned through any pointer type is always destroyed whole.
    virtual ~BaseObject () = default;

    virtual void WriteMembers (JsonWriter& writer, bool writeNulls) const;

protected:
    // Protected: a record is never copied or assigned as a bare BaseObject (no slicing).
    BaseObject () = default;
    BaseObject (const BaseObject&) = default;
    BaseObject (BaseObject&&) = default;
    BaseObject& operator= (const BaseObject&) = default;
    BaseObject& operator= (BaseObject&&) = default;
};

}  // namespace Json
}  // namespace Velmora

#endif
