// The tag a marker element carries in its user data: the issue, the viewpoint and the marker
// element itself, as compact JSON. It lets the marker table be rebuilt from a saved project.
#ifndef VELMORA_SERVICES_VIEWPOINTTAG_HPP
#define VELMORA_SERVICES_VIEWPOINTTAG_HPP

#include <cstddef>

#include "ACAPinc.h"
#include "Optional.hpp"
#include "json/Json.hpp"

namespace velmora::services::SphereTracking {

class ViewpointTag : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> issue {"issue"};
    Velmora::Json::SimpleProperty<long> viewpoint {"viewpoint"};
    Velmora::Json::SimpleProperty<API_Guid> sphere {"sphere"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The user data's version and platform sign of a tag.
constexpr short TagDataVersion = 10;
constexpr unsigned short TagPlatformSign = 1;

// The tag of a user-data record's bytes, read by their size (never up to a zero byte): empty
// unless version and platform sign are a tag's and the bytes are one JSON object.
GS::Optional<ViewpointTag> ReadTag (short dataVersion, unsigned short platformSign, const char* bytes,
                                    std::size_t size);

}  // namespace velmora::services::SphereTracking

#endif
