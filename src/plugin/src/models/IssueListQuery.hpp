// The issue palette's paged, filtered issue-list query and the page of issues it gets back.
#ifndef VELMORA_MODELS_ISSUELISTQUERY_HPP
#define VELMORA_MODELS_ISSUELISTQUERY_HPP

#include "json/Json.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace webRequestModels {

// The "getIssues" argument. "Hub" and "ProjectId" are carried only: the list is always asked for
// the current hub and project.
class GetIssues : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // The page to ask the service for, counting from 1. A query without "Page" (or with one below 1)
    // asks for the first page: the service client turns the page into a record offset, and page 0
    // would ask for records before the first.
    long RequestedPage () const;

    Velmora::Json::SimpleProperty<GS::UniString> Hub {"Hub"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
    Velmora::Json::SimpleProperty<GS::UniString> Sort {"Sort"};
    Velmora::Json::SimpleProperty<long> Page {"Page"};
    Velmora::Json::SimpleProperty<long> AssignedToUserId {"AssignedToUserId"};
    Velmora::Json::SimpleProperty<long> PriorityId {"PriorityId"};
    Velmora::Json::SimpleProperty<long> StatusId {"StatusId"};
    Velmora::Json::SimpleProperty<GS::UniString> Filters_Term {"Filters_Term"};
    Velmora::Json::SimpleProperty<GS::UniString> Filters_Description {"Filters_Description"};
    Velmora::Json::ArrayProperty<long> Filters_AssignedToUserIds {"Filters_AssignedToUserIds"};
    Velmora::Json::ArrayProperty<long> Filters_AuthorUserIds {"Filters_AuthorUserIds"};
    Velmora::Json::ArrayProperty<GS::UniString> Filters_IssueGroups {"Filters_IssueGroups"};
    Velmora::Json::ArrayProperty<long> Filters_PriorityIds {"Filters_PriorityIds"};
    Velmora::Json::ArrayProperty<long> Filters_ProjectPhaseIds {"Filters_ProjectPhaseIds"};
    Velmora::Json::ArrayProperty<long> Filters_ConfidentialityIds {"Filters_ConfidentialityIds"};
    Velmora::Json::ArrayProperty<long> Filters_ProjectZoneIds {"Filters_ProjectZoneIds"};
    Velmora::Json::ArrayProperty<long> Filters_StatusIds {"Filters_StatusIds"};
    Velmora::Json::ArrayProperty<long> Filters_DisciplineIds {"Filters_DisciplineIds"};
    Velmora::Json::ArrayProperty<long> Filters_TypeIds {"Filters_TypeIds"};
    Velmora::Json::SimpleProperty<int> Filters_CreationDateStart {"Filters_CreationDateStart"};
    Velmora::Json::SimpleProperty<int> Filters_CreationDateEnd {"Filters_CreationDateEnd"};
    Velmora::Json::SimpleProperty<int> Filters_DueDateStart {"Filters_DueDateStart"};
    Velmora::Json::SimpleProperty<int> Filters_DueDateEnd {"Filters_DueDateEnd"};
    Velmora::Json::ArrayProperty<long> Filters_CustomAttributes {"Filters_CustomAttributes"};
};

// One page of the issue list as the palette receives it.
class ResponseIssues : public Velmora::Json::BaseObject {
public:
    // The page for the service's answer: its issues, the page asked for, the page size used and
    // the paging header's totals. A total the header lacks stays absent and is left out.
    static ResponseIssues FromServicePage (const GS::Array<corvanta::models::Issue>& issues,
                                           const corvanta::models::XPagination& paging, long currentPage,
                                           long pageSize);

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::ArrayProperty<corvanta::models::Issue> Issues {"Issues"};
    Velmora::Json::SimpleProperty<long> CurrentPage {"CurrentPage"};
    Velmora::Json::SimpleProperty<long> TotalPageCount {"TotalPageCount"};
    Velmora::Json::SimpleProperty<long> RequestedPageSize {"RequestedPageSize"};
    Velmora::Json::SimpleProperty<long> ReturnedIssues {"ReturnedIssues"};
};

}  // namespace webRequestModels
}  // namespace velmora

#endif
