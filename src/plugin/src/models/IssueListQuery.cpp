#include "models/IssueListQuery.hpp"

namespace velmora {
namespace webRequestModels {

void GetIssues::LoadFromJsonValue (const rapidjson::Value* value)
{
    Hub.LoadFromJsonObject (value);
    ProjectId.LoadFromJsonObject (value);
    Sort.LoadFromJsonObject (value);
    Page.LoadFromJsonObject (value);
    AssignedToUserId.LoadFromJsonObject (value);
    PriorityId.LoadFromJsonObject (value);
    StatusId.LoadFromJsonObject (value);
    Filters_Term.LoadFromJsonObject (value);
    Filters_Description.LoadFromJsonObject (value);
    Filters_AssignedToUserIds.LoadFromJsonObject (value);
    Filters_AuthorUserIds.LoadFromJsonObject (value);
    Filters_IssueGroups.LoadFromJsonObject (value);
    Filters_PriorityIds.LoadFromJsonObject (value);
    Filters_ProjectPhaseIds.LoadFromJsonObject (value);
    Filters_ConfidentialityIds.LoadFromJsonObject (value);
    Filters_ProjectZoneIds.LoadFromJsonObject (value);
    Filters_StatusIds.LoadFromJsonObject (value);
    Filters_DisciplineIds.LoadFromJsonObject (value);
    Filters_TypeIds.LoadFromJsonObject (value);
    Filters_CreationDateStart.LoadTimeFromJsonObject (value);
    Filters_CreationDateEnd.LoadTimeFromJsonObject (value);
    Filters_DueDateStart.LoadTimeFromJsonObject (value);
    Filters_DueDateEnd.LoadTimeFromJsonObject (value);
    Filters_CustomAttributes.LoadFromJsonObject (value);
}

void GetIssues::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                       bool writeNulls) const
{
    Hub.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectId.StoreWithinJsonObject (object, allocator, writeNulls);
    Sort.StoreWithinJsonObject (object, allocator, writeNulls);
    Page.StoreWithinJsonObject (object, allocator, writeNulls);
    AssignedToUserId.StoreWithinJsonObject (object, allocator, writeNulls);
    PriorityId.StoreWithinJsonObject (object, allocator, writeNulls);
    StatusId.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_Term.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_Description.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_AssignedToUserIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_AuthorUserIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_IssueGroups.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_PriorityIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_ProjectPhaseIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_ConfidentialityIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_ProjectZoneIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_StatusIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_DisciplineIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_TypeIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Filters_CreationDateStart.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    Filters_CreationDateEnd.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    Filters_DueDateStart.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    Filters_DueDateEnd.StoreTimeWithinJsonObject (object, allocator, writeNulls);
    Filters_CustomAttributes.StoreWithinJsonObject (object, allocator, writeNulls);
}

long GetIssues::RequestedPage () const
{
    if (!Page.HasValue () || Page.Get () < 1)
        return 1;
    return Page.Get ();
}

ResponseIssues ResponseIssues::FromServicePage (const GS::Array<corvanta::models::Issue>& issues,
                                                const corvanta::models::XPagination& paging, long currentPage,
                                                long pageSize)
{
    ResponseIssues page;
    page.Issues.Set (issues);
    page.CurrentPage.Set (currentPage);
    page.RequestedPageSize.Set (pageSize);
    if (paging.TotalCount.HasValue ())
        page.ReturnedIssues.Set (paging.TotalCount.Get ());
    if (paging.TotalPages.HasValue ())
        page.TotalPageCount.Set (paging.TotalPages.Get ());
    return page;
}

void ResponseIssues::LoadFromJsonValue (const rapidjson::Value* value)
{
    Issues.LoadFromJsonObject (value);
    CurrentPage.LoadFromJsonObject (value);
    TotalPageCount.LoadFromJsonObject (value);
    RequestedPageSize.LoadFromJsonObject (value);
    ReturnedIssues.LoadFromJsonObject (value);
}

void ResponseIssues::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                            bool writeNulls) const
{
    Issues.StoreWithinJsonObject (object, allocator, writeNulls);
    CurrentPage.StoreWithinJsonObject (object, allocator, writeNulls);
    TotalPageCount.StoreWithinJsonObject (object, allocator, writeNulls);
    RequestedPageSize.StoreWithinJsonObject (object, allocator, writeNulls);
    ReturnedIssues.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace webRequestModels
}  // namespace velmora
