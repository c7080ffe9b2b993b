#include "JsonText.hpp"

#include <cstring>

namespace Velmora {
namespace Json {

bool TryGetText (const rapidjson::Value& value, GS::UniString& text)
{
    if (!value.IsString ())
        return false;
    text = GS::UniString (value.GetString (), static_cast<GS::USize> (value.GetStringLength ()), CC_UTF8);
    return true;
}

GS::UniString TextOf (const rapidjson::Value& value)
{
    GS::UniString text;
    TryGetText (value, text);
    return text;
}

namespace {

// Hands the text's UTF-8 bytes to use (const char*, rapidjson::SizeType). Texts of usual length
// are encoded on the stack, in one pass (a unit takes at most three bytes).
template <typename Use>
auto WithUtf8 (const GS::UniString& text, Use&& use)
{
    constexpr std::size_t StackSize = 768;
    if (text.GetLength () * std::size_t {3} <= StackSize) {
        char bytes[StackSize];
        const char* end = text.WriteUtf8 (bytes);
        return use (bytes, static_cast<rapidjson::SizeType> (end - bytes));
    }
    const std::string utf8 = text.ToUtf8 ();
    return use (utf8.data (), static_cast<rapidjson::SizeType> (utf8.size ()));
}

}  // namespace

rapidjson::Value MakeString (const GS::UniString& text, Allocator& allocator)
{
    // Copied once into the allocator, where the value's own copy of the bytes must live.
    return WithUtf8 (text, [&allocator] (const char* bytes, rapidjson::SizeType size) {
        return rapidjson::Value (bytes, size, allocator);
    });
}

void WriteString (JsonWriter& writer, const GS::UniString& text)
{
    WithUtf8 (text, [&writer] (const char* bytes, rapidjson::SizeType size) { writer.String (bytes, size); });
}

namespace Detail {

KeyBytes::KeyBytes (const GS::UniString& text) : key (text), size (0), data (inlineBytes)
{
    // A unit takes at most three bytes, so a key of usual length is encoded in one pass.
    if (text.GetLength () * std::size_t {3} <= InlineSize) {
        size = static_cast<std::size_t> (text.WriteUtf8 (inlineBytes) - inlineBytes);
    } else {
        longBytes = text.ToUtf8 ();
        data = longBytes.data ();
        size = longBytes.size ();
    }
}

namespace {

bool NameEquals (const rapidjson::Value& name, const char* keyUtf8, std::size_t size)
{
    // Most names differ in length or first byte; only the rest goes to memcmp.
    return name.IsString () && name.GetStringLength () == size &&
           (size == 0 || (name.GetString ()[0] == keyUtf8[0] && std::memcmp (name.GetString (), keyUtf8, size) == 0));
}

char LowerAscii (char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char> (c + ('a' - 'A')) : c;
}

// Whether the names' first units are both ASCII and differ ignoring case, which settles that they
// do not match without decoding (case folding keeps ASCII and non-ASCII apart).
bool FirstAsciiDiffers (const rapidjson::Value& name, const char* keyUtf8, std::size_t size)
{
    if (name.GetStringLength () == 0 || size == 0)
        return false;
    const char a = name.GetString ()[0];
    const char b = keyUtf8[0];
    return static_cast<unsigned char> (a) < 0x80 && static_cast<unsigned char> (b) < 0x80 &&
           LowerAscii (a) != LowerAscii (b);
}

const rapidjson::Value* FindExact (const rapidjson::Value* object, const char* keyUtf8, std::size_t size)
{
    if (object == nullptr || !object->IsObject ())
        return nullptr;
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (NameEquals (it->name, keyUtf8, size))
            return &it->value;
    }
    return nullptr;
}

bool MatchesIgnoringCase (const rapidjson::Value& name, const char* keyUtf8, std::size_t size, const GS::UniString& key)
{
    if (!name.IsString ())
        return false;
    // Byte-equal names match even where the key's text has no exact UTF-8 form (a lone surrogate).
    if (NameEquals (name, keyUtf8, size))
        return true;
    if (FirstAsciiDiffers (name, keyUtf8, size))
        return false;
    return key.IsEqualToUtf8 (name.GetString (), static_cast<GS::USize> (name.GetStringLength ()), GS::CaseInsensitive);
}

}  // namespace

PropertyKey::PropertyKey (const GS::UniString& text)
{
    auto shared = std::make_shared<Owned> ();
    shared->text = text;
    shared->utf8 = text.ToUtf8 ();
    data = shared->utf8.data ();
    size = shared->utf8.size ();
    // A key with no exact UTF-8 form (a lone surrogate) is compared through its host text.
    ascii = IsAscii (data, size) && GS::UniString (data, static_cast<GS::USize> (size), CC_UTF8) == text;
    owned = std::move (shared);
}

GS::UniString PropertyKey::Text () const
{
    return owned != nullptr ? owned->text : GS::UniString (data, static_cast<GS::USize> (size), CC_UTF8);
}

bool PropertyKey::IsExactly (const rapidjson::Value& name) const
{
    return NameEquals (name, data, size);
}

bool PropertyKey::MatchesIgnoringCase (const rapidjson::Value& name) const
{
    if (!name.IsString ())
        return false;
    if (!ascii)
        return Detail::MatchesIgnoringCase (name, data, size, Text ());
    // Case folding keeps ASCII apart from the rest, so an ASCII key matches only a name of its own
    // length whose bytes are equal ignoring ASCII case.
    if (name.GetStringLength () != size)
        return false;
    const char* bytes = name.GetString ();
    for (std::size_t i = 0; i < size; ++i) {
        if (LowerAscii (bytes[i]) != LowerAscii (data[i]))
            return false;
    }
    return true;
}

rapidjson::Value PropertyKey::Name (Allocator& allocator) const
{
    if (owned == nullptr)
        return rapidjson::Value (rapidjson::StringRef (data, static_cast<rapidjson::SizeType> (size)));
    return rapidjson::Value (data, static_cast<rapidjson::SizeType> (size), allocator);
}

const rapidjson::Value* FindMember (const rapidjson::Value* object, const PropertyKey& key, bool ignoringCase)
{
    if (object == nullptr || !object->IsObject ())
        return nullptr;
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (ignoringCase ? key.MatchesIgnoringCase (it->name) : key.IsExactly (it->name))
            return &it->value;
    }
    return nullptr;
}

void AppendMember (rapidjson::Value* object, const PropertyKey& key, rapidjson::Value& value, Allocator& allocator)
{
    if (object == nullptr || !object->IsObject ())
        return;
    rapidjson::Value name = key.Name (allocator);
    object->AddMember (name, value, allocator);
}

const rapidjson::Value* FindMemberExact (const rapidjson::Value* object, const std::string& keyUtf8)
{
    return FindExact (object, keyUtf8.data (), keyUtf8.size ());
}

const rapidjson::Value* FindMemberExact (const rapidjson::Value* object, const KeyBytes& key)
{
    return FindExact (object, key.Data (), key.Size ());
}

bool NameMatchesIgnoringCase (const rapidjson::Value& name, const std::string& keyUtf8, const GS::UniString& key)
{
    return MatchesIgnoringCase (name, keyUtf8.data (), keyUtf8.size (), key);
}

bool NameMatchesIgnoringCase (const rapidjson::Value& name, const KeyBytes& key)
{
    return MatchesIgnoringCase (name, key.Data (), key.Size (), key.Key ());
}

const rapidjson::Value* FindMemberIgnoringCase (const rapidjson::Value* object, const KeyBytes& key)
{
    if (object == nullptr || !object->IsObject ())
        return nullptr;
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (NameMatchesIgnoringCase (it->name, key))
            return &it->value;
    }
    return nullptr;
}

const rapidjson::Value* FindMemberIgnoringCase (const rapidjson::Value* object, const GS::UniString& key)
{
    if (object == nullptr || !object->IsObject ())
        return nullptr;
    return FindMemberIgnoringCase (object, KeyBytes (key));
}

void AppendMember (rapidjson::Value* object, const GS::UniString& key, rapidjson::Value& value, Allocator& allocator)
{
    if (object == nullptr || !object->IsObject ())
        return;
    rapidjson::Value name = MakeString (key, allocator);
    object->AddMember (name, value, allocator);
}

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora
