// The bodies with which an issue is created or updated. Unlike the issue record, a body names
// users, teams and catalogue entries by their ids.
#ifndef CORVANTA_MODELS_ISSUEREQUESTBODIES_HPP
#define CORVANTA_MODELS_ISSUEREQUESTBODIES_HPP

#include "json/Json.hpp"
#include "models/IssueModels.hpp"

namespace corvanta::models::requests::put {

class Confidentiality : public Velmora::Json::BaseObject {
public:
    Velmora::Json::ArrayProperty<long> TeamIds {"TeamIds"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Also the notify list of the page's issue forms.
class NotifyList : public Velmora::Json::BaseObject {
public:
    Velmora::Json::ArrayProperty<long> TeamsToNotify {"TeamsToNotify"};
    Velmora::Json::ArrayProperty<long> UsersToNotify {"UsersToNotify"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Also the custom attribute list element of the page's issue forms.
class CustomAttribute : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> ProjectAttributeId {"ProjectAttributeId"};
    Velmora::Json::ArrayProperty<long> ProjectAttributeValueIds {"ProjectAttributeValueIds"};
    Velmora::Json::SimpleProperty<GS::UniString> Value {"Value"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

class Issue : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Title {"Title"};
    Velmora::Json::SimpleProperty<GS::UniString> Description {"Description"};
    Velmora::Json::SimpleProperty<GS::UniString> Group {"Group"};
    Velmora::Json::SimpleProperty<long> AssignedToUserId {"AssignedToUserId"};
    Velmora::Json::SimpleProperty<int> DueDate {"DueDate"};  // date-time
    Velmora::Json::SimpleProperty<long> DefaultViewpointId {"DefaultViewpointId"};
    Velmora::Json::SimpleProperty<long> ProjectPhaseId {"ProjectPhaseId"};
    Velmora::Json::SimpleProperty<long> ProjectZoneId {"ProjectZoneId"};
    Velmora::Json::SimpleProperty<long> PriorityId {"PriorityId"};
    Velmora::Json::SimpleProperty<long> StatusId {"StatusId"};
    Velmora::Json::SimpleProperty<long> TypeId {"TypeId"};
    Velmora::Json::ArrayProperty<long> Disciplines {"Disciplines"};
    Velmora::Json::SimpleProperty<put::Confidentiality> Confidentiality {"Confidentiality"};
    Velmora::Json::SimpleProperty<put::NotifyList> NotifyList {"NotifyList"};
    Velmora::Json::ArrayProperty<CustomAttribute> CustomAttributes {"CustomAttributes"};
    Velmora::Json::ArrayProperty<long> ViewpointToDeleteId {"ViewpointToDeleteId"};  // a list, despite the name

    Issue () = default;
    // The body that updates the given issue with what it holds. Custom attributes and viewpoints
    // are not carried; an entry whose id is unknown is left out rather than sent with a made-up id.
    explicit Issue (const models::Issue& issue);

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models::requests::put

#endif
