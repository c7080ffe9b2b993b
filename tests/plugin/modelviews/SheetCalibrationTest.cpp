// Where the drawings of a sheet lie in the model: floor plans, sections and elevations at the four
// right angles and an odd one, several scales, survey frames with and without offset and turn,
// and drawings whose numbers would not be finite left out.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "modelviews/srv_SheetCalibration.hpp"

namespace {

using namespace velmora::services::calibration;

constexpr double Pi = 3.14159265358979323846;

// A 400 x 300 mm layout with the drawing at (0.1, 0.05) m: at scale 0.01 the layout's centre is
// (10, 10) in the drawing's frame, and the sheet's scale is 30.
SheetDrawing Drawing (double angle, double ratio = 0.01, double magnification = 1.0)
{
    SheetDrawing d;
    d.layoutWidth = 400.0;
    d.layoutHeight = 300.0;
    d.angle = angle;
    d.ratio = ratio;
    d.magnification = magnification;
    d.pos = {0.1, 0.05};
    return d;
}

SurveyFrame Frame (double rotation = 0.0, API_Coord3D offset = {})
{
    return {offset, rotation};
}

void ExpectPlacement (const GS::Optional<Placement>& actual, const Geometry::Coord3D& position,
                      const Geometry::Coord3D& rotation, double scale)
{
    ASSERT_TRUE (actual.HasValue ());
    EXPECT_NEAR (position.x, actual->position.x, 1e-9);
    EXPECT_NEAR (position.y, actual->position.y, 1e-9);
    EXPECT_NEAR (position.z, actual->position.z, 1e-9);
    EXPECT_NEAR (rotation.x, actual->rotation.x, 1e-12);
    EXPECT_NEAR (rotation.y, actual->rotation.y, 1e-12);
    EXPECT_NEAR (rotation.z, actual->rotation.z, 1e-12);
    EXPECT_NEAR (scale, actual->scale, 1e-9);
}

TEST (SheetCalibrationTest, FloorPlansAtEveryTurnScaleAndStory)
{
    struct Case {
        const char* name;
        SheetDrawing drawing;
        SurveyFrame frame;
        GS::Optional<double> level;
        Geometry::Coord3D position;
        Geometry::Coord3D rotation;
        double scale;
    };
    const Case cases[] = {
        {"turn 0, story at 3", Drawing (0.0), Frame (), 3.0, {10, 10, 4.1}, {-Pi / 2, 0, 0}, 30.0},
        {"turn 90", Drawing (Pi / 2), Frame (), 3.0, {10, -10, 4.1}, {-Pi / 2, Pi / 2, 0}, 30.0},
        {"turn 180", Drawing (Pi), Frame (), 3.0, {-10, -10, 4.1}, {-Pi / 2, Pi, 0}, 30.0},
        {"turn 270", Drawing (3 * Pi / 2), Frame (), 3.0, {-10, 10, 4.1}, {-Pi / 2, 3 * Pi / 2, 0}, 30.0},
        {"survey turn 90 cancels a drawing turn 90",
         Drawing (Pi / 2),
         Frame (Pi / 2),
         0.0,
         {10, 10, 1.1},
         {-Pi / 2, 0, 0},
         30.0},
        {"odd turn, scale 1:25 x2, offset, no story",
         Drawing (0.3, 0.02, 2.0),
         Frame (0.1, {2, 3, 0.5}),
         {},
         {0.3906986235230902, -0.5893679543181514, -0.5},
         {-Pi / 2, 0.2, 0},
         7.5},
        {"scale 1:200", Drawing (0.0, 0.005), Frame (), {}, {20, 20, 0}, {-Pi / 2, 0, 0}, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        ExpectPlacement (PlanPlacement (c.drawing, c.frame, c.level), c.position, c.rotation, c.scale);
    }
}

TEST (SheetCalibrationTest, SectionsAndElevationsFromTheirLines)
{
    struct Case {
        const char* name;
        SheetDrawing drawing;
        SurveyFrame frame;
        GS::Optional<SectionLine> line;
        Geometry::Coord3D position;
        Geometry::Coord3D rotation;
    };
    // A line along x at y = -5 from x = 3, looking north: the view lies three metres from the origin.
    const SectionLine north {{3, -5}, {13, -5}, {3, 5}};
    // A line along y at x = 2, looking west: the view turns a quarter.
    const SectionLine west {{2, 1}, {2, 5}, {-3, 1}};
    const Case cases[] = {
        {"no element matched: one metre, not turned", Drawing (0.0), Frame (), {}, {10, 1, 10}, {0, 0, 0}},
        {"looking north, drawing turned 90", Drawing (Pi / 2), Frame (), north, {10, 3, -10}, {0, Pi / 2, 0}},
        {"drawing turned 180", Drawing (Pi), Frame (), north, {-10, 3, -10}, {0, Pi, 0}},
        {"drawing turned 270", Drawing (3 * Pi / 2), Frame (), north, {-10, 3, 10}, {0, 3 * Pi / 2, 0}},
        {"looking west", Drawing (0.0), Frame (), west, {-1, 10, 10}, {0, 0, Pi / 2}},
        {"survey offset and turn, no element", Drawing (0.0), Frame (Pi / 2, {1, 2, 3}), {}, {1, 9, 7}, {0, 0, Pi / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        ExpectPlacement (SectionPlacement (c.drawing, c.frame, c.line), c.position, c.rotation, 30.0);
    }
}

TEST (SheetCalibrationTest, ALineOfOnePointStillPlacesItsDrawing)
{
    // The host's geometry: the distance to a sector of one point is the distance to that point, and
    // a zero direction turns by nothing. The layout's centre (10, 10) is not turned (angle 0).
    const double root2 = std::sqrt (2.0);
    struct Case {
        const char* name;
        SectionLine line;
        Geometry::Coord3D position;
        Geometry::Coord3D rotation;
    };
    const Case cases[] = {
        // D = |(1, 1)| and Q = 45 - 90 degrees: R(-pi/4) (10, D).
        {"start on end", {{1, 1}, {1, 1}, {4, 4}}, {5 * root2 + 1, 1 - 5 * root2, 10}, {0, 0, -Pi / 4}},
        // The sector runs from (1, 1) up to (1, 3): D = |(1, 1)|; no direction: Q = -pi/2.
        {"looking towards its start", {{1, 1}, {3, 1}, {1, 1}}, {root2, -10, 10}, {0, 0, -Pi / 2}},
        {"all three on one point", {{1, 1}, {1, 1}, {1, 1}}, {root2, -10, 10}, {0, 0, -Pi / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        ExpectPlacement (SectionPlacement (Drawing (0.0), Frame (), c.line), c.position, c.rotation, 30.0);
    }
}

TEST (SheetCalibrationTest, DrawingsWhoseNumbersWouldNotBeFiniteAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN ();
    EXPECT_FALSE (PlanPlacement (Drawing (0.0, 0.0), Frame (), 0.0).HasValue ());  // zero scale
    EXPECT_FALSE (PlanPlacement (Drawing (0.0, 0.01, 0.0), Frame (), 0.0).HasValue ());
    EXPECT_FALSE (SectionPlacement (Drawing (0.0, 0.0), Frame (), {}).HasValue ());
    EXPECT_FALSE (PlanPlacement (Drawing (nan), Frame (), 0.0).HasValue ());
    EXPECT_FALSE (PlanPlacement (Drawing (0.0), Frame (nan), 0.0).HasValue ());
    EXPECT_FALSE (SectionPlacement (Drawing (0.0), Frame (), SectionLine {{nan, 1}, {3, 1}, {1, 4}}).HasValue ());
}

}  // namespace
