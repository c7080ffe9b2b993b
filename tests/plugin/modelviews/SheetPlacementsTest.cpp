// The placements of a layout's drawings read from the stand-in host: floor plans at their story,
// sections and elevations from their elements' lines, and the drawings that are left out.
#include <map>

#include "ModelViewsFixture.hpp"
#include "modelviews/srv_SheetPlacements.hpp"

namespace modelviews_test {
namespace {

using namespace velmora::services::calibration;
using corvanta::models::requests::post::SectionDefinition;

constexpr double Pi = 3.14159265358979323846;

class SheetPlacementsTest : public ModelViewsTest {
protected:
    API_Guid AddDrawing (const char* name, GS::Int32 viewType, const API_Guid& view, double angle = 0.0,
                         double ratio = 0.01)
    {
        Model::DrawingSpec spec;
        spec.layout = layout;
        spec.name = name;
        spec.pos = {0.1, 0.05};
        spec.angle = angle;
        spec.ratio = ratio;
        spec.viewType = viewType;
        spec.view = view;
        return Model::AddDrawing (spec);
    }

    static API_Guid NewGuid () { return GSGuid2APIGuid (GS::Guid::Generate ()); }

    void SetUp () override
    {
        ModelViewsTest::SetUp ();
        layout = Model::AddLayout ({{}, "A-101", 400.0, 300.0});
    }

    API_Guid layout {};
};

void ExpectRecord (const SectionDefinition& record, const char* name, const API_Guid& drawing,
                   const Geometry::Coord3D& position, const Geometry::Coord3D& rotation)
{
    SCOPED_TRACE (name);
    EXPECT_EQ (GS::UniString (name), record.ViewName.Get ());
    EXPECT_EQ (APIGuidToString (drawing), record.ViewUniqueId.Get ());
    EXPECT_NEAR (position.x, record.Position.Get ().X.Get (), 1e-9);
    EXPECT_NEAR (position.y, record.Position.Get ().Y.Get (), 1e-9);
    EXPECT_NEAR (position.z, record.Position.Get ().Z.Get (), 1e-9);
    EXPECT_NEAR (rotation.x, record.Rotation.Get ().X.Get (), 1e-12);
    EXPECT_NEAR (rotation.y, record.Rotation.Get ().Y.Get (), 1e-12);
    EXPECT_NEAR (rotation.z, record.Rotation.Get ().Z.Get (), 1e-12);
    EXPECT_NEAR (30.0, record.Scale.Get (), 1e-9);
    EXPECT_EQ (0.0, record.CropBoxSize.Get ().X.Get ());
    EXPECT_FALSE (record.IsClippingPlaneInverted.Get ());
    EXPECT_FALSE (record.IsDefault.Get ());
}

TEST_F (SheetPlacementsTest, DescribesPlansSectionsAndElevationsAndLeavesTheRestOut)
{
    Model::AddStory (0, 0.0, "Ground");
    Model::AddStory (1, 3.0, "First");
    Model::SetGeoLocation (Pi / 2, {0.0, 0.0, 0.5});
    const API_Guid storyView = NewGuid ();
    const API_Guid sectionView = NewGuid ();
    const API_Guid elevationView = NewGuid ();
    const API_Guid sectionSource = NewGuid ();
    const std::map<API_Guid, LinkedView> views {
        {storyView, {2, 1, {}}}, {sectionView, {3, 0, sectionSource}}, {elevationView, {20, 0, NewGuid ()}}};

    const API_Guid plan = AddDrawing ("Plan first floor", APIDrawingLink_FloorPlan, storyView);
    Model::DrawingSpec outside;
    outside.layout = layout;
    outside.name = "Site photo";
    outside.linkType = 2;
    outside.viewLink = 0;
    Model::AddDrawing (outside);
    const API_Guid section = AddDrawing ("Section A-A", APIDrawingLink_Section, sectionView, Pi / 2);
    const API_Guid elevation = AddDrawing ("Elevation South", APIDrawingLink_Elevation, elevationView);
    AddDrawing ("Detail 1", 5, storyView);
    Model::DrawingSpec unreadable;
    unreadable.layout = layout;
    unreadable.name = "Broken link";
    unreadable.linkReadable = false;
    Model::AddDrawing (unreadable);
    // A drawing of zero scale has no place in the model; the calibration leaves it out
    // (SheetCalibrationTest), and the host has none: it refuses one, as its project files do.
    EXPECT_EQ (APINULLGuid, AddDrawing ("Zero scale", APIDrawingLink_FloorPlan, storyView, 0.0, 0.0));
    const API_Guid notStory = AddDrawing ("Plan of a saved view", APIDrawingLink_FloorPlan, NewGuid ());

    // The section element found through its navigator item, looking north three metres out; one
    // that matches without a memo, and one whose GUIDs are all null (a null GUID names nothing),
    // take no part.
    Model::SectionSpec cut;
    cut.view.navItemGuid = sectionSource;
    cut.lineStart = {3, -5};
    cut.lineEnd = {13, -5};
    cut.viewDirection = {3, 5};
    Model::AddSectionElement (cut);
    Model::SectionSpec noMemo = cut;
    noMemo.hasMemo = false;
    Model::AddSectionElement (noMemo);
    Model::SectionSpec other;
    other.lineStart = {0, 0};
    other.lineEnd = {0, 0};
    other.viewDirection = {0, 0};
    Model::AddSectionElement (other);
    // The elevation found through the drawing's own second GUID, looking west one metre out.
    Model::SectionSpec west;
    west.type = API_ElevationID;
    west.view.drawingGuid = Model::DrawingSecondGuid (elevation);
    west.lineStart = {2, 1};
    west.lineEnd = {2, 5};
    west.viewDirection = {-3, 1};
    Model::AddSectionElement (west);

    API_WindowInfo planWindow {};
    planWindow.typeID = APIWind_FloorPlanID;
    ASSERT_EQ (NoError, ACAPI_Window_ChangeWindow (&planWindow));
    API_DatabaseInfo layoutDatabase {};
    layoutDatabase.typeID = APIWind_LayoutID;
    layoutDatabase.databaseUnId = layout;
    const GS::Array<SectionDefinition> records = SheetPlacements (layoutDatabase, [&] (const API_Guid& view) {
        const auto found = views.find (view);
        return found == views.end () ? LinkedView {} : found->second;
    });

    ASSERT_EQ (4u, records.GetSize ());
    ExpectRecord (records[0], "Plan first floor", plan, {10, 10, 3.6}, {-Pi / 2, 0, 0});
    ExpectRecord (records[1], "Section A-A", section, {10, 3, -10.5}, {0, Pi / 2, 0});
    ExpectRecord (records[2], "Elevation South", elevation, {-1, 10, 9.5}, {0, 0, Pi / 2});
    ExpectRecord (records[3], "Plan of a saved view", notStory, {10, 10, -0.5}, {-Pi / 2, 0, 0});

    API_WindowInfo current {};
    ASSERT_EQ (NoError, ACAPI_Database_GetCurrentDatabase (&current));
    EXPECT_EQ (APIWind_FloorPlanID, current.typeID);         // what was current before
    EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ());  // memos and story lists released
}

}  // namespace
}  // namespace modelviews_test
