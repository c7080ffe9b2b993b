#include "json/Json.hpp"
#include "ModelViewsFixture.hpp"
#include "StandIn/Host.hpp"

namespace modelviews_test {
namespace {

using corvanta::models::BcfComponent;

class ViewpointCaptureTest : public ModelViewsTest {};

TEST_F (ViewpointCaptureTest, PerspectiveWithoutRollInTheHostsOwnFrame)
{
    SetPerspective ({-20, -25, 15}, {10, 8, 3}, 90.0, 0.0);
    const auto body = Capture ();
    EXPECT_EQ (GS::UniString ("ThreeD"), body.ViewType.Get ());
    ASSERT_TRUE (body.PerspectiveCamera.HasValue ());
    EXPECT_FALSE (body.OrthogonalCamera.HasValue ());
    const auto camera = body.PerspectiveCamera.Get ();
    ExpectNear ({-20, -25, 15}, camera.CameraPosition.Get ());
    // The direction is target minus camera: (10 + 20, 8 + 25, 3 - 15) = (30, 33, -12), not
    // normalized.
    const Geometry::Coord3D d {30, 33, -12};
    ExpectNear (d, camera.CameraDirection.Get ());
    // With no roll the up vector is (d x z) x d, here (33, -30, 0) x d = (360, 396, 1989): at
    // right angles to d and tilted upward.
    ExpectNear (Geometry::MulvVectors3D (Geometry::MulvVectors3D (d, {0, 0, 1}), d), camera.CameraUpVector.Get ());
    // A 90 degree view cone is captured as pi/2.
    EXPECT_NEAR (M_PI / 2, camera.FieldOfView.Get (), 1e-15);
    const auto state = body.ViewpointViewState.Get ();
    EXPECT_FALSE (state.SectionBox.HasValue ());
    // With no cutting planes the clip mode is None and the plane list is empty.
    EXPECT_EQ (GS::UniString ("None"), state.ClipMode.Get ());
    EXPECT_TRUE (state.ClippingPlanes.Get ().IsEmpty ());
    EXPECT_FALSE (body.ViewName.HasValue ());
    EXPECT_FALSE (body.ManualLocation.HasValue ());
    EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ());
}

TEST_F (ViewpointCaptureTest, PerspectiveInTheSurveyFrame)
{
    const Geometry::Coord3D o {10, 20, 5};
    const double r = 0.4;
    // The expected values come from the fixture's Turn by r, which matches a north of pi/2 - r.
    Model::SetGeoLocation (M_PI / 2 - r, o);
    SetPerspective ({-20, -25, 15}, {10, 8, 3}, 45.0, 0.0);
    const auto camera = Capture ().PerspectiveCamera.Get ();
    // The position first loses the offset o and then turns; the direction only turns.
    ExpectNear (Turn (Geometry::Coord3D (-20, -25, 15) - o, r), camera.CameraPosition.Get ());
    ExpectNear (Turn ({30, 33, -12}, r), camera.CameraDirection.Get ());
}

TEST_F (ViewpointCaptureTest, LookingStraightDownStillHasAFiniteUpVector)
{
    // The camera is straight above its target, so d = (0, 0, -30) is parallel to z and d x z is
    // zero.
    SetPerspective ({0, 0, 30}, {0, 0, 0}, 60.0, 0.0);
    const auto body = Capture ();
    const Geometry::Coord3D up = ToCoord (body.PerspectiveCamera.Get ().CameraUpVector.Get ());
    // The up vector still has a length and is at right angles to d.
    EXPECT_GT (Geometry::LenVector3D (up), 0.0);
    EXPECT_NEAR (0.0, Geometry::MulsVectors3D (up, {0, 0, -30}), 1e-9);
    // The whole body writes as JSON (the writer refuses non-finite numbers).
    const GS::UniString json = Velmora::Json::Converter<corvanta::models::requests::put::Viewpoint>::ToString (body);
    // The whole body serialized, the up vector included.
    EXPECT_TRUE (json.Contains ("\"CameraUpVector\":{")) << json.ToUtf8 ();
}

TEST_F (ViewpointCaptureTest, HiddenElementsInTypeOrderThenCreationOrder)
{
    // Elements added with false are the ones expected back as hidden; the wall added with true is
    // not.
    const API_Guid slab = AddElement (API_SlabID, false);
    const API_Guid wall1 = AddElement (API_WallID, false);
    AddElement (API_WallID, true);
    const API_Guid door = AddElement (API_DoorID, false);
    const API_Guid wall2 = AddElement (API_WallID, false);
    AddElement (API_GroupID, false);  // not in the element-type table

    const GS::Array<BcfComponent> hidden = ViewpointLoader::GetVisibility ();
    // Walls first, then the door, then the slab, whatever their creation order; the two walls keep
    // their own order.
    const API_Guid expected[] = {wall1, wall2, door, slab};
    ASSERT_EQ (4u, hidden.GetSize ());
    for (GS::UIndex i = 0; i < 4; ++i) {
        GS::UniString ifc;
        ASSERT_EQ (NoError, ACAPI_IFC_APIGuidToIFCGuid (expected[i], &ifc));
        EXPECT_EQ (ifc, hidden[i].IfcGuid.Get ());
        // Each component also names the originating system and carries the element's host GUID as
        // text.
        EXPECT_EQ (GS::UniString ("Rizovud-64"), hidden[i].OriginatingSystem.Get ());
        EXPECT_EQ (APIGuidToString (expected[i]), hidden[i].AuthoringToolId.Get ());
    }

    // When identifiers cannot be read, the whole list is empty rather than partial.
    StandIn::FailCall ("ACAPI_Element_GetIFCIdentifier", APIERR_GENERAL, StandIn::EveryCall);
    EXPECT_TRUE (ViewpointLoader::GetVisibility ().IsEmpty ());
    StandIn::ClearFailures ();
    // The same holds when the element list itself cannot be read.
    StandIn::FailCall ("ACAPI_Element_GetElemList", APIERR_GENERAL, StandIn::EveryCall);
    EXPECT_TRUE (ViewpointLoader::GetVisibility ().IsEmpty ());
}

TEST_F (ViewpointCaptureTest, SelectionInTheHostsOrderByIfcIdentifier)
{
    Model::ElementSpec spec;
    // An element carrying its own IFC identifier.
    spec.ifcId = APIGuidFromString ("0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C");
    const API_Guid imported = Model::AddElement (spec);
    const API_Guid plain = AddElement (API_ColumnID);
    EXPECT_TRUE (ViewpointLoader::GetSelection ().IsEmpty ());
    // Selected in this order, the plain element first.
    Model::Select ({plain, imported});
    const GS::Array<BcfComponent> selected = ViewpointLoader::GetSelection ();
    ASSERT_EQ (2u, selected.GetSize ());
    // The plain element is checked by its host GUID, the other by the 22-character IFC text of the
    // identifier set above.
    EXPECT_EQ (APIGuidToString (plain), selected[0].AuthoringToolId.Get ());
    EXPECT_EQ (GS::UniString ("0FF3iIYarCRfiVBJvFMcjy"), selected[1].IfcGuid.Get ());
    StandIn::FailCall ("ACAPI_Selection_Get", APIERR_GENERAL, StandIn::EveryCall);
    // A failed selection query gives an empty list.
    EXPECT_TRUE (ViewpointLoader::GetSelection ().IsEmpty ());
}

TEST_F (ViewpointCaptureTest, ModelNameIsTheProjectFilesName)
{
    struct Case {
        const char* path;
        bool team;
        const char* name;
    };
    // The name is the text after the last / or \: the third path gives Block B.pln, and an empty
    // path gives an empty name.
    const Case cases[] = {{"", false, ""},
                          {"/Projects/Site A/Tower.pln", false, "Tower.pln"},
                          {"/Projects/C:\\Work\\Site\\Block B.pln", false, "Block B.pln"},
                          {"/Shared/Team Tower.plc", true, "Team Tower.plc"}};
    for (const Case& c : cases) {
        Model::Reset ();
        // A different local project is set first, so each case must replace its name.
        Model::SetProjectLocation ("/Local/Other.pln");
        if (!c.team)
            Model::SetProjectLocation (c.path);
        else
            Model::SetProjectLocation (c.path, true);
        EXPECT_EQ (GS::UniString (c.name), ViewpointLoader::ExtractModelName ()) << c.path;
    }
    StandIn::FailCall ("ACAPI_ProjectOperation_Project", APIERR_GENERAL, StandIn::EveryCall);
    // When the project query fails, the name is the literal text Error.
    EXPECT_EQ (GS::UniString ("Error"), ViewpointLoader::ExtractModelName ());
}

TEST_F (ViewpointCaptureTest, AxonometryGivesAnOrthogonalCameraWithItsScale)
{
    API_3DProjectionInfo p = Model::Projection ();
    p.isPersp = false;
    // Three rows of the axonometric transformation, which here make the view direction +y and up
    // +z.
    const double rows[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0};
    std::copy (rows, rows + 12, p.axono.tranmat.tmx);
    Model::SetProjection (p);
    const auto camera = Capture ().OrthogonalCamera.Get ();
    // The expected scale is this constant divided by the window's scaleX; the height equals it and
    // the width is twice it here.
    const double s = 1023.622047244082 / Model::WindowSettings ().scaleX;
    EXPECT_DOUBLE_EQ (s, camera.ViewToWorldScale.Get ());
    EXPECT_DOUBLE_EQ (s, camera.Height.Get ());
    EXPECT_DOUBLE_EQ (2 * s, camera.Width.Get ());
    ExpectNear ({0, 1, 0}, camera.CameraDirection.Get ());
    ExpectNear ({0, 0, 1}, camera.CameraUpVector.Get ());

    // A window without a scale gives no scale rather than an infinite one.
    API_3DWindowInfo window = Model::WindowSettings ();
    // With scaleX 0 the scale and width are left out, while the position is still given.
    window.scaleX = 0.0;
    Model::SetWindowSettings (window);
    const auto unscaled = Capture ().OrthogonalCamera.Get ();
    EXPECT_FALSE (unscaled.ViewToWorldScale.HasValue ());
    EXPECT_FALSE (unscaled.Width.HasValue ());
    EXPECT_TRUE (unscaled.CameraPosition.HasValue ());
}

TEST_F (ViewpointCaptureTest, PlanWindowLooksDownOnTheCurrentStoryWithASectionBox)
{
    const Geometry::Coord3D o {0, 0, 1};
    // North pi/2 means no turn, and the offset only lowers heights by 1.
    Model::SetGeoLocation (M_PI / 2, o);
    Model::AddStory (0, 0.0);
    Model::AddStory (1, 3.5);
    Model::AddStory (2, 7.0);
    Model::SetCurrentStory (1);
    // The zoomed area runs from (-10, -5) to (30, 15): centre (10, 5), width 40.
    Model::SetZoom ({-10, -5, 30, 15}, 0.0);
    Model::SetFrameWindow (1.0, {0, 0, 1600, 1000});
    // One plane, z = 2, switched on in the 3D window.
    Model::SetCuttingPlanes ({true, {{0, 0, 1, -2}}});
    Model::SetCurrentWindow (APIWind_FloorPlanID);

    const auto body = Capture ();
    EXPECT_EQ (GS::UniString ("ThreeD"), body.ViewType.Get ());
    EXPECT_FALSE (body.PerspectiveCamera.HasValue ());
    const auto camera = body.OrthogonalCamera.Get ();
    // The camera sits over the zoom centre at the current story's height 3.5 less the offset's 1,
    // looking straight down with +y up.
    ExpectNear ({10, 5, 3.5 - 1}, camera.CameraPosition.Get ());
    ExpectNear ({0, 0, -1}, camera.CameraDirection.Get ());
    ExpectNear ({0, 1, 0}, camera.CameraUpVector.Get ());
    // 1600 pixels across a 40 unit wide area give 40 pixels per unit, and the scale is the
    // constant over that.
    EXPECT_DOUBLE_EQ (1023.622047244082 / (1600.0 / 40.0), camera.ViewToWorldScale.Get ());
    EXPECT_DOUBLE_EQ (2 * camera.ViewToWorldScale.Get (), camera.Width.Get ());

    const auto state = body.ViewpointViewState.Get ();
    EXPECT_EQ (GS::UniString ("SectionBox"), state.ClipMode.Get ());
    ASSERT_TRUE (state.SectionBox.HasValue ());
    // The box's bottom is at 2.5, story 1's 3.5 less the offset, and the box is 1.2 high, so its
    // centre is at 2.5 + 0.6.
    ExpectNear ({0, 0, 2.5 + 0.6}, state.SectionBox.Get ().Center.Get ());
    ExpectNear ({2000, 2000, 1.2}, state.SectionBox.Get ().Size.Get ());
    ExpectNear ({0, 0, 0}, state.SectionBox.Get ().Rotation.Get ());
    EXPECT_EQ (1u, state.ClippingPlanes.Get ().GetSize ());  // the 3D window's planes stay listed
    // The capture brings the frame window forward exactly once.
    EXPECT_EQ (1, Model::FrameWindowForegroundCount ());
    EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ());  // the story list was released

