#include "models/ActionFlags.hpp"

namespace velmora {
namespace webmodels {

namespace requests {

void ViewpointActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueId.LoadFromJsonObject (value);
    ViewPointId.LoadFromJsonObject (value);
}

void ViewpointActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                              bool writeNulls) const
{
    IssueId.StoreWithinJsonObject (object, allocator, writeNulls);
    ViewPointId.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace requests

namespace response {

void UiActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    CanCreateIssue.LoadFromJsonObject (value);
    CanCreateIssueFromLocation.LoadFromJsonObject (value);
    CanCreateIssueFromViews.LoadFromJsonObject (value);
    CanShowAllClashPinpoints.LoadFromJsonObject (value);
    CanHideAllClashPinpoints.LoadFromJsonObject (value);
}

void UiActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                       bool writeNulls) const
{
    CanCreateIssue.StoreWithinJsonObject (object, allocator, writeNulls);
    CanCreateIssueFromLocation.StoreWithinJsonObject (object, allocator, writeNulls);
    CanCreateIssueFromViews.StoreWithinJsonObject (object, allocator, writeNulls);
    CanShowAllClashPinpoints.StoreWithinJsonObject (object, allocator, writeNulls);
    CanHideAllClashPinpoints.StoreWithinJsonObject (object, allocator, writeNulls);
}

void IssueActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    CanEditIssue.LoadFromJsonObject (value);
    CanToggleShowHidePinPoints.LoadFromJsonObject (value);
    CanRestoreViewState.LoadFromJsonObject (value);
    CanOpenOnWeb.LoadFromJsonObject (value);
    CanArchive.LoadFromJsonObject (value);
    CanAddFromLocation.LoadFromJsonObject (value);
    CanAddFromCurrentView.LoadFromJsonObject (value);
    CanIsolate.LoadFromJsonObject (value);
    SpheresActive.LoadFromJsonObject (value);
}

void IssueActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    CanEditIssue.StoreWithinJsonObject (object, allocator, writeNulls);
    CanToggleShowHidePinPoints.StoreWithinJsonObject (object, allocator, writeNulls);
    CanRestoreViewState.StoreWithinJsonObject (object, allocator, writeNulls);
    CanOpenOnWeb.StoreWithinJsonObject (object, allocator, writeNulls);
    CanArchive.StoreWithinJsonObject (object, allocator, writeNulls);
    CanAddFromLocation.StoreWithinJsonObject (object, allocator, writeNulls);
    CanAddFromCurrentView.StoreWithinJsonObject (object, allocator, writeNulls);
    CanIsolate.StoreWithinJsonObject (object, allocator, writeNulls);
    SpheresActive.StoreWithinJsonObject (object, allocator, writeNulls);
}

void ViewpointActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    CanOpen.LoadFromJsonObject (value);
    CanUpdateViewpoint.LoadFromJsonObject (value);
}

void ViewpointActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                              bool writeNulls) const
{
    CanOpen.StoreWithinJsonObject (object, allocator, writeNulls);
    CanUpdateViewpoint.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace response

}  // namespace webmodels
}  // namespace velmora
