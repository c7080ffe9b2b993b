/*
 * Loads, stores and writes the two issue dialog forms through a single shared field list, with
 * each form's own extra field appended last. Both forms convert to a put::Issue body:
 * SharedPutModel copies the common fields, then each form's ToPutModel adds its own.
 * EditIssueStoreState reuses UpdateIssue in full and then handles IssueId and State, so the base
 * call must come first in each of its methods.
 */
#include "models/IssueForms.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::AsDateTime;
using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webmodels {
namespace requests {

namespace {

// The create and update forms share their first fifteen fields; these helpers keep the two
// records' loads, stores and conversions in step.

// The fields both forms have, in output order, then the form's own fields.
template <typename Form, typename Visit, typename... Own>
void FormFields (Form& form, Visit&& visit, Own&... own)
{
    // DueDate is wrapped so that its int is read and written as a date-time. DefaultViewpointId is
    // listed here even though SharedPutModel never copies it into a body.
    visit (form.Title, form.Description, form.Group, form.AssignedToUserId, AsDateTime (form.DueDate),
           form.DefaultViewpointId, form.ProjectPhaseId, form.ProjectZoneId, form.PriorityId, form.StatusId,
           form.TypeId, form.Disciplines, form.Confidentiality, form.NotifyList, form.CustomAttributes, own...);
}

// Copies a value only when the source has one, so an absent form field leaves the body's field
// unset instead of writing a default. For example, a form holding only Title yields a body with
// only Title.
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
    // The raw int is copied as is; the date-time form applies only to the form's own JSON.
    CopyIfPresent (form.DueDate, body.DueDate);
    CopyIfPresent (form.ProjectPhaseId, body.ProjectPhaseId);
    CopyIfPresent (form.ProjectZoneId, body.ProjectZoneId);
    CopyIfPresent (form.PriorityId, body.PriorityId);
    CopyIfPresent (form.StatusId, body.StatusId);
    CopyIfPresent (form.TypeId, body.TypeId);
    // Arrays are tested for emptiness, not presence, so an empty list is treated like an absent
    // one and is never sent.
    if (!form.Disciplines.Get ().IsEmpty ())
        body.Disciplines.Set (form.Disciplines.Get ());
    // The form's flat list of team ids is wrapped in a Confidentiality record. For example, [3, 7]
    // becomes a record whose TeamIds is [3, 7].
    if (!form.Confidentiality.Get ().IsEmpty ()) {
        corvanta::models::requests::put::Confidentiality confidentiality;
        confidentiality.TeamIds.Set (form.Confidentiality.Get ());
        body.Confidentiality.Set (confidentiality);
    }
    // NotifyList is a single nested record, so its presence, not its content, decides whether it
    // is copied.
    CopyIfPresent (form.NotifyList, body.NotifyList);
    return body;
}

}  // namespace

void CreateIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    // Views is passed after the fifteen shared fields, so it is read and emitted last.
    FormFields (*this, Load {value}, Views);
}

void CreateIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    FormFields (*this, Store {object, allocator, writeNulls}, Views);
}
void CreateIssue::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    FormFields (*this, Write {writer, writeNulls}, Views);
}

corvanta::models::requests::put::Issue CreateIssue::ToPutModel (const CreateIssue& form)
{
    corvanta::models::requests::put::Issue body = SharedPutModel (form);
    // An empty list is left unset, as with Disciplines.
    if (!form.CustomAttributes.Get ().IsEmpty ())
        body.CustomAttributes.Set (form.CustomAttributes.Get ());
    return body;
}

void UpdateIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    // ViewpointToDelete takes the place that Views holds in the create form.
    FormFields (*this, Load {value}, ViewpointToDelete);
}

void UpdateIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    FormFields (*this, Store {object, allocator, writeNulls}, ViewpointToDelete);
}
void UpdateIssue::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    FormFields (*this, Write {writer, writeNulls}, ViewpointToDelete);
}

corvanta::models::requests::put::Issue UpdateIssue::ToPutModel (const UpdateIssue& form)
{
    corvanta::models::requests::put::Issue body = SharedPutModel (form);
    // Only the update body carries the default viewpoint.
    CopyIfPresent (form.DefaultViewpointId, body.DefaultViewpointId);
    // The form's list is copied whole into the body's ViewpointToDeleteId; an empty list leaves
    // that field unset.
    if (!form.ViewpointToDelete.Get ().IsEmpty ())
        body.ViewpointToDeleteId.Set (form.ViewpointToDelete.Get ());
    return body;
}

namespace {

template <typename Record, typename Visit>
void EditIssueStoreStateFields (Record& r, Visit&& visit)
{
    visit (r.IssueId, r.State);
}

}  // namespace

void EditIssueStoreState::LoadFromJsonValue (const rapidjson::Value* value)
{
    // The base load comes first, so IssueId and State are read after all of UpdateIssue's fields.
    // In Store and Write they likewise follow ViewpointToDelete.
    UpdateIssue::LoadFromJsonValue (value);
    EditIssueStoreStateFields (*this, Load {value});
}

void EditIssueStoreState::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                                 bool writeNulls) const
{
    UpdateIssue::StoreWithinJsonObject (object, allocator, writeNulls);
    EditIssueStoreStateFields (*this, Store {object, allocator, writeNulls});
}
void EditIssueStoreState::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    UpdateIssue::WriteMembers (writer, writeNulls);
    EditIssueStoreStateFields (*this, Write {writer, writeNulls});
}

}  // namespace requests
}  // namespace webmodels
}  // namespace velmora
