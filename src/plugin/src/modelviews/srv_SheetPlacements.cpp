/*
 * Reads the drawings of one layout and turns each that links to a floor plan, section or elevation
 * into a sheet record. SheetPlacements makes the layout's database current to list its drawing
 * elements, then switches to the model database. There each drawing's link and view are read,
 * Place chooses the plan or section calibration, and Record fills the upload record. The survey
 * frame is read once from the rotation provider and shared by every drawing. The database that was
 * current on entry is restored only after the last read, since the element calls work on whichever
 * database is current.
 */
#include "srv_SheetPlacements.hpp"

#include "srv_RotationProvider.hpp"
#include "srv_SheetCalibration.hpp"

namespace velmora::services::calibration {

namespace {

using corvanta::models::Xyz;
using corvanta::models::requests::post::SectionDefinition;

// Navigator item types as the LinkedViewReader reports them: a plan view gets a story level, and a
// section or elevation view gets an element line, only when its item type matches.
constexpr GS::Int32 StoryItem = 2;
constexpr GS::Int32 SectionItem = 3;
constexpr GS::Int32 ElevationItem = 20;
constexpr API_WindowTypeID ModelDatabase = APIWind_3DModelID;

// Every element of the type in the current database, in the host's list order. An element whose
// full record fails to load is dropped rather than pushed half filled, and a failed list call
// leaves guids empty, so the result is empty.
GS::Array<API_Element> ReadElements (API_ElemTypeID type)
{
    GS::Array<API_Guid> guids;
    ACAPI_Element_GetElemList (type, &guids, APIFilt_None, APINULLGuid);
    GS::Array<API_Element> elements;
    for (const API_Guid& guid : guids) {
        API_Element element {};
        element.header.guid = guid;
        if (ACAPI_Element_Get (&element, 0) == NoError)
            elements.Push (element);
    }
    return elements;
}

// The host call wants a mutable pointer, so a local copy of the const info is passed.
void ChangeDatabase (const API_DatabaseInfo& database)
{
    API_DatabaseInfo copy = database;
    ACAPI_Database_ChangeCurrentDatabase (&copy);
}

// The level of the story with the index; the last story of that index counts. Empty when the
// story settings cannot be read.
double StoryLevel (short index)
{
    // Starts at 0.0, which is what comes back when the settings cannot be read or no story has the
    // index.
    double level = 0.0;
    API_StoryInfo stories {};
    if (ACAPI_ProjectSetting_GetStorySettings (&stories, 0) != NoError || stories.data == nullptr)
        return level;
    // The entry count comes from the handle's byte size, and the loop is also bounded by the story
    // range lastStory - firstStory + 1, so it stays inside both. Example: stories -1 to 3 allow at
    // most 5 entries.
    const auto count = static_cast<GSSize> (BMGetHandleSize (reinterpret_cast<GSHandle> (stories.data)) /
                                            static_cast<GSSize> (sizeof (API_StoryType)));
    for (GSSize i = 0; i < count && i <= stories.lastStory - stories.firstStory; ++i) {
        // There is no break, so when two entries share the index the later level is kept.
        if ((*stories.data)[i].index == index)
            level = (*stories.data)[i].level;
    }
    // The story handle the settings call filled is released here once the level has been copied
    // out.
    GSHandle data = reinterpret_cast<GSHandle> (stories.data);
    BMKillHandle (&data);
    return level;
}

GS::Optional<SectionLine> ReadSectionLine (const API_Guid& element)
{
    // Only the first point of each of the three memo arrays is used, and all three handles must
    // exist or the line stays empty.
    API_ElementMemo memo {};
    if (ACAPI_Element_GetMemo (element, &memo, APIMemoMask_All) != NoError)
        return {};
    GS::Optional<SectionLine> line;
    if (memo.lineStartCoords != nullptr && memo.lineEndCoords != nullptr && memo.viewDirectionCoords != nullptr)
        line = SectionLine {(*memo.lineStartCoords)[0], (*memo.lineEndCoords)[0], (*memo.viewDirectionCoords)[0]};
    // The memo is disposed only after its points were copied into the SectionLine, so the result
    // holds no memo pointers.
    ACAPI_DisposeElemMemoHdls (&memo);
    return line;
}

// Two GUIDs that name the same thing; a null GUID names nothing, so elements and views that lack
// one are not taken for each other.
bool Same (const API_Guid& a, const API_Guid& b)
{
    return a != APINULLGuid && a == b;
}

// The line of the section or elevation element that shows the drawing's view; the last match
// counts, an element whose memo cannot be read takes no part.
GS::Optional<SectionLine> MatchingLine (const API_Element& drawing, const API_DrawingLinkInfo& link,
                                        const LinkedView& view, API_ElemTypeID type)
{
    GS::Optional<SectionLine> line;
    for (const API_Element& element : ReadElements (type)) {
        // Cut planes keep their data in cutPlane and elevations in elevation; both are
        // API_SectionViewType, so one test serves both kinds.
        const API_SectionViewType& own = type == API_CutPlaneID ? element.cutPlane : element.elevation;
        // An element matches through any one of four pairs: navigator source, drawing element, the
        // drawing's own drawing GUID, or linked view. Same keeps null GUIDs on either side from
        // matching.
        const bool matches = Same (own.navItemGuid, view.sourceGuid) || Same (own.drawingGuid, drawing.header.guid) ||
                             Same (own.drawingGuid, drawing.drawing.drawingGuid) || Same (own.viewGuid, link.viewGuid);
        if (!matches)
            continue;
        if (const GS::Optional<SectionLine> read = ReadSectionLine (element.header.guid); read.HasValue ())
            line = read;
    }
    return line;
}

GS::Optional<Placement> Place (const API_Element& drawing, const API_DrawingLinkInfo& link, const SheetDrawing& sheet,
                               const SurveyFrame& frame, const LinkedViewReader& readView)
{
    // For a view the navigator does not know, the reader gives a cleared LinkedView. Its item type
    // 0 matches none of the constants, so a plan gets no story level and a section no line.
    const LinkedView view = readView (link.viewGuid);
    switch (link.viewType) {
    case APIDrawingLink_FloorPlan:
        // Only a story view carries a floor index; any other plan view passes an empty level.
        return PlanPlacement (sheet, frame,
                              view.itemType == StoryItem ? GS::Optional<double> (StoryLevel (view.floorIndex))
                                                         : GS::Optional<double> ());
    case APIDrawingLink_Section:
    case APIDrawingLink_Elevation: {
        const bool section = link.viewType == APIDrawingLink_Section;
        GS::Optional<SectionLine> line;
        // Section links search only cut planes, and elevation links only elevations, and only when
        // the navigator item is of the matching kind.
        if (view.itemType == (section ? SectionItem : ElevationItem))
            line = MatchingLine (drawing, link, view, section ? API_CutPlaneID : API_ElevationID);
        return SectionPlacement (sheet, frame, line);
    }
    default:
        // Any other kind of link yields no placement, so the caller skips the drawing.
        return {};
    }
}

SectionDefinition Record (const API_Element& drawing, const Placement& placement)
{
    SectionDefinition record;
    record.Position.Set (Xyz (placement.position));
    record.Rotation.Set (Xyz (placement.rotation));
    // The crop box is all zeros and the clipping plane is not inverted. The drawing element's GUID
    // becomes the view id, so reading the same layout again gives the same ids.
    record.CropBoxSize.Set (Xyz (0.0, 0.0, 0.0));
    record.CropBoxCenter.Set (Xyz (0.0, 0.0, 0.0));
    record.CropBoxRotation.Set (Xyz (0.0, 0.0, 0.0));
    record.Scale.Set (placement.scale);
    record.IsClippingPlaneInverted.Set (false);
    record.ViewUniqueId.Set (APIGuidToString (drawing.header.guid));
    record.ViewName.Set (GS::UniString (drawing.drawing.name));
    record.IsDefault.Set (false);
    return record;
}

}  // namespace

GS::Array<SectionDefinition> SheetPlacements (const API_DatabaseInfo& layoutDatabase, const LinkedViewReader& readView)
{
    // The layout's size comes from the layout settings of the given database and fills every
    // SheetDrawing of this call.
    API_LayoutInfo layout {};
    ACAPI_Navigator_GetLayoutSets (&layout, &layoutDatabase.databaseUnId);
    // The entry database is remembered before the first switch; no path returns between here and
    // the restore.
    API_DatabaseInfo remembered {};
    ACAPI_Database_GetCurrentDatabase (&remembered);
    ChangeDatabase (layoutDatabase);
    // The drawings are listed while the layout's database is current; their links and views are
    // read after the switch to the model.
    const GS::Array<API_Element> drawings = ReadElements (API_DrawingID);
    API_DatabaseInfo model {};
    model.typeID = ModelDatabase;
    ChangeDatabase (model);

    auto rotationProvider = RotationProvider::getInstance ();
    // Read once after the switch, so every drawing of the layout is placed with the same offset
    // and rotation.
    const SurveyFrame frame {rotationProvider->GetSPOffset (), rotationProvider->GetRotation ()};
    GS::Array<SectionDefinition> records;
    for (const API_Element& drawing : drawings) {
        API_DrawingLinkInfo link {};
        // A drawing whose link cannot be read, or whose linkTypeID and viewLink are not both 1, is
        // skipped before any placement work.
        if (ACAPI_Drawing_GetDrawingLink (&drawing.header.guid, &link) != NoError || link.linkTypeID != 1 ||
            link.viewLink != 1)
            continue;
        // Fields go in the order SheetDrawing declares them: layout size, then the drawing's
        // angle, ratio, magnification and position as stored on the element.
        const SheetDrawing sheet {layout.sizeX,
                                  layout.sizeY,
                                  drawing.drawing.angle,
                                  drawing.drawing.ratio,
                                  drawing.drawing.magnification,
                                  drawing.drawing.pos};
        // Place returns empty for a drawing that cannot be placed, so records keep the host's
        // drawing order with those drawings left out.
        if (const GS::Optional<Placement> placement = Place (drawing, link, sheet, frame, readView);
            placement.HasValue ())
            records.Push (Record (drawing, *placement));
    }
    // Restores the database that was current on entry.
    ChangeDatabase (remembered);
    return records;
}

}  // namespace velmora::services::calibration
