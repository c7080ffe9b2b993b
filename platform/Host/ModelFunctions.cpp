// The host side of the model and view functions of the programming interface.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ACAPinc.h"
#include "HostFunctions.hpp"
#include "IfcGuid.hpp"
#include "ModelState.hpp"

using Host::InjectedFailure;
using Host::Model;

// Answers the programming interface's element, selection, IFC, view, window and project queries
// from the model that Model() returns, copying values into caller structures. Note records, in
// order in Model().calls, the calls that change state or redraw. Element lists come from the
// per-type lists of ModelElements, in ascending type order and creation order within a type, and
// IFC lookups use its GUID index and identifier chains. Every entry point first runs this macro,
// which returns any nonzero code InjectedFailure gives for the call's name before anything else
// happens. The do-while wrapper lets the macro stand as one statement.
#define RETURN_IF_FAILING(name)                                                                                        \
    do {                                                                                                               \
        if (const GSErrCode injected = InjectedFailure (name))                                                         \
            return injected;                                                                                           \
    } while (false)

namespace {

bool PassesFilter (const Host::ModelElement& element, GS::UInt32 filterBits)
{
    // Negate flips only the 3D test: alone the filter drops hidden elements, with Negate it drops
    // shown ones, and the active-story test is skipped.
    const bool negate = (filterBits & APIFilt_Negate) != 0;
    if ((filterBits & APIFilt_IsVisibleIn3D) != 0 && element.shownIn3D == negate)
        return false;
    if (!negate && (filterBits & APIFilt_OnActiveStory) != 0 && element.story != Model ().currentStory)
        return false;
    return true;
}

void AppendOfType (const std::vector<Host::TypeEntry>& ofType, GS::UInt32 filterBits, GS::Array<API_Guid>* result)
{
    // Without filter bits the GUIDs are copied straight from the type list, with no slot read.
    if (filterBits == APIFilt_None) {
        for (const Host::TypeEntry& entry : ofType)
            result->Push (entry.guid);
        return;
    }
    const auto& elements = Model ().elements;
    for (const Host::TypeEntry& entry : ofType) {
        if (PassesFilter (elements.At (entry.slot), filterBits))
            result->Push (entry.guid);
    }
}

class CurrentWindowSight : public Modeler::Sight {
public:
    // The camera is computed from the model at each call, so a sight handed out earlier follows
    // later changes.
    Modeler::Camera GetCamera () const override { return Host::CurrentCamera (Model ()); }
};

void Note (const char* call)
{
    Model ().calls.emplace_back (call);
}

}  // namespace

