/*
 * Builds the request body that sends a viewpoint back to the service from a received viewpoint
 * record, and gives the body its JSON paths through one shared field list. The constructor copies
 * only the members the body has. It moves the view state to the body's own key and keeps only the
 * pinpoint's position.
 */
#include "models/ViewpointRequestBody.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models::requests::put {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ViewpointFields (Record& r, Visit&& visit)
{
    visit (r.ViewType, r.PerspectiveCamera, r.OrthogonalCamera, r.ViewpointViewState, r.ViewName, r.ModelName,
           r.ManualLocation);
}

// Copies a value only when the source has one. A member the record lacks stays unset in the body
// rather than taking a default value.
template <typename T>
void CopyIfPresent (const Velmora::Json::SimpleProperty<T>& from, Velmora::Json::SimpleProperty<T>& to)
{
    if (from.HasValue ())
        to.Set (from.Get ());
}

}  // namespace

Viewpoint::Viewpoint (const models::Viewpoint& viewpoint)
{
    CopyIfPresent (viewpoint.ViewType, ViewType);
    CopyIfPresent (viewpoint.PerspectiveCamera, PerspectiveCamera);
    CopyIfPresent (viewpoint.OrthogonalCamera, OrthogonalCamera);
    // The same view state changes key here: the record reads it from "ViewState", and the body
    // writes it under "ViewpointViewState".
    CopyIfPresent (viewpoint.ViewState, ViewpointViewState);
    CopyIfPresent (viewpoint.ViewName, ViewName);
    CopyIfPresent (viewpoint.ModelName, ModelName);
    // Only the pinpoint's Position is taken, and only when both the pinpoint and its position have
    // values. Its name and elements are not sent back.
    if (viewpoint.Pinpoint.HasValue ())
        CopyIfPresent (viewpoint.Pinpoint.Get ().Position, ManualLocation);
}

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

}  // namespace corvanta::models::requests::put
