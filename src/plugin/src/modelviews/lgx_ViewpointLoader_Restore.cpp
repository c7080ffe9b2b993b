// The restore of a service viewpoint into the host's 3D window.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "lgx_ViewpointGeometry.hpp"
#include "lgx_ViewpointLoader.hpp"
#include "srv_RotationProvider.hpp"

namespace velmora::logic {

using corvanta::models::BcfComponent;
using corvanta::models::ClippingPlane;
using corvanta::models::OrthogonalCamera;
using corvanta::models::PerspectiveCamera;
using geometry::ToCoord;
using services::RotationProvider;

namespace {

using Geometry::Coord3D;

constexpr double Pi = 3.141592653589793;

// Camera points nearer each other than this share of their largest coordinate (at least 1 m) are
// one point once the survey frame's turn and offset have rounded them.
constexpr double CoincidenceRatio = 1e-9;

void SwitchTo3DWindow ()
{
    API_WindowInfo window {};
    window.typeID = APIWind_3DModelID;
    ACAPI_Window_ChangeWindow (&window);
}

// A point or vector of the viewpoint: all three coordinates given and finite.
bool Read (const Velmora::Json::SimpleProperty<corvanta::models::Xyz>& property, Coord3D* vector)
{
    if (!property.HasValue ())
        return false;
    const corvanta::models::Xyz& xyz = property.GetConstRef ();
    if (!xyz.X.HasValue () || !xyz.Y.HasValue () || !xyz.Z.HasValue ())
        return false;
    *vector = ToCoord (xyz);
    return geometry::IsFinite (*vector);
}

// A vector that gives a direction: its squared length neither vanishes nor overflows.
bool IsDirection (const Coord3D& v)
{
    return std::isnormal (Geometry::MulsVectors3D (v, v));
}

// An up vector that is no direction, or is parallel to the view direction d, names no roll.
bool IsAcross (const Coord3D& up, const Coord3D& d)
{
    return IsDirection (up) &&
           Geometry::LenVector3D (Geometry::MulvVectors3D (d.NormalizeVector (), up.NormalizeVector ())) >
               geometry::ParallelSine;
}

bool AreApart (const Coord3D& a, const Coord3D& b)
{
    const double scale = std::max (
        {1.0, std::fabs (a.x), std::fabs (a.y), std::fabs (a.z), std::fabs (b.x), std::fabs (b.y), std::fabs (b.z)});
    return Geometry::LenVector3D (b - a) > CoincidenceRatio * scale;
}

// The signed roll, in degrees, that turns the reference up vector b into u about the view
// direction d; 0 when they coincide.
double RollDegrees (const Coord3D& d, const Coord3D& b, const Coord3D& u)
{
    if (b == u)
        return 0.0;
    const Coord3D e = d.NormalizeVector ();
    const double sine = Geometry::MulsVectors3D (Geometry::MulvVectors3D (b, u), e);
    const double cosine = Geometry::MulsVectors3D (b, u);
    if (!std::isfinite (sine) || !std::isfinite (cosine) || (sine == 0.0 && cosine == 0.0))
        return 0.0;
    return ViewpointLoader::Round6 (std::atan2 (sine, cosine) * 180.0 / Pi);
}

// A camera's position, direction and up vector in host coordinates.
struct HostVectors {
    Coord3D position;
    Coord3D direction;
    Coord3D up;
};

// Nothing when the camera lacks one of them.
template <typename Camera>
std::optional<HostVectors> ToHostVectors (const Camera& camera)
{
    Coord3D position;
    Coord3D direction;
    Coord3D up;
    if (!Read (camera.CameraPosition, &position) || !Read (camera.CameraDirection, &direction) ||
        !Read (camera.CameraUpVector, &up))
        return std::nullopt;
    auto provider = RotationProvider::getInstance ();
    return HostVectors {provider->SurveyToHostPoint (position), provider->SurveyToHostDirection (direction),
                        provider->SurveyToHostDirection (up)};
}

// A perspective camera as the host's projection holds it.
struct HostPerspective {
    Coord3D camera;
    Coord3D target;
    bool hasCone = false;  // without a field of view the window keeps its cone
    double cone = 0.0;     // whole degrees
    double roll = 0.0;     // degrees
};

// Nothing when the host cannot draw the camera as it is described: a position, direction or up
// vector missing, a direction that vanishes once it is placed at the camera, an up vector
// parallel to the direction, or a field of view of 0 or 180 whole degrees (or beyond).
std::optional<HostPerspective> ToHost (const PerspectiveCamera& camera)
{
    const std::optional<HostVectors> vectors = ToHostVectors (camera);
    if (!vectors)
        return std::nullopt;
    HostPerspective host;
    host.camera = vectors->position;
    host.target = host.camera + vectors->direction;
    // The host looks along the difference of the points it keeps, rounded as they are; the roll
    // is measured from the up vector the host makes from that direction, in its own frame.
    const Coord3D d = host.target - host.camera;
    const Coord3D& u = vectors->up;
    if (!geometry::IsFinite (host.camera) || !geometry::IsFinite (host.target) || !IsDirection (d) ||
        !AreApart (host.camera, host.target) || !IsAcross (u, d))
        return std::nullopt;
    if (camera.FieldOfView.HasValue ()) {
        // Whole degrees, to the nearest: truncating would turn a 13-degree cone into 12.
        const double cone = camera.FieldOfView.Get () / Pi * 180.0;
        if (!(cone >= 0.5 && cone < 179.5))
            return std::nullopt;
        host.hasCone = true;
        host.cone = std::round (cone);
    }
    host.roll = RollDegrees (d, geometry::ReferenceUp (d), u);
    return host;
}

// The orthogonal camera in host coordinates, its up vector at right angles to the direction;
// nothing when a position, direction or up vector is missing, the direction is none or the up
// vector is parallel to it.
std::optional<HostVectors> ToHost (const OrthogonalCamera& camera)
{
    std::optional<HostVectors> host = ToHostVectors (camera);
    if (!host || !geometry::IsFinite (host->position) || !IsDirection (host->direction) ||
        !IsAcross (host->up, host->direction))
        return std::nullopt;
    // The matrix's rows must be at right angles, or the host draws a sheared picture: the up
    // vector keeps only its part across the direction.
    const Coord3D& d = host->direction;
    host->up = host->up - d * (Geometry::MulsVectors3D (d, host->up) / Geometry::MulsVectors3D (d, d));
    return host;
}

}  // namespace

bool ViewpointLoader::LoadViewpoint (const corvanta::models::Viewpoint& viewpoint)
{
    if (viewpoint.ViewType.HasValue () && viewpoint.ViewType.Get () == "ThreeD") {
        // A camera the host cannot draw refuses the whole viewpoint before anything changes.
        if ((viewpoint.PerspectiveCamera.HasValue () && !ToHost (viewpoint.PerspectiveCamera.GetConstRef ())) ||
            (viewpoint.OrthogonalCamera.HasValue () && !ToHost (viewpoint.OrthogonalCamera.GetConstRef ())))
            return false;
        if (viewpoint.PerspectiveCamera.HasValue ())
            LoadPerspectiveCamera (viewpoint.PerspectiveCamera.GetConstRef ());
        if (viewpoint.OrthogonalCamera.HasValue ())
            LoadOrthogonalCamera (viewpoint.OrthogonalCamera.GetConstRef ());
    }
    if (!viewpoint.ViewState.HasValue ())
        return true;
    // Read in place: the view state holds every component of the selection and the hidden elements.
    const corvanta::models::Viewstate& viewState = viewpoint.ViewState.GetConstRef ();
    if (!viewState.SelectedElements.Get ().IsEmpty ())
        SelectComponents (viewState.SelectedElements.Get ());
    if (viewState.SectionBox.HasValue ())
        LoadSectionBox (viewState.SectionBox.GetConstRef ());
    else
        LoadClippingPlanes (viewState.ClippingPlanes.Get ());
    return true;
}

void ViewpointLoader::LoadPerspectiveCamera (const PerspectiveCamera& camera)
{
    const std::optional<HostPerspective> host = ToHost (camera);
    if (!host)
        return;
    SwitchTo3DWindow ();
    API_3DProjectionInfo projection {};
    ACAPI_View_Get3DProjectionSets (&projection);
    projection.isPersp = true;
    projection.persp.cameraX = host->camera.x;
    projection.persp.cameraY = host->camera.y;
    projection.persp.cameraZ = host->camera.z;
    projection.persp.targetX = host->target.x;
    projection.persp.targetY = host->target.y;
    projection.persp.targetZ = host->target.z;
    if (host->hasCone)
        projection.persp.viewCone = host->cone;
    projection.persp.rollAngle = host->roll;

    ACAPI_View_Change3DProjectionSets (&projection, nullptr);
    ACAPI_Database_RebuildCurrentDatabase ();
    ACAPI_View_Redraw ();
    SwitchTo3DWindow ();
    projection.isPersp = false;
    ACAPI_View_Change3DProjectionSets (&projection, nullptr);
    ACAPI_View_Redraw ();
    SwitchTo3DWindow ();
    projection.isPersp = true;
    ACAPI_View_Change3DProjectionSets (&projection, nullptr);
    ACAPI_View_Redraw ();
    SwitchTo3DWindow ();
}

void ViewpointLoader::LoadOrthogonalCamera (const OrthogonalCamera& camera)
{
    const std::optional<HostVectors> host = ToHost (camera);
    if (!host)
        return;
    API_3DProjectionInfo projection {};
    projection.isPersp = false;
    projection.projMod = 15;
    const Coord3D& d = host->direction;
    const Coord3D& u = host->up;
    const Coord3D right = Geometry::MulvVectors3D (d, u);
    const double rows[12] = {right.x, right.y, right.z, 0.0, u.x, u.y, u.z, 0.0, -d.x, -d.y, -d.z, 0.0};
    for (int i = 0; i < 12; ++i)
        projection.axono.tranmat.tmx[i] = rows[i];
    bool noSwitch = false;
    ACAPI_View_Change3DProjectionSets (&projection, &noSwitch);
    SwitchTo3DWindow ();

    // The scale divides by the view-to-world scale; without a usable one, or without the
    // window's sight, the window keeps its scale and position.
    const double viewToWorldScale = camera.ViewToWorldScale.Get ();
    if (!camera.ViewToWorldScale.HasValue () || !std::isfinite (viewToWorldScale) || viewToWorldScale <= 0.0)
        return;
    Modeler::Sight* sight = nullptr;
    if (ACAPI_Sight_GetCurrentWindowSight (&sight) != NoError || sight == nullptr)
        return;
    const Modeler::Camera modelerCamera = sight->GetCamera ();
    const Modeler::Rect rect = modelerCamera.GetDrawRect ();
    const double w = rect.right - rect.left;
    const double h = rect.bottom - rect.top;
    const Geometry::Plane plane (Coord3D (0.0, 0.0, 0.0), -modelerCamera.GetViewVector ());

    API_3DWindowInfo windowSets {};
    ACAPI_View_Get3DWindowSets (&windowSets);
    windowSets.fitToWindow = false;
    windowSets.useZoom = true;
    const double s = geometry::ScaleNumerator / viewToWorldScale;
    const Coord3D q = plane.WorldToPlane (host->position);
    if (!std::isfinite (s) || !geometry::IsFinite (q))
        return;
    windowSets.scaleX = s;
    windowSets.scaleY = s;
    windowSets.offsetX = w / 2.0 - q.x * s;
    windowSets.offsetY = -(q.y * s + h / 2.0);
    ACAPI_View_Change3DWindowSets (&windowSets);
    ACAPI_View_Redraw ();
    ACAPI_Database_RedrawCurrentDatabase ();
}

void ViewpointLoader::LoadSectionBox (const corvanta::models::SectionBox&) {}

void ViewpointLoader::LoadClippingPlanes (const GS::Array<ClippingPlane>& planes)
{
    API_3DCutPlanesInfo cutInfo {};
    if (ACAPI_View_Get3DCuttingPlanes (&cutInfo) != NoError)
        return;
    GSHandle given = reinterpret_cast<GSHandle> (cutInfo.shapes);
    BMKillHandle (&given);
    cutInfo.shapes = nullptr;
    cutInfo.isCutPlanes = true;
    // The host counts shapes in 16 bits; planes beyond that are left out.
    const auto count = static_cast<short> (std::min<GS::USize> (planes.GetSize (), std::numeric_limits<short>::max ()));
    cutInfo.nShapes = count;
    GSHandle shapes = nullptr;
    if (count >= 1) {
        shapes =
            BMAllocateHandle (static_cast<GSSize> (count) * static_cast<GSSize> (sizeof (API_3DCutShapeType)), 2, 0);
        cutInfo.shapes = reinterpret_cast<API_3DCutShapeType**> (shapes);
        if (shapes == nullptr)
            cutInfo.nShapes = 0;
    }
    if (shapes != nullptr) {
        auto provider = RotationProvider::getInstance ();
        for (short i = 0; i < count; ++i) {
            const ClippingPlane& plane = planes[static_cast<GS::UIndex> (i)];
            // The plane through the location at right angles to the direction: n.X + d = 0 with
            // d = -n.P, the same convention the capture reads planes back with.
            Geometry::Coord3D n = provider->SurveyToHostDirection (ToCoord (plane.Direction.Get ())).NormalizeVector ();
            const Geometry::Coord3D p = provider->SurveyToHostPoint (ToCoord (plane.Location.Get ()));
            double d = -Geometry::MulsVectors3D (n, p);
            if (!geometry::IsFinite (n) || !std::isfinite (d)) {
                n = Geometry::Coord3D (0.0, 0.0, 0.0);
                d = 0.0;
            }
            API_3DCutShapeType& shape = (*cutInfo.shapes)[i];
            shape.cutStatus = 0;
            shape.cutPen = 0;
            shape.cutMater = ACAPI_CreateAttributeIndex (0);
            shape.pa = n.x;
            shape.pb = n.y;
            shape.pc = n.z;
            shape.pd = d;
        }
    }
    ACAPI_View_Change3DCuttingPlanes (&cutInfo);
    BMKillHandle (&shapes);
}

void ViewpointLoader::SetSelection (GS::Array<BcfComponent> components)
{
    SelectComponents (components);
}

void ViewpointLoader::SelectComponents (const GS::Array<BcfComponent>& components)
{
    // Two passes, the texts first and then the host's lists: each pass is a short loop over
    // memory that is not in the cache for a large selection, so its reads overlap. The texts lie
    // wherever the heap put them: each is fetched a few components ahead.
    constexpr GS::UIndex Ahead = 8;
    std::vector<API_Guid> ifcIds;
    ifcIds.reserve (components.GetSize ());
    for (GS::UIndex i = 0; i < components.GetSize (); ++i) {
        if (i + Ahead < components.GetSize ())
            __builtin_prefetch (components[i + Ahead].IfcGuid.GetConstRef ().ToUtf16 ().data ());
        const BcfComponent& component = components[i];
        API_Guid ifcId {};
        if (component.IfcGuid.HasValue () &&
            ACAPI_IFC_IFCGuidToAPIGuid (component.IfcGuid.GetConstRef (), &ifcId) == NoError)
            ifcIds.push_back (ifcId);
    }
    GS::Array<API_Neig> found;
    found.EnsureCapacity (static_cast<GS::USize> (ifcIds.size ()));
    GS::Array<API_Guid> elements;
    for (const API_Guid& ifcId : ifcIds) {
        if (ACAPI_Element_GetElemListByIFCIdentifier (&ifcId, nullptr, &elements) != NoError)
            continue;
        for (const API_Guid& element : elements)
            found.Push (API_Neig (element));
    }
    ACAPI_Selection_DeselectAll ();
    if (!found.IsEmpty ())
        ACAPI_Selection_Select (found, true);
}

bool ViewpointLoader::IsolateElements (const corvanta::models::Viewpoint& viewpoint)
{
    if (!viewpoint.ViewState.HasValue ())
        return false;
    const GS::Array<BcfComponent>& selected = viewpoint.ViewState.GetConstRef ().SelectedElements.Get ();
    if (selected.IsEmpty ())
        return false;
    SelectComponents (selected);
    return ACAPI_View_ShowSelectionIn3D () == NoError;
}

double ViewpointLoader::Round2 (double value)
{
    return static_cast<GS::Int32> (value * 100.0) / 100.0;
}

double ViewpointLoader::Round6 (double value)
{
    return static_cast<GS::Int32> (value * 1000000.0) / 1000000.0;
}

}  // namespace velmora::logic
