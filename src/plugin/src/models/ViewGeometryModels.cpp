/*
 * Maps the viewpoint geometry records to JSON: Xyz triples, the two kinds of camera, model
 * elements, pin points, clipping planes, section boxes and view states. Each record has one field
 * list that its three hooks hand to Load, Store or Write, so any member added to a list is read,
 * stored and written alike. Larger records hold smaller ones as members, and each of those maps
 * itself through its own hooks. Element and BcfComponent share a single list.
 */
#include "models/ViewGeometryModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

// Three doubles with no unit or frame attached here. Positions, directions, sizes and rotations
// all use this shape.
template <typename Record, typename Visit>
void XyzFields (Record& r, Visit&& visit)
{
    visit (r.X, r.Y, r.Z);
}

template <typename Record, typename Visit>
void PerspectiveCameraFields (Record& r, Visit&& visit)
{
    // Both cameras begin with position, direction and up vector. Only the members after those
    // differ: a field of view here, and a scale plus height and width for the orthogonal camera.
    visit (r.CameraPosition, r.CameraDirection, r.CameraUpVector, r.FieldOfView);
}

template <typename Record, typename Visit>
void OrthogonalCameraFields (Record& r, Visit&& visit)
{
    visit (r.CameraPosition, r.CameraDirection, r.CameraUpVector, r.ViewToWorldScale, r.Height, r.Width);
}

template <typename Record, typename Visit>
void ComponentFields (Record& r, Visit&& visit)
{
    // Shared by Element and BcfComponent. Both classes must keep members named IfcGuid,
    // OriginatingSystem and AuthoringToolId, or this template fails to compile for one of them.
    visit (r.IfcGuid, r.OriginatingSystem, r.AuthoringToolId);
}

template <typename Record, typename Visit>
void PinPointFields (Record& r, Visit&& visit)
{
    // Beside its name and position, a pin point names two elements, Element1 and Element2.
    visit (r.Name, r.Position, r.Element1, r.Element2);
}

template <typename Record, typename Visit>
void ClippingPlaneFields (Record& r, Visit&& visit)
{
    // A plane given by a location and a direction, both held as Xyz.
    visit (r.Location, r.Direction);
}

template <typename Record, typename Visit>
void SectionBoxFields (Record& r, Visit&& visit)
{
    // A box given by center, rotation and size, the same three-part shape a sheet drawing uses for
    // its crop box.
    visit (r.Center, r.Rotation, r.Size);
}

template <typename Record, typename Visit>
void ViewstateFields (Record& r, Visit&& visit)
{
    // The full view state lists hidden and selected elements. The summary below keeps ClipMode,
    // ClippingPlanes and SectionBox but puts them first, and replaces the two lists with
    // HasHiddenElements and HasSelectedElements.
    visit (r.HiddenElements, r.SelectedElements, r.ClipMode, r.SectionBox, r.ClippingPlanes);
}

template <typename Record, typename Visit>
void ViewStateSummaryFields (Record& r, Visit&& visit)
{
    visit (r.ClipMode, r.ClippingPlanes, r.SectionBox, r.HasHiddenElements, r.HasSelectedElements);
}

}  // namespace

// Builds a point in one expression. For example, Xyz (1.0, 2.0, 3.0) sets X to 1, Y to 2 and Z to
// 3 through each property's Set.
Xyz::Xyz (double x, double y, double z)
{
    X.Set (x);
    Y.Set (y);
    Z.Set (z);
}

void Xyz::LoadFromJsonValue (const rapidjson::Value* value)
{
    XyzFields (*this, Load {value});
}
void Xyz::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    XyzFields (*this, Store {object, allocator, writeNulls});
}
void Xyz::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    XyzFields (*this, Write {writer, writeNulls});
}

void PerspectiveCamera::LoadFromJsonValue (const rapidjson::Value* value)
{
    PerspectiveCameraFields (*this, Load {value});
}
void PerspectiveCamera::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    PerspectiveCameraFields (*this, Store {object, allocator, writeNulls});
}
void PerspectiveCamera::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    PerspectiveCameraFields (*this, Write {writer, writeNulls});
}

void OrthogonalCamera::LoadFromJsonValue (const rapidjson::Value* value)
{
    OrthogonalCameraFields (*this, Load {value});
}
void OrthogonalCamera::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    OrthogonalCameraFields (*this, Store {object, allocator, writeNulls});
}
void OrthogonalCamera::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    OrthogonalCameraFields (*this, Write {writer, writeNulls});
}

void Element::LoadFromJsonValue (const rapidjson::Value* value)
{
    ComponentFields (*this, Load {value});
}
void Element::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ComponentFields (*this, Store {object, allocator, writeNulls});
}
void Element::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ComponentFields (*this, Write {writer, writeNulls});
}

// Uses the same list as Element, so the two classes map to JSON alike.
void BcfComponent::LoadFromJsonValue (const rapidjson::Value* value)
{
    ComponentFields (*this, Load {value});
}
void BcfComponent::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ComponentFields (*this, Store {object, allocator, writeNulls});
}
void BcfComponent::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ComponentFields (*this, Write {writer, writeNulls});
}

void PinPoint::LoadFromJsonValue (const rapidjson::Value* value)
{
    PinPointFields (*this, Load {value});
}
void PinPoint::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    PinPointFields (*this, Store {object, allocator, writeNulls});
}
void PinPoint::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    PinPointFields (*this, Write {writer, writeNulls});
}

void ClippingPlane::LoadFromJsonValue (const rapidjson::Value* value)
{
    ClippingPlaneFields (*this, Load {value});
}
void ClippingPlane::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ClippingPlaneFields (*this, Store {object, allocator, writeNulls});
}
void ClippingPlane::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ClippingPlaneFields (*this, Write {writer, writeNulls});
}

void SectionBox::LoadFromJsonValue (const rapidjson::Value* value)
{
    SectionBoxFields (*this, Load {value});
}
void SectionBox::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    SectionBoxFields (*this, Store {object, allocator, writeNulls});
}
void SectionBox::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    SectionBoxFields (*this, Write {writer, writeNulls});
}

void Viewstate::LoadFromJsonValue (const rapidjson::Value* value)
{
    ViewstateFields (*this, Load {value});
}
void Viewstate::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ViewstateFields (*this, Store {object, allocator, writeNulls});
}
void Viewstate::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ViewstateFields (*this, Write {writer, writeNulls});
}

void ViewStateSummary::LoadFromJsonValue (const rapidjson::Value* value)
{
    ViewStateSummaryFields (*this, Load {value});
}
void ViewStateSummary::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ViewStateSummaryFields (*this, Store {object, allocator, writeNulls});
}
void ViewStateSummary::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ViewStateSummaryFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
