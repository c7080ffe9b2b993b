// An image file kept by the service: a viewpoint's snapshot, a hub's or a project's image.
#ifndef CORVANTA_MODELS_IMAGEMODELS_HPP
#define CORVANTA_MODELS_IMAGEMODELS_HPP

#include "json/Json.hpp"

namespace corvanta::models {

class Image : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> ThumbnailUrl {"ThumbnailUrl"};
    Velmora::Json::SimpleProperty<int> ThumbnailUrlExpiration {"ThumbnailUrlExpiration"};  // date-time
    Velmora::Json::SimpleProperty<GS::UniString> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<long> Size {"Size"};
    Velmora::Json::SimpleProperty<int> Date {"Date"};  // date-time
    Velmora::Json::SimpleProperty<GS::UniString> Url {"Url"};
    Velmora::Json::SimpleProperty<int> UrlExpiration {"UrlExpiration"};  // date-time

    // After loading, an image without a thumbnail of its own offers its full image's address and
    // expiry as the thumbnail's.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
