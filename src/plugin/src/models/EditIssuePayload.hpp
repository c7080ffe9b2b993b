// The issue as the edit-issue dialog's page receives it: every field of the service's issue, with
// the disciplines and the notification list reduced to ids. It is written with absent values as
// null so the page always finds every member.
#ifndef VELMORA_MODELS_EDITISSUEPAYLOAD_HPP
#define VELMORA_MODELS_EDITISSUEPAYLOAD_HPP

#include "json/Json.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace webmodels {
namespace requests {

// The issue in the form the edit page reads. It has no default constructor, so every instance
// starts from a service Issue.
class EditIssue : public Velmora::Json::BaseObject {
public:
    // Explicit, so an Issue is never turned into this payload by an implicit conversion.
    explicit EditIssue (const corvanta::models::Issue& issue);

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
    Velmora::Json::SimpleProperty<GS::UniString> Title {"Title"};
    Velmora::Json::SimpleProperty<long> Number {"Number"};
    Velmora::Json::SimpleProperty<GS::UniString> Description {"Description"};
    Velmora::Json::SimpleProperty<GS::UniString> Group {"Group"};
    Velmora::Json::SimpleProperty<corvanta::models::ShortUser> Author {"Author"};
    Velmora::Json::SimpleProperty<corvanta::models::ShortUser> AssignedTo {"AssignedTo"};
    Velmora::Json::SimpleProperty<corvanta::models::ShortUser> LastModificationAuthor {"LastModificationAuthor"};
    // The four dates are ints, as in the issue, and are copied unchanged. Their JSON form comes
    // from AsDateTime in the field list.
    Velmora::Json::SimpleProperty<int> LastModificationDate {"LastModificationDate"};
    Velmora::Json::SimpleProperty<int> DueDate {"DueDate"};
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};
    Velmora::Json::SimpleProperty<int> ClosingDate {"ClosingDate"};
    Velmora::Json::SimpleProperty<long> DefaultViewpointId {"DefaultViewpointId"};
    // Ids only, where the issue holds IdName pairs. The constructor drops pairs that have no id.
    Velmora::Json::ArrayProperty<long> Disciplines {"Disciplines"};
    Velmora::Json::SimpleProperty<corvanta::models::ColorItem> ProjectPhase {"ProjectPhase"};
    Velmora::Json::SimpleProperty<corvanta::models::ColorItem> ProjectZone {"ProjectZone"};
    Velmora::Json::SimpleProperty<corvanta::models::ColorWithOrder> Priority {"Priority"};
    Velmora::Json::SimpleProperty<corvanta::models::Status> Status {"Status"};
    Velmora::Json::SimpleProperty<corvanta::models::ColorItem> Type {"Type"};
    Velmora::Json::SimpleProperty<corvanta::models::Confidentiality> Confidentiality {"Confidentiality"};
    // The put-request NotifyList of team and user ids, not the Team and ShortUser objects of the
    // issue's own list.
    Velmora::Json::SimpleProperty<corvanta::models::requests::put::NotifyList> NotifyList {"NotifyList"};
    // Copied whole from the issue, with no reduction to ids.
    Velmora::Json::ArrayProperty<corvanta::models::CustomAttribute> CustomAttributes {"CustomAttributes"};
    Velmora::Json::SimpleProperty<GS::UniString> CreationSource {"CreationSource"};
    // Copied whole from the issue, like the custom attributes.
    Velmora::Json::ArrayProperty<corvanta::models::Viewpoint> Viewpoints {"Viewpoints"};
    // Listed and written, but the constructor never sets it from the issue.
    Velmora::Json::ArrayProperty<GS::UniString> Views {"Views"};
};

}  // namespace requests
}  // namespace webmodels
}  // namespace velmora

#endif
