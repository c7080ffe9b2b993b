/*
 * Builds and serialises the bodies that create or update an issue. As in the record models, each
 * body type lists its members once in a template field list shared by load, store and write. The
 * Issue constructor turns a models::Issue into an update body. Plain fields are copied only when
 * present, nested users and catalogue entries are reduced to their ids, and lists of entries
 * become lists of ids. Small helpers skip anything that lacks a value or an id. Confidentiality
 * and the notify list are rebuilt as id lists, and confidentiality is kept only when it ends up
 * with at least one team id.
 */
#include "models/IssueRequestBodies.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models::requests::put {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ConfidentialityFields (Record& r, Visit&& visit)
{
    visit (r.TeamIds);
}

template <typename Record, typename Visit>
void NotifyListFields (Record& r, Visit&& visit)
{
    visit (r.TeamsToNotify, r.UsersToNotify);
}

template <typename Record, typename Visit>
void CustomAttributeFields (Record& r, Visit&& visit)
{
    visit (r.ProjectAttributeId, r.ProjectAttributeValueIds, r.Value);
}

template <typename Record, typename Visit>
void IssueFields (Record& r, Visit&& visit)
{
    // DueDate is the only date in the body and is wrapped in AsDateTime like the record's dates,
    // so a date copied from a record goes through the visitors the same way.
    visit (r.Title, r.Description, r.Group, r.AssignedToUserId, AsDateTime (r.DueDate), r.DefaultViewpointId,
           r.ProjectPhaseId, r.ProjectZoneId, r.PriorityId, r.StatusId, r.TypeId, r.Disciplines, r.Confidentiality,
           r.NotifyList, r.CustomAttributes, r.ViewpointToDeleteId);
}

// When the source is absent the target is left unset rather than cleared, so a fresh body keeps
// the field out.
template <typename T>
void CopyIfPresent (const Velmora::Json::SimpleProperty<T>& from, Velmora::Json::SimpleProperty<T>& to)
{
    if (from.HasValue ())
        to.Set (from.Get ());
}

// The id of a nested entry (a user or a catalogue entry), when both the entry and its id are there.
template <typename Entry>
void CopyIdIfPresent (const Velmora::Json::SimpleProperty<Entry>& entry, Velmora::Json::SimpleProperty<long>& to)
{
    if (!entry.HasValue ())
        return;
    // A copy of the nested entry, taken so its Id property can be read.
    const Entry value = entry.Get ();
    if (value.Id.HasValue ())
        to.Set (static_cast<long> (value.Id.Get ()));
}

// Adds the id of every entry that has one, in order.
template <typename Entry>
void AddIds (const GS::Array<Entry>& entries, Velmora::Json::ArrayProperty<long>& to)
{
    // Entries without an id are skipped, not sent as zero. For disciplines with ids 4, none and 9,
    // the body gets [4, 9].
    for (const Entry& entry : entries) {
        if (entry.Id.HasValue ())
            to.Add (static_cast<long> (entry.Id.Get ()));
    }
}

// Adds the id of the team of every element that names one, in order.
void AddTeamIds (const GS::Array<models::Team>& teams, Velmora::Json::ArrayProperty<long>& to)
{
    for (const models::Team& team : teams) {
        // A team element with no Team entry, or whose entry has no id, adds nothing.
        if (!team.Team.HasValue ())
            continue;
        const models::IdName idName = team.Team.Get ();
        if (idName.Id.HasValue ())
            to.Add (idName.Id.Get ());
    }
}

}  // namespace

void Confidentiality::LoadFromJsonValue (const rapidjson::Value* value)
{
    ConfidentialityFields (*this, Load {value});
}
void Confidentiality::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ConfidentialityFields (*this, Store {object, allocator, writeNulls});
}
void Confidentiality::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ConfidentialityFields (*this, Write {writer, writeNulls});
}

void NotifyList::LoadFromJsonValue (const rapidjson::Value* value)
{
    NotifyListFields (*this, Load {value});
}
void NotifyList::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    NotifyListFields (*this, Store {object, allocator, writeNulls});
}
void NotifyList::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    NotifyListFields (*this, Write {writer, writeNulls});
}

void CustomAttribute::LoadFromJsonValue (const rapidjson::Value* value)
{
    CustomAttributeFields (*this, Load {value});
}
void CustomAttribute::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    CustomAttributeFields (*this, Store {object, allocator, writeNulls});
}
void CustomAttribute::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    CustomAttributeFields (*this, Write {writer, writeNulls});
}

// Body fields with no counterpart in the record, such as CustomAttributes and ViewpointToDeleteId,
// stay empty.
Issue::Issue (const models::Issue& issue)
{
    CopyIfPresent (issue.Title, Title);
    CopyIfPresent (issue.Description, Description);
    CopyIfPresent (issue.Group, Group);
    CopyIdIfPresent (issue.AssignedTo, AssignedToUserId);
    CopyIfPresent (issue.DueDate, DueDate);
    CopyIfPresent (issue.DefaultViewpointId, DefaultViewpointId);
    CopyIdIfPresent (issue.ProjectPhase, ProjectPhaseId);
    CopyIdIfPresent (issue.ProjectZone, ProjectZoneId);
    CopyIdIfPresent (issue.Priority, PriorityId);
    CopyIdIfPresent (issue.Status, StatusId);
    CopyIdIfPresent (issue.Type, TypeId);
    // An issue with no disciplines leaves Disciplines empty.
    AddIds (issue.Disciplines.Get (), Disciplines);

    if (issue.Confidentiality.HasValue ()) {
        put::Confidentiality confidentiality;
        AddTeamIds (issue.Confidentiality.Get ().Teams.Get (), confidentiality.TeamIds);
        // No team id known is sent like no team at all: the confidentiality is left out.
        if (!confidentiality.TeamIds.Get ().IsEmpty ())
            Confidentiality.Set (confidentiality);
    }

    if (issue.NotifyList.HasValue ()) {
        // Copied out of the property so its two lists can be read.
        const models::NotifyList notifyList = issue.NotifyList.Get ();
        put::NotifyList body;
        AddTeamIds (notifyList.TeamsToNotify.Get (), body.TeamsToNotify);
        AddIds (notifyList.UsersToNotify.Get (), body.UsersToNotify);
        // Unlike confidentiality, the notify list is set even when both id lists come out empty,
        // for example when no team or user has an id.
        NotifyList.Set (body);
    }
}

void Issue::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueFields (*this, Load {value});
}
void Issue::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    IssueFields (*this, Store {object, allocator, writeNulls});
}
void Issue::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IssueFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models::requests::put
