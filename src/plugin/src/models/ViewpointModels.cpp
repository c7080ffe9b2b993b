/*
 * Gives the viewpoint record its three JSON paths from one list of its fields. Loading, storing
 * into a rapidjson object and streaming through a writer all go through ViewpointFields, so they
 * visit the same members in the same order.
 */
#include "models/ViewpointModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ViewpointFields (Record& r, Visit&& visit)
{
    // A member left out of this call is neither read, stored nor written by any of the three
    // methods below, so a new property must be added here as well as in the class.
    visit (r.Id, r.IssueId, r.ViewType, r.Image, r.PerspectiveCamera, r.OrthogonalCamera, r.Pinpoint, r.Source,
           r.ViewName, r.ModelName, r.Comments, r.ViewUniqueId, r.WasCreatedFromSheetInstance, r.ViewStateSummary,
           r.ViewState);
}

}  // namespace

void Viewpoint::LoadFromJsonValue (const rapidjson::Value* value)
{
    ViewpointFields (*this, Load {value});
}
void Viewpoint::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ViewpointFields (*this, Store {object, allocator, writeNulls});
}
void Viewpoint::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ViewpointFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
