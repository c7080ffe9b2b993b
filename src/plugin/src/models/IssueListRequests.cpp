#include "models/IssueListRequests.hpp"

namespace velmora {
namespace webRequestModels {

void GetProject::LoadFromJsonValue (const rapidjson::Value* value)
{
    Hub.LoadFromJsonObject (value);
    ProjectId.LoadFromJsonObject (value);
}

void GetProject::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                        bool writeNulls) const
{
    Hub.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectId.StoreWithinJsonObject (object, allocator, writeNulls);
}

void QuickUpdateIssue::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueId.LoadFromJsonObject (value);
    StatusId.LoadFromJsonObject (value);
    TypeId.LoadFromJsonObject (value);
    PriorityId.LoadFromJsonObject (value);
    AssignedTo.LoadFromJsonObject (value);
}

void QuickUpdateIssue::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                              bool writeNulls) const
{
    IssueId.StoreWithinJsonObject (object, allocator, writeNulls);
    StatusId.StoreWithinJsonObject (object, allocator, writeNulls);
    TypeId.StoreWithinJsonObject (object, allocator, writeNulls);
    PriorityId.StoreWithinJsonObject (object, allocator, writeNulls);
    AssignedTo.StoreWithinJsonObject (object, allocator, writeNulls);
}

void QuickUpdateIssue::ApplyTo (corvanta::models::requests::put::Issue& body) const
{
    if (StatusId.HasValue ())
        body.StatusId.Set (StatusId.Get ());
    if (TypeId.HasValue ())
        body.TypeId.Set (TypeId.Get ());
    if (PriorityId.HasValue ())
        body.PriorityId.Set (PriorityId.Get ());
    if (AssignedTo.HasValue ())
        body.AssignedToUserId.Set (AssignedTo.Get ());
}

}  // namespace webRequestModels
}  // namespace velmora
