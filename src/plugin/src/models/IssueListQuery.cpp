/*
 * Routes the issue-list query and its result page through one field list each, so load, store and
 * write always agree on order. RequestedPage turns the query's optional Page into a page of 1 or
 * more, and FromServicePage builds a result page from the service's issues and paging header.
 */
#include "models/IssueListQuery.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::AsDateTime;
using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webRequestModels {

namespace {

template <typename Record, typename Visit>
void GetIssuesFields (Record& r, Visit&& visit)
{
    // The four date bounds are treated as date-times; every other filter is a plain id or text
    // value.
    visit (r.Hub, r.ProjectId, r.Sort, r.Page, r.AssignedToUserId, r.PriorityId, r.StatusId, r.Filters_Term,
           r.Filters_Description, r.Filters_AssignedToUserIds, r.Filters_AuthorUserIds, r.Filters_IssueGroups,
           r.Filters_PriorityIds, r.Filters_ProjectPhaseIds, r.Filters_ConfidentialityIds, r.Filters_ProjectZoneIds,
           r.Filters_StatusIds, r.Filters_DisciplineIds, r.Filters_TypeIds, AsDateTime (r.Filters_CreationDateStart),
           AsDateTime (r.Filters_CreationDateEnd), AsDateTime (r.Filters_DueDateStart),
           AsDateTime (r.Filters_DueDateEnd), r.Filters_CustomAttributes);
}

}  // namespace

void GetIssues::LoadFromJsonValue (const rapidjson::Value* value)
{
    GetIssuesFields (*this, Load {value});
}

void GetIssues::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                       bool writeNulls) const
{
    GetIssuesFields (*this, Store {object, allocator, writeNulls});
}
void GetIssues::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    GetIssuesFields (*this, Write {writer, writeNulls});
}

long GetIssues::RequestedPage () const
{
    // For example, an absent Page, 0 or -2 gives 1, while a Page of 3 gives 3.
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
    // Both values are stored exactly as the caller passes them; neither is checked against the
    // header.
    page.CurrentPage.Set (currentPage);
    page.RequestedPageSize.Set (pageSize);
    // Takes the header's overall count, not the size of the issues array. For example, a page of
    // 20 issues out of 57 in total reports 57.
    if (paging.TotalCount.HasValue ())
        page.ReturnedIssues.Set (paging.TotalCount.Get ());
    if (paging.TotalPages.HasValue ())
        page.TotalPageCount.Set (paging.TotalPages.Get ());
    return page;
}

namespace {

template <typename Record, typename Visit>
void ResponseIssuesFields (Record& r, Visit&& visit)
{
    // Fixes the order in which the page's fields are read and emitted.
    visit (r.Issues, r.CurrentPage, r.TotalPageCount, r.RequestedPageSize, r.ReturnedIssues);
}

}  // namespace

void ResponseIssues::LoadFromJsonValue (const rapidjson::Value* value)
{
    ResponseIssuesFields (*this, Load {value});
}

void ResponseIssues::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                            bool writeNulls) const
{
    ResponseIssuesFields (*this, Store {object, allocator, writeNulls});
}
void ResponseIssues::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ResponseIssuesFields (*this, Write {writer, writeNulls});
}

}  // namespace webRequestModels
}  // namespace velmora
