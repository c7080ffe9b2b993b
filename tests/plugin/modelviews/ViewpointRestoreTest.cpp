#include "ModelViewsFixture.hpp"
#include "StandIn/Host.hpp"

namespace modelviews_test {
namespace {

using corvanta::models::BcfComponent;
using corvanta::models::ClippingPlane;

class ViewpointRestoreTest : public ModelViewsTest {
protected:
    void SetUp () override
    {
        ModelViewsTest::SetUp ();
        // North pi/2 - 0.35 gives a turn of 0.35, together with the offset (12, -7, 2.5).
        Model::SetGeoLocation (M_PI / 2 - 0.35, {12, -7, 2.5});
    }

    // A viewpoint holding only a view state that selects the given IFC GUIDs, with no view type
    // and no camera.
    static corvanta::models::Viewpoint WithSelection (std::initializer_list<GS::UniString> ifcGuids)
    {
        corvanta::models::Viewstate state;
        for (const GS::UniString& ifc : ifcGuids) {
            BcfComponent component;
            component.IfcGuid.Set (ifc);
            state.SelectedElements.Add (component);
        }
        corvanta::models::Viewpoint viewpoint;
        viewpoint.ViewState.Set (state);
        return viewpoint;
    }

    static GS::UniString IfcGuidOf (const API_Guid& element)
    {
        GS::UniString ifc;
        // EXPECT, not ASSERT, since the helper returns a value.
        EXPECT_EQ (NoError, ACAPI_IFC_APIGuidToIFCGuid (element, &ifc));
        return ifc;
    }
};

TEST_F (ViewpointRestoreTest, PerspectiveRoundTripsThroughTheSurveyFrame)
{
    struct Case {
        double cone;
        double roll;
    };
    // Cones in whole degrees, and rolls of both signs up to 170.
    const Case cases[] = {{13, 0}, {45, 30}, {57, -30}, {90, 0}, {45, 170}, {13, -90}};
    for (const Case& c : cases) {
        // Capture under a known view, then move the camera and leave the 3D window before
        // restoring.
        SetPerspective ({-20, -25, 15}, {10, 8, 3}, c.cone, c.roll);
        const API_3DProjectionInfo original = Model::Projection ();
        const auto first = Capture ();

        SetPerspective ({1, 2, 3}, {4, 4, 4}, 70.0, 12.0);  // the user looks elsewhere
        Model::SetCurrentWindow (APIWind_FloorPlanID);
        // The service form of the captured body is loaded, and the load must report success.
        EXPECT_TRUE (ViewpointLoader::LoadViewpoint (AsServiceViewpoint (first)));

        // Loading switches back to the 3D window.
        EXPECT_EQ (APIWind_3DModelID, Model::CurrentWindow ());
        const API_3DProjectionInfo restored = Model::Projection ();
        EXPECT_TRUE (restored.isPersp);
        EXPECT_NEAR (original.persp.cameraX, restored.persp.cameraX, 1e-9);
        EXPECT_NEAR (original.persp.cameraY, restored.persp.cameraY, 1e-9);
        EXPECT_NEAR (original.persp.cameraZ, restored.persp.cameraZ, 1e-9);
        EXPECT_NEAR (original.persp.targetX, restored.persp.targetX, 1e-9);
        EXPECT_NEAR (original.persp.targetZ, restored.persp.targetZ, 1e-9);
        // Whole-degree cones come back exactly; the roll comes back within 1e-5.
        EXPECT_EQ (c.cone, restored.persp.viewCone) << c.cone;
        EXPECT_NEAR (c.roll, restored.persp.rollAngle, 1e-5) << c.roll;

        const auto second = Capture ().PerspectiveCamera.Get ();
        const auto firstCamera = first.PerspectiveCamera.Get ();
        ExpectNear (ToCoord (firstCamera.CameraPosition.Get ()), second.CameraPosition.Get ());
        ExpectNear (ToCoord (firstCamera.CameraDirection.Get ()), second.CameraDirection.Get ());
        // The up vector carries the roll and is compared more loosely, at 1e-4.
        ExpectNear (ToCoord (firstCamera.CameraUpVector.Get ()), second.CameraUpVector.Get (), 1e-4);
        EXPECT_NEAR (firstCamera.FieldOfView.Get (), second.FieldOfView.Get (), 1e-12);
    }
    EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ());
}

TEST_F (ViewpointRestoreTest, PerspectivePlacesCameraAndTargetAndRoundsTheCone)
{
    // No turn and an offset of (10, 20, 5), so survey points only shift.
    Model::SetGeoLocation (M_PI / 2, {10, 20, 5});
    SetPerspective ({0, 0, 0}, {1, 1, 1}, 60.0, 25.0);
    corvanta::models::PerspectiveCamera camera;
    camera.CameraPosition.Set (Xyz (1, 2, 3));
    // The target is position plus direction: (1, 2, 3) + (4, 0, -1) = (5, 2, 2), which shifts to
    // (15, 22, 7).
    camera.CameraDirection.Set (Xyz (4, 0, -1));
    camera.CameraUpVector.Set (
        Xyz (Geometry::MulvVectors3D (Geometry::MulvVectors3D ({4, 0, -1}, {0, 0, 1}), {4, 0, -1})));
    // One radian is 57.3 degrees, restored as the whole-degree cone 57.
    camera.FieldOfView.Set (1.0);
    ViewpointLoader::LoadPerspectiveCamera (camera);
    const API_3DProjectionInfo p = Model::Projection ();
    // The camera (1, 2, 3) plus the offset gives (11, 22, 8).
    EXPECT_DOUBLE_EQ (11.0, p.persp.cameraX);
    EXPECT_DOUBLE_EQ (22.0, p.persp.cameraY);
    EXPECT_DOUBLE_EQ (8.0, p.persp.cameraZ);
    EXPECT_DOUBLE_EQ (15.0, p.persp.targetX);
    EXPECT_DOUBLE_EQ (22.0, p.persp.targetY);
    EXPECT_DOUBLE_EQ (7.0, p.persp.targetZ);
    EXPECT_EQ (57.0, p.persp.viewCone);
    EXPECT_EQ (0.0, p.persp.rollAngle);  // an up vector without roll applies roll 0
    // The refresh sequence ends in the 3D window, in perspective.
    const std::vector<std::string> calls = ViewChanges ();
    ASSERT_FALSE (calls.empty ());
    EXPECT_EQ ("ACAPI_Window_ChangeWindow", calls.back ());
    // The projection is set three times, and the last call switches the window.
    EXPECT_EQ (3, std::count (calls.begin (), calls.end (), "ACAPI_View_Change3DProjectionSets"));
}

TEST_F (ViewpointRestoreTest, OrthogonalRoundTrips)
{
    struct Case {
        Geometry::Coord3D direction;
        Geometry::Coord3D up;
        double scale;
        Geometry::Coord3D inPlane;  // a position on the plane through the origin, in plane terms
    };
    const Case cases[] = {{{0, 1, 0}, {0, 0, 1}, 50.0, {0, 0, 0}},
                          {{1, 1, -1}, {1, 1, 2}, 12.5, {3, -2, 0}},
                          {{-0.3, 0.8, 0.2}, {0.2, -0.05, 0.95}, 200.0, {-10, 4.5, 0}}};
    auto provider = velmora::services::RotationProvider::getInstance ();
    for (const Case& c : cases) {
        // The captured up vector is the one at right angles to the direction.
        const Geometry::Coord3D side = Geometry::MulvVectors3D (c.direction, c.up);
        const Geometry::Coord3D up = Geometry::MulvVectors3D (side, c.direction);
        const Geometry::Coord3D hostDirection = provider->SurveyToHostDirection (c.direction);
        // A plane through the host origin whose normal points against the view direction.
        const Geometry::Plane plane ({0, 0, 0}, -hostDirection.NormalizeVector ());
        // The position is a point of that plane, carried back into the survey frame, and must come
        // back within 1e-7.
        const Geometry::Coord3D survey = provider->HostToSurveyPoint (plane.PlaneToWorld (c.inPlane));

        corvanta::models::Viewpoint viewpoint;
        viewpoint.ViewType.Set ("ThreeD");
        corvanta::models::OrthogonalCamera camera;
        camera.CameraPosition.Set (Xyz (survey));
        camera.CameraDirection.Set (Xyz (c.direction));
        camera.CameraUpVector.Set (Xyz (up));
        camera.ViewToWorldScale.Set (c.scale);
        viewpoint.OrthogonalCamera.Set (camera);
        ViewpointLoader::LoadViewpoint (viewpoint);

        // An orthogonal camera takes the window out of perspective.
        EXPECT_FALSE (Model::Projection ().isPersp);
        const auto captured = Capture ().OrthogonalCamera.Get ();
        ExpectNear (survey, captured.CameraPosition.Get (), 1e-7);
        ExpectNear (c.direction, captured.CameraDirection.Get ());
        ExpectNear (up, captured.CameraUpVector.Get ());
        EXPECT_NEAR (c.scale, captured.ViewToWorldScale.Get (), 1e-9);
    }
}

TEST_F (ViewpointRestoreTest, OrthogonalWithoutAUsableScaleKeepsTheWindowsScale)
{
    const API_3DWindowInfo before = Model::WindowSettings ();
    // Zero, negative and NaN scales.
    for (double scale : {0.0, -1.0, std::nan ("")}) {
        corvanta::models::OrthogonalCamera camera;
        camera.CameraPosition.Set (Xyz (0, 0, 0));
        camera.CameraDirection.Set (Xyz (0, 1, 0));
        camera.CameraUpVector.Set (Xyz (0, 0, 1));
        camera.ViewToWorldScale.Set (scale);
        ViewpointLoader::LoadOrthogonalCamera (camera);
        // For each of them, the window's scale and offset stay as they were.
        EXPECT_EQ (before.scaleX, Model::WindowSettings ().scaleX);
        EXPECT_EQ (before.offsetY, Model::WindowSettings ().offsetY);
    }
}

TEST_F (ViewpointRestoreTest, ClippingPlanesRoundTripWithOnePlaneConvention)
{
    // The normals have lengths 1, 1, 3 and 1, so (1, 2, -2, 7) should come back as (1/3, 2/3,
    // -2/3, 7/3).
    const Geometry::PlaneEq hostPlanes[] = {{0, 0, 1, -3}, {0.6, -0.8, 0, 4.5}, {1, 2, -2, 7}, {0, -1, 0, 0}};
    Model::CuttingPlanes original {true, {}};
    for (const auto& p : hostPlanes)
        original.planes.push_back (p);
    Model::SetCuttingPlanes (original);
    const auto planes = ViewpointLoader::GetClippingPlanes ();
    ASSERT_EQ (4u, planes.GetSize ());

    // Cutting is turned off with no planes, so everything seen after loading comes from the
    // captured list.
    Model::SetCuttingPlanes ({false, {}});
    ViewpointLoader::LoadClippingPlanes (planes);
    const Model::CuttingPlanes restored = Model::GetCuttingPlanes ();
    // Loading planes switches cutting on.
    EXPECT_TRUE (restored.on);
    ASSERT_EQ (4u, restored.planes.size ());
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& p = hostPlanes[i];
        const double length = std::sqrt (p.a * p.a + p.b * p.b + p.c * p.c);
        EXPECT_NEAR (p.a / length, restored.planes[i].a, 1e-9) << i;
        EXPECT_NEAR (p.b / length, restored.planes[i].b, 1e-9) << i;
        EXPECT_NEAR (p.c / length, restored.planes[i].c, 1e-9) << i;
        EXPECT_NEAR (p.d / length, restored.planes[i].d, 1e-9) << i;
    }

    // A plane given by any point on it comes back as its point nearest the survey point.
    ClippingPlane offFoot;
    // The plane z = 2, given by a point away from the z axis.
    offFoot.Location.Set (Xyz (5, 7, 2));
    offFoot.Direction.Set (Xyz (0, 0, 1));
    ViewpointLoader::LoadClippingPlanes ({offFoot});
    const auto captured = ViewpointLoader::GetClippingPlanes ();
    ASSERT_EQ (1u, captured.GetSize ());
    // It is captured at (0, 0, 2), the point of the plane nearest the survey frame's origin.
    ExpectNear ({0, 0, 2}, captured[0].Location.Get ());
    ExpectNear ({0, 0, 1}, captured[0].Direction.Get ());
    EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ());
}

TEST_F (ViewpointRestoreTest, SectionBoxOrEmptyPlaneListDecideTheCuttingPlanes)
{
    const Model::CuttingPlanes set {true, {{0, 0, 1, -3}}};
    // One host plane, switched on.
    Model::SetCuttingPlanes (set);
    corvanta::models::Viewpoint withBox;
    corvanta::models::Viewstate state;
    // A view state with a default section box leaves the planes as they are.
    state.SectionBox.Set (corvanta::models::SectionBox ());
    withBox.ViewState.Set (state);
    ViewpointLoader::LoadViewpoint (withBox);
    EXPECT_EQ (1u, Model::GetCuttingPlanes ().planes.size ());

    corvanta::models::Viewpoint withoutPlanes;
    withoutPlanes.ViewState.Set (corvanta::models::Viewstate ());
    // A view state with no plane list switches cutting on with no planes.
    ViewpointLoader::LoadViewpoint (withoutPlanes);
    EXPECT_TRUE (Model::GetCuttingPlanes ().on);
    EXPECT_TRUE (Model::GetCuttingPlanes ().planes.empty ());

    // Without a view state nothing but the camera is touched.
    Model::SetCuttingPlanes (set);
    // Loading a viewpoint with no view state still reports success.
    EXPECT_TRUE (ViewpointLoader::LoadViewpoint (corvanta::models::Viewpoint ()));
    EXPECT_EQ (1u, Model::GetCuttingPlanes ().planes.size ());
}

TEST_F (ViewpointRestoreTest, OtherViewTypesApplySelectionAndPlanesButNoCamera)
{
    const API_Guid wall = AddElement (API_WallID);
    SetPerspective ({1, 2, 3}, {4, 5, 6}, 50.0, 0.0);
    Model::SetCurrentWindow (APIWind_FloorPlanID);
    // An unset type, the lower-case threed, and TwoD: none is exactly ThreeD, so the camera at
    // (100, 100, 100) is ignored.
    for (const char* viewType : {"", "threed", "TwoD"}) {
        auto viewpoint = WithSelection ({IfcGuidOf (wall)});
        if (*viewType != '\0')
            viewpoint.ViewType.Set (viewType);
        corvanta::models::PerspectiveCamera camera;
        camera.CameraPosition.Set (Xyz (100, 100, 100));
        viewpoint.PerspectiveCamera.Set (camera);
        // Cleared each round, so the selection seen afterwards is the one this load made.
        Model::Select ({});
        ViewpointLoader::LoadViewpoint (viewpoint);
        // The camera keeps the x of 1 set above, and the window stays the floor plan.
        EXPECT_EQ (1.0, Model::Projection ().persp.cameraX);
        EXPECT_EQ (APIWind_FloorPlanID, Model::CurrentWindow ());
        EXPECT_EQ (std::vector<API_Guid> {wall}, Model::Selection ());
        // The view state has no plane list, which switches cutting on, as in the section box test.
        EXPECT_TRUE (Model::GetCuttingPlanes ().on);
    }
}

