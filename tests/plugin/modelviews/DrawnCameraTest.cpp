// Viewpoints against the view the host draws: the stand-in's drawn camera (the frame its
// rasteriser projects with) and the picture itself, under turned survey frames.
#include <optional>
#include <string>

#include "ModelViewsFixture.hpp"

namespace modelviews_test {
namespace {

using corvanta::models::OrthogonalCamera;
using corvanta::models::PerspectiveCamera;
using Geometry::Coord3D;

// Converts the degree values used throughout to the radians the geometry and cameras take.
constexpr double Degree = M_PI / 180.0;
// The survey point passed with every geolocation; it is off the origin on all three axes.
const Coord3D SurveyPoint {120.5, -48.25, 2.5};

// Takes atan2 of the cross product's length and the dot product of the unit vectors. This keeps
// tiny angles accurate where an arc cosine of a dot product near 1 would lose them, which the
// 1e-12 tolerances below depend on. The result lies between 0 and pi.
double Angle (const Coord3D& a, const Coord3D& b)
{
    const double cosine = Geometry::MulsVectors3D (a.NormalizeVector (), b.NormalizeVector ());
    const double sine = Geometry::LenVector3D (Geometry::MulvVectors3D (a.NormalizeVector (), b.NormalizeVector ()));
    return std::atan2 (sine, cosine);
}

// Where the picture's pixels that are not background lie: their mean position and the rows they span.
struct Drawn {
    // The number of pixels that are not background; when it is zero, the mean fields stay at 0.
    int pixels = 0;
    double x = 0.0;
    double y = 0.0;
    // Stays -1 until the first drawn pixel. Rows are scanned from the top, so the first drawn row
    // found is the top one and the last is the bottom one.
    int top = -1;
    int bottom = -1;
};

// Scans the RGB bytes row by row and skips pixels of the 235,235,235 grey. It sums pixel centres
// (hence +0.5) and divides by the count. Example: a single drawn pixel at column 2, row 3 gives x
// 2.5, y 3.5 and top = bottom = 3. Callers assert pixels > 0 because an empty picture leaves the
// means at 0.
Drawn WhatIsDrawn (const Model::Picture& picture)
{
    Drawn drawn;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Three bytes a pixel, rows laid out one after another.
            const std::size_t at = (static_cast<std::size_t> (y) * picture.width + x) * 3;
            if (picture.rgb[at] == 235 && picture.rgb[at + 1] == 235 && picture.rgb[at + 2] == 235)
                continue;
            ++drawn.pixels;
            drawn.x += x + 0.5;
            drawn.y += y + 0.5;
            drawn.top = drawn.top < 0 ? y : drawn.top;
            drawn.bottom = y;
        }
    if (drawn.pixels > 0) {
        drawn.x /= drawn.pixels;
        drawn.y /= drawn.pixels;
    }
    return drawn;
}

// Formats a vector for the failure messages of the angle checks.
std::string Describe (const Coord3D& v)
{
    return "(" + std::to_string (v.x) + ", " + std::to_string (v.y) + ", " + std::to_string (v.z) + ")";
}

// A camera of a viewpoint, each part given or not.
struct CameraParts {
    // Each part is optional; nullopt leaves that member unset so a case can leave out exactly that
    // part.
    std::optional<Xyz> position;
    std::optional<Xyz> direction;
    std::optional<Xyz> up;
    // Used only for perspective cameras; MakeViewpoint ignores it for orthogonal ones.
    std::optional<double> fieldOfView;  // the perspective's
};

// Works for both camera types through their shared member names. It sets only the parts that are
// given, and never the field of view.
template <typename Camera>
Camera MakeCamera (const CameraParts& parts)
{
    Camera camera;
    if (parts.position)
        camera.CameraPosition.Set (*parts.position);
    if (parts.direction)
        camera.CameraDirection.Set (*parts.direction);
    if (parts.up)
        camera.CameraUpVector.Set (*parts.up);
    return camera;
}

// Builds a ThreeD viewpoint with exactly one camera. An orthogonal camera always gets a
// ViewToWorldScale, 50 unless one is given.
corvanta::models::Viewpoint MakeViewpoint (const CameraParts& parts, bool orthogonal, double viewToWorldScale = 50.0)
{
    corvanta::models::Viewpoint viewpoint;
    viewpoint.ViewType.Set ("ThreeD");
    if (orthogonal) {
        OrthogonalCamera camera = MakeCamera<OrthogonalCamera> (parts);
        camera.ViewToWorldScale.Set (viewToWorldScale);
        viewpoint.OrthogonalCamera.Set (camera);
    } else {
        PerspectiveCamera camera = MakeCamera<PerspectiveCamera> (parts);
        if (parts.fieldOfView)
            camera.FieldOfView.Set (*parts.fieldOfView);
        viewpoint.PerspectiveCamera.Set (camera);
    }
    return viewpoint;
}

class DrawnCameraTest : public ModelViewsTest {
protected:
    // Survey rotation r: the geolocation's north is pi/2 - r.
    static void SetSurveyRotation (double r) { Model::SetGeoLocation (M_PI / 2 - r, SurveyPoint); }

