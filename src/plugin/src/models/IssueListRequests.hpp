// Small arguments of the issue palette: the hub and project it names, and the in-place change of
// one issue's status, type, priority or assignee.
#ifndef VELMORA_MODELS_ISSUELISTREQUESTS_HPP
#define VELMORA_MODELS_ISSUELISTREQUESTS_HPP

#include "json/Json.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace webRequestModels {

// The argument of "getProject" and "setActiveProject".
class GetProject : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> Hub {"Hub"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
};

// The argument of "issueQuickUpdate".
class QuickUpdateIssue : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // Lets each present field replace its counterpart in an update body built from the issue
    // ("AssignedTo" replaces "AssignedToUserId"); absent fields keep the issue's own values.
    void ApplyTo (corvanta::models::requests::put::Issue& body) const;

    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<long> StatusId {"StatusId"};
    Velmora::Json::SimpleProperty<long> TypeId {"TypeId"};
    Velmora::Json::SimpleProperty<long> PriorityId {"PriorityId"};
    Velmora::Json::SimpleProperty<long> AssignedTo {"AssignedTo"};
};

}  // namespace webRequestModels
}  // namespace velmora

#endif
