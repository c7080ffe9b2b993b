/*
 * Serializes what a page may learn of its host: the sign-in tokens, and the host version and
 * operating system. ArchicadInfo is filled by two calls before it is written: LoadMiscInfo from
 * the host's application info, and SetOsVersion from uname. Neither call sets OsId or OsMinor, so
 * those stay unset unless they are loaded from JSON.
 */
#include "models/HostInfo.hpp"

#include <cstring>
#include <string>

#include <sys/utsname.h>

#include "json/FieldList.hpp"

using Velmora::Json::fields::AsDateTime;
using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webmodels {
namespace response {

namespace {

template <typename Record, typename Visit>
void AuthenticationTokenInfoFields (Record& r, Visit&& visit)
{
    // Expiration is an int wrapped in AsDateTime; the two tokens are plain text.
    visit (r.Token, r.RefreshToken, AsDateTime (r.Expiration));
}

}  // namespace

void AuthenticationTokenInfo::LoadFromJsonValue (const rapidjson::Value* value)
{
    AuthenticationTokenInfoFields (*this, Load {value});
}

void AuthenticationTokenInfo::StoreWithinJsonObject (rapidjson::Value* object,
                                                     rapidjson::MemoryPoolAllocator<>* allocator, bool writeNulls) const
{
    AuthenticationTokenInfoFields (*this, Store {object, allocator, writeNulls});
}
void AuthenticationTokenInfo::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    AuthenticationTokenInfoFields (*this, Write {writer, writeNulls});
}

namespace {

template <typename Record, typename Visit>
void ArchicadInfoFields (Record& r, Visit&& visit)
{
    // Alphabetical by member name, which is the written order the header names.
    visit (r.ArchicadVersion, r.Os, r.OsBuild, r.OsId, r.OsMajor, r.OsMinor, r.OsText);
}

}  // namespace

void ArchicadInfo::LoadFromJsonValue (const rapidjson::Value* value)
{
    ArchicadInfoFields (*this, Load {value});
}

void ArchicadInfo::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    ArchicadInfoFields (*this, Store {object, allocator, writeNulls});
}
void ArchicadInfo::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ArchicadInfoFields (*this, Write {writer, writeNulls});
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
    // Os is set before uname runs, so it is present even when uname fails.
    Os.Set (GS::UniString ("Macintosh"));
    struct utsname names {};
    if (uname (&names) != 0)
        return;
    // Each field holds a whole uname string as text: sysname goes in OsText, version in OsMajor
    // and release in OsBuild.
    OsText.Set (GS::UniString (names.sysname));
    OsMajor.Set (GS::UniString (names.version));
    OsBuild.Set (GS::UniString (names.release));
}

}  // namespace response
}  // namespace webmodels
}  // namespace velmora