    // One small element: a marker whose place in the picture shows where the drawn up points.
    static void AddMarker (const Coord3D& centre, const Coord3D& half)
    {
        // The element is an axis-aligned box from centre - half to centre + half.
        Model::ElementSpec spec;
        spec.boxMin = centre - half;
        spec.boxMax = centre + half;
        Model::AddElement (spec);
    }

    // Wraps the host vectors as Xyz with all four parts given, so the camera is complete.
    static corvanta::models::Viewpoint Perspective (const Coord3D& position, const Coord3D& direction,
                                                    const Coord3D& up, double fieldOfView)
    {
        return MakeViewpoint ({Xyz (position), Xyz (direction), Xyz (up), fieldOfView}, false);
    }

    // Like Perspective but orthogonal, with no field of view and the given scale.
    static corvanta::models::Viewpoint Orthogonal (const Coord3D& position, const Coord3D& direction, const Coord3D& up,
                                                   double viewToWorldScale)
    {
        return MakeViewpoint ({Xyz (position), Xyz (direction), Xyz (up), std::nullopt}, true, viewToWorldScale);
    }
};

// A straight-down or straight-up view under one survey rotation, with a roll about the view axis.
struct VerticalCase {
    double rotationDegrees;
    bool down;
    double roll;  // degrees
};

// Covers rotations of 0, 15, 90 and 180 degrees looking both down and up without roll, plus three
// rows that add a roll.
const VerticalCase VerticalCases[] = {{0, true, 0},   {15, true, 0},    {90, true, 0},   {180, true, 0},
                                      {0, false, 0},  {15, false, 0},   {90, false, 0},  {180, false, 0},
                                      {15, true, 35}, {90, false, -70}, {180, true, 120}};

// Sets a vertical perspective view directly and captures it. The captured direction and up, turned
// back by -r, must match the drawn forward (within 1e-12) and the drawn up (within 1e-9).
TEST_F (DrawnCameraTest, AVerticalCameraIsCapturedWithTheUpVectorItIsDrawnWith)
{
    for (const VerticalCase& c : VerticalCases) {
        SCOPED_TRACE ("rotation " + std::to_string (c.rotationDegrees) + (c.down ? " down" : " up") + " roll " +
                      std::to_string (c.roll));
        const double r = c.rotationDegrees * Degree;
        SetSurveyRotation (r);
        const Coord3D low {4, 6, 0};
        const Coord3D high {4, 6, 20};
        // The eye and target are 20 apart on the same vertical line; looking down puts the eye at
        // the high point.
        SetPerspective (c.down ? high : low, c.down ? low : high, 60.0, c.roll);
        const Model::DrawnView drawn = Model::CurrentView ();

        const PerspectiveCamera camera = Capture ().PerspectiveCamera.Get ();
        // The captured vectors are in the turned survey frame, so they are turned by -r before
        // being compared with the drawn frame.
        const Coord3D up = Turn (ToCoord (camera.CameraUpVector.Get ()), -r);
        const Coord3D direction = Turn (ToCoord (camera.CameraDirection.Get ()), -r);
        EXPECT_LT (Angle (drawn.forward, direction), 1e-12);
        EXPECT_LT (Angle (drawn.up, up), 1e-9) << "drawn " << Describe (drawn.up) << ", captured " << Describe (up);
    }
}

// Loads straight-down and straight-up viewpoints with three different up vectors, one of them
// tilted out of the horizontal. The drawn up must follow the horizontal part of each, and a marker
// placed along that up must appear straight above the picture centre.
TEST_F (DrawnCameraTest, AVerticalViewpointIsDrawnWithItsUpVector)
{
    const Coord3D upVectors[] = {{0, 1, 0}, {std::cos (40 * Degree), std::sin (40 * Degree), 0}, {-1, -0.5, 0.3}};
    for (const VerticalCase& c : VerticalCases)
        for (const Coord3D& surveyUp : upVectors) {
            SCOPED_TRACE ("rotation " + std::to_string (c.rotationDegrees) + (c.down ? " down" : " up") + " up " +
                          Describe (surveyUp));
            // Each row starts from a reset model in the floor plan window, so nothing is left over
            // from the row before.
            Model::Reset ();
            Model::SetCurrentWindow (APIWind_FloorPlanID);
            SetSurveyRotation (c.rotationDegrees * Degree);
            auto provider = velmora::services::RotationProvider::getInstance ();
            // At height 20 the camera looks down; at 0 it looks up.
            const Coord3D position {1, 2, c.down ? 20.0 : 0.0};
            const Coord3D direction {0, 0, c.down ? -1.0 : 1.0};
            // What the picture must show: the up vector's part across the view, in host terms.
            const Coord3D hostUp = provider->SurveyToHostDirection ({surveyUp.x, surveyUp.y, 0.0}).NormalizeVector ();
            const Coord3D eye = provider->SurveyToHostPoint (position);
            // The marker sits 20 along the view and 5 along the expected up, so a correct up puts
            // it straight above the centre.
            AddMarker (eye + provider->SurveyToHostDirection (direction) * 20.0 + hostUp * 5.0, {0.5, 0.5, 0.1});

            ASSERT_TRUE (ViewpointLoader::LoadViewpoint (Perspective (position, direction, surveyUp, 60 * Degree)));
            const Model::DrawnView drawn = Model::CurrentView ();
            EXPECT_LT (Angle (drawn.up, hostUp), 1e-7) << "drawn " << Describe (drawn.up);

            // Looking along the marker's offset from the axis, it stands straight above the centre.
            const Model::Picture picture = Model::Render ();
            const Drawn marker = WhatIsDrawn (picture);
            ASSERT_GT (marker.pixels, 0);
            // This is the focal length in pixels for a 60 degree field of view. An offset of 5 at
            // distance 20 lies focal * 5 / 20 pixels above the centre, and rows grow downward.
            // Example: a picture 200 wide gives a focal length of about 173.2, so the marker sits
            // about 43.3 pixels above the centre.
            const double focal = picture.width / 2.0 / std::tan (30 * Degree);
            EXPECT_NEAR (picture.width / 2.0, marker.x, 2.0);
            EXPECT_NEAR (picture.height / 2.0 - focal * 5.0 / 20.0, marker.y, 3.0);
        }
}

// Near the vertical the host and the capture must take the same up vector: one of them falling
// back to the y axis while the other still uses the vertical turns the up vector by up to 180 degrees.
TEST_F (DrawnCameraTest, CaptureRestoreAndHostSwitchToTheFallbackAtOneTilt)
{
    // Tilts run from exactly vertical to 1e-3 radians and are dense around 1e-9, where the switch
    // to the fallback lies.
    const double tilts[] = {0.0, 1e-13, 1e-11, 1e-10, 6e-10, 9e-10, 1.2e-9, 3e-9, 1e-8, 1e-6, 1e-3};
    for (const double r : {0.0, 15 * Degree})
        for (const double tilt : tilts) {
            SCOPED_TRACE ("rotation " + std::to_string (r / Degree) + " tilt " + std::to_string (tilt / 1e-9) + "e-9");
            Model::Reset ();
            SetSurveyRotation (r);
            const double azimuth = 40 * Degree;
            const Coord3D camera {3, 4, 20};
            // A unit vector tilted by `tilt` from straight down towards an azimuth of 40 degrees.
            const Coord3D along {std::sin (tilt) * std::cos (azimuth), std::sin (tilt) * std::sin (azimuth),
                                 -std::cos (tilt)};
            SetPerspective (camera, camera + along * 20.0, 60.0, 0.0);
            const Model::DrawnView drawn = Model::CurrentView ();
            const PerspectiveCamera captured = Capture ().PerspectiveCamera.Get ();
            // The captured up, turned back by -r, must be the up the host drew, even at tilts on
            // either side of the switch.
            EXPECT_LT (Angle (drawn.up, Turn (ToCoord (captured.CameraUpVector.Get ()), -r)), 1e-9)
                << "drawn " << Describe (drawn.up);

            // And a viewpoint authored elsewhere, looking the same way with its own up vector.
            const Coord3D surveyUp {-0.6, 0.8, 0.0};
            // First moves to an unrelated view, so a correct frame afterwards must come from the
            // load.
            SetPerspective ({0, 0, 0}, {1, 1, 1}, 60.0, 0.0);
            ASSERT_TRUE (
                ViewpointLoader::LoadViewpoint (Perspective ({0, 0, 20}, Turn (along, r), surveyUp, 60 * Degree)));
            const Model::DrawnView restored = Model::CurrentView ();
            const Coord3D hostUp = Turn (surveyUp, -r);
            // The expected up is the host up with its part along the drawn forward removed.
            const Coord3D across = hostUp - restored.forward * Geometry::MulsVectors3D (hostUp, restored.forward);
            EXPECT_LT (Angle (restored.up, across), 1e-7) << "drawn " << Describe (restored.up);
        }
}

// Loads oblique orthogonal viewpoints whose up vectors are not square to the view direction. The
// drawn forward, up and right must form the frame you get by making the up square to the forward
// (each within 1e-12), and the slab's picture height must follow that up.
TEST_F (DrawnCameraTest, AnOrthogonalViewpointWithAWorldUpIsDrawnUnsheared)
{
    struct Case {
        Coord3D direction;
        Coord3D up;
    };
    const Case cases[] = {{{1, 1, -1}, {0, 0, 1}},
                          {{-0.3, 0.8, -0.4}, {0, 0, 1}},
                          {{0, 1, -0.2}, {0, 0.3, 1}},
                          {{0.5, -1, -2}, {0, 0, -3}}};
    // The intended picture scale. The ViewToWorldScale passed below is a constant divided by it.
    const double scale = 20.0;  // pixels a metre
    for (const Case& c : cases) {
        SCOPED_TRACE ("direction " + Describe (c.direction) + " up " + Describe (c.up));
        Model::Reset ();
        SetSurveyRotation (15 * Degree);
        auto provider = velmora::services::RotationProvider::getInstance ();
        const Coord3D centre {5, 5, 0};
        // A slab 10 by 10 by 0.1, centred on (5, 5, 0).
        AddMarker (centre, {5, 5, 0.05});  // a flat slab, 10 m square

        ASSERT_TRUE (ViewpointLoader::LoadViewpoint (
            Orthogonal (provider->HostToSurveyPoint (centre), c.direction, c.up, 1023.622047244082 / scale)));
        const Model::DrawnView drawn = Model::CurrentView ();
        const Coord3D forward = provider->SurveyToHostDirection (c.direction).NormalizeVector ();
        const Coord3D hostUp = provider->SurveyToHostDirection (c.up);
        // The up vector made square to the forward and normalised; this is the frame an unsheared
        // picture must use.
        const Coord3D up = (hostUp - forward * Geometry::MulsVectors3D (hostUp, forward)).NormalizeVector ();
        EXPECT_LT (Angle (drawn.forward, forward), 1e-12);
        EXPECT_LT (Angle (drawn.up, up), 1e-12) << "drawn " << Describe (drawn.up);
        EXPECT_LT (Angle (drawn.right, Geometry::MulvVectors3D (forward, up)), 1e-12);

        // The slab's picture is as tall as its corners lie apart along the up vector.
        double low = 1e9;
        double high = -1e9;
        for (const double x : {0.0, 10.0})
            for (const double y : {0.0, 10.0})
                for (const double z : {-0.05, 0.05}) {
                    const double along = Geometry::MulsVectors3D (Coord3D (x, y, z) - centre, up);
                    low = std::min (low, along);
                    high = std::max (high, along);
                }
        const Drawn slab = WhatIsDrawn (Model::Render ());
        ASSERT_GT (slab.pixels, 0);
        // The spread times the scale must equal the rows the slab covers, counted inclusive,
        // within 3 pixels.
        EXPECT_NEAR ((high - low) * scale, slab.bottom - slab.top + 1, 3.0);
    }
}

// A viewpoint whose camera the host cannot draw must be refused and must change nothing. That
// covers the window, recorded view changes, projection, window settings, the picture, the
// selection and the cutting planes. The same viewpoint with a good camera must then load.
TEST_F (DrawnCameraTest, AViewpointTheHostCannotDrawIsRefusedAndTheViewStays)
{
    const Xyz position (1, 2, 10);
    const Coord3D d {0.3, 0.4, -1};
    const Xyz direction (d);
    const Xyz up (0, 0, 1);
    // Has X and Y set but no Z.
    Xyz withoutZ;
    withoutZ.X.Set (0.3);
    withoutZ.Y.Set (0.4);
    // The camera every row starts from before spoiling one part.
    const CameraParts good {position, direction, up, 1.0};
    struct Case {
        const char* name;
        bool orthogonal;
        CameraParts camera;
        bool withGoodPerspective = false;  // an orthogonal camera beside a perspective one
    };
    // Each row spoils one part of the camera: a missing, zero or partial direction, or one tiny
    // beside a far position. Other rows give an up along or against the direction, a zero or
    // missing up, or no position. The rest use cones of 0, 0.4, 179.6 degrees, negative or over
    // 180, and the orthogonal rows repeat these. The last row pairs a bad orthogonal camera with a
    // good perspective one and must still be refused.
    const Case cases[] = {
        {"ZeroDirection", false, {position, Xyz (0, 0, 0), up, 1.0}},
        {"NoDirection", false, {position, std::nullopt, up, 1.0}},
        {"DirectionWithoutZ", false, {position, withoutZ, up, 1.0}},
        {"DirectionLostAtTheCamera", false, {Xyz (4000, -3000, 10), Xyz (1e-13, 0, 0), up, 1.0}},
        {"UpAlongTheDirection", false, {position, direction, Xyz (d * 2.5), 1.0}},
        {"UpAgainstTheDirection", false, {position, direction, Xyz (-d), 1.0}},
        {"ZeroUp", false, {position, direction, Xyz (0, 0, 0), 1.0}},
        {"NoUp", false, {position, direction, std::nullopt, 1.0}},
        {"NoPosition", false, {std::nullopt, direction, up, 1.0}},
        {"ConeRoundsTo0", false, {position, direction, up, 0.4 * Degree}},
        {"ConeRoundsTo180", false, {position, direction, up, 179.6 * Degree}},
        {"ConeZero", false, {position, direction, up, 0.0}},
        {"ConeNegative", false, {position, direction, up, -1.0}},
        {"ConeBeyond180", false, {position, direction, up, 4.0}},
        {"OrthogonalZeroDirection", true, {position, Xyz (0, 0, 0), up, std::nullopt}},
        {"OrthogonalNoDirection", true, {position, std::nullopt, up, std::nullopt}},
        {"OrthogonalUpAlongTheDirection", true, {position, direction, Xyz (d * 0.5), std::nullopt}},
        {"OrthogonalZeroUp", true, {position, direction, Xyz (0, 0, 0), std::nullopt}},
        {"OrthogonalNoUp", true, {position, direction, std::nullopt, std::nullopt}},
        {"OrthogonalNoPosition", true, {std::nullopt, direction, up, std::nullopt}},
        {"BadOrthogonalBesideAGoodPerspective", true, {position, Xyz (0, 0, 0), up, std::nullopt}, true},
    };

    // The scene is built once: a large marker, plus a slab and a wall element.
    Model::SetDrawSize (160, 120);
    SetSurveyRotation (15 * Degree);
    AddMarker ({8, 8, 1}, {6, 6, 1});
    const API_Guid other = AddElement (API_SlabID);
    const API_Guid selected = AddElement (API_WallID);
    GS::UniString selectedIfc;
    // The view state selects the wall by its IFC guid and adds one clipping plane, so applying it
    // would show in the selection and the cutting planes.
    ASSERT_EQ (NoError, ACAPI_IFC_APIGuidToIFCGuid (selected, &selectedIfc));
    corvanta::models::Viewstate state;
    corvanta::models::BcfComponent component;
    component.IfcGuid.Set (selectedIfc);
    state.SelectedElements.Add (component);
    corvanta::models::ClippingPlane plane;
    plane.Location.Set (Xyz (0, 0, 1));
    plane.Direction.Set (Xyz (0, 0, 1));
    state.ClippingPlanes.Add (plane);

    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // Each row is tried from both the 3D window and the floor plan window, and the window must
        // not change.
        for (const API_WindowTypeID window : {APIWind_3DModelID, APIWind_FloorPlanID}) {
            // Before each attempt the view, window, selection and one cutting plane are set to
            // known values. Their state is saved as a snapshot, along with the view change count
            // and the picture.
            SetPerspective ({-20, -25, 15}, {10, 8, 3}, 50.0, 10.0);
            Model::SetCurrentWindow (window);
            Model::Select ({other});
            Model::SetCuttingPlanes ({true, {{1, 0, 0, -6}}});
            const API_3DProjectionInfo projection = Model::Projection ();
            const API_3DWindowInfo settings = Model::WindowSettings ();
            const std::size_t calls = ViewChanges ().size ();
            const Model::Picture picture = Model::Render ();

            corvanta::models::Viewpoint bad = MakeViewpoint (c.camera, c.orthogonal);
            // The same view state with the good camera, used afterwards to show that the refusal
            // came from the camera alone.
            corvanta::models::Viewpoint fine = MakeViewpoint (good, c.orthogonal);
            // Only in the last row does the bad viewpoint also carry a good perspective camera.
            if (c.withGoodPerspective)
                bad.PerspectiveCamera.Set (MakeCamera<PerspectiveCamera> (good));
            bad.ViewState.Set (state);
            fine.ViewState.Set (state);
            EXPECT_FALSE (ViewpointLoader::LoadViewpoint (bad));

            EXPECT_EQ (window, Model::CurrentWindow ());
            // An unchanged count shows that no view change was recorded at all, not just that one
            // was undone.
            EXPECT_EQ (calls, ViewChanges ().size ());
            const API_3DProjectionInfo projectionAfter = Model::Projection ();
            EXPECT_EQ (projection.isPersp, projectionAfter.isPersp);
            EXPECT_EQ (projection.persp.cameraZ, projectionAfter.persp.cameraZ);
            EXPECT_EQ (projection.persp.targetX, projectionAfter.persp.targetX);
            EXPECT_EQ (projection.persp.viewCone, projectionAfter.persp.viewCone);
            EXPECT_EQ (projection.persp.rollAngle, projectionAfter.persp.rollAngle);
            const API_3DWindowInfo settingsAfter = Model::WindowSettings ();
            EXPECT_EQ (settings.scaleX, settingsAfter.scaleX);
            EXPECT_EQ (settings.offsetX, settingsAfter.offsetX);
            EXPECT_TRUE (picture == Model::Render ());
            EXPECT_EQ (std::vector<API_Guid> {other}, Model::Selection ());
            const Model::CuttingPlanes planes = Model::GetCuttingPlanes ();
            ASSERT_EQ (1u, planes.planes.size ());
            EXPECT_EQ (1.0, planes.planes[0].a);

            // The same viewpoint with the camera the row spoilt is drawn.
            EXPECT_TRUE (ViewpointLoader::LoadViewpoint (fine));
            EXPECT_FALSE (picture == Model::Render ());
            EXPECT_EQ (std::vector<API_Guid> {selected}, Model::Selection ());
        }
    }
}

}  // namespace
}  // namespace modelviews_test
