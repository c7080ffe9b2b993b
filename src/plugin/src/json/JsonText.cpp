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

rapidjson::Value MakeString (const GS::UniString& text, Allocator& allocator)
{
    const std::string utf8 = text.ToUtf8 ();
    return rapidjson::Value (utf8.data (), static_cast<rapidjson::SizeType> (utf8.size ()), allocator);
}

namespace Detail {

namespace {

bool NameEquals (const rapidjson::Value& name, const std::string& keyUtf8)
{
    return name.IsString () && name.GetStringLength () == keyUtf8.size () &&
           std::memcmp (name.GetString (), keyUtf8.data (), keyUtf8.size ()) == 0;
}

}  // namespace

const rapidjson::Value* FindMemberExact (const rapidjson::Value* object, const std::string& keyUtf8)
{
    if (object == nullptr || !object->IsObject ())
        return nullptr;
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (NameEquals (it->name, keyUtf8))
            return &it->value;
    }
    return nullptr;
}

bool NameMatchesIgnoringCase (const rapidjson::Value& name, const std::string& keyUtf8, const GS::UniString& key)
{
    if (!name.IsString ())
        return false;
    if (NameEquals (name, keyUtf8))
        return true;
    return TextOf (name).Compare (key, GS::CaseInsensitive) == GS::UniString::Equal;
}

const rapidjson::Value* FindMemberIgnoringCase (const rapidjson::Value* object, const GS::UniString& key)
{
    if (object == nullptr || !object->IsObject ())
        return nullptr;
    const std::string keyUtf8 = key.ToUtf8 ();
    for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
        if (NameMatchesIgnoringCase (it->name, keyUtf8, key))
            return &it->value;
    }
    return nullptr;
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
