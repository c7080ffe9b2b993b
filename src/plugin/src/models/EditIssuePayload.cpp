/*
 * Builds the edit-issue page's payload from a service Issue and serializes it. The constructor
 * copies each scalar and object field that is set, takes the custom attributes and viewpoints
 * lists whole, and reduces the disciplines and the notify list to ids, leaving out entries without
 * an id. Load, store and streaming then share one field list, EditIssueFields. The constructor
 * never fills Views, so it gets a value only through a load or from a caller.
 */
#include "models/EditIssuePayload.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::AsDateTime;
using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webmodels {
namespace requests {

namespace {

// Leaves the target unset when the source is unset, so an absent field stays absent instead of
// turning into a default value.
template <typename T>
void CopyIfPresent (const Velmora::Json::SimpleProperty<T>& from, Velmora::Json::SimpleProperty<T>& to)
{
    if (from.HasValue ())
        to.Set (from.Get ());
}

// The notification list by ids. Entries without an id (a team element without "Team", a team or
// user without "Id") are skipped rather than sent as made-up ids.
corvanta::models::requests::put::NotifyList NotifyListIds (const corvanta::models::Issue& issue)
{
    corvanta::models::requests::put::NotifyList ids;
    // With no notify list on the issue, the result is a NotifyList with empty id lists. The
    // constructor still sets it, so the member is present rather than unset.
    if (!issue.NotifyList.HasValue ())
        return ids;
    const corvanta::models::NotifyList notifyList = issue.NotifyList.Get ();
    for (const corvanta::models::Team& team : notifyList.TeamsToNotify.Get ()) {
        // Team keeps its IdName one level down, so both the wrapper and the id must be set. For
        // example, [{"Team":{"Id":4}},{}] gives [4].
        if (team.Team.HasValue () && team.Team.Get ().Id.HasValue ())
            ids.TeamsToNotify.Add (team.Team.Get ().Id.Get ());
    }
    for (const corvanta::models::ShortUser& user : notifyList.UsersToNotify.Get ()) {
        if (user.Id.HasValue ())
            ids.UsersToNotify.Add (static_cast<long> (user.Id.Get ()));
    }
    return ids;
}

}  // namespace

EditIssue::EditIssue (const corvanta::models::Issue& issue)
{
    CopyIfPresent (issue.Id, Id);
    CopyIfPresent (issue.ProjectId, ProjectId);
    CopyIfPresent (issue.Title, Title);
    CopyIfPresent (issue.Number, Number);
    CopyIfPresent (issue.Description, Description);
    CopyIfPresent (issue.Group, Group);
    CopyIfPresent (issue.Author, Author);
    CopyIfPresent (issue.AssignedTo, AssignedTo);
    CopyIfPresent (issue.LastModificationAuthor, LastModificationAuthor);
    CopyIfPresent (issue.LastModificationDate, LastModificationDate);
    CopyIfPresent (issue.DueDate, DueDate);
    CopyIfPresent (issue.CreationDate, CreationDate);
    CopyIfPresent (issue.ClosingDate, ClosingDate);
    CopyIfPresent (issue.DefaultViewpointId, DefaultViewpointId);
    CopyIfPresent (issue.ProjectPhase, ProjectPhase);
    CopyIfPresent (issue.ProjectZone, ProjectZone);
    CopyIfPresent (issue.Priority, Priority);
    CopyIfPresent (issue.Status, Status);
    CopyIfPresent (issue.Type, Type);
    CopyIfPresent (issue.Confidentiality, Confidentiality);
    CopyIfPresent (issue.CreationSource, CreationSource);

    // These two are set without a HasValue check, unlike the fields above, so the payload's
    // members are set whatever the state of the issue's lists.
    CustomAttributes.Set (issue.CustomAttributes.Get ());
    Viewpoints.Set (issue.Viewpoints.Get ());

    // Only the id of each discipline is kept. A discipline without an id is dropped, so this list
    // can be shorter than the issue's.
    for (const corvanta::models::IdName& discipline : issue.Disciplines.Get ()) {
        if (discipline.Id.HasValue ())
            Disciplines.Add (discipline.Id.Get ());
    }

    NotifyList.Set (NotifyListIds (issue));
}

namespace {

template <typename Record, typename Visit>
void EditIssueFields (Record& r, Visit&& visit)
{
    // The four dates are wrapped in AsDateTime and every other member goes bare. A member added to
    // the class must also be added here, or it is never loaded or written.
    visit (r.Id, r.ProjectId, r.Title, r.Number, r.Description, r.Group, r.Author, r.AssignedTo,
           r.LastModificationAuthor, AsDateTime (r.LastModificationDate), AsDateTime (r.DueDate),
           AsDateTime (r.CreationDate), AsDateTime (r.ClosingDate), r.DefaultViewpointId, r.Disciplines, r.ProjectPhase,
           r.ProjectZone, r.Priority, r.Status, r.Type, r.Confidentiality, r.NotifyList, r.CustomAttributes,
           r.CreationSource, r.Viewpoints, r.Views);
}

}  // namespace

void EditIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    EditIssueFields (*this, Load {value});
}

void EditIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                       bool writeNulls) const
{
    EditIssueFields (*this, Store {object, allocator, writeNulls});
}
void EditIssue::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    EditIssueFields (*this, Write {writer, writeNulls});
}

}  // namespace requests
}  // namespace webmodels
}  // namespace velmora
