/*
 * Reads and writes the action-flag records, and the argument naming an issue and viewpoint, as
 * JSON. Each record names its fields once, in a template that hands them to a visitor. Its load,
 * store and write methods pass that same list to the Load, Store or Write visitor, so a field
 * added to the list is read and written alike. The request and the response each have a class
 * named ViewpointActions, kept apart by their namespaces, each with its own field list.
 */
#include "models/ActionFlags.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webmodels {

namespace requests {

namespace {

// Record is deduced const from the const store and write methods and non-const from the load, so
// one list serves both directions.
template <typename Record, typename Visit>
void ViewpointActionRequestFields (Record& r, Visit&& visit)
{
    // The keys come from the properties themselves, so "ViewPointId" keeps the capital P the pages
    // use.
    visit (r.IssueId, r.ViewPointId);
}

}  // namespace

void ViewpointActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    ViewpointActionRequestFields (*this, Load {value});
}

void ViewpointActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                              bool writeNulls) const
{
    // writeNulls goes to every field of the list alike; no field is treated apart here.
    ViewpointActionRequestFields (*this, Store {object, allocator, writeNulls});
}
void ViewpointActions::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ViewpointActionRequestFields (*this, Write {writer, writeNulls});
}

}  // namespace requests

namespace response {

namespace {

template <typename Record, typename Visit>
void UiActionsFields (Record& r, Visit&& visit)
{
    // All five palette-wide flags; a flag left out of this list would be neither read nor sent.
    visit (r.CanCreateIssue, r.CanCreateIssueFromLocation, r.CanCreateIssueFromViews, r.CanShowAllClashPinpoints,
           r.CanHideAllClashPinpoints);
}

}  // namespace

void UiActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    UiActionsFields (*this, Load {value});
}

void UiActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                       bool writeNulls) const
{
    UiActionsFields (*this, Store {object, allocator, writeNulls});
}
void UiActions::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    UiActionsFields (*this, Write {writer, writeNulls});
}

namespace {

template <typename Record, typename Visit>
void IssueActionsFields (Record& r, Visit&& visit)
{
    // The nine issue flags, SpheresActive included; each goes through the visitor the same way as
    // the rest.
    visit (r.CanEditIssue, r.CanToggleShowHidePinPoints, r.CanRestoreViewState, r.CanOpenOnWeb, r.CanArchive,
           r.CanAddFromLocation, r.CanAddFromCurrentView, r.CanIsolate, r.SpheresActive);
}

}  // namespace

void IssueActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueActionsFields (*this, Load {value});
}

void IssueActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    IssueActionsFields (*this, Store {object, allocator, writeNulls});
}
void IssueActions::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IssueActionsFields (*this, Write {writer, writeNulls});
}

namespace {

// A separate helper from the request's list above: the two classes share a name but not their
// fields.
template <typename Record, typename Visit>
void ViewpointActionsFields (Record& r, Visit&& visit)
{
    visit (r.CanOpen, r.CanUpdateViewpoint);
}

}  // namespace

void ViewpointActions::LoadFromJsonValue (const rapidjson::Value* value)
{
    // Unqualified here, ViewpointActions is the response class, since this definition sits in
    // namespace response.
    ViewpointActionsFields (*this, Load {value});
}

void ViewpointActions::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                              bool writeNulls) const
{
    ViewpointActionsFields (*this, Store {object, allocator, writeNulls});
}
void ViewpointActions::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ViewpointActionsFields (*this, Write {writer, writeNulls});
}

}  // namespace response

}  // namespace webmodels
}  // namespace velmora