TEST_F (ViewpointRestoreTest, SelectionByIfcGuid)
{
    const API_Guid a = AddElement (API_WallID);
    const API_Guid b = AddElement (API_SlabID);
    const API_Guid c = AddElement (API_DoorID);
    Model::Select ({a});
    // a's component, as captured.
    const GS::Array<BcfComponent> selected = ViewpointLoader::GetSelection ();

    Model::Select ({b, c});
    BcfComponent noGuid;
    BcfComponent badText;
    badText.IfcGuid.Set ("not an ifc guid");
    GS::Array<BcfComponent> components = selected;
    components.Push (noGuid);
    components.Push (badText);
    BcfComponent cComponent;
    cComponent.IfcGuid.Set (IfcGuidOf (c));
    components.Push (cComponent);
    // The component without a GUID and the one with bad text are skipped; a and c replace the
    // selection of b and c.
    ViewpointLoader::SetSelection (components);
    EXPECT_EQ ((std::vector<API_Guid> {a, c}), Model::Selection ());

    BcfComponent unknown;
    unknown.IfcGuid.Set ("3Izg6q1yDEMQYmay7Iu$G5");
    // A single unknown GUID still replaces the selection, leaving it empty.
    ViewpointLoader::SetSelection ({unknown});
    EXPECT_TRUE (Model::Selection ().empty ());
}

TEST_F (ViewpointRestoreTest, IsolateShowsOnlyTheSelectedElements)
{
    const API_Guid a = AddElement (API_WallID);
    const API_Guid b = AddElement (API_SlabID);
    Model::Select ({b});
    // With no view state, or a selection of none, isolation reports false and changes nothing.
    EXPECT_FALSE (ViewpointLoader::IsolateElements (corvanta::models::Viewpoint ()));
    EXPECT_FALSE (ViewpointLoader::IsolateElements (WithSelection ({})));
    EXPECT_TRUE (Model::IsShownIn3D (a));
    EXPECT_EQ (std::vector<API_Guid> {b}, Model::Selection ());  // nothing changed

    // Isolating a selects a and hides b from the 3D view.
    EXPECT_TRUE (ViewpointLoader::IsolateElements (WithSelection ({IfcGuidOf (a)})));
    EXPECT_EQ (std::vector<API_Guid> {a}, Model::Selection ());
    EXPECT_TRUE (Model::IsShownIn3D (a));
    EXPECT_FALSE (Model::IsShownIn3D (b));

    // An identifier that matches no element gives false.
    EXPECT_FALSE (ViewpointLoader::IsolateElements (WithSelection ({"3Izg6q1yDEMQYmay7Iu$G5"})));
}

TEST_F (ViewpointRestoreTest, RoundingTruncatesTowardZero)
{
    struct Case {
        double value;
        double two;
        double six;
    };
    // Values are cut, not rounded: 0.999 gives 0.99, not 1.00, and -0.999 gives -0.99, not -1.00.
    const Case cases[] = {{0.999, 0.99, 0.999},
                          {-0.999, -0.99, -0.999},
                          {12.3456789, 12.34, 12.345678},
                          {-179.9999999, -179.99, -179.999999},
                          {0.0, 0.0, 0.0}};
    for (const Case& c : cases) {
        // Round2 keeps two decimals and Round6 keeps six, so 12.3456789 becomes 12.34 and
        // 12.345678.
        EXPECT_DOUBLE_EQ (c.two, ViewpointLoader::Round2 (c.value)) << c.value;
        EXPECT_DOUBLE_EQ (c.six, ViewpointLoader::Round6 (c.value)) << c.value;
    }
}

}  // namespace
}  // namespace modelviews_test