namespace Host {

GSErrCode ACAPI_Element_GetElemList (const API_ElemType& type, GS::Array<API_Guid>* elements, GS::UInt32 filterBits,
                                     const API_Guid& reserved)
{
    RETURN_IF_FAILING ("ACAPI_Element_GetElemList");
    if (elements == nullptr || reserved != APINULLGuid)
        return APIERR_BADPARS;
    // The array is cleared before the type is checked, so a rejected type also leaves it empty.
    elements->Clear ();
    const auto& byType = Model ().elements.ByType ();
    // API_ZombieElemID asks for every type; type lists hold only live elements, so Size () is the
    // most an unfiltered call can push.
    if (type.typeID == API_ZombieElemID) {
        elements->EnsureCapacity (static_cast<GS::USize> (Model ().elements.Size ()));
        for (const auto& entry : byType)
            AppendOfType (entry.second, filterBits, elements);
        return NoError;
    }
    // A valid type with no elements gives NoError and an empty array.
    if (type.typeID < API_ZombieElemID || type.typeID > API_LastElemTypeID)
        return APIERR_BADID;
    const auto found = byType.find (type.typeID);
    if (found != byType.end ())
        AppendOfType (found->second, filterBits, elements);
    return NoError;
}

GSErrCode ACAPI_Element_GetIFCIdentifier (const API_Guid& element, API_Guid* ifcId, API_Guid* externalIfcId)
{
    RETURN_IF_FAILING ("ACAPI_Element_GetIFCIdentifier");
    return Model ().elements.GetIfcIds (element, ifcId, externalIfcId) ? NoError : APIERR_BADID;
}

GSErrCode ACAPI_Element_GetElemListByIFCIdentifier (const API_Guid* ifcId, const API_Guid* externalIfcId,
                                                    GS::Array<API_Guid>* elements)
{
    RETURN_IF_FAILING ("ACAPI_Element_GetElemListByIFCIdentifier");
    if (ifcId == nullptr || elements == nullptr)
        return APIERR_BADPARS;
    elements->Clear ();
    // In creation order, as element lists are.
    const auto& model = Model ().elements;
    const auto first = model.FirstWithIfcId (*ifcId);
    // With no external identifier to match and a single holder, the GUID comes from the match
    // itself without reading its slot.
    if (externalIfcId == nullptr && !first.more) {
        if (first.slot != Host::NoSlot)
            elements->Push (first.guid);
    } else {
        // Otherwise the chain is walked from its head, and a given externalIfcId keeps only
        // elements whose external identifier equals it.
        for (Host::Slot slot = first.slot; slot != Host::NoSlot;) {
            const Host::ModelElement& element = model.At (slot);
            if (externalIfcId == nullptr || element.externalIfcId == *externalIfcId)
                elements->Push (element.guid);
            slot = element.nextWithIfcId;
        }
    }
    // No match is APIERR_BADID, including a chain in which no external identifier fits.
    return elements->IsEmpty () ? APIERR_BADID : NoError;
}

GSErrCode ACAPI_IFC_APIGuidToIFCGuid (const API_Guid& guid, GS::UniString* ifcGuid)
{
    RETURN_IF_FAILING ("ACAPI_IFC_APIGuidToIFCGuid");
    if (ifcGuid == nullptr)
        return APIERR_BADPARS;
    std::array<std::uint8_t, 16> bytes;
    // The GUID's 16 bytes are taken in memory order; text has room for IfcGuidLength characters
    // and one more.
    std::memcpy (bytes.data (), &guid, sizeof guid);
    char16_t text[Host::IfcGuidLength + 1];
    Host::CompressIfcGuid (bytes, text);
    *ifcGuid = GS::UniString (text);
    return NoError;
}

GSErrCode ACAPI_IFC_IFCGuidToAPIGuid (const GS::UniString& ifcGuid, API_Guid* guid)
{
    RETURN_IF_FAILING ("ACAPI_IFC_IFCGuidToAPIGuid");
    if (guid == nullptr)
        return APIERR_BADPARS;
    std::array<std::uint8_t, 16> bytes {};
    // Text that does not expand gives APIERR_BADPARS and leaves *guid untouched.
    if (!Host::ExpandIfcGuid (ifcGuid.ToUtf16 (), &bytes))
        return APIERR_BADPARS;
    std::memcpy (guid, bytes.data (), sizeof *guid);
    return NoError;
}

GSErrCode ACAPI_Selection_Get (API_SelectionInfo* info, GS::Array<API_Neig>* selection, bool, bool, GS::Int32)
{
    RETURN_IF_FAILING ("ACAPI_Selection_Get");
    if (info == nullptr)
        return APIERR_BADPARS;
    const auto& elements = Model ().elements;
    const auto& selected = elements.Selection ();
    info->typeID = selected.empty () ? 0 : 1;
    info->sel_nElem = static_cast<GS::Int32> (selected.size ());
    if (selection != nullptr) {
        selection->Clear ();
        selection->EnsureCapacity (static_cast<GS::USize> (selected.size ()));
        for (const Host::Slot slot : selected)
            selection->Push (API_Neig (elements.At (slot).guid));
    }
    // An empty selection still fills info, with a count of 0, before APIERR_NOSEL is returned.
    return selected.empty () ? APIERR_NOSEL : NoError;
}

GSErrCode ACAPI_Selection_Select (const GS::Array<API_Neig>& elements, bool add)
{
    RETURN_IF_FAILING ("ACAPI_Selection_Select");
    auto& model = Model ().elements;
    // The call is recorded even if none of the GUIDs is known; unknown GUIDs are skipped.
    Note ("ACAPI_Selection_Select");
    for (const API_Neig& neig : elements) {
        const Host::Slot slot = model.Find (neig.guid);
        if (slot == Host::NoSlot)
            continue;
        // With add the elements join the current selection, without it only the listed ones leave
        // it; repeats in either direction change nothing.
        if (add)
            model.Select (slot);
        else
            model.Deselect (slot);
    }
    return NoError;
}

GSErrCode ACAPI_Selection_DeselectAll ()
{
    RETURN_IF_FAILING ("ACAPI_Selection_DeselectAll");
    Note ("ACAPI_Selection_DeselectAll");
    Model ().elements.DeselectAll ();
    return NoError;
}

GSErrCode ACAPI_Database_GetCurrentDatabase (API_WindowInfo* window)
{
    RETURN_IF_FAILING ("ACAPI_Database_GetCurrentDatabase");
    if (window == nullptr)
        return APIERR_BADPARS;
    *window = API_WindowInfo {};
    window->typeID = Model ().currentWindow;
    return NoError;
}

GSErrCode ACAPI_Window_ChangeWindow (API_WindowInfo* window)
{
    RETURN_IF_FAILING ("ACAPI_Window_ChangeWindow");
    // A null window, or a type outside the FloorPlan to Worksheet range, gets APIERR_BADWINDOW and
    // is not recorded.
    if (window == nullptr || window->typeID < APIWind_FloorPlanID || window->typeID > APIWind_WorksheetID)
        return APIERR_BADWINDOW;
    Note ("ACAPI_Window_ChangeWindow");
    Model ().currentWindow = window->typeID;
    return NoError;
}

GSErrCode ACAPI_Database_RebuildCurrentDatabase ()
{
    RETURN_IF_FAILING ("ACAPI_Database_RebuildCurrentDatabase");
    // Nothing is rebuilt here, and the two redraw calls below likewise only record themselves.
    Note ("ACAPI_Database_RebuildCurrentDatabase");
    return NoError;
}

GSErrCode ACAPI_Database_RedrawCurrentDatabase ()
{
    RETURN_IF_FAILING ("ACAPI_Database_RedrawCurrentDatabase");
    Note ("ACAPI_Database_RedrawCurrentDatabase");
    return NoError;
}

GSErrCode ACAPI_View_Redraw ()
{
    RETURN_IF_FAILING ("ACAPI_View_Redraw");
    Note ("ACAPI_View_Redraw");
    return NoError;
}

GSErrCode ACAPI_View_Get3DProjectionSets (API_3DProjectionInfo* projection)
{
    RETURN_IF_FAILING ("ACAPI_View_Get3DProjectionSets");
    if (projection == nullptr)
        return APIERR_BADPARS;
    *projection = Model ().projection;
    return NoError;
}

GSErrCode ACAPI_View_Change3DProjectionSets (API_3DProjectionInfo* projection, bool*)
{
    RETURN_IF_FAILING ("ACAPI_View_Change3DProjectionSets");
    if (projection == nullptr)
        return APIERR_BADPARS;
    Note ("ACAPI_View_Change3DProjectionSets");
    Model ().projection = *projection;
    return NoError;
}

GSErrCode ACAPI_View_Get3DWindowSets (API_3DWindowInfo* settings)
{
    RETURN_IF_FAILING ("ACAPI_View_Get3DWindowSets");
    if (settings == nullptr)
        return APIERR_BADPARS;
    *settings = Model ().window3D;
    return NoError;
}

GSErrCode ACAPI_View_Change3DWindowSets (API_3DWindowInfo* settings)
{
    RETURN_IF_FAILING ("ACAPI_View_Change3DWindowSets");
    if (settings == nullptr)
        return APIERR_BADPARS;
    Note ("ACAPI_View_Change3DWindowSets");
    Model ().window3D = *settings;
    return NoError;
}

GSErrCode ACAPI_View_Get3DCuttingPlanes (API_3DCutPlanesInfo* planes)
{
    RETURN_IF_FAILING ("ACAPI_View_Get3DCuttingPlanes");
    if (planes == nullptr)
        return APIERR_BADPARS;
    const auto& model = Model ();
    planes->isCutPlanes = model.cutPlanesOn;
    planes->nShapes = static_cast<short> (model.cutShapes.size ());
    planes->shapes = nullptr;
    if (!model.cutShapes.empty ()) {
        // For example 3 shapes need 3 * sizeof (API_3DCutShapeType) bytes in one new handle, which
        // passes to the caller and is not kept here.
        const GSSize size = static_cast<GSSize> (model.cutShapes.size () * sizeof (API_3DCutShapeType));
        planes->shapes = reinterpret_cast<API_3DCutShapeType**> (BMAllocateHandle (size, 2, 0));
        // On failure isCutPlanes and nShapes are already filled while shapes stays null.
        if (planes->shapes == nullptr)
            return ErrMemoryFull;
        std::memcpy (*planes->shapes, model.cutShapes.data (), static_cast<std::size_t> (size));
    }
    return NoError;
}

GSErrCode ACAPI_View_Change3DCuttingPlanes (API_3DCutPlanesInfo* planes)
{
    RETURN_IF_FAILING ("ACAPI_View_Change3DCuttingPlanes");
    if (planes == nullptr || planes->nShapes < 0)
        return APIERR_BADPARS;
    const auto count = static_cast<std::size_t> (planes->nShapes);
    if (count > 0) {
        const GSHandle handle = reinterpret_cast<GSHandle> (planes->shapes);
        // The handle must hold at least nShapes shapes; with nShapes 0 it is not looked at, and
        // the model's shape list is emptied.
        if (handle == nullptr || BMGetHandleSize (handle) < static_cast<GSSize> (count * sizeof (API_3DCutShapeType)))
            return APIERR_BADPARS;
    }
    Note ("ACAPI_View_Change3DCuttingPlanes");
    auto& model = Model ();
    model.cutPlanesOn = planes->isCutPlanes;
    // The shapes are copied, and the caller's handle is neither kept nor freed.
    model.cutShapes.assign (count > 0 ? *planes->shapes : nullptr, count > 0 ? *planes->shapes + count : nullptr);
    return NoError;
}

GSErrCode ACAPI_View_ShowSelectionIn3D ()
{
    RETURN_IF_FAILING ("ACAPI_View_ShowSelectionIn3D");
    auto& model = Model ().elements;
    // With nothing selected the call fails before recording and no visibility changes.
    if (model.Selection ().empty ())
        return APIERR_NOSEL;
    Note ("ACAPI_View_ShowSelectionIn3D");
    auto& slots = model.Slots ();
    // Every slot, deleted ones too, is set: selected elements become shown in 3D and all others
    // hidden, which the element lists' 3D filter then sees.
    for (std::size_t slot = 0; slot < slots.size (); ++slot)
        slots[slot].shownIn3D = model.IsSelected (static_cast<Host::Slot> (slot));
    return NoError;
}

GSErrCode ACAPI_View_GetZoom (API_Box* box, API_Tranmat* tranmat)
{
    RETURN_IF_FAILING ("ACAPI_View_GetZoom");
    const auto& model = Model ();
    // Zoom is refused in the 3D window, and either output may be null.
    if (model.currentWindow == APIWind_3DModelID)
        return APIERR_BADWINDOW;
    if (box != nullptr)
        *box = model.zoom;
    if (tranmat != nullptr) {
        *tranmat = API_Tranmat {};
        const double c = std::cos (model.zoomAngle);
        const double s = std::sin (model.zoomAngle);
        // Three rows of four make a rotation about the z axis by zoomAngle with no translation: at
        // angle 0 they are the identity rows, and at a quarter turn the first row is 0, -1, 0, 0.
        const double rows[12] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0};
        std::copy (rows, rows + 12, tranmat->tmx);
    }
    return NoError;
}

