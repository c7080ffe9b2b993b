#include "models/HostInfo.hpp"

#include <cstring>
#include <string>

#include <sys/utsname.h>

namespace velmora {
namespace webmodels {
namespace response {

void AuthenticationTokenInfo::LoadFromJsonValue (const rapidjson::Value* value)
{
    Token.LoadFromJsonObject (value);
    RefreshToken.LoadFromJsonObject (value);
    Expiration.LoadTimeFromJsonObject (value);
}

void AuthenticationTokenInfo::StoreWithinJsonObject (rapidjson::Value* object,
                                                     rapidjson::MemoryPoolAllocator<>* allocator, bool writeNulls) const
{
    Token.StoreWithinJsonObject (object, allocator, writeNulls);
    RefreshToken.StoreWithinJsonObject (object, allocator, writeNulls);
    Expiration.StoreTimeWithinJsonObject (object, allocator, writeNulls);
}

void ArchicadInfo::LoadFromJsonValue (const rapidjson::Value* value)
{
    Os.LoadFromJsonObject (value);
    OsText.LoadFromJsonObject (value);
    OsId.LoadFromJsonObject (value);
    OsMajor.LoadFromJsonObject (value);
    OsMinor.LoadFromJsonObject (value);
    OsBuild.LoadFromJsonObject (value);
    ArchicadVersion.LoadFromJsonObject (value);
}

void ArchicadInfo::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    ArchicadVersion.StoreWithinJsonObject (object, allocator, writeNulls);
    Os.StoreWithinJsonObject (object, allocator, writeNulls);
    OsBuild.StoreWithinJsonObject (object, allocator, writeNulls);
    OsId.StoreWithinJsonObject (object, allocator, writeNulls);
    OsMajor.StoreWithinJsonObject (object, allocator, writeNulls);
    OsMinor.StoreWithinJsonObject (object, allocator, writeNulls);
    OsText.StoreWithinJsonObject (object, allocator, writeNulls);
}

void ArchicadInfo::LoadMiscInfo (const API_MiscAppInfo& info)
{
    // The caption is a fixed buffer; a caption that fills it without a terminator is cut at its
    // end rather than read past it.
    const std::size_t length = strnlen (info.caption, sizeof info.caption);
    ArchicadVersion.Set (GS::UniString (std::string (info.caption, length)));
}

void ArchicadInfo::SetOsVersion ()
{
    Os.Set (GS::UniString ("Macintosh"));
    struct utsname names {};
    if (uname (&names) != 0)
        return;
    OsText.Set (GS::UniString (names.sysname));
    OsMajor.Set (GS::UniString (names.version));
    OsBuild.Set (GS::UniString (names.release));
}

}  // namespace response
}  // namespace webmodels
}  // namespace velmora
