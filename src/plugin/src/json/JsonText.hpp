// Text and member-name helpers over RapidJSON values, shared by the properties and available to
// records that walk their object themselves (such as a name/value dictionary).
#ifndef VELMORA_JSON_JSONTEXT_HPP
#define VELMORA_JSON_JSONTEXT_HPP

#include <string>

#include <rapidjson/document.h>

#include "UniString.hpp"

namespace Velmora {
namespace Json {

using Allocator = rapidjson::MemoryPoolAllocator<>;

// The host text of a JSON string value, decoded from its UTF-8 bytes (invalid sequences become
// U+FFFD, embedded NULs are kept). Answers false, leaving text unchanged, for any other value.
bool TryGetText (const rapidjson::Value& value, GS::UniString& text);

// The host text of a member name or string value; the empty text for a value that is no string.
GS::UniString TextOf (const rapidjson::Value& value);

// A JSON string holding a copy of the text's UTF-8 bytes, taken from the allocator.
rapidjson::Value MakeString (const GS::UniString& text, Allocator& allocator);

namespace Detail {

// The value of the first member whose name is byte for byte keyUtf8; nullptr when there is none
// or when object is null or not a JSON object.
const rapidjson::Value* FindMemberExact (const rapidjson::Value* object, const std::string& keyUtf8);

// Whether a member name equals the key ignoring case (the host's case-insensitive comparison).
bool NameMatchesIgnoringCase (const rapidjson::Value& name, const std::string& keyUtf8, const GS::UniString& key);

// The value of the first member whose name equals the key ignoring case; nullptr as above.
const rapidjson::Value* FindMemberIgnoringCase (const rapidjson::Value* object, const GS::UniString& key);

// Calls visit (const rapidjson::Value&) with the value of every member whose name equals the key
// ignoring case, in member order.
template <typename Visit>
void ForEachMemberIgnoringCase (const rapidjson::Value* object, const GS::UniString& key, Visit&& visit)
{
    if (object == nullptr || !object->IsObject ())
        return;
    const std::string keyUtf8 = key.ToUtf8 ();
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (NameMatchesIgnoringCase (it->name, keyUtf8, key))
            visit (it->value);
    }
}

// Appends the member (a copy of the key's UTF-8 bytes, the value moved in) at the end of the
// object's members, without looking for one of the same name. Does nothing unless object is a
// JSON object.
void AppendMember (rapidjson::Value* object, const GS::UniString& key, rapidjson::Value& value, Allocator& allocator);

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora

#endif
