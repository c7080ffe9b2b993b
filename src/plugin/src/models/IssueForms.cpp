#include "models/IssueForms.hpp"

namespace velmora {
namespace webmodels {
namespace requests {

namespace {

// The create and update forms share their first fifteen fields; these helpers keep the two
// records' loads, stores and conversions in step.

template <typename Form>
void LoadSharedFields (Form& form, const rapidjson::Value* value)
{
    form.Title.LoadFromJsonObject (value);
    form.Description.LoadFromJsonObject (value);
    form.Group.LoadFromJsonObject (value);
    form.AssignedToUserId.LoadFromJsonObject (value);
    form.DueDate.LoadTimeFromJsonObject (value);
    form.DefaultViewpointId.LoadFromJsonObject (value);
    form.ProjectPhaseId.LoadFromJsonObject (value);
    form.ProjectZoneId.LoadFromJsonObject (value);
    form.PriorityId.LoadFromJsonObject (value);
    form.StatusId.LoadFromJsonObject (value);
    form.TypeId.LoadFromJsonObject (value);
    form.Disciplines.LoadFromJsonObject (value);
    form.Confidentiality.LoadFromJsonObject (value);
    form.NotifyList.LoadFromJsonObject (value);
    form.CustomAttributes.LoadFromJsonObject (value);
}

template <typename Form>
void StoreSharedFields (const Form& form, rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                        bool writeNulls)
{
    form.Title.StoreWithinJsonObject (object, allocator, writeNulls);
    form.Description.StoreWithinJsonObject (object, allocator, writeNulls);
    form.Group.StoreWithinJsonObject (object, allocator, writeNulls);
    form.AssignedToUserId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.DueDate.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    form.DefaultViewpointId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.ProjectPhaseId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.ProjectZoneId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.PriorityId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.StatusId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.TypeId.StoreWithinJsonObject (object, allocator, writeNulls);
    form.Disciplines.StoreWithinJsonObject (object, allocator, writeNulls);
    form.Confidentiality.StoreWithinJsonObject (object, allocator, writeNulls);
    form.NotifyList.StoreWithinJsonObject (object, allocator, writeNulls);
    form.CustomAttributes.StoreWithinJsonObject (object, allocator, writeNulls);
}

template <typename T>
void CopyIfPresent (const Velmora::Json::SimpleProperty<T>& from, Velmora::Json::SimpleProperty<T>& to)
{
    if (from.HasValue ())
        to.Set (from.Get ());
}

// The conversion rows both forms have in common.
template <typename Form>
corvanta::models::requests::put::Issue SharedPutModel (const Form& form)
{
    corvanta::models::requests::put::Issue body;
    CopyIfPresent (form.Title, body.Title);
    CopyIfPresent (form.Description, body.Description);
    CopyIfPresent (form.Group, body.Group);
    CopyIfPresent (form.AssignedToUserId, body.AssignedToUserId);
    CopyIfPresent (form.DueDate, body.DueDate);
    CopyIfPresent (form.ProjectPhaseId, body.ProjectPhaseId);
    CopyIfPresent (form.ProjectZoneId, body.ProjectZoneId);
    CopyIfPresent (form.PriorityId, body.PriorityId);
    CopyIfPresent (form.StatusId, body.StatusId);
    CopyIfPresent (form.TypeId, body.TypeId);
    if (!form.Disciplines.Get ().IsEmpty ())
        body.Disciplines.Set (form.Disciplines.Get ());
    if (!form.Confidentiality.Get ().IsEmpty ()) {
        corvanta::models::requests::put::Confidentiality confidentiality;
        confidentiality.TeamIds.Set (form.Confidentiality.Get ());
        body.Confidentiality.Set (confidentiality);
    }
    CopyIfPresent (form.NotifyList, body.NotifyList);
    return body;
}

}  // namespace

void CreateIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    LoadSharedFields (*this, value);
    Views.LoadFromJsonObject (value);
}

void CreateIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    StoreSharedFields (*this, object, allocator, writeNulls);
    Views.StoreWithinJsonObject (object, allocator, writeNulls);
}

corvanta::models::requests::put::Issue CreateIssue::ToPutModel (const CreateIssue& form)
{
    corvanta::models::requests::put::Issue body = SharedPutModel (form);
    if (!form.CustomAttributes.Get ().IsEmpty ())
        body.CustomAttributes.Set (form.CustomAttributes.Get ());
    return body;
}

void UpdateIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    LoadSharedFields (*this, value);
    ViewpointToDelete.LoadFromJsonObject (value);
}

void UpdateIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    StoreSharedFields (*this, object, allocator, writeNulls);
    ViewpointToDelete.StoreWithinJsonObject (object, allocator, writeNulls);
}

corvanta::models::requests::put::Issue UpdateIssue::ToPutModel (const UpdateIssue& form)
{
    corvanta::models::requests::put::Issue body = SharedPutModel (form);
    CopyIfPresent (form.DefaultViewpointId, body.DefaultViewpointId);
    if (!form.ViewpointToDelete.Get ().IsEmpty ())
        body.ViewpointToDeleteId.Set (form.ViewpointToDelete.Get ());
    return body;
}

void EditIssueStoreState::LoadFromJsonValue (const rapidjson::Value* value)
{
    UpdateIssue::LoadFromJsonValue (value);
    IssueId.LoadFromJsonObject (value);
    State.LoadFromJsonObject (value);
}

void EditIssueStoreState::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                                 bool writeNulls) const
{
    UpdateIssue::StoreWithinJsonObject (object, allocator, writeNulls);
    IssueId.StoreWithinJsonObject (object, allocator, writeNulls);
    State.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace requests
}  // namespace webmodels
}  // namespace velmora
