// The capture of the current view as a viewpoint body.
#include "lgx_ViewpointLoader.hpp"

#include <cmath>

#include "CategoriesSingleton.hpp"
#include "DGFrameWindow.hpp"
#include "lgx_ViewpointGeometry.hpp"
#include "srv_RotationProvider.hpp"

namespace velmora::logic {

using corvanta::models::BcfComponent;
using corvanta::models::ClippingPlane;
using corvanta::models::OrthogonalCamera;
using corvanta::models::PerspectiveCamera;
using corvanta::models::Xyz;
using geometry::ReferenceUp;
using services::RotationProvider;

const GS::UniString ViewpointLoader::SYSTEM_IDENTIFIER ("Rizovud-64");

namespace {

// Used to turn degrees into radians and to offset angles by a quarter turn.
constexpr double Pi = 3.141592653589793;

// The component of one element, named by its IFC GUID; false when the host cannot give it.
bool MakeComponent (const API_Guid& element, BcfComponent* component)
{
    // A failure at either host call drops the element, so no component is written without an IFC
    // GUID.
    API_Guid ifcId {};
    API_Guid externalIfcId {};
    if (ACAPI_Element_GetIFCIdentifier (element, &ifcId, &externalIfcId) != NoError)
        return false;
    GS::UniString ifcGuid;
    if (ACAPI_IFC_APIGuidToIFCGuid (ifcId, &ifcGuid) != NoError)
        return false;
    // IfcGuid holds the IFC form that SelectComponents looks elements up by on restore, and
    // AuthoringToolId holds the host's own element GUID as text.
    component->IfcGuid.Set (ifcGuid);
    component->OriginatingSystem.Set (ViewpointLoader::SYSTEM_IDENTIFIER);
    component->AuthoringToolId.Set (APIGuid2GSGuid (element).ToUniString ());
    return true;
}

// Appends rather than replaces. Capacity is reserved as if every element converts, but elements
// that MakeComponent rejects are skipped, so the array can grow by fewer than elements holds. The
// order follows elements.
void AppendComponents (const GS::Array<API_Guid>& elements, GS::Array<BcfComponent>* components)
{
    components->EnsureCapacity (components->GetSize () + elements.GetSize ());
    for (const API_Guid& element : elements) {
        BcfComponent component;
        if (MakeComponent (element, &component))
            components->Push (std::move (component));
    }
}

// The text after the last separator, or the whole text when there is none. For example,
// "C:/Jobs/Tower.pln" with "/" gives "Tower.pln", and "a/" gives "".
GS::UniString LastPart (const GS::UniString& text, const char* separator)
{
    const GS::UIndex at = text.FindLast (separator);
    if (at == GS::MaxUIndex)
        return text;
    return text.GetSubstring (at + 1, text.GetLength () - at - 1);
}

// Survey-coordinate scale fields of an orthogonal camera; left out when the scale is not a
// positive finite number (a zero zoom or window scale would divide by zero).
void SetScale (OrthogonalCamera* camera, double viewToWorldScale)
{
    // For example, a scale of 0.5 gives Height 0.5 and Width 1.0, because Width is always twice
    // Height.
    if (!std::isfinite (viewToWorldScale) || viewToWorldScale <= 0.0)
        return;
    camera->ViewToWorldScale.Set (viewToWorldScale);
    camera->Height.Set (viewToWorldScale);
    camera->Width.Set (2.0 * viewToWorldScale);
}

}  // namespace

// SetCamera must run after ViewpointViewState is set, because for a window that is not 3D it reads
// the view state back, adds a section box and writes it again. A value is always returned.
GS::Optional<corvanta::models::requests::put::Viewpoint> ViewpointLoader::ExtractViewpoint ()
{
    corvanta::models::requests::put::Viewpoint body;
    corvanta::models::Viewstate viewState;
    viewState.HiddenElements.GetByRef () = GetVisibility ();
    viewState.SelectedElements.GetByRef () = GetSelection ();
    viewState.ClippingPlanes.GetByRef () = GetClippingPlanes ();
    // This is provisional: SetCamera overwrites it with "SectionBox" for a window that is not 3D.
    viewState.ClipMode.Set (viewState.ClippingPlanes.Get ().IsEmpty () ? "None" : "ClippingPlanes");
    body.ModelName.Set (ExtractModelName ());
    body.ViewpointViewState.Set (viewState);
    SetCamera (&body);
    return body;
}

GS::Array<BcfComponent> ViewpointLoader::GetVisibility ()
{
    GS::Array<API_Guid> hidden;
    GS::Array<API_Guid> ofType;
    // A type whose list query fails adds nothing. The filter value passed to the host is used as
    // it stands.
    for (API_ElemTypeID type : CategoriesSingleton::Instance ()->GetAllTypes ()) {
        if (ACAPI_Element_GetElemList (API_ElemType (type), &ofType, 0xa2, APINULLGuid) == NoError)
            hidden.Append (ofType);
    }
    GS::Array<BcfComponent> components;
    AppendComponents (hidden, &components);
    return components;
}

GS::Array<BcfComponent> ViewpointLoader::GetSelection ()
{
    API_SelectionInfo info {};
    GS::Array<API_Neig> selection;
    // A failed selection query gives an empty list, and the rest of the capture still goes ahead.
    if (ACAPI_Selection_Get (&info, &selection, false, false, 0) != NoError)
        return {};
    GS::Array<API_Guid> elements;
    elements.EnsureCapacity (selection.GetSize ());
    for (const API_Neig& neig : selection)
        elements.Push (neig.guid);
    GS::Array<BcfComponent> components;
    AppendComponents (elements, &components);
    return components;
}

GS::Array<ClippingPlane> ViewpointLoader::GetClippingPlanes ()
{
    API_3DCutPlanesInfo cutInfo {};
    if (ACAPI_View_Get3DCuttingPlanes (&cutInfo) != NoError)
        return {};
    GS::Array<ClippingPlane> planes;
    // Shapes are read only when cutting is on and the handle holds at least one shape.
    if (cutInfo.isCutPlanes && cutInfo.nShapes >= 1 && cutInfo.shapes != nullptr) {
        auto provider = RotationProvider::getInstance ();
        for (short i = 0; i < cutInfo.nShapes; ++i) {
            const API_3DCutShapeType& shape = (*cutInfo.shapes)[i];
            const Geometry::PlaneEq equation (shape.pa, shape.pb, shape.pc, shape.pd);
            const Geometry::Coord3D normal = Geometry::Coord3D (shape.pa, shape.pb, shape.pc).NormalizeVector ();
            // A plane with a zero-length normal or a non-finite offset is skipped, so the result
            // can be shorter than nShapes.
            if (Geometry::LenVector3D (normal) == 0.0 || !std::isfinite (shape.pd))
                continue;  // no plane without a normal
            // The plane's point nearest the survey point, so that its survey location and normal
            // give the plane back as d = -n.P.
            const API_Coord3D o = provider->GetSPOffset ();
            const Geometry::Coord3D origin (o.x, o.y, o.z);
            // For example, the plane z + 3 = 0 (pa 0, pb 0, pc 1, pd 3) with the survey point at
            // (10, 20, 0) is 3 away, so the foot is (10, 20, -3), which lies on the plane.
            const Geometry::Coord3D foot = origin - normal * Geometry::DistPlaneCoord3D (equation, origin);
            ClippingPlane plane;
            // The location is converted as a point, with the offset applied, and the normal as a
            // direction, normalised again after the turn. LoadClippingPlanes reverses both and
            // rebuilds d = -n.P.
            plane.Location.Set (Xyz (provider->HostToSurveyPoint (foot)));
            plane.Direction.Set (Xyz (provider->HostToSurveyDirection (normal).NormalizeVector ()));
            planes.Push (plane);
        }
    }
    // The shapes come back in a memory handle that the caller frees once the planes are copied
    // out.
    GSHandle shapes = reinterpret_cast<GSHandle> (cutInfo.shapes);
    BMKillHandle (&shapes);
    return planes;
}

GS::UniString ViewpointLoader::ExtractModelName ()
{
    API_ProjectInfo project;
    // "Error" marks a failed project query, which keeps it apart from "" when no location is set.
    if (ACAPI_ProjectOperation_Project (&project) != NoError)
        return "Error";
    GS::UniString name;
    // When both locations are set, the team location wins over the file location.
    if (project.location_team != nullptr)
        name = project.location_team->ToDisplayText ();
    else if (project.location != nullptr)
        name = project.location->ToDisplayText ();
    // Forward slashes are stripped first, then backslashes. For example, "C:\Jobs/Site\Tower.pln"
    // gives "Site\Tower.pln" after the first pass and "Tower.pln" after the second.
    return LastPart (LastPart (name, "/"), "\\");
}

void ViewpointLoader::SetCamera (corvanta::models::requests::put::Viewpoint* viewpoint)
{
    API_WindowInfo window {};
    if (ACAPI_Database_GetCurrentDatabase (&window) != NoError)
        return;
    // If the database query fails, nothing is set. Otherwise ViewType is "ThreeD" for every
    // window, floor plans included.
    viewpoint->ViewType.Set ("ThreeD");
    // If the projection query fails, ViewType stays set but no camera is written.
    if (window.typeID == APIWind_3DModelID) {
        API_3DProjectionInfo projection {};
        if (ACAPI_View_Get3DProjectionSets (&projection) != NoError)
            return;
        if (projection.isPersp)
            viewpoint->PerspectiveCamera.Set (GeneratePerspectiveCamera (projection));
        else
            viewpoint->OrthogonalCamera.Set (GenerateOrthogonalCamera (projection));
        return;
    }
    // Windows that are not 3D get a floor-plan camera and a section box. The box's centre is 0.6
    // above the camera's Z and its height is 1.2, so it spans from the camera's Z to Z + 1.2. It
    // is 2000 across in x and y and centred at survey x 0, y 0.
    const OrthogonalCamera camera = GenerateFloorplanCamera ();
    viewpoint->OrthogonalCamera.Set (camera);
    // The view state is read, given the box, and written back. Its clip mode replaces whatever
    // ExtractViewpoint chose.
    corvanta::models::Viewstate viewState = viewpoint->ViewpointViewState.Get ();
    corvanta::models::SectionBox box;
    box.Center.Set (Xyz (0.0, 0.0, camera.CameraPosition.Get ().Z.Get () + 0.6));
    box.Size.Set (Xyz (2000.0, 2000.0, 1.2));
    box.Rotation.Set (Xyz (0.0, 0.0, 0.0));
    viewState.SectionBox.Set (box);
    viewState.ClipMode.Set ("SectionBox");
    viewpoint->ViewpointViewState.Set (viewState);
}

PerspectiveCamera ViewpointLoader::GeneratePerspectiveCamera (API_3DProjectionInfo)
{
    PerspectiveCamera camera;
    auto provider = RotationProvider::getInstance ();
    API_WindowInfo window {};
    // If the window is not 3D or the projection is not perspective, the camera comes back with no
    // fields set.
    if (ACAPI_Database_GetCurrentDatabase (&window) != NoError || window.typeID != APIWind_3DModelID)
        return camera;
    API_3DProjectionInfo projection {};
    if (ACAPI_View_Get3DProjectionSets (&projection) != NoError || !projection.isPersp)
        return camera;
    // The up vector is made in the host's frame, from the direction exactly as the host takes it,
    // so that it is the one the host draws with (its fallback for a vertical view is the host's y
    // axis, not the survey frame's); only then are the vectors turned into the survey frame.
    const auto& p = projection.persp;
    const Geometry::Coord3D position (p.cameraX, p.cameraY, p.cameraZ);
    // d is not normalised: its length is the camera-to-target distance. LoadPerspectiveCamera
    // rebuilds the target as camera + direction, so that distance carries through a round trip.
    const Geometry::Coord3D d = Geometry::Coord3D (p.targetX, p.targetY, p.targetZ) - position;
    Geometry::Coord3D up = ReferenceUp (d);
    // A zero or non-finite roll leaves the reference up vector unturned.
    if (p.rollAngle != 0.0 && std::isfinite (p.rollAngle)) {
        // Turned about the view direction by the roll (Rodrigues; up is at right angles to it).
        const double theta = p.rollAngle * Pi / 180.0;
        const Geometry::Coord3D e = d.NormalizeVector ();
        up = up * std::cos (theta) + Geometry::MulvVectors3D (e, up) * std::sin (theta) +
             e * (Geometry::MulsVectors3D (e, up) * (1.0 - std::cos (theta)));
    }
    camera.CameraPosition.Set (Xyz (provider->HostToSurveyPoint (position)));
    camera.CameraDirection.Set (Xyz (provider->HostToSurveyDirection (d)));
    camera.CameraUpVector.Set (Xyz (provider->HostToSurveyDirection (up)));
    // The host's cone is in degrees, so 90 becomes about 1.5708. A non-finite cone leaves
    // FieldOfView unset.
    if (std::isfinite (p.viewCone))
        camera.FieldOfView.Set (p.viewCone / 180.0 * Pi);
    return camera;
}

OrthogonalCamera ViewpointLoader::GenerateOrthogonalCamera (API_3DProjectionInfo projection)
{
    OrthogonalCamera camera;
    API_3DWindowInfo windowSets {};
    ACAPI_View_Get3DWindowSets (&windowSets);
    // A non-positive scaleX gives s = 0, which SetScale then drops. Doubling scaleX halves s.
    const double s = windowSets.scaleX > 0.0 ? geometry::ScaleNumerator / windowSets.scaleX : 0.0;

    // The window's centre on the plane through the origin at right angles to the view; without a
    // sight the centre is taken to be that plane's origin.
    Geometry::Coord3D centre (0.0, 0.0, 0.0);
    Modeler::Sight* sight = nullptr;
    if (ACAPI_Sight_GetCurrentWindowSight (&sight) == NoError && sight != nullptr) {
        const Modeler::Camera modelerCamera = sight->GetCamera ();
        const Modeler::Rect rect = modelerCamera.GetDrawRect ();
        const double w = rect.right - rect.left;
        const double h = rect.bottom - rect.top;
        double zoom[4] = {};
        modelerCamera.GetZoomDat (zoom);
        // Only the two scale entries are guarded against zero, negative or non-finite values,
        // because 241 divides by them.
        for (int i = 0; i < 2; ++i)
            if (!(zoom[i] > 0.0) || !std::isfinite (zoom[i]))
                zoom[i] = 100.0;
        // This inverts LoadOrthogonalCamera's offsetX = w/2 - q.x*s and offsetY = -(q.y*s + h/2).
        // For example, w 800, offset 300 and scale 2 give x = (400 - 300) / 2 = 50.
        const Geometry::Coord3D v ((w / 2.0 - zoom[2]) / zoom[0], (-h / 2.0 - zoom[3]) / zoom[1], 0.0);
        // This is the same plane LoadOrthogonalCamera projects the position onto, so the centre
        // survives a round trip.
        const Geometry::Plane plane (Geometry::Coord3D (0.0, 0.0, 0.0), -modelerCamera.GetViewVector ());
        const Geometry::Coord3D p = plane.PlaneToWorld (v);
        if (geometry::IsFinite (p))
            centre = p;
    }
    // The rows are read back in the order LoadOrthogonalCamera writes them: the second row is up
    // and the third row is the negated direction.
    const double* m = projection.axono.tranmat.tmx;
    const Geometry::Coord3D up (m[4], m[5], m[6]);
    const Geometry::Coord3D direction (-m[8], -m[9], -m[10]);

    auto provider = RotationProvider::getInstance ();
    // The position is the window centre on that plane, not an eye point at some distance.
    camera.CameraPosition.Set (Xyz (provider->HostToSurveyPoint (centre)));
    camera.CameraDirection.Set (Xyz (provider->HostToSurveyDirection (direction)));
    camera.CameraUpVector.Set (Xyz (provider->HostToSurveyDirection (up)));
    SetScale (&camera, s);
    return camera;
}

OrthogonalCamera ViewpointLoader::GenerateFloorplanCamera ()
{
    OrthogonalCamera camera;
    API_Box box {};
    API_Tranmat tranmat {};
    ACAPI_View_GetZoom (&box, &tranmat);
    double alpha = 0.0;
    double beta = 0.0;
    Geometry::TMDir2Angles (Geometry::Coord3D (tranmat.tmx[0], tranmat.tmx[1], tranmat.tmx[2]), &alpha, &beta);
    // For example, with alpha π/2, t is 0. With a survey rotation r of 0, the up vector at 293 is
    // then (0, 1, 0).
    const double t = alpha - Pi / 2.0;

    double level = 0.0;
    API_StoryInfo stories {};
    ACAPI_ProjectSetting_GetStorySettings (&stories, 0);
    if (stories.data != nullptr) {
        const auto count = static_cast<GSSize> (BMGetHandleSize (reinterpret_cast<GSHandle> (stories.data)) /
                                                static_cast<GSSize> (sizeof (API_StoryType)));
        // The index is bounded both by the handle's actual size and by the story range, so it
        // passes neither. The level stays 0 when no story is the active one.
        for (GSSize i = 0; i < count && i <= stories.lastStory - stories.firstStory; ++i) {
            const API_StoryType& story = (*stories.data)[i];
            if (story.index == stories.actStory) {
                level = story.level;
                break;
            }
        }
        GSHandle data = reinterpret_cast<GSHandle> (stories.data);
        BMKillHandle (&data);
    }

    auto provider = RotationProvider::getInstance ();
    // The centre is the midpoint of the zoom box at the active story's level. For example, xMin 0
    // and xMax 40 give x 20.
    const Geometry::Coord3D centre (box.xMin + (box.xMax - box.xMin) / 2.0, box.yMin + (box.yMax - box.yMin) / 2.0,
                                    level);
    camera.CameraPosition.Set (Xyz (provider->HostToSurveyPoint (centre)));
    // A floor plan is always looked at straight down.
    camera.CameraDirection.Set (Xyz (0.0, 0.0, -1.0));
    const double r = provider->GetRotation ();
    camera.CameraUpVector.Set (Xyz (std::cos (r + Pi / 2.0 - t), std::sin (r + Pi / 2.0 - t), 0.0));

    DG::FrameWindow& frame = DG::GetApplication ().GetFrameWindow ();
    const auto f = static_cast<GS::Int16> (frame.GetScaleFactor ());
    const DG::NativeRect area = frame.GetWorkAreaRect (true);
    frame.BringToForeground ();
    // The width is in device pixels. For example, a work area from 0 to 1280 at factor 2 gives
    // 2560.
    const auto w = static_cast<GS::Int16> (area.GetRight () * f - area.GetLeft () * f);
    const double zoomWidth = box.xMax - box.xMin;
    // The scale is ScaleNumerator * zoomWidth / w. For example, 2560 pixels over a zoom 40 wide is
    // 64 pixels per unit, giving ScaleNumerator / 64. A zero width or an empty box leaves the
    // scale unset.
    if (w > 0 && zoomWidth > 0.0)
        SetScale (&camera, geometry::ScaleNumerator / (w / zoomWidth));
    return camera;
}

}  // namespace velmora::logic
