#include "models/EditIssuePayload.hpp"

namespace velmora {
namespace webmodels {
namespace requests {

namespace {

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
    if (!issue.NotifyList.HasValue ())
        return ids;
    const corvanta::models::NotifyList notifyList = issue.NotifyList.Get ();
    for (const corvanta::models::Team& team : notifyList.TeamsToNotify.Get ()) {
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

    CustomAttributes.Set (issue.CustomAttributes.Get ());
    Viewpoints.Set (issue.Viewpoints.Get ());

    for (const corvanta::models::IdName& discipline : issue.Disciplines.Get ()) {
        if (discipline.Id.HasValue ())
            Disciplines.Add (discipline.Id.Get ());
    }

    NotifyList.Set (NotifyListIds (issue));
}

void EditIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    Id.LoadFromJsonObject (value);
    ProjectId.LoadFromJsonObject (value);
    Title.LoadFromJsonObject (value);
    Number.LoadFromJsonObject (value);
    Description.LoadFromJsonObject (value);
    Group.LoadFromJsonObject (value);
    Author.LoadFromJsonObject (value);
    AssignedTo.LoadFromJsonObject (value);
    LastModificationAuthor.LoadFromJsonObject (value);
    LastModificationDate.LoadTimeFromJsonObject (value);
    DueDate.LoadTimeFromJsonObject (value);
    CreationDate.LoadTimeFromJsonObject (value);
    ClosingDate.LoadTimeFromJsonObject (value);
    DefaultViewpointId.LoadFromJsonObject (value);
    Disciplines.LoadFromJsonObject (value);
    ProjectPhase.LoadFromJsonObject (value);
    ProjectZone.LoadFromJsonObject (value);
    Priority.LoadFromJsonObject (value);
    Status.LoadFromJsonObject (value);
    Type.LoadFromJsonObject (value);
    Confidentiality.LoadFromJsonObject (value);
    NotifyList.LoadFromJsonObject (value);
    CustomAttributes.LoadFromJsonObject (value);
    CreationSource.LoadFromJsonObject (value);
    Viewpoints.LoadFromJsonObject (value);
    Views.LoadFromJsonObject (value);
}

void EditIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                       bool writeNulls) const
{
    Id.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectId.StoreWithinJsonObject (object, allocator, writeNulls);
    Title.StoreWithinJsonObject (object, allocator, writeNulls);
    Number.StoreWithinJsonObject (object, allocator, writeNulls);
    Description.StoreWithinJsonObject (object, allocator, writeNulls);
    Group.StoreWithinJsonObject (object, allocator, writeNulls);
    Author.StoreWithinJsonObject (object, allocator, writeNulls);
    AssignedTo.StoreWithinJsonObject (object, allocator, writeNulls);
    LastModificationAuthor.StoreWithinJsonObject (object, allocator, writeNulls);
    LastModificationDate.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    DueDate.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    CreationDate.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    ClosingDate.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    DefaultViewpointId.StoreWithinJsonObject (object, allocator, writeNulls);
    Disciplines.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectPhase.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectZone.StoreWithinJsonObject (object, allocator, writeNulls);
    Priority.StoreWithinJsonObject (object, allocator, writeNulls);
    Status.StoreWithinJsonObject (object, allocator, writeNulls);
    Type.StoreWithinJsonObject (object, allocator, writeNulls);
    Confidentiality.StoreWithinJsonObject (object, allocator, writeNulls);
    NotifyList.StoreWithinJsonObject (object, allocator, writeNulls);
    CustomAttributes.StoreWithinJsonObject (object, allocator, writeNulls);
    CreationSource.StoreWithinJsonObject (object, allocator, writeNulls);
    Viewpoints.StoreWithinJsonObject (object, allocator, writeNulls);
    Views.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace requests
}  // namespace webmodels
}  // namespace velmora
