// Text and member-name helpers over RapidJSON values, shared by the properties and available to
// records that walk their object themselves (such as a name/value dictionary).
#ifndef VELMORA_JSON_JSONTEXT_HPP
#define VELMORA_JSON_JSONTEXT_HPP

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "JsonWriter.hpp"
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

// Writes the text's UTF-8 bytes as a JSON string.
void WriteString (JsonWriter& writer, const GS::UniString& text);

namespace Detail {

// A key's UTF-8 bytes (GS::UniString::ToUtf8), converted once per lookup; keys of usual length are
// held inline, so a lookup allocates nothing.
class KeyBytes {
public:
    explicit KeyBytes (const GS::UniString& key);
    KeyBytes (const KeyBytes&) = delete;
    KeyBytes& operator= (const KeyBytes&) = delete;

    const GS::UniString& Key () const { return key; }
    const char* Data () const { return data; }
    std::size_t Size () const { return size; }

private:
    static constexpr std::size_t InlineSize = 96;

    const GS::UniString& key;
    std::size_t size;
    const char* data;
    char inlineBytes[InlineSize];
    std::string longBytes;
};

// The key of a record's property, prepared once: its UTF-8 bytes, whether they are all ASCII, and
// its host text. A literal key is used where it lies (no copy, nothing allocated per record); a
// key given as host text is encoded once and shared by every copy of the property.
class PropertyKey {
public:
    // literalUtf8 must live as long as the program: a string literal.
    explicit PropertyKey (const char* literalUtf8)
        : PropertyKey (literalUtf8 != nullptr ? literalUtf8 : "",
                       std::char_traits<char>::length (literalUtf8 != nullptr ? literalUtf8 : ""))
    {}
    // The key of a string literal, whose length its type gives: nothing is measured when a record
    // is made, and the literal's ASCII check folds away where the record is compiled.
    template <std::size_t N>
    static PropertyKey OfLiteral (const char (&literalUtf8)[N])
    {
        return PropertyKey (literalUtf8, N - 1);
    }
    explicit PropertyKey (const GS::UniString& text);

    const char* Data () const { return data; }
    std::size_t Size () const { return size; }
    GS::UniString Text () const;

    // Whether a member name is byte for byte the key.
    bool IsExactly (const rapidjson::Value& name) const;
    // Whether a member name equals the key ignoring case, as GS::UniString::Compare does
    // (byte-equal names always match).
    bool MatchesIgnoringCase (const rapidjson::Value& name) const;
    // The JSON string of the key, for a member appended to a value of allocator: a literal key
    // refers to its bytes, any other is copied.
    rapidjson::Value Name (Allocator& allocator) const;
    void WriteName (JsonWriter& writer) const { writer.Key (data, static_cast<rapidjson::SizeType> (size)); }

private:
    PropertyKey (const char* literalUtf8, std::size_t length)
        : data (literalUtf8), size (length), ascii (IsAscii (literalUtf8, length))
    {}

    static constexpr bool IsAscii (const char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (static_cast<unsigned char> (bytes[i]) >= 0x80)
                return false;
        }
        return true;
    }

    struct Owned {
        GS::UniString text;
        std::string utf8;
    };

    const char* data;
    std::size_t size;
    bool ascii;
    std::shared_ptr<const Owned> owned;
};

const rapidjson::Value* FindMember (const rapidjson::Value* object, const PropertyKey& key, bool ignoringCase);

// Appends the member named key (value moved in) at the end of the object's members, without
// looking for one of the same name. Does nothing unless object is a JSON object.
void AppendMember (rapidjson::Value* object, const PropertyKey& key, rapidjson::Value& value, Allocator& allocator);

// The value of the first member whose name is byte for byte keyUtf8; nullptr when there is none
// or when object is null or not a JSON object.
const rapidjson::Value* FindMemberExact (const rapidjson::Value* object, const std::string& keyUtf8);
const rapidjson::Value* FindMemberExact (const rapidjson::Value* object, const KeyBytes& key);

// Whether a member name equals the key ignoring case (the host's case-insensitive comparison).
bool NameMatchesIgnoringCase (const rapidjson::Value& name, const std::string& keyUtf8, const GS::UniString& key);
bool NameMatchesIgnoringCase (const rapidjson::Value& name, const KeyBytes& key);

// The value of the first member whose name equals the key ignoring case; nullptr as above.
const rapidjson::Value* FindMemberIgnoringCase (const rapidjson::Value* object, const GS::UniString& key);
const rapidjson::Value* FindMemberIgnoringCase (const rapidjson::Value* object, const KeyBytes& key);

// Calls visit (const rapidjson::Value&) with the value of every member whose name equals the key
// ignoring case, in member order.
template <typename Visit>
void ForEachMemberIgnoringCase (const rapidjson::Value* object, const KeyBytes& key, Visit&& visit)
{
    if (object == nullptr || !object->IsObject ())
        return;
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (NameMatchesIgnoringCase (it->name, key))
            visit (it->value);
    }
}

template <typename Visit>
void ForEachMemberIgnoringCase (const rapidjson::Value* object, const GS::UniString& key, Visit&& visit)
{
    if (object == nullptr || !object->IsObject ())
        return;
    ForEachMemberIgnoringCase (object, KeyBytes (key), std::forward<Visit> (visit));
}

// Appends the member (a copy of the key's UTF-8 bytes, the value moved in) at the end of the
// object's members, without looking for one of the same name. Does nothing unless object is a
// JSON object.
void AppendMember (rapidjson::Value* object, const GS::UniString& key, rapidjson::Value& value, Allocator& allocator);

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora

#endif
