// What a page may learn of its surroundings: the sign-in state, and the host application and
// operating system it runs in.
#ifndef VELMORA_MODELS_HOSTINFO_HPP
#define VELMORA_MODELS_HOSTINFO_HPP

#include "ACAPinc.h"
#include "json/Json.hpp"

namespace velmora {
namespace webmodels {
namespace response {

class AuthenticationTokenInfo : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> Token {"Token"};
    Velmora::Json::SimpleProperty<GS::UniString> RefreshToken {"RefreshToken"};
    Velmora::Json::SimpleProperty<int> Expiration {"Expiration"};
};

// Written as "ArchicadVersion", "Os", "OsBuild", "OsId", "OsMajor", "OsMinor", "OsText": the
// order the pages were built against, not the declaration order.
class ArchicadInfo : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // "ArchicadVersion" from the host's caption.
    void LoadMiscInfo (const API_MiscAppInfo& info);
    // "Os", and from uname the system name, version and release; a failed uname leaves the last
    // three unset.
    void SetOsVersion ();

    Velmora::Json::SimpleProperty<GS::UniString> Os {"Os"};
    Velmora::Json::SimpleProperty<GS::UniString> OsText {"OsText"};
    Velmora::Json::SimpleProperty<long> OsId {"OsId"};
    Velmora::Json::SimpleProperty<GS::UniString> OsMajor {"OsMajor"};
    Velmora::Json::SimpleProperty<GS::UniString> OsMinor {"OsMinor"};
    Velmora::Json::SimpleProperty<GS::UniString> OsBuild {"OsBuild"};
    Velmora::Json::SimpleProperty<GS::UniString> ArchicadVersion {"ArchicadVersion"};
};

}  // namespace response
}  // namespace webmodels
}  // namespace velmora

#endif
