// A file attached to an issue. Its two dates are the service's plain numbers, not date-time texts.
#ifndef CORVANTA_MODELS_ATTACHMENTMODELS_HPP
#define CORVANTA_MODELS_ATTACHMENTMODELS_HPP

#include "json/Json.hpp"

namespace corvanta::models {

class IssueAttachment : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<int> Date {"Date"};
    Velmora::Json::SimpleProperty<GS::UniString> Url {"Url"};
    Velmora::Json::SimpleProperty<int> UrlExpirationDate {"UrlExpirationDate"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
