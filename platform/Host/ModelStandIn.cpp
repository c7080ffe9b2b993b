// The test-facing side of the model.
#include <algorithm>
#include <cstring>

#include "ACAPinc.h"
#include "ModelRender.hpp"
#include "ModelState.hpp"
#include "PictureCodec.hpp"

namespace StandIn::Model {

using Host::Model;

namespace {

// A fresh element GUID. The host's own conversion, not the add-on's (libacapi), which the host
// program does not load.
API_Guid NewGuid ()
{
    API_Guid guid;
    // Copies the generated GUID's bytes into the API_Guid as they stand.
    std::memcpy (&guid, GS::Guid::Generate ().GetBytes ().data (), sizeof guid);
    return guid;
}

}  // namespace

void Reset ()
{
    // Replaces the whole shared model with a default one, including its elements, stories,
    // failures, call logs and navigator roots.
    Model () = Host::ModelState ();
}

API_Guid AddElement (const ElementSpec& spec)
{
    auto& model = Model ();
    Host::ModelElement e;
    // A null GUID in the spec gets a fresh one; the IFC identifier defaults to the element's GUID.
    e.guid = spec.guid == APINULLGuid ? NewGuid () : spec.guid;
    e.type = spec.type;
    e.story = spec.story;
    e.boxMin = spec.boxMin;
    e.boxMax = spec.boxMax;
    e.shownIn3D = spec.shownIn3D;
    e.ifcId = spec.ifcId == APINULLGuid ? e.guid : spec.ifcId;
    e.externalIfcId = spec.externalIfcId;
    // The null GUID tells the caller the element was not added.
    return Host::AddElement (model, e) ? e.guid : APINULLGuid;
}

std::size_t ElementCount ()
{
    return Model ().elements.Size ();
}

bool IsShownIn3D (const API_Guid& element)
{
    const Host::ModelElement* found = Model ().elements.Get (element);
    // An unknown element counts as hidden.
    return found != nullptr && found->shownIn3D;
}

void SetShownIn3D (const API_Guid& element, bool shown)
{
    // Unknown GUIDs are ignored.
    if (Host::ModelElement* found = Model ().elements.Get (element))
        found->shownIn3D = shown;
}

std::vector<API_Guid> ShownIn3D ()
{
    std::vector<API_Guid> shown;
    const auto& elements = Model ().elements;
    // The result follows the by-type order, not the order of adding.
    for (const auto& entry : elements.ByType ())
        for (const Host::TypeEntry& element : entry.second)
            if (elements.At (element.slot).shownIn3D)
                shown.push_back (element.guid);
    return shown;
}

void AddStory (short index, double level, const char* name)
{
    API_StoryType story;
    story.index = index;
    story.level = level;
    // A null name becomes empty; snprintf cuts a long name to the buffer and terminates it.
    std::snprintf (story.uName, sizeof story.uName, "%s", name == nullptr ? "" : name);
    auto& stories = Model ().stories;
    stories.push_back (story);
    // The list is kept sorted by story index after each add; duplicate indexes are kept.
    std::sort (stories.begin (), stories.end (),
               [] (const API_StoryType& a, const API_StoryType& b) { return a.index < b.index; });
}

void SetCurrentStory (short index)
{
    Model ().currentStory = index;
}

std::vector<API_Guid> Selection ()
{
    const auto& elements = Model ().elements;
    std::vector<API_Guid> selection;
    selection.reserve (elements.Selection ().size ());
    for (const Host::Slot slot : elements.Selection ())
        selection.push_back (elements.At (slot).guid);
    return selection;
}

void Select (const std::vector<API_Guid>& elements)
{
    auto& model = Model ();
    // Replaces the selection; GUIDs the model does not have are skipped.
    model.elements.DeselectAll ();
    for (const API_Guid& guid : elements) {
        const Host::Slot slot = model.elements.Find (guid);
        if (slot != Host::NoSlot)
            model.elements.Select (slot);
    }
}

void SetCurrentWindow (API_WindowTypeID type)
{
    Model ().currentWindow = type;
}

API_WindowTypeID CurrentWindow ()
{
    return Model ().currentWindow;
}

API_3DProjectionInfo Projection ()
{
    return Model ().projection;
}

void SetProjection (const API_3DProjectionInfo& projection)
{
    Model ().projection = projection;
}

API_3DWindowInfo WindowSettings ()
{
    return Model ().window3D;
}

void SetWindowSettings (const API_3DWindowInfo& settings)
{
    Model ().window3D = settings;
}

void SetDrawSize (int width, int height)
{
    // Stored as given; Render draws at least 1 x 1 pixels.
    Model ().drawWidth = width;
    Model ().drawHeight = height;
}

CuttingPlanes GetCuttingPlanes ()
{
    CuttingPlanes result;
    result.on = Model ().cutPlanesOn;
    // The planes are reported even while cutting is off.
    for (const auto& s : Model ().cutShapes)
        result.planes.emplace_back (s.pa, s.pb, s.pc, s.pd);
    return result;
}

void SetCuttingPlanes (const CuttingPlanes& planes)
{
    auto& model = Model ();
    model.cutPlanesOn = planes.on;
    // The new list replaces the old one.
    model.cutShapes.clear ();
    for (const auto& p : planes.planes) {
        API_3DCutShapeType shape;
        shape.pa = p.a;
        shape.pb = p.b;
        shape.pc = p.c;
        shape.pd = p.d;
        model.cutShapes.push_back (shape);
    }
}

void SetZoom (const API_Box& box, double angle)
{
    Model ().zoom = box;
    Model ().zoomAngle = angle;
}

void SetGeoLocation (double north, const Geometry::Coord3D& surveyPoint)
{
    auto& place = Model ().geoLocation.placeInfo;
    place.north = north;
    place.surveyPointX = surveyPoint.x;
    place.surveyPointY = surveyPoint.y;
    place.surveyPointZ = surveyPoint.z;
}

void SetProjectLocation (const std::string& path, bool team)
{
    (team ? Model ().teamProjectPath : Model ().projectPath) = path;
}

void SetFrameWindow (double scaleFactor, const Modeler::Rect& workArea)
{
    Model ().frameScaleFactor = scaleFactor;
    Model ().workArea = workArea;
}

int FrameWindowForegroundCount ()
{
    return Model ().foregroundCount;
}

void Fail (const std::string& function, GSErrCode code)
{
    // One failure code per function name; a later call for the same name replaces the code.
    Model ().failures[function] = code;
}

void ClearFailures ()
{
    Model ().failures.clear ();
}

void SetSaveBehaviour (SaveBehaviour behaviour)
{
    Model ().saveBehaviour = behaviour;
}

std::vector<PictureSave> PictureSaves ()
{
    // Returns a copy, so later calls do not change what a test already holds; the other getters
    // below do the same.
    return Model ().pictureSaves;
}

std::vector<std::string> Calls ()
{
    return Model ().calls;
}

std::vector<std::string> UndoableCommands ()
{
    return Model ().commands;
}

std::vector<ElementChange> ElementChanges ()
{
    return Model ().changes;
}

Picture Render ()
{
    return Host::RenderCurrentWindow (Model ());
}

DrawnView CurrentView ()
{
    return Host::CurrentView (Model ());
}

bool DecodePng (const std::vector<std::uint8_t>& png, Picture* picture)
{
    // A null picture gives false without decoding.
    return picture != nullptr && Host::DecodePng (png.data (), png.size (), picture);
}

std::vector<std::uint8_t> EncodePng (const Picture& picture)
{
    std::vector<std::uint8_t> png;
    // Returns whatever Host::EncodePng wrote; the result is empty if it wrote nothing.
    Host::EncodePng (picture, &png);
    return png;
}

}  // namespace StandIn::Model