    // An empty zoomed area gives no scale rather than an infinite one.
    Model::SetZoom ({5, 5, 5, 5}, 0.0);
    EXPECT_FALSE (Capture ().OrthogonalCamera.Get ().ViewToWorldScale.HasValue ());
}

TEST_F (ViewpointCaptureTest, FailedWindowOrProjectionQueriesLeaveTheCameraOut)
{
    // Without the current database no view type or camera is given, yet the clip mode still reads
    // None.
    StandIn::FailCall ("ACAPI_Database_GetCurrentDatabase", APIERR_GENERAL, StandIn::EveryCall);
    const auto noWindow = Capture ();
    EXPECT_FALSE (noWindow.ViewType.HasValue ());
    EXPECT_FALSE (noWindow.PerspectiveCamera.HasValue ());
    EXPECT_EQ (GS::UniString ("None"), noWindow.ViewpointViewState.Get ().ClipMode.Get ());
    StandIn::ClearFailures ();
    // Without the projection the view type is still ThreeD, but neither camera is given.
    StandIn::FailCall ("ACAPI_View_Get3DProjectionSets", APIERR_GENERAL, StandIn::EveryCall);
    const auto noProjection = Capture ();
    EXPECT_EQ (GS::UniString ("ThreeD"), noProjection.ViewType.Get ());
    EXPECT_FALSE (noProjection.PerspectiveCamera.HasValue ());
    EXPECT_FALSE (noProjection.OrthogonalCamera.HasValue ());
}

}  // namespace
}  // namespace modelviews_test
