// The forms of the create-issue, create-from-views and edit-issue dialogs, and their conversion
// into the issue request body.
#ifndef VELMORA_MODELS_ISSUEFORMS_HPP
#define VELMORA_MODELS_ISSUEFORMS_HPP

#include "json/Json.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace webmodels {
namespace requests {

// Sent with "confirmCreateIssueDialog" and "crt_views_Publish".
class CreateIssue : public Velmora::Json::BaseObject {
public:
    // Load, store and write all visit one field list in the .cpp, so the shared fields come first
    // and Views comes last.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // The creation body: neither "DefaultViewpointId" nor "Views" is carried.
    static corvanta::models::requests::put::Issue ToPutModel (const CreateIssue& form);

    // These fifteen fields must keep the same names and compatible types as UpdateIssue's, because
    // the .cpp templates read them by name from either form.
    Velmora::Json::SimpleProperty<GS::UniString> Title {"Title"};
    Velmora::Json::SimpleProperty<GS::UniString> Description {"Description"};
    Velmora::Json::SimpleProperty<GS::UniString> Group {"Group"};
    Velmora::Json::SimpleProperty<long> AssignedToUserId {"AssignedToUserId"};
    // An int that the .cpp treats as a date-time when it loads and writes the form.
    Velmora::Json::SimpleProperty<int> DueDate {"DueDate"};
    // Loaded and written with the form, but ToPutModel leaves it out of the creation body.
    Velmora::Json::SimpleProperty<long> DefaultViewpointId {"DefaultViewpointId"};
    Velmora::Json::SimpleProperty<long> ProjectPhaseId {"ProjectPhaseId"};
    Velmora::Json::SimpleProperty<long> ProjectZoneId {"ProjectZoneId"};
    Velmora::Json::SimpleProperty<long> PriorityId {"PriorityId"};
    Velmora::Json::SimpleProperty<long> StatusId {"StatusId"};
    Velmora::Json::SimpleProperty<long> TypeId {"TypeId"};
    // Both lists below are copied into the body only when they are non-empty.
    Velmora::Json::ArrayProperty<long> Disciplines {"Disciplines"};
    // Team ids, which ToPutModel wraps as the TeamIds of a Confidentiality record.
    Velmora::Json::ArrayProperty<long> Confidentiality {"Confidentiality"};
    // Passed into the body unchanged whenever it is present.
    Velmora::Json::SimpleProperty<corvanta::models::requests::put::NotifyList> NotifyList {"NotifyList"};
    Velmora::Json::ArrayProperty<corvanta::models::requests::put::CustomAttribute> CustomAttributes {
        "CustomAttributes"};
    // Kept with the form only; ToPutModel never copies it into the body.
    Velmora::Json::ArrayProperty<GS::UniString> Views {"Views"};
};

// Sent with "editDialogPublish" by the edit-issue and multi-edit dialogs.
class UpdateIssue : public Velmora::Json::BaseObject {
public:
    // Uses the same shared field list as CreateIssue, with ViewpointToDelete appended last.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // The update body of one issue: "CustomAttributes" is not carried.
    static corvanta::models::requests::put::Issue ToPutModel (const UpdateIssue& form);

    Velmora::Json::SimpleProperty<GS::UniString> Title {"Title"};
    Velmora::Json::SimpleProperty<GS::UniString> Description {"Description"};
    Velmora::Json::SimpleProperty<GS::UniString> Group {"Group"};
    Velmora::Json::SimpleProperty<long> AssignedToUserId {"AssignedToUserId"};
    Velmora::Json::SimpleProperty<int> DueDate {"DueDate"};
    // Unlike in the create form, this field is carried into the update body.
    Velmora::Json::SimpleProperty<long> DefaultViewpointId {"DefaultViewpointId"};
    Velmora::Json::SimpleProperty<long> ProjectPhaseId {"ProjectPhaseId"};
    Velmora::Json::SimpleProperty<long> ProjectZoneId {"ProjectZoneId"};
    Velmora::Json::SimpleProperty<long> PriorityId {"PriorityId"};
    Velmora::Json::SimpleProperty<long> StatusId {"StatusId"};
    Velmora::Json::SimpleProperty<long> TypeId {"TypeId"};
    Velmora::Json::ArrayProperty<long> Disciplines {"Disciplines"};
    Velmora::Json::ArrayProperty<long> Confidentiality {"Confidentiality"};
    Velmora::Json::SimpleProperty<corvanta::models::requests::put::NotifyList> NotifyList {"NotifyList"};
    // Loaded and written with the form, but ToPutModel leaves it out of the body.
    Velmora::Json::ArrayProperty<corvanta::models::requests::put::CustomAttribute> CustomAttributes {
        "CustomAttributes"};
    // Ids that ToPutModel copies whole into the body's ViewpointToDeleteId when the list is
    // non-empty.
    Velmora::Json::ArrayProperty<long> ViewpointToDelete {"ViewpointToDelete"};
};

// The edit dialog's form as the application state may keep it, with the issue it belongs to and a
// free text of the dialog's own.
class EditIssueStoreState : public UpdateIssue {
public:
    // Each override runs UpdateIssue's version first and then handles IssueId and State.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // IssueId and State are neither read nor set by ToPutModel, which sees only the UpdateIssue
    // fields.
    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<GS::UniString> State {"State"};
};

}  // namespace requests
}  // namespace webmodels
}  // namespace velmora

#endif
