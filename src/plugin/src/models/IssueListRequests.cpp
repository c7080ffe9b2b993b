/*
 * Routes the palette's project argument and quick-update argument through one field list each for
 * load, store and write. ApplyTo lays a quick update over an issue body that has already been
 * built.
 */
#include "models/IssueListRequests.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webRequestModels {

namespace {

template <typename Record, typename Visit>
void GetProjectFields (Record& r, Visit&& visit)
{
    visit (r.Hub, r.ProjectId);
}

}  // namespace

void GetProject::LoadFromJsonValue (const rapidjson::Value* value)
{
    GetProjectFields (*this, Load {value});
}

void GetProject::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                        bool writeNulls) const
{
    GetProjectFields (*this, Store {object, allocator, writeNulls});
}
void GetProject::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    GetProjectFields (*this, Write {writer, writeNulls});
}

namespace {

template <typename Record, typename Visit>
void QuickUpdateIssueFields (Record& r, Visit&& visit)
{
    // IssueId is carried only here; ApplyTo never writes it into the body.
    visit (r.IssueId, r.StatusId, r.TypeId, r.PriorityId, r.AssignedTo);
}

}  // namespace

void QuickUpdateIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    QuickUpdateIssueFields (*this, Load {value});
}

void QuickUpdateIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                              bool writeNulls) const
{
    QuickUpdateIssueFields (*this, Store {object, allocator, writeNulls});
}
void QuickUpdateIssue::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    QuickUpdateIssueFields (*this, Write {writer, writeNulls});
}

void QuickUpdateIssue::ApplyTo (corvanta::models::requests::put::Issue& body) const
{
    // Each field is checked separately. For example, a quick update holding only StatusId 4 sets
    // only the body's StatusId to 4, and the type, priority and assignee keep the issue's values.
    if (StatusId.HasValue ())
        body.StatusId.Set (StatusId.Get ());
    if (TypeId.HasValue ())
        body.TypeId.Set (TypeId.Get ());
    if (PriorityId.HasValue ())
        body.PriorityId.Set (PriorityId.Get ());
    // The argument's AssignedTo fills the body's AssignedToUserId.
    if (AssignedTo.HasValue ())
        body.AssignedToUserId.Set (AssignedTo.Get ());
}

}  // namespace webRequestModels
}  // namespace velmora