GSErrCode ACAPI_Sight_GetCurrentWindowSight (Modeler::Sight** sight)
{
    RETURN_IF_FAILING ("ACAPI_Sight_GetCurrentWindowSight");
    if (sight == nullptr)
        return APIERR_BADPARS;
    // One static object serves every call, so the pointer stays valid after return.
    static CurrentWindowSight current;
    *sight = &current;
    return NoError;
}

GSErrCode ACAPI_ProjectSetting_GetStorySettings (API_StoryInfo* stories, GS::UInt32)
{
    RETURN_IF_FAILING ("ACAPI_ProjectSetting_GetStorySettings");
    if (stories == nullptr)
        return APIERR_BADPARS;
    const auto& model = Model ();
    *stories = API_StoryInfo {};
    // The structure is zeroed before this check, so an empty story list returns with data null.
    if (model.stories.empty ())
        return APIERR_GENERAL;
    // The first and last story come from the ends of the stored list, whose entries are copied
    // whole into a new handle for the caller.
    stories->firstStory = model.stories.front ().index;
    stories->lastStory = model.stories.back ().index;
    stories->actStory = model.currentStory;
    const GSSize size = static_cast<GSSize> (model.stories.size () * sizeof (API_StoryType));
    stories->data = reinterpret_cast<API_StoryType**> (BMAllocateHandle (size, 2, 0));
    if (stories->data == nullptr)
        return ErrMemoryFull;
    std::memcpy (*stories->data, model.stories.data (), static_cast<std::size_t> (size));
    return NoError;
}

GSErrCode ACAPI_ProjectOperation_Project (API_ProjectInfo* project)
{
    RETURN_IF_FAILING ("ACAPI_ProjectOperation_Project");
    if (project == nullptr)
        return APIERR_BADPARS;
    const auto& model = Model ();
    // Locations already in the structure are deleted first, so they must be null or made with new.
    delete project->location;
    delete project->location_team;
    project->location = nullptr;
    project->location_team = nullptr;
    // A project with neither a local nor a team path is untitled and gets no location.
    project->untitled = model.projectPath.empty () && model.teamProjectPath.empty ();
    if (!model.projectPath.empty ())
        project->location = new IO::Location (GS::UniString (model.projectPath));
    if (!model.teamProjectPath.empty ())
        project->location_team = new IO::Location (GS::UniString (model.teamProjectPath));
    return NoError;
}

GSErrCode ACAPI_GeoLocation_GetGeoLocation (API_GeoLocation* geoLocation)
{
    RETURN_IF_FAILING ("ACAPI_GeoLocation_GetGeoLocation");
    if (geoLocation == nullptr)
        return APIERR_BADPARS;
    *geoLocation = Model ().geoLocation;
    return NoError;
}

}  // namespace Host
