#include "srv_ConfigRecords.hpp"

namespace velmora {
namespace services {
namespace configuration {

void Configuration::LoadFromJsonValue (const rapidjson::Value* value)
{
    RefreshFunction.LoadFromJsonObject (value);
    IssuePage.LoadFromJsonObject (value);
    CreateIssuePage.LoadFromJsonObject (value);
    EditIssuePage.LoadFromJsonObject (value);
    MultiEditIssuePage.LoadFromJsonObject (value);
    ExportPage.LoadFromJsonObject (value);
    ViewpointPage.LoadFromJsonObject (value);
    CreateIssueFromViewsPage.LoadFromJsonObject (value);
    ExportOverviewPage.LoadFromJsonObject (value);
    PageSize.LoadFromJsonObject (value);
}

void Configuration::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                           bool writeNulls) const
{
    RefreshFunction.StoreWithinJsonObject (object, allocator, writeNulls);
    IssuePage.StoreWithinJsonObject (object, allocator, writeNulls);
    CreateIssuePage.StoreWithinJsonObject (object, allocator, writeNulls);
    EditIssuePage.StoreWithinJsonObject (object, allocator, writeNulls);
    MultiEditIssuePage.StoreWithinJsonObject (object, allocator, writeNulls);
    ExportPage.StoreWithinJsonObject (object, allocator, writeNulls);
    ViewpointPage.StoreWithinJsonObject (object, allocator, writeNulls);
    CreateIssueFromViewsPage.StoreWithinJsonObject (object, allocator, writeNulls);
    ExportOverviewPage.StoreWithinJsonObject (object, allocator, writeNulls);
    PageSize.StoreWithinJsonObject (object, allocator, writeNulls);
}

void UserConfiguration::LoadFromJsonValue (const rapidjson::Value* value)
{
    RefreshToken.LoadFromJsonObject (value);
    IsolateIssues.LoadFromJsonObject (value);
    RestoreState.LoadFromJsonObject (value);
}

void UserConfiguration::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                               bool writeNulls) const
{
    RefreshToken.StoreWithinJsonObject (object, allocator, writeNulls);
    IsolateIssues.StoreWithinJsonObject (object, allocator, writeNulls);
    RestoreState.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace configuration
}  // namespace services
}  // namespace velmora
